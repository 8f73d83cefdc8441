/*
 * Checks hit counts per class and the delays between hits. A column starts with AdvanceDelays,
 * then CountClass and ResetDelay for the class that came; CloseDelays after the last column takes
 * the open runs into the longest.
 */
#include "enginecommon/cond_stats.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Rec {
  int32_t from;
  int32_t to;
  uint32_t count;
  uint16_t longest;
  uint16_t current;
};

class Counters : public enginecommon::CondStats<3> {
 public:
  using CondStats::AdvanceDelays;
  using CondStats::ClassRec;
  using CondStats::CloseDelays;
  using CondStats::CountClass;
  using CondStats::ResetDelay;
  // Sets a delay directly, which spares 65535 advances to reach the bound.
  void SetCurrent(int c, uint16_t v) { currentDelay_[c] = v; }
};

TEST(CondStatsTest, CountsOnlyClassesAndPassesTheValueThrough) {
  Counters s;
  for (int32_t v : {0, 2, 2, -1, 3, 100})
    EXPECT_EQ(s.CountClass(v), v);
  EXPECT_EQ(s.ClassCount(0), 1u);
  EXPECT_EQ(s.ClassCount(1), 0u);
  EXPECT_EQ(s.ClassCount(2), 2u);
  EXPECT_EQ(s.ClassCount(3), 0u);  // past the table reads as nothing
  EXPECT_EQ(s.ClassCount(-1), 0u);
}

TEST(CondStatsTest, DelaysKeepTheLongestRunAndStopAtTheBound) {
  Counters s;
  // Columns: class 1, two misses, class 1 again, one miss.
  s.AdvanceDelays();
  s.CountClass(1);
  s.ResetDelay(1);
  s.AdvanceDelays();
  s.AdvanceDelays();
  // The hit's own column advances too: this third step saves 2 as the longest and makes the
  // current 3, which ResetDelay then zeroes.
  s.AdvanceDelays();
  s.CountClass(1);
  s.ResetDelay(1);
  s.AdvanceDelays();
  s.CloseDelays();
  EXPECT_EQ(s.LongestDelay(1), 2);  // taken before the third miss is added
  EXPECT_EQ(s.CurrentDelay(1), 1);
  // Class 0 never came, so the fifth miss reaches the longest only through CloseDelays.
  EXPECT_EQ(s.LongestDelay(0), 5);
  EXPECT_EQ(s.CurrentDelay(0), 5);
  s.ResetDelay(7);  // no class: nothing happens

  s.SetCurrent(2, UINT16_MAX);
  s.AdvanceDelays();
  EXPECT_EQ(s.CurrentDelay(2), UINT16_MAX);
  EXPECT_EQ(s.LongestDelay(2), UINT16_MAX);

  const Rec r = s.ClassRec<Rec>(1, 4, 6);
  EXPECT_EQ(r.from, 4);
  EXPECT_EQ(r.to, 6);
  EXPECT_EQ(r.count, 2u);
  EXPECT_EQ(r.longest, 2);
  // 1 left from the columns above, plus the advance made for the bound.
  EXPECT_EQ(r.current, 2);

  s.ResetCounters();
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(s.ClassCount(c), 0u);
    EXPECT_EQ(s.LongestDelay(c), 0);
    EXPECT_EQ(s.CurrentDelay(c), 0);
  }
}

}  // namespace
