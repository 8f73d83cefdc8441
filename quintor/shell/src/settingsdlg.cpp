/*
 * Fills a tabbed settings dialog from the stored configuration records, checks the edits and
 * writes them back. The Fconfig constructor builds the pages and then calls load(); Ok runs
 * validate(), write() and accept() in that order, and a failing step keeps the dialog open.
 * Between load() and write() the widgets themselves hold the values, down to the font, which is
 * read back from its labels. Outside the widgets it keeps only the chosen memory mode and the two
 * path fields as last stored, which show whether the open system's stored results still apply.
 * CheckConfigPath judges paths both when one is browsed for and again on Ok, and may create what
 * is missing.
 */
#include "quintor/settingsdlg.h"

#include "quintor/calc.h"
#include "quintor/document.h"
#include "quintor/globals.h"
#include "quintor/oddskeys.h"
#include "quintor/records.h"
#include "quintor/sistema.h"
#include "quintor/startup.h"
#include "shell/messages.h"
#include "shell/placement.h"
#include "shell/text.h"
#include "ui/pointer.h"
#include "ui/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quintor {
namespace {

// Indexed in step with OptPoints. The stored value is the pitch itself, not the index, so load()
// looks for an equal number and write() takes the number from here.
constexpr int kPitches[3] = {10, 12, 15};

// What a box lets the user type: a pattern the whole text must match at
// every keystroke, optionally upper-cased first.
class Filter final : public QValidator {
 public:
  // The pattern is anchored at both ends, so a match of only part of the text does not count. A
  // pattern must accept each prefix of a good value, and the empty text too, or the user could not
  // type or erase it.
  Filter(const QString& pattern, bool upper, QObject* parent)
      : QValidator(parent), re_(QRegularExpression::anchoredPattern(pattern)), upper_(upper) {}
  // Half-typed text is Acceptable, not Intermediate: QLineEdit sends editingFinished only for
  // acceptable input, and the date box depends on that signal. Invalid makes the box refuse the
  // keystroke.
  State validate(QString& input, int&) const override {
    // The line edit takes over the changed input, so lower-case letters appear as capitals and
    // pass a pattern that lists only A-Z.
    if (upper_) input = input.toUpper();
    return re_.match(input).hasMatch() ? Acceptable : Invalid;
  }

 private:
  QRegularExpression re_;
  bool upper_;
};

// The filter is a child of the box and dies with it. Without a pattern only the length is limited.
QLineEdit* Box(const QString& name, int maxLength, QWidget* parent, const QString& pattern = QString()) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaxLength(maxLength);
  if (!pattern.isEmpty()) e->setValidator(new Filter(pattern, false, e));
  return e;
}

QLabel* Label(const QString& name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  if (!name.isEmpty()) l->setObjectName(name);
  return l;
}

// With autoDefault left on, Return in a text box would press a dialog button; here Return has to
// be free to move through the team grid.
QPushButton* Button(const QString& name, const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

// Every message of the dialog goes through ui::prompts(), and the answer comes back to the caller,
// which matters only for the yes/no form.
ui::Answer tell(const QString& text, const QString& title, QWidget* owner, ui::Icon icon = ui::Icon::Exclamation,
                ui::Buttons buttons = ui::Buttons::Ok) {
  ui::Message m;
  m.text = text;
  m.title = title;
  m.icon = icon;
  m.buttons = buttons;
  return ui::prompts().message(m, owner);
}

void configuration(const QString& text, QWidget* owner) { tell(text, QStringLiteral("Configurazione"), owner); }

// The question has no owner window because CheckConfigPath, which asks it, is a free function that
// knows no widget.
bool ask(const QString& text) {
  return tell(text, QStringLiteral("Configurazione"), nullptr, ui::Icon::Question, ui::Buttons::YesNo) ==
         ui::Answer::Yes;
}

// Any nonzero mode means work in memory, zero means work on disk.
QString modeName(int16_t mode) {
  return mode != 0 ? QStringLiteral(" memoria centrale") : QStringLiteral(" unità a disco");
}

// write() searches the label for these same words to get the bold and italic flags back, so a
// changed word here must change there too. Bold and italic together give "grassetto corsivo",
// neither gives "normale".
QString styleText(bool bold, bool italic) {
  QString s;
  if (bold) s = QStringLiteral("grassetto ");
  if (italic) s += QStringLiteral("corsivo");
  return s.isEmpty() ? QStringLiteral("normale") : s;
}

QString text(const char* field, size_t n) { return shell::BytesToString(field, n); }

}  // namespace

