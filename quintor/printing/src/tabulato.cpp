/*
 * Lays out and prints a listing of columns, grouped into framed blocks of one slip each, on paper
 * or on screen. printTabulato measures the summary box, works out how many columns fit on the
 * first page and on the others, and then prints the one page asked for. Page 1 carries the box
 * above its blocks, while later pages hold blocks alone. Columns come from a replaceable source
 * and may still be in production, so getAcol waits for them while letting the window live. On a
 * printer a cancel abandons the job, whereas a screen surface is simply cleared and redrawn.
 */
#include "printing/tabulato.h"

#include "printing/summary.h"
#include "shell/dialogs.h"
#include "shell/settings.h"
#include "shell/text.h"
#include "ui/binder.h"
#include "ui/prompt.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace quintor::printing {

namespace {

// Samples that fix the size of a block: the grid is computed from these texts and not from the
// real ones, so it is the same on every page.
const QString kTitleSample = QStringLiteral(" Sc. 1234567 ");
const QString kLineSample = QStringLiteral(" 10 20 30 40 50 ");
constexpr int kColumnPlaces = 14;
constexpr int kMaxLines = 21;
// A pen of one pixel at the design's 96 dots per inch, in points.
constexpr double kPixelPoints = 0.75;

class EngineColumns final : public ResultColumns {
 public:
  int32_t running() override { return running_(); }
  int32_t initColLoop() override { return initColLoop_(); }
  int32_t columnAt(int32_t index, uint8_t (&numbers)[16]) override { return getColAt_(index, numbers); }

 private:
  ui::Library library_{"libquintcore.so"};
  ui::Routine<decltype(::runningCalc)> running_{library_, "runningCalc"};
  ui::Routine<decltype(::initColLoop)> initColLoop_{library_, "initColLoop", kColNoSet};
  ui::Routine<decltype(::getColAt)> getColAt_{library_, "getColAt", kColNoSet};
};

// Returns the pointer itself by reference, so that setResultColumns can write it and resultColumns
// read it.
ResultColumns*& installedColumns() {
  static ResultColumns* source = nullptr;
  return source;
}

// The font of a target for the time of a drawing, then the old one back.
class FontScope {
 public:
  FontScope(print::DrawTarget& target, const print::FontDesc& font) : target_(target), kept_(target.font()) {
    target.setFont(font);
  }
  ~FontScope() { target_.setFont(kept_); }

 private:
  // Held by reference, so the target must outlive the scope.
  print::DrawTarget& target_;
  print::FontDesc kept_;
};

print::FontDesc Arial(double size) {
  print::FontDesc f;
  f.name = QStringLiteral("Arial");
  f.size = size;
  f.bold = true;
  return f;
}

// The line reaches a quarter of each margin beyond the text area: with margins of 2 on a page 20
// wide it runs from 1.5 to 18.5.
void Rule(print::DrawTarget& t, const Margins& m, double y) {
  t.drawLine(m.left - m.left / 4, y, t.pageWidth() - m.right + m.right / 4, y);
}

}  // namespace

ResultColumns::~ResultColumns() = default;

ResultColumns& resultColumns() {
  static EngineColumns engine;
  return installedColumns() != nullptr ? *installedColumns() : engine;
}

// Only the pointer is kept, so the source must live as long as it is installed. Null goes back to
// the engine.
void setResultColumns(ResultColumns* source) { installedColumns() = source; }

// The argument is the number of picks beyond 8: 10 picks pass 2 and give 45. Outside 0 to 6 the
// result is 0.
int32_t CombinationsOf8(int k) {
  static constexpr int32_t kCounts[] = {1, 9, 45, 165, 495, 1287, 3003};
  return k >= 0 && k <= 6 ? kCounts[k] : 0;
}

