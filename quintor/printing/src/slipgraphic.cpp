/*
 * Draws a slip as black squares with one text label, in either of two orientations, and prints a
 * closing block of totals. DrawGraphicSlip picks the layout: 0 goes straight to the horizontal
 * drawing, 1 first turns number flags into number lists, and another value draws nothing. Both
 * layouts share drawMarks and differ just in the function that maps a column and a number to a
 * centre. Positions stay in calibration units until the last moment, when they are multiplied by
 * 0.01 for the target.
 */
#include "printing/slipgraphic.h"

#include "print/format.h"
#include "print/printers.h"

#include <QPrinter>

#include <algorithm>

namespace quintor::printing {

// The point is the centre of the mark, not its corner: x = 250 becomes 2.5 and the square covers
// 2.38 to 2.62.
void DrawSlipMark(print::DrawTarget& target, double x, double y) {
  const double cx = x * 0.01, cy = y * 0.01;
  target.fillRect(cx - 0.12, cy - 0.12, 0.24, 0.24, Qt::black);
}

void DrawSlipLabel(print::DrawTarget& target, double x, double y, const QString& text, bool small) {
  if (text.isEmpty()) return;
  const print::FontDesc previous = target.font();
  print::FontDesc f;
  f.name = QStringLiteral("Arial");
  f.size = small ? 8 : 10;
  f.bold = true;
  target.setFont(f);
  target.drawText(x * 0.01, y * 0.01, text);
  print::FontDesc back = previous;
  back.bold = false;
  target.setFont(back);
}

namespace {

template <typename Centre>
void drawMarks(print::DrawTarget& target, const SlipRec& slip, Centre centre) {
  // The counts come from the record, so both are clamped before they are used as loop limits over
  // its arrays.
  const int columns = std::clamp<int>(slip.columns, 0, 6);
  for (int i = 0; i < columns; ++i) {
    const int picks = std::clamp<int>(slip.picks[i], 0, 31);
    for (int k = 0; k < picks; ++k) {
      const int n = slip.numbers[i][k];
      // Places holding 0 or a number above 30 leave no mark, so the centre functions can rely on n
      // being 1 to 30.
      if (n < 1 || n > 30) continue;
      const auto [x, y] = centre(i, n);
      DrawSlipMark(target, x, y);
    }
  }
}

}  // namespace

void DrawSlipHorizontal(print::DrawTarget& target, const SlipRec& slip, const QString& label,
                        const GraphicCalibRec& c) {
  const double X = c.taraturaX, Y = c.taraturaY, I = c.interlinea, S = c.spaziatura;
  drawMarks(target, slip, [&](int i, int n) {
    // A column is two spacings wide, 1 to 15 going down the first and 16 to 30 down the second.
    // With i = 1 and n = 17 the centre is X + 3S, Y + I.
    return std::pair{X + 2 * S * i + ((n - 1) / 15) * S, Y + ((n - 1) % 15) * I};
  });
  DrawSlipLabel(target, X, Y + 14.7 * I, label, false);
}

void DrawSlipVertical(print::DrawTarget& target, const SlipRec& slip, const QString& label,
                      const GraphicCalibRec& c) {
  const double X = c.taraturaX, Y = c.taraturaY, I = c.interlinea, S = c.spaziatura;
  drawMarks(target, slip, [&](int i, int n) {
    // Here the numbers run right to left and a column takes two lines. With i = 1 and n = 17 the
    // centre is X + 13S, Y + 3I.
    return std::pair{X + (14 - (n - 1) % 15) * S, Y + 2 * I * i + ((n - 1) / 15) * I};
  });
  DrawSlipLabel(target, X, Y + 12 * I, label, true);
}

SlipRec SlipFlagsToList(const SlipRec& in) {
  // In the flag form the index is the number, so cell 0 stays empty. A value there means the
  // record is already a list.
  if (in.numbers[0][0] != 0) return in;
  SlipRec out;
  out.columns = in.columns;
  out.cost = in.cost;
  std::copy(std::begin(in.picks), std::end(in.picks), out.picks);
  for (int i = 0; i < std::clamp<int>(in.columns, 0, 6); ++i) {
    int written = 0;
    // Flags are read in rising order, so the list comes out sorted: flags at 3 and 17 give 3, 17.
    for (int n = 0; n <= 30 && written < in.picks[i] && written < 31; ++n)
      if (in.numbers[i][n] != 0) out.numbers[i][written++] = uint8_t(n);
  }
  return out;
}

// All six columns are filled with 1 to 30 whatever is asked; the clamped column count alone
// decides how many are drawn.
SlipRec BuildTestSlip(int columns) {
  SlipRec s;
  s.columns = int16_t(std::clamp(columns, 0, 6));
  for (int i = 0; i < 6; ++i) {
    s.picks[i] = 30;
    for (int k = 0; k < 30; ++k) s.numbers[i][k] = uint8_t(k + 1);
  }
  return s;
}

bool ChooseGraphicPrinter(const QString& device, QPrinter& printer) {
  return print::ChooseJobPrinter(printer, device);
}

void DrawGraphicSlip(print::DrawTarget& target, int orientation, const SlipRec& slip, const QString& label,
                     const GraphicCalibRec& calib) {
  if (orientation == 0)
    DrawSlipHorizontal(target, slip, label, calib);
  else if (orientation == 1)
    DrawSlipVertical(target, SlipFlagsToList(slip), label, calib);
}

void PrintGraphicTrailer(print::DrawTarget& target, int orientation, const GraphicCalibRec& calib,
                         int64_t slipsPrinted, int64_t totalColumns, int64_t totalCost, const QString& baseName) {
  const double h = target.textHeight(QStringLiteral("AAA"));
  double x = 0, y = 0;
  if (orientation == 0) {
    x = calib.taraturaX + 13.0 * calib.spaziatura;
    y = calib.taraturaY;
  } else if (orientation == 1) {
    x = calib.taraturaX;
    y = calib.taraturaY + 13.0 * calib.interlinea;
  }
  const print::FontDesc previous = target.font();
  print::FontDesc f;
  f.name = QStringLiteral("Arial");
  f.size = 12;
  target.setFont(f);
  const QString lines[] = {QStringLiteral("Sistema: ") + baseName.left(8),
                           QStringLiteral("Schede stampate: ") + QString::number(slipsPrinted),
                           QStringLiteral("Gruppi: ") + QString::number(totalColumns),
                           QStringLiteral("Costo : ") + print::FormatCurrency(double(totalCost))};
  double cy = y * 0.01;
  for (const QString& line : lines) {
    target.drawText(x * 0.01, cy, line);
    cy += 1.5 * h;
  }
  print::FontDesc back = previous;
  back.bold = false;
  target.setFont(back);
}

}  // namespace quintor::printing
