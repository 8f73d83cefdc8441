/*
 * Follows a running calculation in a dialog and shows its outcome. ShowUp resets the display and
 * starts a timer; each tick polls the engine through the installed CalcMonitor and updates the
 * counters, until the engine stops and the tick fills in the totals, the cost and the yields of a
 * reduction. Closing, cancelling, returning from ShowUp and destruction all lead to endCalcWindow,
 * where finished_ lets FinishCalc run just once.
 */
#include "calculation/calcprogress.h"

#include "print/format.h"
#include "print/job.h"
#include "print/printers.h"
#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/globals.h"
#include "quintor/reports.h"
#include "shell/paths.h"
#include "shell/placement.h"
#include "shell/text.h"
#include "ui/binder.h"
#include "ui/pointer.h"
#include "ui/prompt.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cmath>

namespace quintor::calculation {

namespace {

constexpr int kTickMs = 500;
// Equals the width of each heading field in printYields, such as "Icat" plus five blanks, so the
// printed values stand under their headings.
constexpr int kFieldWidth = 9;
constexpr uint32_t kOrthogonal = 0x1000;

class EngineMonitor final : public CalcMonitor {
 public:
  int32_t getCalcInfo(CalcInfoRec& info) override {
    // The engine fills plain 32-bit words, so the record travels through a nine-word buffer; the
    // assertion stops the build if the record is no longer 36 bytes. The copy back happens only on
    // result 1, so with any other result the caller's record keeps its contents.
    uint32_t words[9];
    static_assert(sizeof words == sizeof info);
    std::memcpy(words, &info, sizeof words);
    const int32_t r = Quintcore().getCalcInfo(words);
    if (r == 1) std::memcpy(&info, words, sizeof words);
    return r;
  }
  int32_t running() override { return Quintcore().runningCalc(); }
  uint32_t calcError() override {
    uint32_t errors = 0;
    Quintcore().getCalcError(&errors);
    return errors;
  }
  int32_t initRendimLoop() override { return initRendimLoop_(); }
  int32_t getNextRendim(RendimRec& row) override { return getNextRendim_(&row); }

 private:
  // Must stay declared before the two routines: members are initialised in declaration order and
  // both routines are constructed from it.
  ui::Library library_{"libquintcore.so"};
  ui::Routine<decltype(::initRendimLoop)> initRendimLoop_{library_, "initRendimLoop"};
  ui::Routine<decltype(::getNextRendim)> getNextRendim_{library_, "getNextRendim"};
};

CalcMonitor*& installedMonitor() {
  static CalcMonitor* monitor = nullptr;
  return monitor;
}

// Puts width blanks in front and keeps the last width characters: "7" in 3 becomes "  7", while
// "1234" in 3 keeps only "234".
QString RightIn(const QString& text, int width) { return QString(width, QLatin1Char(' ')).append(text).right(width); }

// Progress bars take an int, so counts above INT_MAX are capped rather than wrapping to negative
// values.
int BarValue(uint32_t v) { return v > uint32_t(INT_MAX) ? INT_MAX : int(v); }

QLabel* Named(const QString& name, const QString& text, QWidget* parent, Qt::Alignment align = Qt::AlignLeft) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setAlignment(align | Qt::AlignVCenter);
  return l;
}

}  // namespace

CalcMonitor::~CalcMonitor() = default;

// An installed monitor takes precedence over the engine, and setting nullptr brings the engine
// back. The monitor is held by bare pointer and not owned, so it must outlive its use here.
CalcMonitor& calcMonitor() {
  static EngineMonitor engine;
  return installedMonitor() != nullptr ? *installedMonitor() : engine;
}

void setCalcMonitor(CalcMonitor* monitor) { installedMonitor() = monitor; }

// Gives four texts, or five with the third category, in the order of the headings that load()
// sets. With 50 columns out of a total of 200 the last text is the share 25.0, written the Italian
// way and padded to five characters. Negative values are shown as 0, and a total of 0 or less
// gives a share of 0 instead of a division by zero.
QStringList YieldRowTexts(const RendimRec& row, int32_t total, bool thirdCategory) {
  const auto shown = [](int32_t v) { return std::max(v, 0); };
  QStringList out;
  out << shell::NumberText(shown(row.first));
  // The blanks in front let a sort by text follow the numbers: "  7" comes before " 12", whereas
  // "7" would come after "12".
  out << RightIn(shell::NumberText(shown(row.second)), 3);
  if (thirdCategory) out << RightIn(shell::NumberText(shown(row.third)), 3);
  out << QString::number(shown(row.columns));
  const double share = total > 0 ? double(shown(row.columns)) / double(total) * 100.0 : 0.0;
  out << RightIn(print::ItalianLocale().toString(share, 'f', 1), 5);
  return out;
}

