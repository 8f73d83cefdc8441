/*
 * Measures and draws condition boxes, kind labels and kind icons on a print::DrawTarget. A box is
 * a caption line over columns: each non-empty row record becomes one column, with its title on top
 * and its cells below. A box is measured first and the size is handed back for drawing, so both
 * passes must build the same padded texts in the same font. Kind labels follow the same pairing
 * and change the target's font only while they work. Kind icons are painted on first use and then
 * served from a static cache.
 */
#include "printing/condbox.h"

#include "quintor/kinds.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace quintor::printing {

namespace {

const QColor kGrey(128, 128, 128);
const QColor kBlue(0, 0, 255);

QString Title(const CondBoxRowRec& row) { return BoxText(row.title); }
QString Cell(const CondBoxRowRec& row, int i) { return BoxText(row.cells[i]); }
// Caps the count at 30 whatever the record says, and both measuring and drawing go through it, so
// they agree on the number of cells.
int Cells(const CondBoxRowRec& row) { return std::min<int>(row.cellCount, 30); }

// Restores the target's font when the label is done.
class FontGuard {
 public:
  // The font is saved on construction, so the guard has to be created before LabelFont changes it.
  explicit FontGuard(print::DrawTarget& target) : target_(target), saved_(target.font()) {}
  ~FontGuard() { target_.setFont(saved_); }

 private:
  print::DrawTarget& target_;
  print::FontDesc saved_;
};

void LabelFont(print::DrawTarget& target, double zoom) {
  target.setFont({QStringLiteral("Arial"), 10.0 * zoom, false, false});
}

// Height of the icon when scaled to a width of 0.8: a 64 by 64 tile gives 0.8, one twice as high
// 1.6. An icon without width counts as square, which avoids dividing by zero.
double IconHeight(const QImage& icon) {
  return icon.width() > 0 ? 0.8 * icon.height() / icon.width() : 0.8;
}

}  // namespace

BoxSize MeasureText(print::DrawTarget& target, const QString& text) {
  return {target.textWidth(text), target.textHeight(text)};
}

// Adds up the widest text of each shown column and takes the tallest text as the common line
// height. A caption wider than all columns together sets the width instead; DrawCondBox then gives
// the spare room to the last column.
BoxSize MeasureCondBox(print::DrawTarget& target, CondListSource& source, CondListRec& list,
                       const CondBoxInfoRec& info) {
  auto row = std::make_unique<CondBoxRowRec>();
  double width = 0, lineH = 0;
  for (int r = 0; r < info.rows; ++r) {
    *row = {};
    source.getCondBox(list, *row, r);
    if (row->empty != 0) continue;
    const BoxSize title = MeasureText(target, Padded(Title(*row)));
    double colW = title.width;
    lineH = std::max(lineH, title.height);
    for (int c = 0; c < Cells(*row); ++c) {
      const BoxSize cell = MeasureText(target, Padded(Cell(*row, c)));
      colW = std::max(colW, cell.width);
      lineH = std::max(lineH, cell.height);
    }
    width += colW;
  }
  const BoxSize caption = MeasureText(target, Padded(BoxText(info.caption)));
  width = std::max(width, caption.width);
  lineH = std::max(lineH, caption.height);
  // Two lines come on top of the cells, one for the caption and one for the titles: 5 cells a row
  // make 7 line heights.
  return {width, lineH * (info.cellsPerRow + 2)};
}

// Returns the column's width, also with draw off. A forced width is a minimum: a wider cell still
// widens the column.
double DrawBoxColumn(print::DrawTarget& target, const CondBoxRowRec& row, double x, double y, bool draw,
                     std::optional<double> forcedWidth) {
  const QString title = Padded(Title(row));
  if (draw) target.drawText(x, y, title);
  double colW = forcedWidth ? *forcedWidth : target.textWidth(title);
  const double titleH = target.textHeight(title);
  double offset = titleH;
  std::vector<double> heights;
  for (int c = 0; c < Cells(row); ++c) {
    const QString cell = Padded(Cell(row, c));
    if (draw) target.drawText(x, y + offset, cell);
    colW = std::max(colW, target.textWidth(cell));
    heights.push_back(target.textHeight(cell));
    offset += heights.back();
  }
  double ry = y + titleH;
  // The rules need a second pass, because the final width is known only after all cells are
  // measured. Bit c of the mask puts a rule above cell c, so bit 0 separates the title from the
  // first cell.
  for (int c = 0; c < Cells(row); ++c) {
    if (draw && c < 32 && (row.mask & (1u << c)) != 0) target.drawLine(x, ry, x + colW, ry);
    ry += heights[size_t(c)];
  }
  return colW;
}

void DrawFrame(print::DrawTarget& target, double x, double y, double width, double height, bool draw) {
  if (!draw) return;
  target.drawLine(x, y, x + width, y);
  target.drawLine(x + width, y, x + width, y + height);
  target.drawLine(x + width, y + height, x, y + height);
  target.drawLine(x, y + height, x, y);
}

