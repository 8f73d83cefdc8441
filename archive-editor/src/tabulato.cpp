/*
 * Prints the columns of a work file as pages of slips. Load formats the non-empty records into
 * comma-separated text, Layout measures sample strings to fix how many slips fit and where, and
 * DrawPage places the columns by those numbers, so both must run before a page is drawn or
 * counted. Sizes are measured on one target and drawing goes to another. Totogol slips carry a
 * heading of their own, while Totocalcio columns stand side by side with year and contest as their
 * first two lines.
 */
#include "archive/tabulato.h"

#include "archive/archive_file.h"
#include "archive/game.h"
#include "shell/settings.h"
#include "shell/text.h"
#include "ui/prompt.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace archive {
namespace {

using print::DrawTarget;

// The largest printed width and the sum of the printed heights.
std::pair<double, double> MeasureLines(DrawTarget& m, const QStringList& pieces) {
  double width = 0, height = 0;
  for (const QString& p : pieces) {
    width = std::max(width, m.textWidth(p));
    height += m.textHeight(p);
  }
  return {width, height};
}

// A width of zero or less means no frame, which lets the block printers draw text alone.
void DrawBox(DrawTarget& t, double x, double y, double w, double h, double d) {
  if (d <= 0) return;
  t.setLineWidth(d);
  t.drawLine(x, y, x + w, y);
  t.drawLine(x + w, y, x + w, y + h);
  t.drawLine(x + w, y + h, x, y + h);
  t.drawLine(x, y + h, x, y);
}

// Pieces left-aligned one under the other; the block's width and height.
std::pair<double, double> PrintColBlock(DrawTarget& t, DrawTarget& m, const QString& text, double x, double y,
                                        double minWidth, double drawWidth) {
  const QStringList pieces = SplitAtCommas(text);
  const auto [measured, height] = MeasureLines(m, pieces);
  // Text wider than minWidth widens the block, so nothing is cut off.
  const double width = std::max(measured, minWidth);
  double at = y;
  for (const QString& p : pieces) {
    t.drawText(x, at, p);
    // Steps by the height measured on m, the same measure the frame's height is summed from, so
    // text and frame agree.
    at += m.textHeight(p);
  }
  DrawBox(t, x, y, width, height, drawWidth);
  return {width, height};
}

std::pair<double, double> PrintCentredBlock(DrawTarget& t, DrawTarget& m, const QString& text, double x, double y,
                                            double givenWidth, double drawWidth) {
  const QStringList pieces = SplitAtCommas(text);
  const auto [measured, height] = MeasureLines(m, pieces);
  // Totocalcio keeps the given width because its columns stand at multiples of it, and a wider
  // frame would run into the next column.
  const double width = IsTotogol() ? std::max(measured, givenWidth) : givenWidth;
  double at = y;
  for (const QString& p : pieces) {
    // With x = 10, width 40 and a piece 20 wide, the text starts at 10 + 20 - 10 = 20.
    t.drawText(x + width / 2 - m.textWidth(p) / 2, at, p);
    at += m.textHeight(p);
  }
  DrawBox(t, x, y, width, height, drawWidth);
  return {width, height};
}

// Digits may differ in width in a proportional font. Starting below zero makes sure '0' is taken
// first, and a tie keeps the earlier digit.
QChar WidestDigit(DrawTarget& m) {
  QChar widest = QLatin1Char('0');
  double best = -1;
  for (char c = '0'; c <= '9'; ++c) {
    const double w = m.textWidth(QString(QLatin1Char(c)));
    if (w > best) {
      best = w;
      widest = QLatin1Char(c);
    }
  }
  return widest;
}

// The lines under the year and contest and below matches 3, 6 and 9.
void DrawSlipGrid(DrawTarget& t, DrawTarget& m, double x, double y, double w) {
  const double h = m.textHeight(QStringLiteral("A"));
  DrawBox(t, x, y, w, 2 * h, 1);
  for (int k : {5, 8, 11}) t.drawLine(x, y + k * h, x + w, y + k * h);
}

}  // namespace

// The record must be at least as long as the game's struct, since it is copied out without a size
// check. Commas in the result mark line breaks for SplitAtCommas.
QString FormatArchiveColumn(const QByteArray& record, QString* heading) {
  QString text;
  if (IsTotogol()) {
    StoricoWorkRec w;
    std::memcpy(&w, record.constData(), sizeof w);
    for (int i = 0; i < 8; ++i) {
      // Numbers take two digits, so 1, 4, 9, 12 give " 01 04 09 12 ,". A zero becomes three
      // blanks, which keeps the numbers after it in place.
      text += w.numbers[i] != 0 ? QStringLiteral(" %1").arg(int(w.numbers[i]), 2, 10, QLatin1Char('0'))
                                : QStringLiteral("   ");
      if (i == 3 || i == 7) text += QStringLiteral(" ,");
    }
    if (heading != nullptr) *heading = QStringLiteral("%1 - %2").arg(w.year).arg(w.contest);
    return text;
  }
  TotocalcioStoricoRec t;
  std::memcpy(&t, record.constData(), sizeof t);
  // Year, contest and 13 signs make the 15 lines that Layout reserves.
  text = QStringLiteral("%1,%2").arg(t.year).arg(t.contest);
  // A missing sign prints as a blank, never as a NUL character; a byte that
  // would not print, or would split the lines, as "?".
  for (char s : t.signs) {
    const QChar c = QChar::fromLatin1(s != 0 ? s : ' ');
    text += QLatin1Char(',') + (c.isPrint() && c != QLatin1Char(',') ? c : QLatin1Char('?'));
  }
  // Year and contest are already in the text here, so there is no separate heading.
  if (heading != nullptr) heading->clear();
  return text;
}

