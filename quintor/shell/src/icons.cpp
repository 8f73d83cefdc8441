/*
 * Supplies the icons for element lists, tree nodes and toolbars. An element icon starts from one
 * SVG template: the kind's slot is resolved to a colour and a label, these are put into the
 * template's text, and the result is drawn at several sizes and cached. Node and toolbar icons
 * skip that path and map a text key directly to a resource file.
 */
#include "quintor/icons.h"

#include "quintor/kinds.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

// Stands outside the namespace because Q_INIT_RESOURCE declares an external function and fails to
// link when expanded inside one.
static void initQuintorIcons() { Q_INIT_RESOURCE(quintor_icons); }

namespace quintor {
namespace {

// The mark and colour of each kind slot: related kinds share a hue, so a
// mixed list of conditions still reads at a glance.
namespace rec = quintcore::records;
struct KindLook {
  int16_t code;
  const char* label;
  const char* color;
};
// Fallback for slots without a kind folder: a grey mark with no letters, so the template is still
// filled in completely.
constexpr KindLook kNoLook{0, "", "#777777"};
constexpr KindLook kLooks[] = {
    {rec::kKindQuote, "Qt", "#b5835a"},
    {rec::kKindPronostici, "Pr", "#1d5fb0"},
    {rec::kKindFileColonnari, "FC", "#3584e4"},
    {rec::kKindGruppiCondizionati, "GC", "#26a269"},
    {rec::kKindCadenza, "Ca", "#2ec27e"},
    {rec::kKindSimmetrie, "Si", "#33a02c"},
    {rec::kKindInterruzioni, "In", "#1c8a5a"},
    {rec::kKindSomme, "So", "#e66100"},
    {rec::kKindDistanze, "Di", "#c64600"},
    {rec::kKindPresenzaDistanze, "PD", "#a34700"},
    {rec::kKindResti, "Re", "#f5a300"},
    {rec::kKindPari, "Pa", "#c88800"},
    {rec::kKindConsecutivi, "Cs", "#9141ac"},
    {rec::kKindSequele, "Sq", "#813d9c"},
    {rec::kKindTra, "Tr", "#c01c28"},
    {rec::kKindLink, "Lk", "#a51d2d"},
    {rec::kKindRecuperi, "Rc", "#5e5c64"},
    {rec::kKindXLink, "XL", "#e01b24"},
    {rec::kKindGrupCondMultipli, "GM", "#0f7b6c"},
    {rec::kKindPuntoAttrazione, "PA", "#1a5fb4"},
    {rec::kKindPosizioni, "Po", "#613583"},
};
// The second lambda limits the check to kKindFolder rows. Other rows need no look, since
// lookOfSlot answers kNoLook for them before it searches the table.
static_assert(rec::CoversEachKindOnce(kLooks, [](const KindLook& look) { return look.code; },
                                      [](const rec::ElementKindRow& k) { return k.node == rec::KindNode::kKindFolder; }));

KindLook lookOfSlot(int slot) {
  const rec::ElementKindRow* row = rec::FindKindBySlot(slot);
  if (row == nullptr || row->node != rec::KindNode::kKindFolder) return kNoLook;
  for (const KindLook& look : kLooks)
    if (look.code == row->code) return look;
  return kNoLook;
}

// A file that can't be opened gives an empty array, not an error.
QByteArray resource(const QString& name) {
  initQuintorIcons();
  QFile f(QStringLiteral(":/quintor/") + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QPixmap render(const QByteArray& svg, int size) {
  QPixmap pm(size, size);
  // A new pixmap has undefined contents, so it must be cleared before the SVG is painted over it.
  pm.fill(Qt::transparent);
  QSvgRenderer r(svg);
  QPainter p(&pm);
  r.render(&p);
  return pm;
}

// Each size is rendered from the vector data, so QIcon can pick a close match instead of scaling
// one bitmap.
QIcon drawn(const QByteArray& svg, bool disabled) {
  QIcon icon;
  for (int size : {16, 24, 32, 48}) {
    QPixmap pm = render(svg, size);
    if (disabled) {
      QStyleOption opt;
      opt.palette = QApplication::palette();
      pm = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pm, &opt);
    }
    // The greyed pixmap is added under the normal mode, so the icon looks switched off even on an
    // enabled item.
    icon.addPixmap(pm);
  }
  return icon;
}

}  // namespace

QIcon ElementIcon(int slot, int16_t state) {
  static QHash<int, QIcon> cache;
  // States other than 1 and 2 share form 0, the greyed one.
  const int form = state == 1 ? 1 : state == 2 ? 2 : 0;
  // Forms stay below 4, so slots never share a key: slot 5 with state 2 gives 22, and with state 7
  // gives 20.
  const int key = slot * 4 + form;
  if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
  const KindLook look = lookOfSlot(slot);
  QByteArray svg = resource(QStringLiteral("element.svg"));
  svg.replace("@COLOR@", look.color);
  svg.replace("@LABEL@", look.label);
  // Form 2 alone gets the badge; the others have the placeholder removed.
  svg.replace("@BADGE@", form == 2 ? resource(QStringLiteral("statistical.svg")).trimmed() : QByteArray());
  const QIcon icon = drawn(svg, form == 0);
  cache.insert(key, icon);
  return icon;
}

QIcon NodeIcon(const QString& key) {
  // Tested before the Open prefix, so OpenBox gets the system icon and not the open folder.
  if (key.endsWith(QLatin1String("Box"))) return QIcon(QStringLiteral(":/quintor/sistema.svg"));
  initQuintorIcons();
  return QIcon(key.startsWith(QLatin1String("Open")) ? QStringLiteral(":/quintor/folder-open.svg")
                                                     : QStringLiteral(":/quintor/folder-closed.svg"));
}

QIcon ToolbarIcon(const QString& key) {
  static const QHash<QString, QString> files = {
      {QStringLiteral("TBNew"), QStringLiteral("new")},          {QStringLiteral("TBOpen"), QStringLiteral("open")},
      {QStringLiteral("TBSave"), QStringLiteral("save")},        {QStringLiteral("TBPrint"), QStringLiteral("print")},
      {QStringLiteral("TBPreview"), QStringLiteral("preview")},  {QStringLiteral("TBCut"), QStringLiteral("cut")},
      {QStringLiteral("TBCopy"), QStringLiteral("copy")},        {QStringLiteral("TBPaste"), QStringLiteral("paste")},
      {QStringLiteral("TBLrgIcon"), QStringLiteral("largeicons")}, {QStringLiteral("TBSmallIcon"), QStringLiteral("smallicons")},
      {QStringLiteral("TBList"), QStringLiteral("list")},        {QStringLiteral("TBDetails"), QStringLiteral("details")},
      {QStringLiteral("TBCalc"), QStringLiteral("calc")},        {QStringLiteral("TBStat"), QStringLiteral("stat")},
      {QStringLiteral("TBHelp"), QStringLiteral("help")}};
  const auto it = files.constFind(key);
  // An unknown key yields a null icon; TBLrgIcon, for example, leads to toolbar/largeicons.svg.
  if (it == files.constEnd()) return QIcon();
  initQuintorIcons();
  return QIcon(QStringLiteral(":/quintor/toolbar/%1.svg").arg(*it));
}

}  // namespace quintor
