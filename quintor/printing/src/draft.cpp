/*
 * Prints the result columns as plain text lines sent raw to the spooler, with printer control
 * codes for pitch and page length. ComputeDraftMetrics turns the paper size into characters, lines
 * and slips. DraftTabulato lays the page out from these, fetches columns by index, gathers a row
 * of slips in buffer_ and writes it through DraftJob, which owns the spooler handle. The
 * calculation may still be running while pages are printed, so fetching waits for columns not
 * there yet. DraftStopWindow supplies the callbacks for progress, events and cancelling.
 */
#include "printing/draft.h"

#include "print/format.h"
#include "print/printers.h"
#include "quintor/calc.h"
#include "quintor/globals.h"
#include "quintor/reports.h"
#include "shell/messages.h"
#include "shell/settings.h"
#include "printing/summary.h"
#include "spooler/spooler.h"
#include "text/codepage.h"
#include "ui/prompt.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace quintor::printing {

namespace {

// A row of slips takes two heading lines and four lines for each of up to six groups, 26 in all,
// plus a blank line before the next row.
constexpr int kRowLines = 27;
// Five two-digit cells joined by blanks are 14 characters, and two blanks separate a slip from the
// next.
constexpr int kSlipWidth = 16;
constexpr int kMaxLine = 2047;
// Floors of exact quotients: 8.4 x 10 must give 84, not 83.
int Floor(double v) { return int(std::floor(v + 1e-9)); }

QString N(long long n) { return QString::number(n); }

QString PadTo(const QString& s, int n) { return s.size() >= n ? s.left(n) : s + QString(n - s.size(), QLatin1Char(' ')); }

void Message(const QString& text) {
  ui::Message m;
  m.text = text;
  m.icon = ui::Icon::Critical;
  ui::prompts().message(m, nullptr);
}

}  // namespace

// Lines are counted at 8 to the inch plus one. A page of 8 by 11 inches at pitch 10 gives 80
// characters, 89 lines and 5 slips a row.
DraftMetrics ComputeDraftMetrics(double widthIn, double heightIn, int pitch) {
  DraftMetrics m;
  m.pitch = pitch;
  m.widthIn = widthIn;
  m.heightIn = heightIn;
  m.chars = std::max(0, Floor(widthIn * pitch));
  m.lines = std::max(0, Floor(heightIn * 8)) + 1;
  m.slipsPerRow = std::max(0, Floor(widthIn * pitch / kSlipWidth));
  return m;
}

std::string DraftInitSequence(int pitch, double heightIn) {
  // The length is given explicitly because the sequence contains zero bytes, at which a plain C
  // string would end.
  std::string s("\x1b@\x1bM\x1bk\x02\x1bx\x00\x1b:\x00\x00\x00\x1b\x30\x1bU\x00", 20);
  switch (pitch) {
    case 10: s += "\x1bP"; break;
    case 12: s += "\x1bM"; break;
    case 15: s += "\x1bg"; break;
    // Another pitch adds two zero bytes in place of a pitch command, so the sequence keeps its
    // length.
    default: s += std::string(2, '\0');
  }
  // The page length travels as one byte in whole inches, hence the limit of 255; 11.69 inches are
  // sent as 12.
  const double inches = std::clamp(std::nearbyint(heightIn), 0.0, 255.0);
  // The literal is split because C is a hex digit and would otherwise be read as part of the
  // escape before it.
  s += std::string("\x1b" "C\x00", 3);
  s += char(uint8_t(inches));
  return s;
}

// Returns n characters for any n from zero up. A text longer than n is replaced by blanks, not
// cut. An odd remainder is rounded to the even side: 3 characters in 14 leave 11, so 6 go left and
// 5 right.
QString CenterDraftText(const QString& text, int n) {
  const int length = int(text.size());
  if (length > n) return QString(std::max(n, 0), QLatin1Char(' '));
  const int left = int(std::nearbyint((n - length) / 2.0));
  return QString(left, QLatin1Char(' ')) + text + QString(n - left - length, QLatin1Char(' '));
}

DraftJob::~DraftJob() { abort(); }