// Empty pieces are kept, so a text with n commas always gives n + 1 lines.
QStringList SplitAtCommas(const QString& text) { return text.split(QLatin1Char(',')); }

QString TabulatoHeader() {
  // Kept for the program's life: a value that cannot be read keeps the last one read.
  static shell::RicevitoriaRec shop{};
  shell::ReadRicevitoria(shop);
  QString text = QStringLiteral("Ricevitoria ") + shell::BytesToString(shop.descrizione);
  const QString address = shell::BytesToString(shop.indirizzo);
  const QString phone = shell::BytesToString(shop.telefono);
  const QString fax = shell::BytesToString(shop.fax);
  if (!address.isEmpty()) text += QStringLiteral(" ") + address;
  if (!phone.isEmpty()) text += QStringLiteral(" Tel. ") + phone;
  if (!fax.isEmpty()) text += QStringLiteral(" Fax. ") + fax;
  return text;
}

// If the file does not open, the columns loaded before stay as they were. A partial record at the
// end is ignored.
bool Tabulato::Load(const QString& workPath) {
  QFile f(workPath);
  if (!f.open(QIODevice::ReadOnly)) return false;
  columns_.clear();
  const int size = int(G().workRecordSize);
  for (QByteArray rec = f.read(size); rec.size() == size; rec = f.read(size)) {
    if (IsEmpty(reinterpret_cast<const uint8_t*>(rec.constData()))) continue;
    Column c;
    c.text = FormatArchiveColumn(rec, &c.heading);
    columns_.push_back(std::move(c));
  }
  return true;
}

// Sizes come from sample strings, not from the loaded columns, so every page shares one grid. When
// not even one slip fits, the user is told and the result is false.
bool Tabulato::Layout(DrawTarget& m) {
  TabulatoLayoutRec& l = layout_;
  l = TabulatoLayoutRec{};
  if (IsTotogol()) {
    // Built from the widest digit, the sample is as wide as any four two-digit numbers can be.
    const QChar d = WidestDigit(m);
    QString sample;
    for (int i = 0; i < 4; ++i) sample += QLatin1Char(' ') + QString(d) + QString(d);
    sample += QLatin1Char(' ');
    const QString head = QStringLiteral(" Sc. 8888888 ");
    l.headHeight = m.textHeight(head);
    l.headWidth = m.textWidth(head);
    // Two lines, as the eight numbers are broken after the fourth.
    l.blockHeight = 2 * m.textHeight(sample);
    l.blockWidth = m.textWidth(sample);
    l.lineWidth = l.blockWidth;
    l.boxWidth = std::max(l.blockWidth, l.headWidth);
    l.boxHeight = l.headHeight + l.blockHeight * columnsPerGroup;
  } else {
    const QString sample = QStringLiteral(" 1X24 ");
    l.blockHeight = 15 * m.textHeight(sample);
    l.lineWidth = m.textWidth(sample);
    l.blockWidth = l.lineWidth;
    // Room for four columns; DrawPage puts column i at i * lineWidth from the left edge.
    l.boxWidth = 4 * l.lineWidth;
    l.boxHeight = l.blockHeight;
  }
  const double w = m.pageWidth() - 2 * kTabulatoMargin;
  const double h = m.pageHeight() - 2 * kTabulatoMargin;
  l.down = l.boxHeight > 0 ? int(std::floor(h / l.boxHeight)) : 0;
  l.across = l.boxWidth > 0 ? int(std::floor(w / l.boxWidth)) : 0;
  if (l.down <= 0 || l.across <= 0) {
    // Both are cleared even if only one failed, which leaves DrawPage's loops nothing to run over.
    l.down = l.across = 0;
    ui::prompts().message({QStringLiteral(" Dimensioni del foglio limitate. Impossibile stampare"),
                           QStringLiteral("Errore di stampa"), ui::Icon::None, ui::Buttons::Ok, 0},
                          nullptr);
    return false;
  }
  // A single row or column of slips is centred. With more, the spare room goes between them: a
  // height of 1000 and boxes of 300 give 3 rows with gaps of (1000 - 900) / 2 = 50, the last
  // ending exactly at 1000.
  l.vOffset = l.down == 1 ? (h - l.boxHeight) / 2 : 0;
  l.hOffset = l.across == 1 ? (w - l.boxWidth) / 2 : 0;
  if (l.across > 1) l.hGap = (w - l.across * l.boxWidth) / (l.across - 1);
  if (l.down > 1) l.vGap = (h - l.down * l.boxHeight) / (l.down - 1);
  return true;
}