FCalcStop::FCalcStop(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FCalcStop"));
  setWindowTitle(QStringLiteral("Calcolo in corso..."));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  if (QWidget* main = Workspace().tree != nullptr ? Workspace().tree->window() : nullptr) setWindowIcon(main->windowIcon());

  auto* grid = new QGridLayout;
  struct Row {
    const char* label;
    const char* caption;
    const char* count;
    const char* bar;
  };
  // The order of the counters' words: accepted, examined, reduced, final.
  static const Row rows[] = {{"Label1", "colonne", "Lcolonne", "ProgBarColonne"},
                             {"Label2", "col. generate", "Lgenerate", "ProgBarGenerate"},
                             {"Label3", "colonne ridotte", "Lridotte", "ProgBarRidotte"},
                             {"Label5", "gruppi", "Lgruppi", "ProgBarGruppi"}};
  // On screen: generated, accepted, groups, reduced.
  static const int shownAt[] = {1, 0, 3, 2};
  // i is the counter's index and shownAt[i] its row on screen: the accepted count, index 0, stands
  // in row 1 and the examined count, index 1, in row 0. The labels and bars stay stored by counter
  // index, which showCalcProgress relies on.
  for (int i = 0; i < 4; ++i) {
    const Row& r = rows[i];
    const int at = shownAt[i];
    grid->addWidget(Named(QString::fromLatin1(r.label), QString::fromLatin1(r.caption), this), at, 0);
    counts_[size_t(i)] = Named(QString::fromLatin1(r.count), QStringLiteral("0"), this, Qt::AlignRight);
    counts_[size_t(i)]->setMinimumWidth(90);
    grid->addWidget(counts_[size_t(i)], at, 1);
    bars_[size_t(i)] = new QProgressBar(this);
    bars_[size_t(i)]->setObjectName(QString::fromLatin1(r.bar));
    bars_[size_t(i)]->setTextVisible(false);
    bars_[size_t(i)]->setMinimumWidth(220);
    grid->addWidget(bars_[size_t(i)], at, 2);
  }
  lStatus_ = Named(QStringLiteral("Lstatus"), QString(), this);
  lTime_ = Named(QStringLiteral("LTime"), QStringLiteral("0"), this, Qt::AlignRight);
  auto* status = new QHBoxLayout;
  status->addWidget(lStatus_, 1);
  status->addWidget(lTime_);
  status->addWidget(new QLabel(QStringLiteral("sec."), this));
  grid->addLayout(status, 4, 0, 1, 3);
  grid->addWidget(Named(QStringLiteral("Label8"), QStringLiteral("schede"), this), 5, 0);
  lSchede_ = Named(QStringLiteral("LSchede"), QString(), this, Qt::AlignRight);
  grid->addWidget(lSchede_, 5, 1);
  grid->addWidget(Named(QStringLiteral("Label7"), QStringLiteral("costo  totale"), this), 6, 0);
  lCostoTot_ = Named(QStringLiteral("LCostoTot"), QString(), this, Qt::AlignRight);
  grid->addWidget(lCostoTot_, 6, 1);
  annullButton_ = new QPushButton(QStringLiteral("Annulla"), this);
  annullButton_->setObjectName(QStringLiteral("AnnullButton"));
  grid->addWidget(annullButton_, 5, 2, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
  connect(annullButton_, &QPushButton::clicked, this, &FCalcStop::reject);

  yieldPart_ = new QWidget(this);
  auto* yields = new QVBoxLayout(yieldPart_);
  yields->setContentsMargins(0, 0, 0, 0);
  yields->addWidget(Named(QStringLiteral("Label4"), QStringLiteral("Rendimenti riduzione"), yieldPart_));
  auto* panel = new QWidget(yieldPart_);
  panel->setObjectName(QStringLiteral("SSPanel1"));
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  lvRendim_ = new QTreeWidget(panel);
  lvRendim_->setObjectName(QStringLiteral("LVRendim"));
  lvRendim_->setRootIsDecorated(false);
  lvRendim_->setSortingEnabled(false);
  lvRendim_->setMinimumHeight(140);
  panelLayout->addWidget(lvRendim_);
  yields->addWidget(panel);
  printButton_ = new QPushButton(QStringLiteral("Stampa"), yieldPart_);
  printButton_->setObjectName(QStringLiteral("PrintButton"));
  yields->addWidget(printButton_, 0, Qt::AlignRight);
  connect(printButton_, &QPushButton::clicked, this, &FCalcStop::printClicked);
  connect(lvRendim_->header(), &QHeaderView::sectionClicked, this, &FCalcStop::headerClicked);

  auto* all = new QVBoxLayout(this);
  all->addLayout(grid);
  all->addWidget(yieldPart_);
  // Ties the dialog to its layout's size hint, so the window shrinks when ShowUp hides the yield
  // part.
  all->setSizeConstraint(QLayout::SetFixedSize);

  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("TimerStopCalc"));
  timer_->setInterval(kTickMs);
  connect(timer_, &QTimer::timeout, this, &FCalcStop::tick);
}