// Drops a job still open, then starts a new document. handle_ is set only once the document has
// started, so abort() never meets a printer without one; a failure before that closes the local
// handle here.
bool DraftJob::open(const QString& printerName, const QString& documentName, const DraftMetrics& metrics) {
  abort();
  m_ = metrics;
  spooler::Handle h = 0;
  if (!spooler::openPrinter(text::utf8ToCp1252(printerName.toStdString()).c_str(), &h)) return false;
  if (spooler::startDocPrinter(h, text::utf8ToCp1252(documentName.toStdString()).c_str(), "RAW") == 0) {
    spooler::closePrinter(h);
    return false;
  }
  handle_ = h;
  if (!write(DraftInitSequence(m_.pitch, m_.heightIn))) {
    abort();
    return false;
  }
  return true;
}

bool DraftJob::write(const std::string& bytes) {
  if (handle_ == 0) return false;
  uint32_t written = 0;
  // A partial write counts as a failure.
  return spooler::writePrinter(handle_, bytes.data(), uint32_t(bytes.size()), &written) && written == bytes.size();
}

bool DraftJob::writeLine(const QString& line) {
  return write(text::utf8ToCp1252(line.left(kMaxLine).toStdString()) + "\r\n");
}
bool DraftJob::formFeed() { return write("\f"); }
bool DraftJob::startPage() { return handle_ != 0 && spooler::startPagePrinter(handle_); }
bool DraftJob::endPage() { return handle_ != 0 && spooler::endPagePrinter(handle_); }

// Closes the handle even when ending the document fails, so the destructor's abort() then has
// nothing to do.
bool DraftJob::end() {
  if (handle_ == 0) return false;
  const bool ok = spooler::endDocPrinter(handle_);
  spooler::closePrinter(handle_);
  handle_ = 0;
  return ok;
}

void DraftJob::abort() {
  if (handle_ == 0) return;
  spooler::abortPrinter(handle_);
  spooler::closePrinter(handle_);
  handle_ = 0;
}

// Lines appear only for values that are set: totals, cost and slips must be positive, while a
// reduced count of 0 is still shown as long as the results are current. The prospetto variant
// takes its reduction lines from BuildSummaryLines instead of the plain count.
DraftSummaryLines BuildDraftSummaryLines(const RiepilogoRec& r, const QString& contestLine, int col4group,
                                         bool prospetto) {
  DraftSummaryLines s;
  s.left = SummaryHead(r, contestLine);
  if (r.engineTotal >= 1) s.left << QStringLiteral("Integrale : ") + N(r.engineTotal);
  if (r.colonne > 0) s.left << QStringLiteral("Condizionato : ") + N(r.colonne);
  if (r.colonneRidotte >= 0 && r.resultsCurrent != 0) {
    if (prospetto) {
      for (const QString& line : BuildSummaryLines(r, contestLine).left)
        if (line.startsWith(QStringLiteral("Ridotto "))) s.left << line;
    } else {
      s.left << QStringLiteral("Ridotto : ") + N(r.colonneRidotte);
    }
  }
  if (r.costoTotale > 0) {
    s.left << QStringLiteral("Costo : ") + print::FormatCurrency(r.costoTotale);
    // The cost is divided only from two shares on, so a count of zero never reaches the division.
    if (r.numQuote >= 2)
      s.left << QStringLiteral("Numero Quote: ") + N(r.numQuote)
             << QStringLiteral("Costo Quota: ") + print::FormatCurrency(r.costoTotale / r.numQuote);
  }
  if (r.schede > 0 && prospetto) s.left << QStringLiteral("Schede : ") + N(r.schede);
  else if (r.schede > 0)
    s.left << QStringLiteral("Schede: ") + N(r.schede) + QStringLiteral(" (") + N(col4group) +
                  QStringLiteral(" gr. per scheda)");

  s.right = SummarySections(r, QStringLiteral("  "));
  return s;
}

namespace {
int Longest(const QStringList& lines) {
  int w = 0;
  for (const QString& l : lines) w = std::max(w, int(l.size()));
  return w;
}
}  // namespace