// Pages and slips count the columns drawn: empty records take no room.
int Tabulato::PageOfSlip(int slip) const {
  if (slip < 1 || cells() == 0 || int64_t(slip - 1) * columnsPerGroup >= columns()) return 0;
  return (slip - 1) / cells() + 1;
}

bool Tabulato::PageExists(int page) const {
  // Widened to 64 bits so that a large page number typed by a caller cannot overflow the product.
  return page >= 1 && cells() > 0 && (int64_t(page) - 1) * cells() * columnsPerGroup < columns();
}

int Tabulato::PageCount() const {
  const int perPage = cells() * columnsPerGroup;
  // Rounds up, so a partly filled last page counts: 49 columns at 24 per page give (49 + 23) / 24
  // = 3.
  return perPage > 0 ? (columns() + perPage - 1) / perPage : 0;
}

// Returns whether any slip was drawn. The stop callback is asked before each slip, and a stop
// leaves at once, without header or footer.
bool Tabulato::DrawPage(DrawTarget& t, DrawTarget& m, int page, const std::function<bool()>& stop) {
  if (!PageExists(page)) return false;
  const TabulatoLayoutRec& l = layout_;
  // Index of the page's first column. It runs on through the slips, left to right and then down,
  // and ends the loops when the columns run out.
  int64_t next = (int64_t(page) - 1) * cells() * columnsPerGroup;
  bool drawn = false;
  for (int r = 0; r < l.down && next < columns(); ++r) {
    for (int c = 0; c < l.across && next < columns(); ++c) {
      if (stop && stop()) return drawn;
      const double x = kTabulatoMargin + l.hOffset + c * (l.boxWidth + l.hGap);
      const double y = kTabulatoMargin + l.vOffset + r * (l.boxHeight + l.vGap);
      const Column* first = nullptr;
      for (int i = 0; i < columnsPerGroup && next < columns(); ++i) {
        const Column& col = columns_[size_t(next++)];
        // The heading of a Totogol slip is that of the first column in its group.
        if (first == nullptr) first = &col;
        if (IsTotogol())
          PrintColBlock(t, m, col.text, x, y + l.headHeight, l.boxWidth, 0);
        else
          PrintCentredBlock(t, m, col.text, x + i * l.lineWidth, y, l.lineWidth, 1);
      }
      if (first == nullptr) continue;
      drawn = true;
      DrawBox(t, x, y, l.boxWidth, l.boxHeight, 1);
      if (IsTotogol())
        PrintCentredBlock(t, m, first->heading, x, y, l.boxWidth, 1);
      else
        DrawSlipGrid(t, m, x, y, l.boxWidth);
    }
  }
  if (drawn) {
    PageHeader(t);
    PageFooter(t, page);
  }
  return drawn;
}

namespace {
// The header and footer font for the life of the guard.
class SmallBold {
 public:
  // Keeps the target's font and puts it back on destruction, so the small type does not leak into
  // the slips of the next page. The target must outlive the guard.
  explicit SmallBold(DrawTarget& t) : t_(t), saved_(t.font()) {
    // Starting from a copy keeps the font fields not set here.
    print::FontDesc f = saved_;
    f.name = QStringLiteral("Arial");
    f.size = 8;
    f.bold = true;
    t_.setFont(f);
  }
  ~SmallBold() { t_.setFont(saved_); }

 private:
  DrawTarget& t_;
  print::FontDesc saved_;
};
}  // namespace

// Rule and text both lie inside the top margin: with a margin of 40 the text starts at 10 and the
// rule is at 30, above slips that begin at 40 or lower.
void Tabulato::PageHeader(DrawTarget& t) {
  SmallBold font(t);
  const double m = kTabulatoMargin;
  t.setLineWidth(1);
  t.drawLine(0.75 * m, 0.75 * m, t.pageWidth() - 0.75 * m, 0.75 * m);
  t.drawText(1, m / 4, header);
}

void Tabulato::PageFooter(DrawTarget& t, int page) {
  SmallBold font(t);
  const double m = kTabulatoMargin;
  const double y = t.pageHeight() - 0.75 * m;
  t.setLineWidth(1);
  t.drawLine(0.75 * m, y, t.pageWidth() - 0.75 * m, y);
  t.drawText(1, t.pageHeight() - m / 2, footer);
  const QString number = QStringLiteral("Pag. ") + shell::NumberText(page);
  // Measured on t while the small font is set, so the number ends two margins short of the right
  // edge.
  t.drawText(t.pageWidth() - 2 * m - t.textWidth(number), t.pageHeight() - m / 2, number);
}

}  // namespace archive