// Yields one string whose commas are the line breaks that SplitTextLines cuts at, so the 14 places
// print as lines of 4, 5 and 5. The count covers the numbers before the first zero.
ColumnText BuildColumnText(const uint8_t* numbers, int position) {
  ColumnText out;
  QString text = QLatin1Char(' ') + QString::number(position) + QLatin1Char(':');
  bool ended = false;
  for (int place = 0; place < kColumnPlaces; ++place) {
    // After the first zero the array is no longer read, so leftovers behind it cannot print.
    const uint8_t n = ended ? 0 : numbers[place];
    if (n == 0) ended = true;
    text += QLatin1Char(' ');
    if (n == 0) {
      // Blanks stand in for missing numbers, so a short column still fills three lines and the
      // blocks keep their height.
      text += QStringLiteral("  ");
    } else {
      text += QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
      ++out.count;
    }
    if (place == 3 || place == 8 || place == 13) text += QLatin1Char(',');
  }
  // The comma after the last place would otherwise open a fourth, empty line.
  text.chop(1);
  out.text = text;
  return out;
}

QStringList SplitTextLines(const QString& text) {
  QStringList lines = text.split(QLatin1Char(','));
  // A closing comma leaves an empty last piece, which is not a line.
  if (text.endsWith(QLatin1Char(','))) lines.removeLast();
  while (lines.size() > kMaxLines) lines.removeLast();
  return lines;
}

// The pen width is given in pixels and turned into points: 1 becomes 0.75. Zero or less draws no
// frame.
void DrawRect(print::DrawTarget& t, double x, double y, double width, double height, double penWidth) {
  if (penWidth <= 0) return;
  t.setLineWidth(penWidth * kPixelPoints);
  t.drawLine(x, y, x + width, y);
  t.drawLine(x + width, y, x + width, y + height);
  t.drawLine(x + width, y + height, x, y + height);
  t.drawLine(x, y + height, x, y);
}

// The block is as wide as its longest line but never narrower than minWidth. The size returned
// lets the caller stack the next block below.
BoxSize PrintColBlock(print::DrawTarget& t, const QString& text, double x, double y, double minWidth,
                      double penWidth) {
  const QStringList lines = SplitTextLines(text);
  BoxSize size{minWidth, 0};
  for (const QString& line : lines) size.width = std::max(size.width, t.textWidth(line));
  for (const QString& line : lines) {
    t.drawText(x, y + size.height, line);
    size.height += t.textHeight(line);
  }
  DrawRect(t, x, y, size.width, size.height, penWidth);
  return size;
}

BoxSize PrintCenteredBlock(print::DrawTarget& t, const QString& text, double x, double y, double minWidth,
                           double penWidth) {
  const QStringList lines = SplitTextLines(text);
  BoxSize size{minWidth, 0};
  for (const QString& line : lines) size.width = std::max(size.width, t.textWidth(line));
  // The step is the height of the unsplit text, used for each line, unlike PrintColBlock, which
  // measures the lines one by one.
  const double step = t.textHeight(text);
  for (const QString& line : lines) {
    t.drawText(x + size.width / 2 - t.textWidth(line) / 2, y + size.height, line);
    size.height += step;
  }
  DrawRect(t, x, y, size.width, size.height, penWidth);
  return size;
}

TabulatoTitle BuildTabulatoTitle() {
  TabulatoTitle title;
  shell::ConcorsoRec concorso{};
  shell::ReadConcorso(concorso);
  title.contestLine = QStringLiteral("Concorso N.") + shell::NumberText(concorso.numero) + QStringLiteral(" Del ") +
                      shell::BytesToString(concorso.del);
  shell::RicevitoriaRec shop{};
  shell::ReadRicevitoria(shop);
  title.shopLine = QStringLiteral("Ricevitoria ") + shell::BytesToString(shop.descrizione);
  const QString address = shell::BytesToString(shop.indirizzo);
  const QString phone = shell::BytesToString(shop.telefono);
  const QString fax = shell::BytesToString(shop.fax);
  // Empty details are left out together with their captions, so the line has no dangling "Tel." or
  // "Fax.".
  if (!address.isEmpty()) title.shopLine += QLatin1Char(' ') + address;
  if (!phone.isEmpty()) title.shopLine += QStringLiteral(" Tel. ") + phone;
  if (!fax.isEmpty()) title.shopLine += QStringLiteral(" Fax. ") + fax;
  return title;
}

