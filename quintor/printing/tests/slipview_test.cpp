// The slip window's texts, geometry and its wait for the engine's columns.
#include "fake_columns.h"
#include "printing/slipview.h"

#include <gtest/gtest.h>

namespace {

using namespace quintor::printing;

TEST(SlipView, CountAndStatusText) {
  struct Case {
    uint32_t columns;
    int g;
    int32_t slips;
  };
  // The count rounds up, so 7 columns at 6 a slip need 2 slips. The last case fixes what happens
  // past the signed range: the value is converted as the cast does.
  for (const Case& c : {Case{0, 6, 0}, Case{1, 6, 1}, Case{6, 6, 1}, Case{7, 6, 2}, Case{36, 3, 12},
                        Case{4000000000u, 1, int32_t(4000000000u)}})
    EXPECT_EQ(SlipCount(c.columns, c.g), c.slips) << c.columns << "/" << c.g;
  EXPECT_EQ(SlipStatusText(2, 12), QStringLiteral("Scheda:  3/ 12"));
  // The index is shown plus one even when there are no slips yet.
  EXPECT_EQ(SlipStatusText(0, 0), QStringLiteral("Scheda:  1/ 0"));
}

TEST(SlipView, LabelsAndMarksOfAColumn) {
  uint8_t numbers[16] = {1, 2, 3, 4, 5, 9, 10, 15, 16, 17, 20, 30, 0};
  const QStringList labels = SlipColumnLabels(0, numbers);
  // The first line has room for four numbers, as it also carries the column's number; the
  // following lines take five.
  EXPECT_EQ(labels, (QStringList{QStringLiteral("1:  01  02  03  04  "), QStringLiteral("05  09  10  15  16  "),
                                 QStringLiteral("17  20  30  ")}));
  const std::vector<QPoint> marks = SlipMarkCentres(2, numbers);
  ASSERT_EQ(marks.size(), 12u);
  // A column is 420 wide, two sub-columns of 210, so column 2 starts 840 to the right.
  EXPECT_EQ(marks[0], QPoint(2866 + 840, 1806));
  EXPECT_EQ(marks[7], QPoint(2866 + 840, 1806 + 210 * 14));       // 15
  EXPECT_EQ(marks[8], QPoint(2866 + 840 + 210, 1806));            // 16 switches the sub-column
  EXPECT_EQ(marks[11], QPoint(2866 + 840 + 210, 1806 + 210 * 14));  // 30
  EXPECT_EQ(ContestTensDigit(9), -1);
  EXPECT_EQ(ContestTensDigit(12), 1);
  // Only the tens digit is given: 255 yields 5 and the hundreds are dropped.
  EXPECT_EQ(ContestTensDigit(255), 5);
}

// A worker that produces its last column and ends between two questions.
class EndsWithLastColumn final : public ResultColumns {
 public:
  bool produced = false;
  // The column appears in the very call that reports the end of the run. A fetch that found
  // nothing before must look once more after hearing that the run is over, or it would lose the
  // last column.
  int32_t running() override {
    produced = true;
    return 0;
  }
  int32_t initColLoop() override { return 0; }
  int32_t columnAt(int32_t, uint8_t (&numbers)[16]) override {
    std::memset(numbers, 0, sizeof numbers);
    if (!produced) return kColNotThere;
    numbers[0] = 7;
    return 1;
  }
};

TEST(SlipView, FetchWaitsWhileTheRunGoesOnAndStopsWhenItEnds) {
  qtest::FakeColumns source;
  source.columns = qtest::FakeColumns::Make(3);
  source.runningNow = true;
  source.busyEvery = 2;
  int waits = 0;
  uint8_t numbers[16];
  // Produced while waiting.
  auto wait = [&] {
    // The column turns up at the fifth wait, so the fetch has to keep asking while the run goes
    // on.
    if (++waits == 5) source.available = 3;
  };
  EXPECT_TRUE(FetchSlipColumn(source, 2, numbers, nullptr, wait));
  EXPECT_EQ(numbers[0], 3);
  EXPECT_GE(waits, 5);
  // The run over: a column past the end is not waited for.
  source.runningNow = false;
  source.busyEvery = 0;
  waits = 0;
  EXPECT_FALSE(FetchSlipColumn(source, 3, numbers, nullptr, wait));
  // Not a single wait is allowed, because nothing more can come once the run has ended.
  EXPECT_EQ(waits, 0);
  // No result set, a cancel, a negative index.
  source.runningNow = true;
  source.noSet = true;
  EXPECT_FALSE(FetchSlipColumn(source, 0, numbers, nullptr, wait));
  source.noSet = false;
  // Column 10 never arrives and the run never ends, so the cancel, true after the fourth wait, is
  // the only way out.
  EXPECT_FALSE(FetchSlipColumn(source, 10, numbers, [&] { return waits > 3; }, wait));
  EXPECT_FALSE(FetchSlipColumn(source, -1, numbers, nullptr, wait));

  EndsWithLastColumn last;
  // Both callbacks may be null; the fetch must then manage without them.
  EXPECT_TRUE(FetchSlipColumn(last, 0, numbers, nullptr, nullptr));
  EXPECT_EQ(numbers[0], 7);
}

}  // namespace
