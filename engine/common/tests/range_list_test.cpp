/*
 * Checks a list of at most three ranges, both ends included, each with a code and a hit count.
 * FindRange gives the first match in the order of adding, while CountClasses counts every range
 * that holds the value.
 */
#include "enginecommon/range_list.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Ranges = enginecommon::RangeList<uint8_t, 3, -7>;

TEST(RangeListTest, FindBoundsAndAFullList) {
  Ranges r;
  EXPECT_EQ(r.FindRange(0), -1);
  EXPECT_EQ(r.MinFrom(), -7);  // the game's bound of an empty list
  EXPECT_EQ(r.MaxTo(), -7);
  EXPECT_TRUE(r.Add(1, 4, 4));
  EXPECT_TRUE(r.Add(2, 2, 6));
  EXPECT_TRUE(r.Add(3, 9, 8));  // holds nothing
  EXPECT_FALSE(r.Add(4, 0, 0));
  EXPECT_EQ(r.Count(), 3);
  struct Case {
    int64_t value;
    int32_t found;
  };
  // 4 lies in both 4..4 and 2..6, and the earlier one wins; 5 lies only in the second.
  for (const Case& c : {Case{4, 0}, Case{5, 1}, Case{2, 1}, Case{8, -1}, Case{9, -1},
                        Case{int64_t{1} << 40, -1}})
    EXPECT_EQ(r.FindRange(c.value), c.found) << c.value;
  EXPECT_FALSE(r.Holds(3, 4));
  EXPECT_EQ(r.MinFrom(), 2);
  // 8 is the end of 9..8: a range that holds nothing still moves the bounds.
  EXPECT_EQ(r.MaxTo(), 8);

  uint8_t code = 0;
  int32_t from = 0, to = 0;
  uint32_t hits = 9;
  r.AddHit(1);
  EXPECT_TRUE(r.GetRange(1, &code, &from, &to, &hits));
  EXPECT_EQ(code, 2);
  EXPECT_EQ(from, 2);
  EXPECT_EQ(to, 6);
  EXPECT_EQ(hits, 1u);
  EXPECT_FALSE(r.GetRange(3, &code, &from, nullptr, nullptr));
  EXPECT_EQ(from, 2);
  r.Clear();
  EXPECT_EQ(r.Count(), 0);
}

TEST(RangeListTest, CountsEveryRangeHoldingTheValue) {
  Ranges r;
  r.Add(0, 1, 5);
  r.Add(0, 3, 3);
  r.Add(0, 6, 9);
  uint32_t counts[3] = {};
  uint16_t delays[3] = {4, 4, 4};
  r.CountClasses(3, counts, nullptr);
  EXPECT_EQ(counts[0], 1u);
  EXPECT_EQ(counts[1], 1u);
  EXPECT_EQ(counts[2], 0u);
  EXPECT_EQ(delays[0], 4);
  // Only 1..5 holds 5, so its count becomes 2 and its delay 0, while the other delays stay.
  r.CountClasses(5, counts, delays);
  EXPECT_EQ(counts[0], 2u);
  EXPECT_EQ(counts[1], 1u);
  EXPECT_EQ(delays[0], 0);
  EXPECT_EQ(delays[1], 4);
  EXPECT_EQ(delays[2], 4);
}

}  // namespace
