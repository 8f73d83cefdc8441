/*
 * Runs the odds element's editor form, built on ElementEditor, with the contest's team names above
 * an odds grid. Values move in steps: resetRecord fills stored_ from the contest or with the "not
 * given" value, readRecord loads it from the system file, showRecord puts it in the grid,
 * readControls gathers the grid into edit_, and writeRecord saves edit_ and makes it the new
 * stored_. sameRecord compares the two copies to tell whether the odds changed. QuoteEditor hands
 * out one shared instance, built on first use, and DropQuoteEditor destroys it.
 */
#include "quintor/fquote.h"

#include "quintor/document.h"
#include "quintor/globals.h"
#include "quintor/oddsgrid.h"
#include "quintor/statistics.h"
#include "shell/messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>

namespace quintor {

namespace {

// The field need not end in a zero byte: strnlen stops at 20, so a name filling all 20 characters
// is read without running past the array, and padding blanks are trimmed.
QString teamName(const char (&name)[20]) { return QString::fromLatin1(name, int(strnlen(name, sizeof name))).trimmed(); }

QPointer<FQuote>& single() {
  static QPointer<FQuote> w;
  return w;
}

}  // namespace

std::function<void(const QString&, const QString&, const OddsBytes&)>& FQuote::statCaselle() {
  static std::function<void(const QString&, const QString&, const OddsBytes&)> hook;
  return hook;
}

FQuote::FQuote(QWidget* owner) : ElementEditor(kQuoteKind, QLatin1String(quintcore::records::EditorOfKind(kQuoteKind)), owner) {
  setWindowTitle(QStringLiteral("Quotazioni"));
  // Odds elements carry no state of their own.
  ChkEnabled->setChecked(true);
  ChkEnabled->hide();
  ChkStatist->hide();
  for (QAction* a : {Mpron, Mfr, MViewer, Mss}) a->setVisible(false);

  auto* squadre = new QGroupBox(QStringLiteral("Squadre"), this);
  squadre->setObjectName(QStringLiteral("FrameSquadre"));
  auto* sg = new QGridLayout(squadre);
  sg->setVerticalSpacing(1);
  for (int m = 0; m < kMatches; ++m) {
    for (int side = 0; side < 2; ++side) {
      auto* t = new QLineEdit(squadre);
      t->setObjectName(QStringLiteral("Tsquadra_%1").arg(2 * m + side));
      t->setReadOnly(true);
      t->setFocusPolicy(Qt::NoFocus);
      t->setFixedWidth(120);
      // The two names of match m sit at 2m and 2m + 1, and after 15 matches a new column pair
      // begins: match 17, side 1 is field 35, at row 2, column 3.
      Tsquadra[size_t(2 * m + side)] = t;
      sg->addWidget(t, m % 15, (m / 15) * 2 + side);
    }
  }
  body()->addWidget(squadre);

  auto* quote = new QGroupBox(QStringLiteral("Quotazioni"), this);
  quote->setObjectName(QStringLiteral("FrameQuote"));
  grid = new OddsGrid(quote, new QGridLayout(quote), true);
  auto* seleziona = new QGroupBox(QStringLiteral("Seleziona"), this);
  seleziona->setObjectName(QStringLiteral("FrameSeleziona"));
  auto* sl = new QVBoxLayout(seleziona);
  ButtonStd = new QPushButton(QStringLiteral("Utente"), seleziona);
  ButtonStd->setObjectName(QStringLiteral("ButtonStd"));
  ButtonEtere = new QPushButton(QStringLiteral("Etere"), seleziona);
  ButtonEtere->setObjectName(QStringLiteral("ButtonEtere"));
  ButtonEtere->setEnabled(false);
  for (QPushButton* b : {ButtonStd, ButtonEtere}) {
    b->setAutoDefault(false);
    sl->addWidget(b);
  }
  auto* row = new QHBoxLayout;
  row->addWidget(quote, 1);
  row->addWidget(seleziona);
  body()->addLayout(row);

  connect(ButtonStd, &QPushButton::clicked, this, [this] {
    OddsBytes odds;
    if (concorsoRead_)
      std::memcpy(odds.data(), concorso_.picchetto, kMatches);
    else
      odds = NoOdds();
    grid->show(odds, true);
  });

  // The box statistics of this element, when the last calculation left them.
  disconnect(Mstat, &QAction::triggered, nullptr, nullptr);
  connect(Mtool, &QMenu::aboutToShow, this, [this] {
    StatCaselleRec rec;
    Mstat->setEnabled(isNewCond == 0 && CurrentSystem().sisHandle != 0 &&
                      ReadItemRec(CurrentSystem().sisHandle, QString::fromLatin1(kStatCaselleItem), rec));
  });
  // Connected after the disconnect above, which would otherwise drop this handler as well. The
  // hook is tested first because calling an empty std::function throws; it is given the stored
  // odds, not unsaved edits in the grid.
  connect(Mstat, &QAction::triggered, this, [this] {
    if (statCaselle()) statCaselle()(QString::fromLatin1(kQuoteFolder), itemName(), OddsOf(stored_));
  });
}

void FQuote::resetRecord() {
  stored_ = QuoteRec{};
  concorsoRead_ = shell::ReadConcorso(concorso_);
  if (concorsoRead_) std::memcpy(stored_.odds, concorso_.picchetto, kMatches);
  else std::memset(stored_.odds, kQuoteNotGiven, kMatches);
  for (int m = 0; m < kMatches; ++m) {
    Tsquadra[size_t(2 * m)]->setText(concorsoRead_ ? teamName(concorso_.squadre[m].a) : QString());
    Tsquadra[size_t(2 * m + 1)]->setText(concorsoRead_ ? teamName(concorso_.squadre[m].b) : QString());
  }
}

// Reads into a local record so that a failed read leaves stored_ as it was.
bool FQuote::readRecord(uint32_t file, const QString& path) {
  QuoteRec rec;
  if (!ReadItemRec(file, path + QStringLiteral("\\data"), rec)) return false;
  stored_ = rec;
  return true;
}

void FQuote::showRecord() { grid->show(OddsOf(stored_), true); }

void FQuote::readControls() { edit_ = MakeQuoteRec(grid->read()); }

// Only the odds bytes count; the state field, which writeRecord sets to 1, does not make a record
// differ.
bool FQuote::sameRecord() const { return std::memcmp(edit_.odds, stored_.odds, kMatches) == 0; }

bool FQuote::checkRecord() {
  if (grid->isFull()) return true;
  shell::ShowError(1);
  return false;
}

bool FQuote::writeRecord(uint32_t file, const QString& path, int16_t) {
  edit_.state = 1;
  if (!WriteItemRec(file, path + QStringLiteral("\\data"), edit_)) return false;
  // Updated only after the write succeeded, so after a failure sameRecord still compares with the
  // previous copy.
  stored_ = edit_;
  return true;
}

FQuote& QuoteEditor() {
  if (single() == nullptr) {
    QWidget* main = Workspace().tree != nullptr ? Workspace().tree->window() : nullptr;
    single() = new FQuote(main);
  }
  return *single();
}

void DropQuoteEditor() { delete single().data(); }

}  // namespace quintor
