/*
 * Drives a result set through a small subclass that opens its inner fetches, counter reset and
 * file counts to the tests. The first test takes one set through counts, fetches, cursor, busy
 * state and reset in sequence, so its checks rest on the calls before them. The second sends a
 * set's counts through their 16-byte form into another set.
 */
#include "enginecommon/result_set.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

using enginecommon::calc::kColBusy;
using enginecommon::calc::kColNotThere;

class Set final : public enginecommon::ResultSet {
 public:
  void Store(int32_t n) { guard_.PublishCount(n); }
  // Answers busy while busy, else the stored count, like the games' reads.
  int32_t At(int32_t index) {
    return FetchAt(index, [this](int32_t) { return IsBusy() ? kColBusy : GetStoredCount(); });
  }
  int32_t Next() {
    return FetchNext([this](int32_t) { return IsBusy() ? kColBusy : GetStoredCount(); });
  }
  void Reset() { ResetCounters(); }
  using ResultSet::FileCounts;
  using ResultSet::RestoreCounts;
  bool NestedWindowKeepsBusy() {
    // The inner window closes while the outer one is still open; the answer is taken before outer
    // is destroyed, so it tells whether the inner end cleared the state.
    BusyWindow outer(*this);
    { BusyWindow inner(*this); }
    return IsBusy();
  }
};

TEST(ResultSet, CountsFetchesAndCursor) {
  Set s;
  EXPECT_EQ(s.GetCount(), 0);
  EXPECT_EQ(s.At(0), kColNotThere);
  s.Store(3);
  EXPECT_EQ(s.GetCount(), 3);
  EXPECT_EQ(s.GetTotalCount(), 3);
  s.SetCount(2);
  EXPECT_EQ(s.GetTotalCount(), 2);
  s.SetTotalCount(40);
  EXPECT_EQ(s.GetTotalCount(), 40);
  // The bound is the count set to 2, not the 3 published: indexes 0 and 1 are answered, 2 is
  // refused.
  struct Case {
    int32_t index, answer;
  } cases[] = {{-1, kColNotThere}, {0, 2}, {1, 2}, {2, kColNotThere}};
  for (const Case& c : cases)
    EXPECT_EQ(s.At(c.index), c.answer) << c.index;
  s.SetColCursor(-5);
  EXPECT_EQ(s.GetColCursor(), 0);
  EXPECT_EQ(s.Next(), 2);
  EXPECT_EQ(s.Next(), 2);
  EXPECT_EQ(s.Next(), kColNotThere);
  EXPECT_EQ(s.GetColCursor(), 3);  // moves on whatever the answer
  s.SetBusy();
  EXPECT_EQ(s.At(0), kColBusy);
  s.ClearBusy();
  EXPECT_TRUE(s.NestedWindowKeepsBusy());
  EXPECT_FALSE(s.IsBusy());
  s.Reset();
  EXPECT_EQ(s.GetStoredCount(), 0);
  EXPECT_EQ(s.GetColCursor(), 0);
  EXPECT_EQ(s.GetTotalCount(), 0);
}

TEST(ResultFileCounts, SixteenBytesLittleEndianAndBack) {
  uint8_t user[enginecommon::ResultFileCounts::kSize];
  enginecommon::ResultFileCounts{}.Store(user);
  // The last two fields start as -1, not set: an unset count follows the stored one, an unset
  // total follows the count.
  const uint8_t empty[] = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(user, empty, sizeof user), 0);

  Set s;
  s.Store(5);
  s.SetCount(3);
  s.FileCounts(9).Store(user);
  EXPECT_EQ(user[0], 5);
  EXPECT_EQ(user[4], 9);
  EXPECT_EQ(user[8], 3);
  EXPECT_EQ(user[12], 0xFF);
  Set t;
  const auto counts = enginecommon::ResultFileCounts::Load(user);
  EXPECT_EQ(counts.added, 9);
  t.RestoreCounts(counts);
  EXPECT_EQ(t.GetStoredCount(), 5);
  EXPECT_EQ(t.GetCount(), 3);
  EXPECT_EQ(t.GetTotalCount(), 3);
}

}  // namespace