// The child widgets still exist at this point, since QObject deletes them only after this body, so
// endCalcWindow may use the timer and labels.
FCalcStop::~FCalcStop() {
  if (!finished_) endCalcWindow();
}

// Shows the dialog for one calculation. finished_ is not reset here, so a further calculation
// needs a new object. The flags must be stored before load(), which chooses the headings from
// them.
void FCalcStop::ShowUp(bool riduzRequired, uint32_t flags) {
  resultFlags_ = flags;
  yieldPart_->setVisible(riduzRequired);
  load();
  shell::PlaceForm(1, this);
  annullButton_->setText(QStringLiteral("Annulla"));
  printButton_->setEnabled(false);
  ui::prompts().execDialog(*this);
  // Covers a dialog that returns without having passed through reject() or closeEvent().
  if (!finished_) endCalcWindow();
}

void FCalcStop::load() {
  elapsed_ = 0;
  ended_ = false;
  QStringList headings{QStringLiteral("I Cat."), QStringLiteral("II Cat.")};
  if (resultFlags_ & kCalcReducedN2) headings << QStringLiteral("III Cat.");
  headings << QStringLiteral("num. col.") << QStringLiteral("%");
  lvRendim_->setColumnCount(int(headings.size()));
  lvRendim_->setHeaderLabels(headings);
  // The next-to-last column, the column count, gets two shares of the width and the others one: at
  // the minimum of 420 that is 84 and 42 pixels.
  const int w = std::max(lvRendim_->width(), 420) / 10;
  for (int c = 0; c < headings.size(); ++c) lvRendim_->setColumnWidth(c, c == headings.size() - 2 ? 2 * w : w);

  CalcInfoRec info;
  // A range from 0 to 0 would turn a QProgressBar into an endless busy indicator, so the ranges
  // change only when the total is known and positive.
  if (calcMonitor().getCalcInfo(info) == 1 && info.total > 0) {
    for (QProgressBar* bar : bars_) bar->setRange(0, BarValue(info.total));
  }
  for (QLabel* l : counts_) l->setText(QStringLiteral("0"));
  lTime_->setText(QStringLiteral("0"));
  lStatus_->setText(QStringLiteral("calcolo in corso..."));
  lSchede_->clear();
  lCostoTot_->clear();
  lvRendim_->clear();
  timer_->start();
}

void FCalcStop::showCalcProgress(const CalcInfoRec& info) {
  // This order must match the rows table in the constructor, because the index selects both the
  // label and the bar.
  const uint32_t words[4] = {info.accepted, info.examined, info.reduced, info.finalCount};
  for (size_t i = 0; i < 4; ++i) {
    counts_[i]->setText(QString::number(words[i]));
    QProgressBar* bar = bars_[i];
    // QProgressBar ignores a value beyond its range, so a count past the maximum is cut to it: 120
    // against a maximum of 100 shows a full bar instead of leaving the old one.
    bar->setValue(std::min(BarValue(words[i]), bar->maximum()));
  }
}

// Runs every half second while the engine reports 1. Any other value leads to the closing part,
// which stops the timer first and so runs once per start.
void FCalcStop::tick() {
  CalcMonitor& engine = calcMonitor();
  CalcInfoRec info;
  if (engine.getCalcInfo(info) == 1) showCalcProgress(info);
  if (engine.running() == 1) {
    // Time is counted in ticks, not read from a clock: three ticks make 1.5, which lround shows as
    // 2 seconds.
    elapsed_ += kTickMs / 1000.0;
    lTime_->setText(QString::number(std::lround(elapsed_)));
    return;
  }
  timer_->stop();
  ended_ = true;
  setWindowTitle(QStringLiteral("Calcolo terminato"));
  annullButton_->setText(QStringLiteral("Esci"));
  // After an error the totals and yields stay empty and printing stays disabled.
  if (const uint32_t errors = engine.calcError(); errors != 0) {
    ShowCalcError(errors);
    lStatus_->setText(QStringLiteral("errore"));
    return;
  }
  // Read again because the engine may have advanced between the first reading and the check that
  // it had stopped; the final figures come from this one.
  engine.getCalcInfo(info);
  showCalcProgress(info);
  lStatus_->setText(QStringLiteral("calcolo terminato"));
  lSchede_->setText(print::FormatThousands(CountSchede(info)));
  lCostoTot_->setText(print::FormatCurrency(CalcTotalCost(info)));
  if ((info.flags & kCalcReduced) && !(info.flags & kOrthogonal)) {
    fillYieldTable();
    printButton_->setEnabled(true);
  }
}

