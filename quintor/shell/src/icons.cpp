#include "quintor/icons.h"

#include "quintor/kinds.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

static void initQuintorIcons() { Q_INIT_RESOURCE(quintor_icons); }

namespace quintor {
namespace {

// The mark and colour of each kind slot: related kinds share a hue, so a
// mixed list of conditions still reads at a glance.
struct KindLook {
  const char* label;
  const char* color;
};
constexpr KindLook kLooks[shell::kKindSlots] = {
    {"", "#777777"},   {"", "#777777"},   {"Qt", "#b5835a"}, {"Pr", "#1d5fb0"}, {"FC", "#3584e4"},
    {"GC", "#26a269"}, {"Ca", "#2ec27e"}, {"Si", "#33a02c"}, {"In", "#1c8a5a"}, {"So", "#e66100"},
    {"Di", "#c64600"}, {"PD", "#a34700"}, {"Re", "#f5a300"}, {"Pa", "#c88800"}, {"Cs", "#9141ac"},
    {"Sq", "#813d9c"}, {"Tr", "#c01c28"}, {"Lk", "#a51d2d"}, {"Rc", "#5e5c64"}, {"XL", "#e01b24"},
    {"GM", "#0f7b6c"}, {"PA", "#1a5fb4"}, {"Po", "#613583"}, {"", "#777777"}, {"", "#777777"},
    {"", "#777777"},   {"", "#777777"},   {"", "#777777"},   {"", "#777777"},   {"", "#777777"},
    {"", "#777777"}};

QByteArray resource(const QString& name) {
  initQuintorIcons();
  QFile f(QStringLiteral(":/quintor/") + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QPixmap render(const QByteArray& svg, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QSvgRenderer r(svg);
  QPainter p(&pm);
  r.render(&p);
  return pm;
}

QIcon drawn(const QByteArray& svg, bool disabled) {
  QIcon icon;
  for (int size : {16, 24, 32, 48}) {
    QPixmap pm = render(svg, size);
    if (disabled) {
      QStyleOption opt;
      opt.palette = QApplication::palette();
      pm = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pm, &opt);
    }
    icon.addPixmap(pm);
  }
  return icon;
}

}  // namespace

QIcon ElementIcon(int slot, int16_t state) {
  static QHash<int, QIcon> cache;
  const int form = state == 1 ? 1 : state == 2 ? 2 : 0;
  const int key = slot * 4 + form;
  if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
  const KindLook look = slot >= 0 && slot < shell::kKindSlots ? kLooks[slot] : KindLook{"", "#777777"};
  QByteArray svg = resource(QStringLiteral("element.svg"));
  svg.replace("@COLOR@", look.color);
  svg.replace("@LABEL@", look.label);
  svg.replace("@BADGE@", form == 2 ? resource(QStringLiteral("statistical.svg")).trimmed() : QByteArray());
  const QIcon icon = drawn(svg, form == 0);
  cache.insert(key, icon);
  return icon;
}

QIcon NodeIcon(const QString& key) {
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
  if (it == files.constEnd()) return QIcon();
  initQuintorIcons();
  return QIcon(QStringLiteral(":/quintor/toolbar/%1.svg").arg(*it));
}

}  // namespace quintor