QString VersionText() {
  return QStringLiteral("Ardeno - Quintor %1.%2%3").arg(shell::kVersionMajor).arg(shell::kVersionMinor).arg(shell::kVersionRevision);
}

void PrintPageHeader(print::DrawTarget& t, const Margins& m, const QString& text, const QString& shopLine) {
  FontScope font(t, Arial(12));
  Rule(t, m, m.top - m.top / 4);
  t.drawText(m.right, m.top / 4, text + shopLine);
}

void PrintPageFooter(print::DrawTarget& t, const Margins& m, const QString& text, int32_t page) {
  FontScope font(t, Arial(8));
  // The rule sits a quarter of the way into the bottom margin and the text another quarter down:
  // on a page 29 high with a margin of 2, at 27.5 and 28.
  const double y = t.pageHeight() - m.bottom + m.bottom / 4;
  Rule(t, m, y);
  t.drawText(m.right, y + m.bottom / 4, VersionText() + text);
  const QString pag = QStringLiteral("Pag. ") + shell::NumberText(page);
  t.drawText(t.pageWidth() - m.left - m.right - t.textWidth(pag), y + m.bottom / 4, pag);
}

TabulatoLayout::TabulatoLayout() = default;

// Computes the grid for a page whose top cedSpace is taken, and returns how many columns it holds:
// 3 across, 4 down and 4 columns per slip give 48. It overwrites the layout fields, so they
// describe the latest call and must be recomputed before drawing with another reserve.
int32_t TabulatoLayout::getTabParm(print::DrawTarget& t, double cedSpace) {
  const int32_t g = col4group;
  titleH = t.textHeight(kTitleSample);
  titleW = t.textWidth(kTitleSample);
  // Three lines, because BuildColumnText breaks a column into three.
  colH = 3 * t.textHeight(kLineSample);
  const double lineW = t.textWidth(kLineSample);
  blockW = lineW > titleW ? lineW : titleW;
  // One title strip on top for the slip number and one at the bottom for the count, with the
  // slip's columns between them.
  blockH = 2 * titleH + colH * g;
  const double W = t.pageWidth(), H = t.pageHeight();
  // A reserved top taller than the page leaves no row, not a negative one.
  rows = blockH > 0 ? std::max(0, int32_t(std::floor((H - margins.top - margins.bottom - cedSpace) / blockH))) : 0;
  cols = blockW > 0 ? std::max(0, int32_t(std::floor((W - margins.left - margins.right) / blockW))) : 0;
  // A single row or column is centred; with more of them, printTab spreads the free space as gaps
  // instead.
  vCentre = rows == 1 ? (H - margins.top - margins.bottom - blockH - cedSpace) / 2 : 0;
  hCentre = cols == 1 ? (W - margins.left - margins.right - blockW) / 2 : 0;
  return cols * rows * g;
}

// Slips count from 1. With 24 columns on page 1, 48 on the others and 4 per slip, the pages hold 6
// and 12 slips: slip 18 gives 11 / 12 + 2 = 2 and slip 19 gives 12 / 12 + 2 = 3.
int32_t TabulatoLayout::pageOfSlip(int32_t slip) const {
  const int32_t g = std::max<int32_t>(col4group, 1);
  const int32_t slipsFirst = colsFirst / g;
  if (slipsFirst >= slip) return 1;
  const int32_t slipsPage = colsPage / g;
  // Not one slip on a normal page: page 1 reports the sheet too small.
  if (slipsPage <= 0) return 1;
  return (slip - slipsFirst - 1) / slipsPage + 2;
}

