// The slip print job's records, costs and ranges over columns in memory.
#include "fake_columns.h"
#include "print/format.h"
#include "printing/slipdrivers.h"
#include "printing/slipjob.h"

#include <gtest/gtest.h>

namespace {

using namespace quintor::printing;

// A column of n picks costs C(n, 8) times the price, for n from 8 to 14. The first case adds 1 + 1
// + 9 + 45 + 1 + 3003 = 3060 combinations at 1000 each. The fourth needs 64 bits: 18018
// combinations at two thousand million.
TEST(SlipJob, CostUsesTheWholePriceAndTheCombinationsOfEight) {
  struct Case {
    int16_t picks[6];
    int columns;
    int64_t price;
    int64_t cost;
  };
  const Case cases[] = {
      {{8, 8, 9, 10, 8, 14}, 6, 1000, 3060000},
      {{8, 8, 9, 10, 8, 14}, 3, 1000, 11000},          // the columns past the count are not paid
      {{11, 12, 13, 7, 15, 0}, 6, 1, 165 + 495 + 1287},  // 7 and 15 picks cost nothing
      {{14, 14, 14, 14, 14, 14}, 6, 2000000000, int64_t(2000000000) * 3003 * 6},
      {{8, 0, 0, 0, 0, 0}, 1, 40000, 40000},  // above 16 bits
  };
  for (const Case& c : cases) EXPECT_EQ(SlipCost(c.picks, c.columns, c.price), c.cost) << c.cost;
}

// Ten columns at three a slip make four slips, the last with one column. The long column, index 4,
// falls in the middle of slip 1.
class SlipJobFake : public ::testing::Test {
 protected:
  void SetUp() override {
    SlipConfig().col4group = 3;
    SlipJob() = SlipJobState{};
    source.columns = qtest::FakeColumns::Make(10);
    source.columns[4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0};  // ten picks: C(10, 8) = 45
    source.available = source.columns.size();
  }
  // The configuration is global, so the group of three must not leak into other tests.
  void TearDown() override { SlipConfig() = DefaultSlipPrinterConfig(QString()); }
  qtest::FakeColumns source;
};

TEST_F(SlipJobFake, RecordsInBothLayouts) {
  SlipRec list;
  ASSERT_EQ(BuildSlipRecord(source, 1, 0, 100, list), 3);
  EXPECT_EQ((std::vector<int16_t>(list.picks, list.picks + 6)), (std::vector<int16_t>{8, 10, 8, 0, 0, 0}));
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 14; ++k) EXPECT_EQ(list.numbers[i][k], source.columns[size_t(3 + i)][size_t(k)]) << i << k;
  // The middle column pays 45 * 100 = 4500, its two neighbours 100 each.
  EXPECT_EQ(list.cost, 100 + 4500 + 100);

  SlipRec flags;
  ASSERT_EQ(BuildSlipRecord(source, 1, 1, 100, flags), 3);
  EXPECT_EQ(flags.cost, list.cost);
  for (int i = 0; i < 3; ++i) {
    // In the flag layout the index is the number itself, so entry 0 is never used.
    EXPECT_EQ(flags.numbers[i][0], 0);
    for (int n = 1; n <= 30; ++n) {
      const auto& col = source.columns[size_t(3 + i)];
      // Only the first 14 entries hold numbers, and searching from 1 upwards keeps the zero
      // filling from matching.
      EXPECT_EQ(flags.numbers[i][n], std::find(col.begin(), col.begin() + 14, n) != col.begin() + 14 ? 1 : 0);
    }
  }
  // Both layouts must describe the same slip, so turning the flags gives back the list in
  // ascending order.
  const SlipRec turned = SlipFlagsToList(flags);
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 14; ++k) EXPECT_EQ(turned.numbers[i][k], list.numbers[i][k]);

  // The last slip holds what is left; past it nothing.
  SlipRec last;
  EXPECT_EQ(BuildSlipRecord(source, 3, 0, 100, last), 1);
  EXPECT_EQ(last.picks[1], 0);
  // Asking past the end returns 0 and clears the record that the previous call had filled.
  EXPECT_EQ(BuildSlipRecord(source, 4, 0, 100, last), 0);
  EXPECT_EQ(last.cost, 0);
}

TEST_F(SlipJobFake, RangesVisitTheirSlipsInOrder) {
  struct Case {
    const char* range;
    std::vector<int32_t> slips;
  };
  // Ranges count from one and the visited slips from zero. Parts past the end are skipped, so
  // "9,1" visits only slip 0. "2,1-2" is followed as written, and slip 1 is visited and counted
  // twice.
  const Case cases[] = {{"", {0, 1, 2, 3}},        {"2-4, 7", {1, 2, 3}}, {"3-3", {2}}, {"4 ", {3}},
                        {"9,1", {0}},              {"2,1-2", {1, 0, 1}},  {"5-9", {}}};
  for (const Case& c : cases) {
    std::vector<int32_t> seen;
    SlipTotals totals;
    EXPECT_TRUE(ForEachSlip(source, QString::fromLatin1(c.range), 0, 10, totals,
                            [&](int32_t k, const SlipRec&) { seen.push_back(k); }));
    EXPECT_EQ(seen, c.slips) << c.range;
    EXPECT_EQ(totals.slips, int64_t(c.slips.size())) << c.range;
  }
  SlipTotals all;
  // The visitor may be null when only the totals are wanted.
  ForEachSlip(source, QString(), 0, 10, all, nullptr);
  EXPECT_EQ(all.columns, 10);
  // Nine columns at 10 each, and the ten-pick one at 45 * 10 = 450.
  EXPECT_EQ(all.cost, 9 * 10 + 450);
}

TEST_F(SlipJobFake, ACancelStopsAfterTheCurrentSlip) {
  std::vector<int32_t> seen;
  SlipTotals totals;
  EXPECT_FALSE(ForEachSlip(source, QString(), 0, 10, totals, [&](int32_t k, const SlipRec&) {
    seen.push_back(k);
    // The cancel is raised while slip 1 is being handled: that slip is finished, slip 2 is not
    // begun, and the call returns false.
    if (k == 1) SlipJob().cancel = true;
  }));
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 1}));
}

}  // namespace