// Must match the padding in summaryText: each side takes one blank before and three after its
// longest line. Longest lines of 20 and 30 characters give 58, a left side alone 24.
int DraftTabulato::summaryWidth() const {
  const DraftSummaryLines s = BuildDraftSummaryLines(summary, title.contestLine, col4group, prospettoSummary);
  return s.right.isEmpty() ? Longest(s.left) + 4 : Longest(s.left) + Longest(s.right) + 8;
}

int DraftTabulato::summaryHeight() const {
  const DraftSummaryLines s = BuildDraftSummaryLines(summary, title.contestLine, col4group, prospettoSummary);
  // The three extra lines are the heading, the blank under it and the blank at the end.
  return int(std::max(s.left.size(), s.right.size())) + 3;
}

QStringList DraftTabulato::summaryText(int n) const {
  const DraftSummaryLines s = BuildDraftSummaryLines(summary, title.contestLine, col4group, prospettoSummary);
  const int lw = Longest(s.left), rw = Longest(s.right);
  QStringList out{CenterDraftText(QStringLiteral("Riepilogo Sistema"), n), QString()};
  const qsizetype count = std::max(s.left.size(), s.right.size());
  for (qsizetype i = 0; i < count; ++i) {
    // A missing left line keeps its width, so the right column stays aligned.
    QString line = QLatin1Char(' ') + PadTo(i < s.left.size() ? s.left[i] : QString(), lw + 3);
    if (!s.right.isEmpty()) line += QLatin1Char(' ') + PadTo(i < s.right.size() ? s.right[i] : QString(), rw + 3);
    // All lines have the same width here, so centring shifts them equally and the two columns stay
    // straight.
    out << CenterDraftText(line, n);
  }
  out << QString();
  return out;
}

// Has to succeed before pages are printed, as printPage relies on the row counts set here. It
// refuses a page narrower than the summary. With 89 lines and a summary of 20, the first page
// holds (88 - 24) / 27 = 2 rows and the later ones 84 / 27 = 3. The first page may hold none and
// then carries the summary alone.
bool DraftTabulato::layout(const DraftMetrics& m) {
  const int h = summaryHeight();
  if (m.chars < summaryWidth()) return false;
  const int g = std::max(gruppi, 1);
  colsPerRow_ = m.slipsPerRow * g;
  // In lines of 1/8 inch: 27 a row of slips, 4 the heading and the footer.
  const int available = m.lines - 1;
  rowsFirst_ = std::max(0, (available - (h + 4)) / kRowLines);
  rows_ = std::max(0, (available - 4) / kRowLines);
  return true;
}

// Returns false once there is no column at this index and none can still come; until then it
// waits, keeping the window alive through processEvents.
bool DraftTabulato::fetch(int32_t index, QStringList& cells) {
  ResultColumns& source = resultColumns();
  for (;;) {
    uint8_t numbers[16] = {};
    // Read before the column is asked for. If the calculation ends between the two calls, the loop
    // just asks again; in the reverse order a column stored in between could be taken for the end
    // of the list.
    const bool running = source.running() != 0;
    const int32_t r = source.columnAt(index, numbers);
    if (r == kColBusy || (running && (r == 0 || r == kColNotThere))) {
      if (processEvents) processEvents();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      continue;
    }
    if (r == 0 || r == kColNotThere || r == kColNoSet) return false;
    cells.clear();
    // A number is left blank when it or the one before it is zero. The blank fifteenth cell
    // completes three lines of five.
    for (int i = 0; i < 14; ++i)
      cells << (numbers[i] != 0 && (i == 0 || numbers[i - 1] != 0) ? QStringLiteral("%1").arg(numbers[i], 2, 10, QLatin1Char('0'))
                                                                    : QStringLiteral("  "));
    cells << QStringLiteral("  ");
    return true;
  }
}

