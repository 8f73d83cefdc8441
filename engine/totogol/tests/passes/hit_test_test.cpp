/*
 * Checks how stored columns are counted against a winning column and when the counts may be handed
 * out. CountHits walks the shown columns of a set and adds to slot k for a column that holds k of
 * the winning numbers; a grouped column counts as the 8-number columns it stands for.
 * GetAnalysisData then gives ten slots to the caller, but refuses and leaves the buffer alone
 * while the test is unfinished.
 */
#include "passes/hit_test.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include <gtest/gtest.h>

#include "colset_mem.h"
#include "passes/riduzione.h"
#include "passes_util.h"

namespace quintcore::passes {
namespace {

using test::Mask;

struct HitCase {
  const char* name;
  std::vector<uint32_t> columns;
  int32_t shown;  // -1: every stored column
  uint8_t test[8];
  bool grouped;
  std::vector<uint32_t> want;  // hitCounts 0..9
};

TEST(HitTest, CountsAgainstTheWinningColumn) {
  const uint32_t a = Mask({1, 2, 3, 4, 5, 6, 7, 8});
  const uint32_t b = Mask({1, 2, 3, 4, 5, 6, 7, 9});
  const uint32_t c = Mask({11, 12, 13, 14, 15, 16, 17, 18});
  // Grouped cases worked out: of the 9 columns in 1 to 9, one leaves out the 9 and hits 8, the
  // other 8 hit 7. In 1 to 10 with four hits possible there are C(4, k) * C(6, 8 - k) columns for
  // k hits: 6 for 2, 24 for 3, 15 for 4, together the 45 of C(10, 8).
  const HitCase cases[] = {
      {"EqualToOne", {a, b, c}, -1, {1, 2, 3, 4, 5, 6, 7, 8}, false, {1, 0, 0, 0, 0, 0, 0, 1, 1, 0}},
      {"EmptyTest", {a, b, c}, -1, {0, 2, 3, 4, 5, 6, 7, 8}, false, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // The numbers after the first 0 are not part of the column.
      {"EndsAtZero", {a, c}, -1, {1, 2, 3, 0, 11, 12, 13, 14}, false, {1, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
      // The kept count after a reduction bounds the walk.
      {"ShownCount", {a, b, c}, 2, {11, 12, 13, 14, 15, 16, 17, 18}, false,
       {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // A grouped column of 9 numbers stands for 9 columns.
      {"GroupedNine", {Mask({1, 2, 3, 4, 5, 6, 7, 8, 9})}, -1, {1, 2, 3, 4, 5, 6, 7, 8}, true,
       {0, 0, 0, 0, 0, 0, 0, 8, 1, 0}},
      {"GroupedTen", {Mask({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})}, -1, {1, 2, 3, 4, 20, 21, 22, 23}, true,
       {0, 0, 6, 24, 15, 0, 0, 0, 0, 0}},
      // Numbers that are no matches never hit.
      {"NotMatches", {a}, -1, {1, 2, 31, 200, 5, 6, 7, 8}, false, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
  };
  for (const HitCase& hc : cases) {
    SCOPED_TRACE(hc.name);
    CColSetMem set;
    test::Fill(set, hc.columns);
    if (hc.shown >= 0)
      set.SetCount(hc.shown);
    uint32_t counts[kHitSlots];
    // Filled with 99 to show that CountHits clears the slots itself.
    std::fill(std::begin(counts), std::end(counts), 99u);
    CountHits(set, hc.test, hc.grouped, {}, counts);
    EXPECT_EQ(std::vector<uint32_t>(std::begin(counts), std::end(counts)), hc.want);
  }
}

TEST(HitTest, AnalysisDataOnlyAfterAFinishedTest) {
  CColSetMem set;
  test::Fill(set, {Mask({1, 2, 3, 4, 5, 6, 7, 8})});
  const uint8_t winning[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint32_t counts[kHitSlots];
  std::atomic<uint32_t> stop{1};
  CountHits(set, winning, false, StopCheck::Flag(stop), counts);
  EXPECT_EQ(counts[8], 0u);  // stopped before the first column
  stop = 0;
  CountHits(set, winning, false, StopCheck::Flag(stop), counts);
  EXPECT_EQ(counts[8], 1u);

  uint32_t out[10];
  // The 7s have to survive the two refusals below; a null buffer is refused as well.
  std::fill(std::begin(out), std::end(out), 7u);
  EXPECT_EQ(GetAnalysisData(counts, kFlagYield, true, out), 0);
  EXPECT_EQ(GetAnalysisData(counts, kFlagReduce1, false, out), 0);
  EXPECT_EQ(std::vector<uint32_t>(std::begin(out), std::end(out)), std::vector<uint32_t>(10, 7u));
  EXPECT_EQ(GetAnalysisData(counts, kFlagYield | kFlagReduce1, false, nullptr), 0);
  EXPECT_EQ(GetAnalysisData(counts, kFlagYield, false, out), 1);
  EXPECT_EQ(std::vector<uint32_t>(std::begin(out), std::end(out)),
            (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
}

}  // namespace
}  // namespace quintcore::passes