void DrawCondBox(print::DrawTarget& target, CondListSource& source, CondListRec& list, const CondBoxInfoRec& info,
                 double x, double y, const BoxSize& size, BoxMode mode) {
  if (mode.screen) {
    QColor fore = Qt::black;
    if (info.enabled == 0) fore = kGrey;
    // Tested after the disabled state, so a condition that is both disabled and statistical comes
    // out blue.
    if (info.statistic != 0) fore = kBlue;
    target.setForeColor(fore);
  }
  const QString caption = Padded(BoxText(info.caption));
  const double lineH = target.textHeight(caption);
  if (mode.draw) target.drawText(x + (size.width - target.textWidth(caption)) / 2, y, caption);
  DrawFrame(target, x, y, size.width, lineH, mode.draw);

  std::vector<std::unique_ptr<CondBoxRowRec>> rows;
  int last = -1;
  // All rows are read before any is drawn, since the last non-empty one must be known to receive
  // the remaining width.
  for (int r = 0; r < info.rows; ++r) {
    rows.push_back(std::make_unique<CondBoxRowRec>());
    source.getCondBox(list, *rows.back(), r);
    if (rows.back()->empty == 0) last = r;
  }
  double colX = x, used = 0;
  for (int r = 0; r <= last; ++r) {
    const CondBoxRowRec& row = *rows[size_t(r)];
    if (row.empty != 0) continue;
    // With a box 10 wide and a first column of 3, the last column is forced to 7, so that its
    // right edge meets the frame.
    const std::optional<double> forced = r == last ? std::optional<double>(size.width - used) : std::nullopt;
    const double colW = DrawBoxColumn(target, row, colX, y + lineH, mode.draw, forced);
    if (mode.draw) {
      target.drawLine(colX, y + lineH, colX, y + size.height);
      target.drawLine(colX + colW, y + lineH, colX + colW, y + size.height);
    }
    colX += colW;
    used += colW;
  }
  DrawFrame(target, x, y + lineH, size.width, size.height - lineH, mode.draw);
}

// Stacks the icon and the words of the name, one word a line. The width is that of the widest word
// but at least the icon's 0.8. DrawKindLabel splits the name the same way, so the heights match.
BoxSize MeasureKindLabel(print::DrawTarget& target, const QString& kindName, int kindRow, double zoom) {
  const double ih = IconHeight(KindIcon(kindRow));
  FontGuard guard(target);
  LabelFont(target, zoom);
  double width = 0.8, height = ih;
  for (const QString& word : kindName.split(QLatin1Char(' '))) {
    width = std::max(width, target.textWidth(word));
    height += target.textHeight(word);
  }
  return {width, height};
}

void DrawKindLabel(print::DrawTarget& target, const QString& kindName, double x, double y, int kindRow,
                   double width, double zoom, bool draw) {
  if (!draw) return;
  const QImage icon = KindIcon(kindRow);
  const double ih = IconHeight(icon);
  FontGuard guard(target);
  LabelFont(target, zoom);
  // Icon and words are centred separately in the given width: in a width of 2 the icon starts 0.6
  // to the right of x.
  target.drawImage(x + (width - 0.8) / 2, y, 0.8, ih, icon);
  double wy = y + ih;
  for (const QString& word : kindName.split(QLatin1Char(' '))) {
    target.drawText(x + (width - target.textWidth(word)) / 2, wy, word);
    wy += target.textHeight(word);
  }
}

void DrawStripLabel(print::DrawTarget& target, const QString& kindName, double clearLeft, double x, double y,
                    double clearRight, double height, bool draw) {
  if (!draw) return;
  // Clears the whole band around the label first, from clearLeft before x to clearRight after it,
  // so nothing drawn there earlier shows beside the name.
  target.fillRect(x - clearLeft, y, clearLeft + clearRight, height, target.backColor());
  const BoxSize text = MeasureText(target, kindName);
  target.fillRect(x, y, text.width, text.height, Qt::black);
  // The name is written in the background colour on a black box. Afterwards the fore colour is set
  // to black, not to what it was before the call.
  target.setForeColor(target.backColor());
  target.drawText(x, y, kindName);
  target.setForeColor(Qt::black);
}

QImage KindIcon(int kindRow) {
  // A tile in the kind's own colour with the initials of its name.
  static std::array<QImage, shell::kKindSlots> cache;
  // A row outside the table shares the tile of row 0, which keeps the cache index in range.
  if (kindRow < 0 || kindRow >= shell::kKindSlots) kindRow = 0;
  QImage& icon = cache[size_t(kindRow)];
  if (!icon.isNull()) return icon;
  icon = QImage(64, 64, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  const QString name = shell::KindName(kindRow);
  QString initials;
  for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    if (initials.size() < 2 && word.at(0).isLetter()) initials += word.at(0).toUpper();
  if (initials.isEmpty()) initials = QStringLiteral("?");
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing);
  // The hue steps by 47 degrees a row and wraps at 360, so neighbouring rows differ clearly: row 7
  // gets 329, row 8 gets 16.
  p.setBrush(QColor::fromHsv((kindRow * 47) % 360, 150, 200));
  p.setPen(QPen(QColor(60, 60, 60), 2));
  p.drawRoundedRect(QRectF(3, 3, 58, 58), 10, 10);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(initials.size() > 1 ? 26 : 34);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 0, 64, 64), Qt::AlignCenter, initials);
  return icon;
}

}  // namespace quintor::printing