// Kind 1 is a folder that may be created, kind 2 a file that must exist, kind 3 a file that must
// carry the given magic or may be created. Returns -1 when the path can be used and 0 after a
// refusal; the caller's path changes only on success, when it gets the completed form.
int16_t CheckConfigPath(QString& path, int kind, uint32_t magic, const QString& extension) {
  QString p = path;
  if (p.isEmpty()) {
    shell::ShowError(20);
    return 0;
  }
  // One trailing separator goes, so that the last path part has a name. A lone "/" is kept, since
  // chopping it would leave an empty path.
  if (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\')))) p.chop(1);
  // Only a name without a dot gets the extension: with "qav", "dati/storico" becomes
  // "dati/storico.qav", while "dati/storico.old" stays as typed.
  if ((kind == 2 || kind == 3) && !QFileInfo(p).fileName().contains(QLatin1Char('.')))
    p += QLatin1Char('.') + extension;
  // Made after the path has its final form, so that the checks below look at the name that is
  // handed back.
  const QFileInfo info(p);
  switch (kind) {
    case 1:
      if (info.exists() && !info.isDir()) {
        shell::ShowError(36);
        return 0;
      }
      if (!info.exists()) {
        if (!ask(p + QStringLiteral(" non esiste. Creare una nuova directory?"))) return 0;
        // Cleared first so that a number left by an earlier call is not reported as the reason. If
        // mkpath fails without setting errno, the message falls back to EACCES.
        errno = 0;
        if (!QDir().mkpath(p)) {
          shell::ShowFileErrorErrno(errno != 0 ? errno : EACCES);
          return 0;
        }
      }
      break;
    case 2:
      if (info.isDir()) {
        shell::ShowError(36);
        return 0;
      }
      if (!info.exists()) {
        shell::ShowFileErrorErrno(ENOENT);
        return 0;
      }
      break;
    case 3:
      // The magic is looked up only for an existing file; a missing one goes on to the question
      // below.
      if (info.isDir() || (info.exists() && FileHasMagic(p, magic) == 0)) {
        shell::ShowError(36);
        return 0;
      }
      if (!info.exists()) {
        if (!ask(p + QStringLiteral(" non esiste. Creare nuovo file?"))) return 0;
        // Always on disk, memory mode or not: the settings name a file.
        uint32_t doc = CreateMagicFile(p, magic);
        if (doc == 0) return 0;
        // Called without a memory id, which makes CloseStorage treat the handle as a disk file
        // even in memory mode, matching how it was created.
        CloseStorage(doc);
      }
      break;
    default:
      return 0;
  }
  path = p;
  return -1;
}

// ---- FConfAvanz ----

FConfAvanz::FConfAvanz(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FConfAvanz"));
  setWindowTitle(QStringLiteral("Impostazioni avanzate"));
  auto* frame = new QGroupBox(QStringLiteral("Memoria di lavoro"), this);
  auto* grid = new QGridLayout(frame);
  grid->addWidget(Label(QString(), QStringLiteral("Impostazione attuale:"), frame), 0, 0);
  LblCurrMode = Label(QStringLiteral("LblCurrMode"), QString(), frame);
  grid->addWidget(LblCurrMode, 0, 1);
  grid->addWidget(Label(QString(), QStringLiteral("Nuova impostazione:"), frame), 1, 0);
  ComboMem = new QComboBox(frame);
  ComboMem->setObjectName(QStringLiteral("ComboMem"));
  ComboMem->addItems({QStringLiteral("memoria centrale"), QStringLiteral("unità a disco")});
  grid->addWidget(ComboMem, 1, 1);
  OkButton = Button(QStringLiteral("OkButton"), QStringLiteral("Ok"), this);
  annullButton = Button(QStringLiteral("annullButton"), QStringLiteral("Annulla"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(annullButton);
  auto* v = new QVBoxLayout(this);
  v->addWidget(frame);
  v->addLayout(buttons);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(annullButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns the mode chosen, -1 for memory or 0 for disk, and remembers it for the next call.
// Nothing is stored here: the caller keeps the result and writes it on Ok.
int16_t FConfAvanz::AskMemConfig() {
  const int16_t running = AppSettings().memoryMode != 0 ? -1 : 0;
  LblCurrMode->setText(modeName(running));
  // Fconfig::load() normally presets the stored mode, which can differ from the running one until
  // the next start. Only without a preset does the running mode stand in.
  if (!memMode) memMode = running;
  // Index 0 is memory and index 1 is disk, in the order of addItems above; the same mapping is
  // undone after the dialog closes.
  ComboMem->setCurrentIndex(*memMode != 0 ? 0 : 1);
  int16_t chosen = *memMode;
  if (ui::prompts().execDialog(*this) == QDialog::Accepted) {
    chosen = ComboMem->currentIndex() == 0 ? -1 : 0;
    // The comparison is with the last choice, so accepting the dialog unchanged shows no notice.
    // Cancelling leaves chosen at its starting value.
    if (chosen != *memMode)
      tell(QStringLiteral("La modifica avrà effetto solo dopo la chiusura ed il riavvio dell'applicazione"),
           QStringLiteral("Attenzione"), this);
  }
  memMode = chosen;
  return chosen;
}

// ---- Fconfig ----

Fconfig::Fconfig(QWidget* parent) : QDialog(parent), avanz_(this) {
  setObjectName(QStringLiteral("Fconfig"));
  setWindowTitle(QStringLiteral("Impostazioni"));
  // The icon comes from the window that holds the system tree; without a tree the dialog keeps the
  // default one.
  if (QWidget* main = Workspace().tree != nullptr ? Workspace().tree->window() : nullptr) setWindowIcon(main->windowIcon());
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  const QString digits = QStringLiteral("[0-9]*");

  // 0 "Concorso"
  auto* t0 = new QWidget;
  auto* g0 = new QGridLayout(t0);
  Tnumc = Box(QStringLiteral("Tnumc"), 2, t0, digits);
  MDate = Box(QStringLiteral("MDate"), 10, t0, QStringLiteral("[0-9/.-]*"));
  Tnumc->setFixedWidth(40);
  MDate->setFixedWidth(100);
  auto* head = new QHBoxLayout;
  head->addWidget(Label(QString(), QStringLiteral("Concorso N.:"), t0));
  head->addWidget(Tnumc);
  head->addWidget(Label(QString(), QStringLiteral("Del:"), t0));
  head->addWidget(MDate);
  head->addStretch();
  g0->addLayout(head, 0, 0, 1, 2);
  auto* squadre = new QGroupBox(QStringLiteral("Squadre"), t0);
  auto* gs = new QGridLayout(squadre);
  gs->setVerticalSpacing(1);
  auto* quote = new QGroupBox(QStringLiteral("Quotazioni"), t0);
  auto* gq = new QGridLayout(quote);
  gq->setVerticalSpacing(1);
  TabPicc = new QTabBar(quote);
  TabPicc->setObjectName(QStringLiteral("TabPicc"));
  TabPicc->addTab(QStringLiteral("utente"));
  TabPicc->addTab(QStringLiteral("etere"));
  gq->addWidget(TabPicc, 0, 0);
  // The user odds and the broadcast odds lie on top of each other.
  odds_ = new QStackedWidget(quote);
  gq->addWidget(odds_, 1, 0);
  gq->setRowStretch(2, 1);
  // The loop below fills this array through references to its elements, one grid per odds page;
  // the match loop further down then adds boxes to both pages in one pass.
  QGridLayout* oddsGrids[2];
  for (auto*& grid : oddsGrids) {
    auto* page = new QWidget(odds_);
    grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(1);
    // The boxes use rows 0 to 14. The empty row 15 takes the spare height, so they stay packed at
    // the top.
    grid->setRowStretch(15, 1);
    odds_->addWidget(page);
  }
  connect(TabPicc, &QTabBar::tabBarClicked, this, [this](int tab) {
    if (tab == 0) odds_->setCurrentIndex(0);
  });
  for (int m = 0; m < shell::kMatches; ++m) {
    for (int side = 0; side < 2; ++side) {
      const int i = 2 * m + side;
      // The first eight boxes, the teams of the first four matches, take 19 characters and the
      // later ones 15. Commas are barred from every team name.
      Tsquadra[size_t(i)] = Box(QStringLiteral("Tsquadra(%1)").arg(i), i < 8 ? 19 : 15, squadre, QStringLiteral("[^,]*"));
      Tsquadra[size_t(i)]->installEventFilter(this);
      Tsquadra[size_t(i)]->setMinimumWidth(110);
      // Fifteen matches to a block, three grid columns to a block: number, home, away. Match index
      // 17 lands in row 2, its number in column 3, the home team in column 4 and the away team in
      // column 5.
      gs->addWidget(Tsquadra[size_t(i)], m % 15, (m / 15) * 3 + side + 1);
    }
    gs->addWidget(Label(QString(), QString::number(m + 1), squadre), m % 15, (m / 15) * 3);
    // Pointers to the member slots let one loop create both odds boxes of a match and store each
    // in its own array.
    QLineEdit** boxes[] = {&Text2[size_t(m)], &TPiccEtere[size_t(m)]};
    const char* const boxNames[] = {"Text2(%1)", "TPiccEtere(%1)"};
    for (int grid = 0; grid < 2; ++grid) {
      QWidget* page = odds_->widget(grid);
      QLineEdit* box = Box(QString::fromLatin1(boxNames[grid]).arg(m), 2, page, digits);
      box->setFixedWidth(32);
      box->installEventFilter(this);
      oddsGrids[grid]->addWidget(box, m % 15, m / 15);
      *boxes[grid] = box;
    }
  }
  // Tab walks the teams match by match, then the odds; made match by match,
  // the boxes would otherwise send it from each away team to its odds.
  QWidget* previous = MDate;
  // previous is captured by reference and carries over from one call to the next, so the order of
  // the three calls below is the Tab order.
  const auto chain = [this, &previous](const auto& boxes) {
    for (QLineEdit* b : boxes) {
      setTabOrder(previous, b);
      previous = b;
    }
  };
  chain(Tsquadra);
  chain(Text2);
  chain(TPiccEtere);
  g0->addWidget(squadre, 1, 0);
  g0->addWidget(quote, 1, 1);
  SSTab1->addTab(t0, QStringLiteral("Concorso"));

  // 1 "Ricevitoria"
  auto* t1 = new QWidget;
  auto* g1 = new QGridLayout(t1);
  const char* const shopCaptions[] = {"Ricevitoria N.:", "Intestazione:", "Indirizzo:", "Città:"};
  // These four are labels, so the shop's number, name, address and city can be read but not
  // edited. Only telephone and fax get boxes, and write() stores only those two.
  QLabel** shop[] = {&Tnum, &Tdescr, &Taddress, &Tcitta};
  const char* const shopNames[] = {"Tnum", "Tdescr", "Taddress", "Tcitta"};
  for (int i = 0; i < 4; ++i) {
    g1->addWidget(Label(QString(), QString::fromUtf8(shopCaptions[i]), t1), i, 0);
    *shop[i] = Label(QString::fromLatin1(shopNames[i]), QString(), t1);
    (*shop[i])->setFrameShape(QFrame::StyledPanel);
    g1->addWidget(*shop[i], i, 1);
  }
  TTelefono = Box(QStringLiteral("TTelefono"), 14, t1);
  TFax = Box(QStringLiteral("TFax"), 14, t1);
  g1->addWidget(Label(QString(), QStringLiteral("Telefono:"), t1), 4, 0);
  g1->addWidget(TTelefono, 4, 1);
  g1->addWidget(Label(QString(), QStringLiteral("Fax:"), t1), 5, 0);
  g1->addWidget(TFax, 5, 1);
  g1->setRowStretch(6, 1);
  g1->setColumnStretch(1, 1);
  SSTab1->addTab(t1, QStringLiteral("Ricevitoria"));

  // 2 "Files"
  auto* t2 = new QWidget;
  auto* g2 = new QGridLayout(t2);
  const char* const pathCaptions[] = {"Directory dei sistemi condizionati", "File dei riduttori", "File di spoglio",
                                      "Directory dei file colonnari", "Archivio storico"};
  const char* const pathNames[] = {"Tsiscond", "Trid", "Tfsf", "Tfcol", "Tfstor"};
  // The order has to match the rows and boxes in choosePath(), because the button passes only its
  // index.
  QLineEdit** paths[] = {&Tsiscond, &Trid, &Tfsf, &Tfcol, &Tfstor};
  for (int i = 0; i < 5; ++i) {
    g2->addWidget(Label(QString(), QString::fromLatin1(pathCaptions[i]), t2), 2 * i, 0, 1, 2);
    *paths[i] = Box(QString::fromLatin1(pathNames[i]), 200, t2);
    g2->addWidget(*paths[i], 2 * i + 1, 0);
    Command3[size_t(i)] = Button(QStringLiteral("Command3(%1)").arg(i), QStringLiteral("..."), t2);
    Command3[size_t(i)]->setFixedWidth(32);
    g2->addWidget(Command3[size_t(i)], 2 * i + 1, 1);
    // The index is captured by value; a reference would point at a loop variable that is gone by
    // the time of the click.
    connect(Command3[size_t(i)], &QPushButton::clicked, this, [this, i] { choosePath(i); });
  }
  chkConfirm = new QCheckBox(QStringLiteral("Conferma sempre salvataggio condizione"), t2);
  chkConfirm->setObjectName(QStringLiteral("chkConfirm"));
  g2->addWidget(chkConfirm, 10, 0);
  advancedButton = Button(QStringLiteral("advancedButton"), QStringLiteral("Avanzate..."), t2);
  g2->addWidget(advancedButton, 11, 0, Qt::AlignLeft);
  g2->setRowStretch(12, 1);
  SSTab1->addTab(t2, QStringLiteral("Files"));

  // 3 "Costo"
  auto* t3 = new QWidget;
  auto* g3 = new QGridLayout(t3);
  Tcosto = Box(QStringLiteral("Tcosto"), 5, t3, digits);
  // One digit from 1 to 4, or nothing while the user retypes it; validate() turns down the empty
  // box.
  Tnscheda = Box(QStringLiteral("Tnscheda"), 1, t3, QStringLiteral("[1-4]?"));
  g3->addWidget(Label(QString(), QStringLiteral("Costo colonna:"), t3), 0, 0);
  g3->addWidget(Tcosto, 0, 1);
  g3->addWidget(Label(QString(), QStringLiteral("Minimo num. colonne: (per scheda)"), t3), 1, 0);
  g3->addWidget(Tnscheda, 1, 1);
  g3->setRowStretch(2, 1);
  g3->setColumnStretch(2, 1);
  SSTab1->addTab(t3, QStringLiteral("Costo"));

  // 4 "Acquisizione"
  auto* t4 = new QWidget;
  auto* g4 = new QGridLayout(t4);
  ConfigPageNumText = Box(QStringLiteral("ConfigPageNumText"), 200, t4);
  // Numbers of one to three digits without a leading zero, separated by semicolons. "1;250" and
  // the unfinished "12;" pass, "0" and "1;;2" do not.
  ConfigPageNumText->setValidator(new Filter(QStringLiteral("(?:[1-9][0-9]{0,2};)*(?:[1-9][0-9]{0,2})?"), false, t4));
  ConfigFileExtText = Box(QStringLiteral("ConfigFileExtText"), 3, t4);
  ConfigFileExtText->setValidator(new Filter(QStringLiteral("[A-Z0-9]*"), true, t4));
  pbApplica = Button(QStringLiteral("pbApplica"), QStringLiteral("Applica"), t4);
  g4->addWidget(Label(QString(), QStringLiteral("Pagine n.°"), t4), 0, 0);
  g4->addWidget(ConfigPageNumText, 0, 1);
  g4->addWidget(Label(QString(), QStringLiteral("Estensione"), t4), 1, 0);
  g4->addWidget(ConfigFileExtText, 1, 1);
  g4->addWidget(pbApplica, 2, 1, Qt::AlignLeft);
  g4->setRowStretch(3, 1);
  SSTab1->addTab(t4, QStringLiteral("Acquisizione"));

  // 5 "Stampa"
  auto* t5 = new QWidget;
  auto* v5 = new QVBoxLayout(t5);
  auto* quality = new QGroupBox(QStringLiteral("Stampa di qualità"), t5);
  auto* gf = new QGridLayout(quality);
  LblFontName = Label(QStringLiteral("LblFontName"), QString(), quality);
  lblFontStyle = Label(QStringLiteral("lblFontStyle"), QString(), quality);
  lblFontSize = Label(QStringLiteral("lblFontSize"), QString(), quality);
  gf->addWidget(Label(QString(), QStringLiteral("carattere:"), quality), 0, 0);
  gf->addWidget(LblFontName, 0, 1);
  gf->addWidget(Label(QString(), QStringLiteral("stile:"), quality), 1, 0);
  gf->addWidget(lblFontStyle, 1, 1);
  gf->addWidget(Label(QString(), QStringLiteral("punti:"), quality), 2, 0);
  gf->addWidget(lblFontSize, 2, 1);
  auto* previewBox = new QGroupBox(QStringLiteral("Preview"), quality);
  auto* pv = new QVBoxLayout(previewBox);
  Lpreview = Label(QStringLiteral("Lpreview"), QStringLiteral("AaBbYyZz 1 X 2"), previewBox);
  Lpreview->setAlignment(Qt::AlignCenter);
  pv->addWidget(Lpreview);
  gf->addWidget(previewBox, 0, 2, 3, 1);
  ButtonFont = Button(QStringLiteral("ButtonFont"), QStringLiteral("Seleziona..."), quality);
  gf->addWidget(ButtonFont, 3, 2, Qt::AlignRight);
  gf->setColumnStretch(2, 1);
  v5->addWidget(quality);
  auto* draft = new QGroupBox(QStringLiteral("Stampa draft (Epson)"), t5);
  auto* hd = new QHBoxLayout(draft);
  for (int i = 0; i < 3; ++i) {
    // Radio buttons with the same parent exclude one another, so the shared group box is what
    // keeps at most one pitch selected.
    OptPoints[size_t(i)] = new QRadioButton(QStringLiteral("%1 cpi").arg(kPitches[i]), draft);
    OptPoints[size_t(i)]->setObjectName(QStringLiteral("OptPoints(%1)").arg(i));
    hd->addWidget(OptPoints[size_t(i)]);
  }
  hd->addStretch();
  v5->addWidget(draft);
  v5->addStretch();
  SSTab1->addTab(t5, QStringLiteral("Stampa"));

  Command1 = Button(QStringLiteral("Command1"), QStringLiteral("Ok"), this);
  Command2 = Button(QStringLiteral("Command2"), QStringLiteral("Annulla"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  auto* v = new QVBoxLayout(this);
  v->addWidget(SSTab1);
  v->addLayout(buttons);

  connect(Command1, &QPushButton::clicked, this, &Fconfig::ok);
  connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
  connect(pbApplica, &QPushButton::clicked, this, &Fconfig::applica);
  connect(ButtonFont, &QPushButton::clicked, this, &Fconfig::chooseFont);
  // The choice waits in memMode_ until Ok, so cancelling the settings also drops a change made in
  // the advanced dialog.
  connect(advancedButton, &QPushButton::clicked, this, [this] { memMode_ = avanz_.AskMemConfig(); });
  connect(MDate, &QLineEdit::editingFinished, this, &Fconfig::formatDate);

  // Must follow the creation of all pages, since it fills boxes on each of them, and of avanz_,
  // whose starting mode it sets.
  load();
  // The acquisition program is not part of the suite: its tab stays off.
  SSTab1->setTabEnabled(4, false);
  // The second odds page loses its tab but keeps its boxes, which load() empties. With the tab
  // gone nothing turns to that page.
  TabPicc->removeTab(1);
  odds_->setCurrentIndex(0);
  shell::PlaceForm(1, this);
}

// Each read stands before "&& ok", so it runs even when an earlier one failed. The user sees every
// group that could be read, and one message at the end covers all failures.
void Fconfig::load() {
  ui::Hourglass busy;
  bool ok = true;
  shell::ConcorsoRec c{};
  ok = shell::ReadConcorso(c) && ok;
  for (int m = 0; m < shell::kMatches; ++m) {
    Tsquadra[size_t(2 * m)]->setText(text(c.squadre[m].a, 20));
    Tsquadra[size_t(2 * m + 1)]->setText(text(c.squadre[m].b, 20));
    // The marker for missing odds shows as an empty box, so that a stored 0 remains distinct from
    // no value.
    Text2[size_t(m)]->setText(c.picchetto[m] == shell::kNoOdds ? QString() : QString::number(c.picchetto[m]));
    TPiccEtere[size_t(m)]->clear();
  }
  Tnumc->setText(c.numero == 0 ? QString() : QString::number(c.numero));
  MDate->setText(text(c.del, 12));

  shell::ColonneRec col{};
  ok = shell::ReadColonneSettings(col) && ok;
  Tcosto->setText(QString::number(col.costo));
  Tnscheda->setText(QString::number(col.min));

  shell::DirectoryRec d{};
  if (!shell::ReadDirectorySettings(d)) {
    ok = false;
    // A failed read may have filled part of the record; starting over gives five empty paths
    // instead of a mixture.
    d = shell::DirectoryRec{};
  }
  Tsiscond->setText(text(d.sistemi, 257));
  Trid->setText(text(d.riduttori, 257));
  Tfsf->setText(text(d.spoglio, 257));
  Tfcol->setText(text(d.colonne, 257));
  Tfstor->setText(text(d.storico, 257));
  // The raw fields are kept, not the box texts, so write() can compare them byte for byte with the
  // new record.
  std::memcpy(riduttori_, d.riduttori, sizeof riduttori_);
  std::memcpy(storico_, d.storico, sizeof storico_);

  shell::RicevitoriaRec shop{};
  ok = shell::ReadRicevitoria(shop) && ok;
  Tnum->setText(text(shop.numero, 16));
  Tdescr->setText(text(shop.descrizione, 31));
  Taddress->setText(text(shop.indirizzo, 31));
  Tcitta->setText(text(shop.citta, 31));
  TTelefono->setText(text(shop.telefono, 16));
  TFax->setText(text(shop.fax, 16));

  int16_t mode = 0;
  // A mode that cannot be read is not reported as an error; the running mode is shown instead.
  memMode_ = shell::ReadMemoryMode(mode) ? mode : AppSettings().memoryMode;
  avanz_.memMode = memMode_;

  // If the flag cannot be read, the box shows the default and the running setting stays as it was.
  int16_t confirm = shell::kDefaultConfirmFlag;
  if (shell::ReadConfirmFlag(confirm)) AppSettings().confirmFlag = confirm;
  chkConfirm->setChecked(confirm == -1);

  shell::FontPrintRec f{};
  ok = shell::ReadFontPrint(f) && ok;
  QFont font(text(f.name, 34));
  // QFont needs a positive size, so 10 stands in for a missing one in the preview.
  font.setPointSize(f.size > 0 ? f.size : 10);
  font.setBold(f.bold != 0);
  font.setItalic(f.italic != 0);
  showFont(font);
  if (f.size <= 0) lblFontSize->clear();
  int16_t pitch = 0;
  ok = shell::ReadDraftPrint(pitch) && ok;
  // A stored pitch other than 10, 12 or 15 leaves all three buttons off, and validate() then asks
  // for a choice.
  for (int i = 0; i < 3; ++i) OptPoints[size_t(i)]->setChecked(kPitches[i] == pitch);
  if (!ok) configuration(QStringLiteral("Errore lettura file configurazione"), this);
}

// The labels are more than display: write() builds the stored font record from them, so a new font
// has to pass through here to be saved.
void Fconfig::showFont(const QFont& font) {
  LblFontName->setText(font.family());
  lblFontSize->setText(QString::number(font.pointSize()));
  lblFontStyle->setText(styleText(font.bold(), font.italic()));
  Lpreview->setFont(font);
}

void Fconfig::chooseFont() {
  QFont initial = Lpreview->font();
  // The family comes from the label, which is what will be stored, while size and style come from
  // the preview.
  if (!LblFontName->text().isEmpty()) initial.setFamily(LblFontName->text());
  const std::optional<QFont> chosen = ui::prompts().chooseFont({QStringLiteral("Carattere"), initial}, this);
  if (chosen) showFont(*chosen);
}

// Browsing and checking in one step: an accepted path replaces the box text, a refused one empties
// the box, and a cancelled dialog leaves it alone.
void Fconfig::choosePath(int index) {
  struct Row {
    const char* caption;
    const char* filter;
    int kind;
    uint32_t magic;
    const char* extension;
  };
  // Kind and magic mean the same as in CheckConfigPath, and the values repeat those in validate().
  // A change to one table has to be made in the other as well.
  static const Row rows[5] = {
      {"Sistemi condizionati", "", 1, 0, ""},
      {"Riduttore", "Riduttori (*.qmr)", 3, kMagicRiduttori, "qmr"},
      {"Spoglio", "Spoglio (*.qtl)", 3, kMagicSpoglio, "qtl"},
      {"Colonnari", "", 1, 0, ""},
      {"Storico", "Archivio storico (*.qav)", 2, 0, "qav"},
  };
  QLineEdit* boxes[5] = {Tsiscond, Trid, Tfsf, Tfcol, Tfstor};
  const Row& r = rows[index];
  QLineEdit* box = boxes[index];
  const QString title = QString::fromLatin1(r.caption);
  const QFileInfo current(box->text());
  QString chosen;
  if (r.kind == 1) {
    chosen = ui::prompts().chooseFolder({title, box->text()}, this);
  } else {
    ui::FileRequest f;
    f.title = title;
    f.folder = current.absolutePath();
    f.fileName = current.fileName();
    f.filter = QString::fromLatin1(r.filter);
    // Choosing an existing file only names it and does not replace it, so an overwrite question
    // would mislead.
    f.confirmOverwrite = false;
    // A reducer or results file may be a new one, made on request.
    chosen = r.kind == 3 ? ui::prompts().saveFile(f, this) : ui::prompts().openFile(f, this);
  }
  if (chosen.isEmpty()) return;
  box->setText(CheckConfigPath(chosen, r.kind, r.magic, QString::fromLatin1(r.extension)) ? chosen : QString());
}

// Brings a typed date to the dd-MM-yyyy form that is stored. The first form that fits wins:
// single-digit day and month with slashes fail the two-digit forms, match "d/M/yyyy" and come back
// with leading zeros and dashes.
void Fconfig::formatDate() {
  const QString t = MDate->text().trimmed();
  if (t.isEmpty()) return;
  static const char* const forms[] = {"dd-MM-yyyy", "d-M-yyyy", "dd/MM/yyyy", "d/M/yyyy", "dd.MM.yyyy", "ddMMyyyy"};
  for (const char* form : forms) {
    const QDate d = QDate::fromString(t, QString::fromLatin1(form));
    if (d.isValid()) {
      MDate->setText(d.toString(QStringLiteral("dd-MM-yyyy")));
      return;
    }
  }
  // Text that fits no form is erased, so validate() sees an unreadable date as a missing one.
  MDate->clear();
}

// Turns to the page at fault before the message opens, so the user sees the fields it speaks of.
void Fconfig::refuse(const QString& message, int tab) {
  SSTab1->setCurrentIndex(tab);
  tell(message, QStringLiteral("Dati errati"), this);
}

// Stops at the first bad page. It can have lasting effects, since the path checks may create
// folders and files once the user agrees.
bool Fconfig::validate() {
  if (Tcosto->text().isEmpty() || Tnscheda->text().isEmpty()) {
    refuse(QStringLiteral("Configurazione costo colonna errata o incompleta"), 3);
    return false;
  }
  // Run again because the last edit of the date may not have ended with editingFinished before Ok
  // was pressed.
  formatDate();
  // Number, date and all the user odds are required; team names may stay empty.
  bool concorso = !Tnumc->text().isEmpty() && !MDate->text().isEmpty();
  for (QLineEdit* e : Text2) concorso = concorso && !e->text().isEmpty();
  if (!concorso) {
    refuse(QStringLiteral("Configurazione concorso errata o incompleta"), 0);
    return false;
  }
  struct Check {
    QLineEdit* box;
    int kind;
    uint32_t magic;
    const char* extension;
  };
  const Check checks[5] = {{Tsiscond, 1, 0, ""},
                           {Trid, 3, kMagicRiduttori, "qmr"},
                           {Tfsf, 3, kMagicSpoglio, "qtl"},
                           {Tfcol, 1, 0, ""},
                           {Tfstor, 2, 0, "qav"}};
  for (const Check& c : checks) {
    // Works on a copy and shows it only on success, so the box gains an added extension but keeps
    // the typed text after a refusal.
    QString p = c.box->text();
    // The field holds 256 bytes of the 8-bit code page.
    if (shell::ToAnsi(p).size() > 256 || !CheckConfigPath(p, c.kind, c.magic, QString::fromLatin1(c.extension))) {
      refuse(QStringLiteral("Configurazione directory errata o incompleta"), 2);
      return false;
    }
    c.box->setText(p);
  }
  bool pitch = false;
  for (QRadioButton* b : OptPoints) pitch = pitch || b->isChecked();
  // An empty size label converts to 0 and is refused by the same test as a bad size.
  if (LblFontName->text().trimmed().isEmpty() || lblFontSize->text().toInt() <= 0 || !pitch) {
    refuse(QStringLiteral("Configurazione Stampa errata o incompleta"), 5);
    return false;
  }
  return true;
}

// Expects values that validate() has passed. The running settings are updated only after the
// matching records have been stored, so a failed write returns before the program works with
// values that are not on disk.
bool Fconfig::write() {
  shell::ColonneRec col{};
  col.costo = Tcosto->text().toInt();
  // The box limits this to one digit, and contest number and odds to two, so the narrowing to a
  // byte loses nothing.
  col.min = uint8_t(Tnscheda->text().toInt());
  shell::ConcorsoRec c{};
  for (int m = 0; m < shell::kMatches; ++m) {
    shell::StringToBytes(Tsquadra[size_t(2 * m)]->text(), c.squadre[m].a);
    shell::StringToBytes(Tsquadra[size_t(2 * m + 1)]->text(), c.squadre[m].b);
    const QString odd = Text2[size_t(m)]->text();
    c.picchetto[m] = odd.isEmpty() ? shell::kNoOdds : uint8_t(odd.toInt());
    // The second set of odds is stored as missing, whatever the record held before.
    c.picchettoEtere[m] = shell::kNoOdds;
  }
  c.numero = uint8_t(Tnumc->text().toInt());
  shell::StringToBytes(MDate->text(), c.del);
  shell::DirectoryRec d{};
  shell::StringToBytes(Tsiscond->text(), d.sistemi);
  shell::StringToBytes(Trid->text(), d.riduttori);
  shell::StringToBytes(Tfsf->text(), d.spoglio);
  shell::StringToBytes(Tfcol->text(), d.colonne);
  shell::StringToBytes(Tfstor->text(), d.storico);
  // Only the telephone and fax fields are filled, which is why the phone-only write is used for
  // this record.
  shell::RicevitoriaRec shop{};
  shell::StringToBytes(TTelefono->text(), shop.telefono);
  shell::StringToBytes(TFax->text(), shop.fax);

  if (!shell::WriteConcorso(c) || !shell::WriteColonneSettings(col) || !shell::WriteRicevitoriaPhone(shop) ||
      !shell::WriteDirectorySettings(d))
    return false;
  AppSettings().concorso = c;
  (void)InitPaths();
  // Other directories may change without touching stored results; only the reducer and archive
  // files count here. All 256 bytes are compared, and the new record starts out zeroed, so the
  // bytes after each text are defined.
  if (std::memcmp(d.riduttori, riduttori_, 256) != 0 || std::memcmp(d.storico, storico_, 256) != 0) {
    // The current system's results were reduced or checked against the
    // files named before.
    if (!CurrentSystem().sisPath.isEmpty()) InvalidateStoredCalc(CurrentSystem().sisHandle, CurrentSystem().sisPath);
    // Remembered at once: if a later write fails and the user presses Ok again, the results are
    // not invalidated a second time for the same change.
    std::memcpy(riduttori_, d.riduttori, sizeof riduttori_);
    std::memcpy(storico_, d.storico, sizeof storico_);
  }

  shell::FontPrintRec f{};
  shell::StringToBytes(LblFontName->text(), f.name);
  f.size = int16_t(lblFontSize->text().toInt());
  // Recovers the flags from the words styleText() put there; "normale" contains neither, so both
  // become 0.
  f.bold = lblFontStyle->text().contains(QLatin1String("grassetto")) ? -1 : 0;
  f.italic = lblFontStyle->text().contains(QLatin1String("corsivo")) ? -1 : 0;
  int16_t pitch = 0;
  for (int i = 0; i < 3; ++i)
    if (OptPoints[size_t(i)]->isChecked()) pitch = int16_t(kPitches[i]);
  const int16_t running = AppSettings().memoryMode != 0 ? -1 : 0;
  // load() ticks the box only for exactly -1, so yes has to be stored as -1 and not as 1.
  const int16_t confirm = chkConfirm->isChecked() ? -1 : 0;
  if (!shell::WriteFontPrint(f) || !shell::WriteDraftPrint(pitch) ||
      (memMode_ != running && !shell::WriteMemoryMode(memMode_)) || !shell::WriteConfirmFlag(confirm))
    return false;
  AppSettings().fontPrint = f;
  AppSettings().draftPrint = pitch;
  AppSettings().confirmFlag = confirm;
  return true;
}

void Fconfig::ok() {
  if (!validate()) return;
  if (!write()) {
    configuration(QStringLiteral("Errore durante l'aggiornamento del file di configurazione"), this);
    return;
  }
  // The constructor turns tab 4 off, so this test applies only if that tab is enabled.
  if (SSTab1->isTabEnabled(4) && (ConfigPageNumText->text().isEmpty() || ConfigFileExtText->text().isEmpty())) {
    configuration(QStringLiteral("Dati incompleti nella configurazione dell'acquisizione"), this);
    return;
  }
  accept();
}

// Writes at once and leaves the dialog open, so a later Annulla does not take these two values
// back.
void Fconfig::applica() {
  if (ConfigPageNumText->text().isEmpty() || ConfigFileExtText->text().isEmpty()) {
    configuration(QStringLiteral("Dati incompleti"), this);
  } else if (!shell::WriteStartIni(ConfigFileExtText->text(), ConfigPageNumText->text())) {
    configuration(QStringLiteral("Errore durante l'aggiornamento del file di configurazione dell'applicazioni"), this);
  }
}

// Returns true when the key has been used up by a move. The target lies in the same grid as the
// box, so the arrows do not jump from one set of odds to the other.
bool Fconfig::moveInOdds(QObject* watched, const QKeyEvent* event) {
  for (const auto* grid : {&Text2, &TPiccEtere}) {
    const auto at = std::find(grid->begin(), grid->end(), watched);
    if (at == grid->end()) continue;
    const GridKey key = OddsGridKey(event->key());
    if (key == GridKey::Other) return false;
    const QLineEdit* box = *at;
    // A selection counts from its start, as the caret stood there.
    const int caret = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    const int target = NavigateQuoteTarget(int(at - grid->begin()), key, caret, int(box->text().size()));
    // A negative target means no move from this caret position, and the key goes on to the box for
    // normal editing.
    if (target < 0) return false;
    QLineEdit* next = (*grid)[size_t(target)];
    next->setFocus();
    next->selectAll();
    return true;
  }
  return false;
}

// Sees key presses of team and odds boxes before the boxes do. Odds are tried first; what is
// neither falls through to QDialog.
bool Fconfig::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto* e = static_cast<QKeyEvent*>(event);
  if (moveInOdds(watched, e)) return true;
  int at = -1;
  for (int i = 0; i < 60; ++i)
    if (Tsquadra[size_t(i)] == watched) at = i;
  if (at < 0) return QDialog::eventFilter(watched, event);
  const QLineEdit* box = Tsquadra[size_t(at)];
  // Teams are stored home, away, home, away, so a step of 2 reaches the next match on the same
  // side and a step of 1 the neighbouring team. Zero leaves the key to the box.
  int step = 0;
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down: step = 2; break;
    case Qt::Key_Up: step = -2; break;
    // Left and Right leave the box only from the very start or end of the text with nothing
    // selected; elsewhere they move the caret as usual.
    case Qt::Key_Left: step = box->cursorPosition() == 0 && !box->hasSelectedText() ? -1 : 0; break;
    case Qt::Key_Right: step = box->cursorPosition() == box->text().size() && !box->hasSelectedText() ? 1 : 0; break;
    default: break;
  }
  if (step == 0) return QDialog::eventFilter(watched, event);
  // Adding 60 keeps the left side from going negative, where % would give a negative index. Up
  // from box 0 gives 58, the home team of the last match; Right from 59 gives 0.
  QLineEdit* next = Tsquadra[size_t((at + step + 60) % 60)];
  next->setFocus();
  next->selectAll();
  return true;
}

// A new dialog for each call, so the boxes start from what is stored now. The result can be
// ignored because ok() has already written everything before it accepts.
void ShowConfig() {
  Fconfig f(Workspace().tree != nullptr ? Workspace().tree->window() : nullptr);
  ui::prompts().execDialog(f);
}

}  // namespace quintor
