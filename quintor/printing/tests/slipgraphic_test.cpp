// Graphic slips on the recording target: marks at the calibrated places.
#include "printing/slipgraphic.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace quintor::printing;
using Kind = print::RecordingTarget::Kind;

// Centres of the filled squares, each 0.24 cm wide.
std::vector<std::pair<double, double>> centres(const print::RecordingTarget& t) {
  // The recorded x and y are a square's top left corner, so half the 0.24 cm side is added to get
  // the point the calibration speaks of. The size and colour checks use EXPECT, so a bad square is
  // reported and its centre is still returned.
  std::vector<std::pair<double, double>> out;
  for (const auto& op : t.ops(Kind::Fill)) {
    EXPECT_NEAR(op.x2, 0.24, 1e-9);
    EXPECT_NEAR(op.y2, 0.24, 1e-9);
    EXPECT_EQ(op.color, QColor(Qt::black));
    out.emplace_back(op.x + 0.12, op.y + 0.12);
  }
  return out;
}

void expectAt(const std::pair<double, double>& got, double x, double y) {
  EXPECT_NEAR(got.first, x, 1e-9);
  EXPECT_NEAR(got.second, y, 1e-9);
}

TEST(SlipGraphic, HorizontalMarksAndLabelAtTheDefaultCalibration) {
  SlipRec slip;
  slip.columns = 2;
  slip.picks[0] = 2;
  slip.numbers[0][0] = 1;
  slip.numbers[0][1] = 16;
  slip.picks[1] = 1;
  slip.numbers[1][0] = 1;
  slip.picks[2] = 1;  // past the column count: not drawn
  slip.numbers[2][0] = 5;
  print::RecordingTarget t;
  t.setFont({QStringLiteral("Courier New"), 12, false, false});
  // The calibration is in hundredths of a centimetre: top 279, left 385, line step 44, column step
  // 47. Number 16 opens the second sub-column, at 3.85 + 0.47 = 4.32, and the second column starts
  // two steps right, at 4.79. The label lies 14.7 line steps down: 2.79 + 14.7 * 0.44 = 9.258.
  DrawSlipHorizontal(t, slip, QStringLiteral("Prova #1 1.200"), {279, 385, 44, 47, 6, 0});
  const auto c = centres(t);
  ASSERT_EQ(c.size(), 3u);
  expectAt(c[0], 3.85, 2.79);
  expectAt(c[1], 4.32, 2.79);
  expectAt(c[2], 4.79, 2.79);
  const auto texts = t.ops(Kind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NEAR(texts[0].x, 3.85, 1e-9);
  EXPECT_NEAR(texts[0].y, 9.258, 1e-9);
  EXPECT_EQ(texts[0].font, (print::FontDesc{QStringLiteral("Arial"), 10, true, false}));
  // The label is drawn in its own font, and the caller's font must be back on the target
  // afterwards.
  EXPECT_EQ(t.font(), (print::FontDesc{QStringLiteral("Courier New"), 12, false, false}));
}

TEST(SlipGraphic, VerticalSlipsArriveAsFlagsAndAreTurned) {
  SlipRec flags;
  flags.columns = 1;
  flags.picks[0] = 2;
  flags.numbers[0][1] = 1;
  flags.numbers[0][30] = 1;
  const SlipRec list = SlipFlagsToList(flags);
  EXPECT_EQ(list.numbers[0][0], 1);
  EXPECT_EQ(list.numbers[0][1], 30);
  EXPECT_EQ(list.numbers[0][2], 0);
  // Turning a record that is already a list must change nothing, so callers need not know which
  // layout they hold. The comparison covers the whole record, byte by byte.
  const SlipRec again = SlipFlagsToList(list);
  EXPECT_EQ(std::memcmp(&again, &list, sizeof list), 0);

  print::RecordingTarget t;
  DrawSlipVertical(t, list, QString(), {370, 58, 47, 44, 6, 0});
  const auto c = centres(t);
  ASSERT_EQ(c.size(), 2u);
  // Turned by a quarter, number 1 lies at the far right, 0.58 + 14 * 0.44 = 6.74, and number 30 at
  // the left edge, one line step lower at 3.70 + 0.47 = 4.17.
  expectAt(c[0], 6.74, 3.70);
  expectAt(c[1], 0.58, 4.17);
  EXPECT_TRUE(t.ops(Kind::Text).empty());  // an empty label draws nothing
}

TEST(SlipGraphic, TestSlipMarksEveryNumberOfSixColumns) {
  print::RecordingTarget t;
  DrawSlipHorizontal(t, BuildTestSlip(6), QStringLiteral("#N LXXXXXX"), {100, 100, 10, 10, 6, 0});
  EXPECT_EQ(t.ops(Kind::Fill).size(), 180u);
}

}  // namespace