// initRendimLoop has to come first: it starts the listing and returns the total that each row's
// share is measured against. A total of 0 means there is nothing to list.
void FCalcStop::fillYieldTable() {
  CalcMonitor& engine = calcMonitor();
  const int32_t total = engine.initRendimLoop();
  if (total == 0) return;
  // Taken from resultFlags_, as in load(), so that rows and headings have the same number of
  // columns.
  const bool third = (resultFlags_ & kCalcReducedN2) != 0;
  RendimRec row;
  while (engine.getNextRendim(row) == 1) {
    auto* item = new QTreeWidgetItem(lvRendim_, YieldRowTexts(row, total, third));
    const int last = item->columnCount() - 1;
    item->setTextAlignment(last, Qt::AlignRight | Qt::AlignVCenter);
  }
}

void FCalcStop::headerClicked(int column) {
  // The column counts are trimmed texts: ordered as texts they would
  // mislead, so that column keeps the engine's order.
  const int countColumn = lvRendim_->columnCount() - 2;
  if (column == countColumn) return;
  // The same column again reverses the order; a different one starts ascending.
  ascending_ = sortColumn_ == column ? !ascending_ : true;
  sortColumn_ = column;
  lvRendim_->sortItems(column, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Prints the rows in the order the list currently shows them. The fixed-width font is what keeps
// the padded fields aligned.
void FCalcStop::printYields(print::DrawTarget& t, const std::function<void()>& newPage) {
  print::FontDesc font;
  font.name = QStringLiteral("Courier New");
  font.size = 12;
  t.setFont(font);
  const double lineH = t.textHeight(QStringLiteral("Icat"));
  double y = 0;
  const auto line = [&](const QString& text, double x) {
    // Starts a new page when the next line would not fit: with a page height of 100 and lines of
    // 30, three lines fit, and the fourth, which would end at 120, goes to the top of the next
    // page.
    if (y + lineH > t.pageHeight()) {
      newPage();
      y = 0;
    }
    if (!text.isEmpty()) t.drawText(x, y, text);
    y += lineH;
  };
  const auto centred = [&](const QString& text) {
    const double x = (t.pageWidth() - t.textWidth(text)) / 2;
    line(text, x);
    return x;
  };
  for (int i = 0; i < 3; ++i) line(QString(), 0);
  centred(QStringLiteral("Sistema: ") + shell::GetFileNamePart(CurrentSystem().sisPath));
  line(QString(), 0);
  centred(QStringLiteral("Rendimenti della riduzione"));
  for (int i = 0; i < 3; ++i) line(QString(), 0);
  QString header = QStringLiteral("Icat     IIcat    ");
  if (resultFlags_ & kCalcReducedN2) header += QStringLiteral("IIIcat   ");
  header += QStringLiteral("n.col    ") + QStringLiteral("   %");
  // The centred heading's left edge becomes the left edge of each row, so the fields line up.
  const double left = centred(header);
  for (int i = 0; i < lvRendim_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = lvRendim_->topLevelItem(i);
    QString text;
    for (int c = 0; c < item->columnCount(); ++c) text += item->text(c).leftJustified(kFieldWidth);
    line(text, left);
  }
}

void FCalcStop::printClicked() {
  if (calcMonitor().running() != 0) return;
  print::JobPrinter own;
  if (!print::ChooseJobPrinter(own.printer(), print::CurrentPrinterDevice())) return;
  ui::Hourglass wait;
  print::GraphicJob job(own.printer(), QStringLiteral("Rendimenti riduzione"));
  printYields(job.target(), [&job] { job.newPage(); });
  if (!job.end() && !job.error().isEmpty()) {
    ui::Message m;
    m.text = job.error();
    m.title = QStringLiteral("Errore stampa");
    m.icon = ui::Icon::Critical;
    ui::prompts().message(m, this);
  }
}

// Stops the timer first, so no tick polls the engine once FinishCalc has been called. The texts
// change only if a tick has already seen the end.
void FCalcStop::endCalcWindow() {
  timer_->stop();
  if (calcMonitor().running() == 0 && ended_) {
    lStatus_->setText(QStringLiteral("calcolo terminato"));
    annullButton_->setText(QStringLiteral("Esci"));
  }
  if (finished_) return;
  // Set before the call, so that coming back here during FinishCalc does not start it a second
  // time.
  finished_ = true;
  FinishCalc();
}

// QDialog::closeEvent calls reject() on a visible dialog, so endCalcWindow can run twice on this
// path; finished_ makes the second run harmless.
void FCalcStop::closeEvent(QCloseEvent* event) {
  endCalcWindow();
  QDialog::closeEvent(event);
}

void FCalcStop::reject() {
  endCalcWindow();
  QDialog::reject();
}

}  // namespace quintor::calculation