void DraftTabulato::addColumn(int32_t index, const QStringList& cells) {
  const int g = std::max(gruppi, 1);
  const int slip = index / g, p = index % g;
  const QString two(2, QLatin1Char(' '));
  if (p == 0) {
    buffer_[0] += CenterDraftText(QStringLiteral("Scheda"), 14) + two;
    buffer_[1] += CenterDraftText(QString::number(slip + 1), 14) + two;
  }
  for (int l = 0; l < 3; ++l)
    buffer_[4 * p + 2 + l] += cells.mid(5 * l, 5).join(QLatin1Char(' ')) + two;
  buffer_[4 * p + 5] += (p < g - 1 ? QString(14, QLatin1Char('-')) : QString(14, QLatin1Char(' '))) + two;
}

bool DraftTabulato::writeBuffer(DraftJob& job, int n) {
  if (n <= 0) return false;
  // Lines the buffer lacks are written blank, so the block takes n lines whatever it holds.
  for (int i = 0; i < n; ++i)
    if (!job.writeLine(i < buffer_.size() ? buffer_[i] : QString())) return false;
  return true;
}

bool DraftTabulato::printPage(DraftJob& job, int page) {
  const DraftMetrics& m = job.metrics();
  const int B = m.chars;
  job.startPage();
  job.writeLine(kUnderlineOn + PadTo(title.shopLine, B - 1) + kUnderlineOff);
  job.writeLine(QStringLiteral("   "));
  int used = 2, rowsHere = rows_;
  int32_t first = 0;
  if (page == 1) {
    buffer_ = summaryText(m.chars);
    const int h = summaryHeight();
    writeBuffer(job, h);
    used = h + 2;
    rowsHere = rowsFirst_;
  } else {
    // The start is worked out from the page number, so printing can begin at any page. With 2 rows
    // on the first page, 3 on the others and 30 columns a row, page 3 starts at 60 + 90 = 150.
    first = int32_t(rowsFirst_ * colsPerRow_ + int64_t(page - 2) * rows_ * colsPerRow_);
  }
  bool more = true;
  for (int row = 0; row < rowsHere; ++row) {
    buffer_ = QStringList(kRowLines, QString());
    QStringList cells;
    // When the results run out, the remaining rows are still written as blank lines, which keeps
    // the footer at the bottom.
    for (int32_t i = first; i < first + colsPerRow_ && fetch(i, cells); ++i) addColumn(i, cells);
    writeBuffer(job, kRowLines);
    first += colsPerRow_;
    // Looks ahead at the first column of the next row to learn whether another page is needed;
    // this waits if the calculation has not got there yet.
    more = fetch(first, cells);
    if (processEvents) processEvents();
    used += kRowLines;
  }
  buffer_.clear();
  for (int i = used; i < m.lines - 2; ++i) job.writeLine(QString());
  if (job.writeLine(kUnderlineOn + QString(std::max(B - 1, 0), QLatin1Char(' ')) + kUnderlineOff))
    job.writeLine(PadTo(VersionText(), std::max(m.chars - 10, 0)) + QStringLiteral("Pag. ") + QString::number(page));
  job.formFeed();
  job.endPage();
  return more;
}

// A negative from prints all pages. Stopping aborts the job yet returns true, since it is the
// user's choice and not a failure.
bool DraftTabulato::print(const QString& printerName, const DraftMetrics& m, int from, int to,
                          const std::function<bool()>& stop, const std::function<bool()>& startCalc) {
  DraftJob job;
  if (!job.open(printerName, QStringLiteral("Stampa Draft Tabulato"), m)) {
    Message(kDraftNoPrinter);
    return false;
  }
  // Without a row of slips on a page the pages would never end.
  if (!layout(m) || rows_ == 0) {
    job.abort();
    Message(kDraftTooSmall);
    return false;
  }
  // Started only after the layout is accepted, so a page that is too small costs no calculation.
  if (startCalc && !startCalc()) {
    job.abort();
    return false;
  }
  if (from < 0) {
    from = 1;
    to = 32768;
  }
  bool stopped = false;
  for (int page = std::max(from, 1);; ++page) {
    if (pageStarts) pageStarts(page);
    const bool more = printPage(job, page);
    // Asked after the page is written, so a cancelled job still finishes sending its current page
    // before it is aborted.
    stopped = stop && stop();
    if (page >= to || !more || stopped) break;
    if (processEvents) processEvents();
  }
  if (stopped) {
    job.abort();
    return true;
  }
  return job.end();
}