// Returns 1 with the column filled in, or 0 when there is none or the job was cancelled; the
// caller must look at printCancel to tell these apart.
int TabulatoLayout::getAcol(int32_t index, uint8_t (&numbers)[16]) {
  ResultColumns& source = resultColumns();
  while (!printCancel) {
    // Taken before the column is asked for, so a column finished between the two calls is asked
    // for again and not lost.
    const int32_t running = source.running();
    const int32_t r = source.columnAt(index, numbers);
    if (r == 0 || r == kColNotThere) {
      if (running == 0) return 0;
    } else if (r == kColNoSet) {
      return 0;
    } else if (r != kColBusy) {
      return 1;
    }
    // The engine is still producing: let the window live, and leave the
    // worker the processor meanwhile.
    if (processEvents) processEvents();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return 0;
}

void TabulatoLayout::tooSmall() {
  ui::Message m;
  m.text = QStringLiteral(" Dimensioni del foglio limitate. Impossibile stampare");
  m.title = QStringLiteral("Errore di stampa");
  ui::prompts().message(m, nullptr);
}

// Draws the summary box at the top of page 1, and sets dataHeight to the box height plus a gap of
// 2 even when it then fails. False means that the box did not fit or that a print was cancelled.
bool TabulatoLayout::printTabData(TabulatoSurface& s, double& dataHeight) {
  print::DrawTarget& t = *s.target;
  t.setLineWidth(kPixelPoints);
  const double availW = t.pageWidth() - margins.left - margins.right;
  const double availH = t.pageHeight() - margins.top - margins.bottom;
  if (processEvents) processEvents();
  const BoxSize box = MeasureSummaryBox(t, summary, title.contestLine);
  dataHeight = box.height + 2;
  if (margins.top + box.height > availH || margins.left + box.width > availW) {
    tooSmall();
    // A print job has to be abandoned, while on screen it is enough to wipe the old page.
    if (s.printer) {
      if (s.abandon) s.abandon();
    } else if (s.clear) {
      s.clear();
    }
    return false;
  }
  if (!s.printer && s.clear) s.clear();
  if (printCancel && s.printer) {
    if (s.abandon) s.abandon();
    return false;
  }
  DrawSummaryBox(t, margins.left + (availW - box.width) / 2, margins.top, summary, title.contestLine, true);
  return true;
}

// Header and footer go onto the current sheet, so the page break must come last.
void TabulatoLayout::finishPage(TabulatoSurface& s, int32_t page) {
  PrintPageHeader(*s.target, margins, QString(), title.shopLine);
  PrintPageFooter(*s.target, margins, QString(), page);
  if (s.pageShown) s.pageShown(page);
  if (s.printer && s.newPage) s.newPage();
}

// Returns -1 when something was drawn and 0 when nothing was, also after a cancel. dataHeight is
// the space already taken by the summary box, 0 on pages without it.
int TabulatoLayout::printTab(TabulatoSurface& s, int32_t page, double dataHeight) {
  print::DrawTarget& t = *s.target;
  const int32_t g = std::max<int32_t>(col4group, 1);
  // The fields may still describe a page with another reserve, so the grid is worked out again for
  // this one.
  getTabParm(t, dataHeight);
  if (rows == 0 || cols == 0) {
    tooSmall();
    return 0;
  }
  const double W = t.pageWidth(), H = t.pageHeight();
  // The free space is shared between neighbours: a usable width of 19 with 4 blocks of 4 leaves 3
  // gaps of 1.
  if (cols > 1) hGap = (W - margins.left - margins.right - cols * blockW) / (cols - 1);
  if (rows > 1) vGap = (H - margins.top - margins.bottom - (rows * blockH + dataHeight)) / (rows - 1);

  // Any page is reached from its number alone: page 1 holds colsFirst
  // columns, every other page colsPage.
  int64_t first = int64_t(page - 1) * rows * cols * g;
  // Corrects for the shorter first page: with 24 columns there and 48 elsewhere, page 3 starts at
  // 96 - 24 = 72, which is 24 + 48.
  if (page > 1) first += colsFirst - colsPage;
  if (first < 0 || first > INT32_MAX) return 0;
  int32_t fetched = 0;
  int64_t slipNo = first / g;
  if (s.printer && s.pageStarted) s.pageStarted(page);
  // With a box above, printTabData has already cleared the screen, and clearing again would wipe
  // the box.
  if (dataHeight == 0 && !s.printer && s.clear) s.clear();

  /* Rows of blocks top-down, blocks left to right, each block a slip of g
   * columns fetched in order; the first column that is not there ends the
   * page after its slip is drawn with what it has. */
  bool drew = false;
  bool last = false;
  double y0 = dataHeight;
  uint8_t numbers[16];
  for (int32_t row = 0; row < rows && !last; ++row) {
    double x0 = 0;
    for (int32_t place = 0; place < cols && !last; ++place) {
      if (processEvents) processEvents();
      ++slipNo;
      const double bx = margins.left + hCentre + x0;
      const double by = margins.top + vCentre + y0;
      double sum = 0;
      int32_t eights = 0;
      bool got = false;
      for (int32_t i = 1; i <= g; ++i) {
        const int found = getAcol(int32_t(first + fetched), numbers);
        // Tested before the result, because getAcol also returns 0 on a cancel and the page would
        // otherwise be finished as if the columns had run out.
        if (printCancel) {
          if (s.printer && s.abandon) s.abandon();
          if (endCalc) endCalc();
          return drew ? -1 : 0;
        }
        if (found == 0) {
          last = true;
          break;
        }
        const ColumnText col = BuildColumnText(numbers, i);
        if (s.progress) s.progress();
        ++fetched;
        // Columns are stacked below the title strip by the heights already used.
        const BoxSize b = PrintColBlock(t, col.text, bx, by + sum + titleH, blockW, 1);
        sum += b.height;
        eights += CombinationsOf8(col.count - 8);
        drew = got = true;
      }
      // A slip without a single column gets no frame, so the page ends at the previous block.
      if (!got) {
        last = true;
        break;
      }
      // The frame and both strips wait until the columns are known to exist, as the bottom strip
      // needs their sum.
      DrawRect(t, bx, by, blockW, blockH, 1);
      PrintCenteredBlock(t, QStringLiteral(" Sc.") + shell::NumberText(slipNo) + QLatin1Char(' '), bx, by, blockW, 1);
      PrintCenteredBlock(t, QStringLiteral("Col. ") + QString::number(eights), bx, by + blockH - titleH, blockW, 1);
      x0 += blockW + hGap;
    }
    y0 += blockH + vGap;
  }
  if (drew) finishPage(s, page);
  return drew ? -1 : 0;
}

int TabulatoLayout::printTabulato(TabulatoSurface& s, int32_t& page, int32_t groupNum) {
  print::DrawTarget& t = *s.target;
  const BoxSize box = MeasureSummaryBox(t, summary, title.contestLine);
  const double headSpace = box.height + 2;
  // The last call leaves the fields set for a page without the box; printTab recomputes them, so
  // only the two returned counts are kept.
  colsFirst = getTabParm(t, headSpace);
  colsPage = getTabParm(t, 0);
  // A page of 0 asks for the page that holds slip groupNum, and the caller gets the number back
  // through the reference.
  if (page == 0) page = pageOfSlip(groupNum);
  if (page == 1) {
    double dataHeight = 0;
    if (!printTabData(s, dataHeight)) return 0;
    if (colsFirst < 1) {
      // The box alone: the page is finished here, so that page 2 starts
      // on a sheet of its own.
      finishPage(s, 1);
      return -1;
    }
    return printTab(s, 1, headSpace);
  }
  return printTab(s, page, 0);
}

}  // namespace quintor::printing
