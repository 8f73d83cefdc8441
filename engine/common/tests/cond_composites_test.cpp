/*
 * Checks counters kept per link and per tra slot. A derived class sizes the inherited arrays and
 * can plant a count, then the tests go through the calls that add, read and take. An ordinal
 * outside the arrays is dropped when added to and reads as 0. The bool template argument decides
 * whether a full 16-bit failure count stays or wraps.
 */
#include "enginecommon/cond_composites.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

template <class Sum, bool kSaturate>
class Counters : public enginecommon::CompositeCounters<Sum, kSaturate> {
 public:
  void Size(int links, int tras) {
    this->linkFailures_.assign(static_cast<size_t>(links), 0);
    this->traSums_.assign(static_cast<size_t>(tras), 0);
  }
  // Indexes without a bounds check, so Size must have made the slot first.
  void SetFailures(int32_t ordinal, uint16_t n) { this->linkFailures_[ordinal] = n; }
};

TEST(CompositeCountersTest, SlotsByOrdinalAndOrdinalsPastTheArrays) {
  Counters<int64_t, true> c;
  c.AddLinkFailure(0);  // not sized yet: nothing to count in
  c.AddTraScore(0, 5);
  EXPECT_EQ(c.LinkFailures(0), 0);
  EXPECT_EQ(c.TraSum(0), 0);
  c.Size(2, 1);
  for (int32_t ordinal : {1, 1, 2, -1})
    c.AddLinkFailure(ordinal);
  c.AddTraScore(0, 7);
  c.AddTraScore(0, -2);
  c.AddTraScore(1, 100);
  EXPECT_EQ(c.LinkFailures(0), 0);
  EXPECT_EQ(c.LinkFailures(1), 2);
  EXPECT_EQ(c.LinkFailures(2), 0);
  EXPECT_EQ(c.TraSum(0), 5);
  EXPECT_EQ(c.TraSum(1), 0);
  // Taking reads and empties in one call: 2 comes back once, then the slot reads 0.
  EXPECT_EQ(c.TakeLinkFailures(1), 2);
  EXPECT_EQ(c.LinkFailures(1), 0);
  EXPECT_EQ(c.TakeLinkFailures(5), 0);
}

TEST(CompositeCountersTest, FailureCountsStopOrWrapAtTheBound) {
  Counters<int64_t, true> saturating;
  Counters<int32_t, false> wrapping;
  saturating.Size(1, 0);
  wrapping.Size(1, 0);
  saturating.SetFailures(0, UINT16_MAX);
  wrapping.SetFailures(0, UINT16_MAX);
  saturating.AddLinkFailure(0);
  wrapping.AddLinkFailure(0);
  EXPECT_EQ(saturating.LinkFailures(0), UINT16_MAX);
  EXPECT_EQ(wrapping.LinkFailures(0), 0);
}

}  // namespace