DraftStopWindow::DraftStopWindow(const QString& objectName, const QString& caption, const QString& cancelName,
                                 const QString& pageNumName, QWidget* parent)
    : window_(QString(), parent), pageNum_(new QLabel(QStringLiteral("1"), &window_)) {
  window_.setObjectName(objectName);
  window_.setWindowTitle(caption);
  window_.cancelButton()->setObjectName(cancelName);
  if (QLabel* text = window_.findChild<QLabel*>(QStringLiteral("WaitText"))) text->hide();
  auto* row = new QHBoxLayout;
  auto* caption1 = new QLabel(QStringLiteral("Pagina"), &window_);
  caption1->setObjectName(QStringLiteral("Label1"));
  pageNum_->setObjectName(pageNumName);
  // Both halves as wide, so that the pair stays centred as the number grows.
  const int half = pageNum_->fontMetrics().horizontalAdvance(QStringLiteral("Pagina 00"));
  caption1->setMinimumWidth(half);
  caption1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  pageNum_->setMinimumWidth(half);
  row->addStretch();
  row->addWidget(caption1);
  row->addWidget(pageNum_);
  row->addStretch();
  if (auto* box = qobject_cast<QBoxLayout*>(window_.layout())) box->insertLayout(0, row);
  window_.start();
}
DraftStopWindow::~DraftStopWindow() { window_.finish(); }
std::function<bool()> DraftStopWindow::stop() {
  // This and the other callbacks hold the window object by pointer, so they must not be called
  // after it is destroyed.
  return [this] { return window_.cancelled(); };
}
std::function<void(int)> DraftStopWindow::page() {
  return [this](int n) { showPage(QString::number(n)); };
}
void DraftStopWindow::showPage(const QString& text) { pageNum_->setText(text); }
std::function<void()> DraftStopWindow::events() {
  return [this] { window_.step(); };
}

// Leaves both results untouched when the dialog is not confirmed. A folder printer's name takes
// the place of the printer's own.
bool ChooseDraftPrinter(QString& printerName, DraftMetrics& metrics) {
  int16_t from = 1, to = 1;
  if (print::PrinterDialog(-1, -1, from, to, 0) != 1) return false;
  QPrinter& printer = print::CurrentPrinter();
  const QRectF area = printer.pageRect(QPrinter::Inch);
  int16_t pitch = shell::kDefaultDraftPrint;
  // Set again in case the failed read has changed the value.
  if (!shell::ReadDraftPrint(pitch)) pitch = shell::kDefaultDraftPrint;
  const QString folder = print::FolderPrinterOf(printer);
  printerName = folder.isEmpty() ? printer.printerName() : folder;
  metrics = ComputeDraftMetrics(area.width(), area.height(), pitch);
  return true;
}

void DraftTabulatoCommand() {
  QString printerName;
  DraftMetrics metrics;
  if (!ChooseDraftPrinter(printerName, metrics)) return;
  DraftTabulato draft;
  draft.gruppi = 6;
  draft.col4group = std::clamp<int>(CurrentSystem().col4group, 1, 6);
  draft.summary = Riepilogo();
  draft.title = BuildTabulatoTitle();
  DraftStopWindow stop(QStringLiteral("FDraftPrintStop"), QStringLiteral("Stampa Draft in Corso..."),
                       QStringLiteral("Annulla"), QStringLiteral("lPageNum"));
  draft.processEvents = stop.events();
  draft.pageStarts = stop.page();
  bool launched = false;
  auto start = [&launched] {
    uint32_t flags = kCalcSaveResults;
    if (LaunchCalc(flags, 0, SharedTestColumn(), CurrentSystem().pronPath) != 1) return false;
    // Set before the results are checked, so that a calculation which yields no set is still
    // closed by FinishCalc below.
    launched = true;
    if (resultColumns().initColLoop() == kColNoSet) {
      shell::ShowError(10);
      return false;
    }
    return true;
  };
  draft.print(printerName, metrics, -1, -1, stop.stop(), start);
  if (launched) FinishCalc();
}

}  // namespace quintor::printing
