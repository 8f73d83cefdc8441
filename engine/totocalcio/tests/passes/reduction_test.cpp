// The covering reductions, held to what they promise by brute force: every
// column of the set is kept, or has as many kept columns at one sign's
// distance as the cover multiplicity asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "calc_fixture.h"
#include "passes/riduzione.h"
#include "passes_fixture.h"

namespace ternacore {
namespace {

using test::Col;
using test::Text;

struct Outcome {
  uint32_t reduced = 0;
  std::vector<TotocalcioColRec> all;  // the stored columns afterwards
};

Outcome RunReduce(const std::vector<TotocalcioColRec>& columns, const std::string& slots,
                  uint32_t flags, ReductionParams params = {}, bool copies = false) {
  CColSetMem set("");
  test::Fill(set, columns);
  const test::Bytes s = test::Slots(slots);
  std::atomic<uint32_t> stop{0}, errors{0};
  CRiduzione r(set, s.data(), params, stop, errors, copies);
  Outcome out;
  out.reduced = r.Reduce(flags);
  EXPECT_EQ(errors.load(), 0u);
  EXPECT_EQ(set.GetCount(), static_cast<int32_t>(out.reduced));
  EXPECT_EQ(set.GetTotalCount(), static_cast<int32_t>(out.reduced));
  out.all = test::Stored(set);
  return out;
}

// The kept columns of a reduction that went to the end; checks the marks
// every column must carry.
std::vector<TotocalcioColRec> Kept(const Outcome& o) {
  std::vector<TotocalcioColRec> kept(o.all.begin(), o.all.begin() + o.reduced);
  for (const TotocalcioColRec& c : kept) EXPECT_EQ(GetColKind(c), 2u) << Text(c);
  for (size_t i = o.reduced; i < o.all.size(); ++i)
    EXPECT_EQ(GetColKind(o.all[i]), 1u) << Text(o.all[i]);
  return kept;
}

void ExpectCovering(const std::vector<TotocalcioColRec>& columns,
                    const std::vector<TotocalcioColRec>& kept, uint32_t cover) {
  for (const TotocalcioColRec& c : columns) {
    uint32_t near = 0;
    bool self = false;
    for (const TotocalcioColRec& k : kept) {
      const int d = test::Distance(c, k);
      self |= d == 0;
      near += d == 1;
    }
    EXPECT_TRUE(self || near >= cover) << Text(c) << " has " << near << " kept neighbours";
  }
}

bool InSystem(const TotocalcioColRec& c, const TotocalcioColRec& system) {
  for (int m = 0; m < kMatches; ++m)
    if (GetSign(c, m) & ~GetSign(system, m)) return false;
  return true;
}

struct Case {
  const char* system;
  int keepOneIn;  // 1: the whole system
  uint32_t cover;
};

const Case kCases[] = {
    {"1X2 1X2 1X2 1X2 1 1 1 1 1 1 1 1 1", 1, 1},
    {"1X2 1X2 1X2 1X2 1X2 1 1 1 1 1 1 1 1", 1, 1},
    {"1X2 X2 1X 1X2 1 1X2 1 1 1 1 1 1 2", 1, 1},
    {"1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1 1 1 1", 3, 1},
    {"1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1 1 1 1", 2, 2},
    {"1X2 1X2 1X2 1X2 1X2 1 1 1 1 1 1 1 1", 1, 3},
    {"1X 1X 1X 1X 1X 1X 1X 1X 1 1 1 1 1", 4, 1},
};

TEST(ReductionTest, EveryColumnLiesWithinOneSignOfAKeptColumn) {
  for (const Case& k : kCases) {
    SCOPED_TRACE(std::string(k.system) + " 1/" + std::to_string(k.keepOneIn) + " cover " +
                 std::to_string(k.cover));
    const std::vector<TotocalcioColRec> columns =
        test::Thin(test::SinglesOf(k.system), 7, k.keepOneIn);
    ASSERT_FALSE(columns.empty());
    std::set<std::string> given;
    for (const TotocalcioColRec& c : columns) given.insert(Text(c));
    ReductionParams params;
    params.cover = k.cover;

    // n-1: the kept columns come from the set; each carries the number of
    // kept columns at one sign's distance.
    const Outcome n1 = RunReduce(columns, k.system, 0x20, params);
    ASSERT_EQ(n1.all.size(), columns.size());
    const std::vector<TotocalcioColRec> kept1 = Kept(n1);
    EXPECT_LT(kept1.size(), columns.size());
    ExpectCovering(columns, kept1, k.cover);
    for (const TotocalcioColRec& c : kept1) {
      EXPECT_TRUE(given.count(Text(c))) << Text(c);
      EXPECT_FALSE(GetXBit(c));
      uint32_t near = 0;
      for (const TotocalcioColRec& o : kept1) near += test::Distance(c, o) == 1;
      EXPECT_EQ(GetColValue(c), near) << Text(c);
    }

    // n-2: columns from outside the set may be kept; they carry the X bit
    // and are neighbours inside the prognosis.
    const Outcome n2 = RunReduce(columns, k.system, 0x40, params);
    const std::vector<TotocalcioColRec> kept2 = Kept(n2);
    ExpectCovering(columns, kept2, k.cover);
    size_t added = 0;
    for (const TotocalcioColRec& c : kept2) {
      EXPECT_EQ(GetXBit(c), given.count(Text(c)) == 0) << Text(c);
      added += GetXBit(c);
      EXPECT_TRUE(InSystem(c, Col(k.system))) << Text(c);
    }
    EXPECT_EQ(n2.all.size(), columns.size() + added);
  }
}

TEST(ReductionTest, ThreeColumnsOfOneMatchWaitForTheThreshold) {
  const std::vector<TotocalcioColRec> columns = test::SinglesOf("1X2 1 1 1 1 1 1 1 1 1 1 1 1");
  const Outcome o = RunReduce(columns, "1X2 1 1 1 1 1 1 1 1 1 1 1 1", 0x20);
  ASSERT_EQ(o.reduced, 1u);
  // The column first in the sorted order, 2 on match 1, holds all three.
  EXPECT_EQ(Text(o.all[0]), Text(Col("2 1 1 1 1 1 1 1 1 1 1 1 1")));
  EXPECT_EQ(GetColValue(o.all[0]), 0u);
  for (size_t i = 1; i < 3; ++i) EXPECT_EQ(GetColValue(o.all[i]), 1u);
}

TEST(ReductionTest, AColumnIsLeftOutOnlyOnceCoveredOftenEnough) {
  // Match 1 triple, match 2 double: with cover 2 no column can be left out
  // by the first kept column alone.
  const std::string system = "1X2 1X 1 1 1 1 1 1 1 1 1 1 1";
  ReductionParams params;
  params.cover = 2;
  const Outcome o = RunReduce(test::SinglesOf(system), system, 0x20, params);
  const std::vector<TotocalcioColRec> kept = Kept(o);
  ExpectCovering(test::SinglesOf(system), kept, 2);
  EXPECT_GT(kept.size(), 1u);
  params.cover = 1;
  EXPECT_LT(RunReduce(test::SinglesOf(system), system, 0x20, params).reduced, kept.size());
}

TEST(ReductionTest, RequestsThatReduceNothingLeaveAnEmptySystem) {
  const std::string system = "1X2 1X2 1 1 1 1 1 1 1 1 1 1 1";
  ReductionParams withSwitch;
  withSwitch.firstSwitch = 1;
  struct {
    uint32_t flags;
    ReductionParams params;
  } const cases[] = {{0x20, withSwitch}, {0x60, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    const Outcome o = RunReduce(test::SinglesOf(system), system, c.flags, c.params);
    EXPECT_EQ(o.reduced, 0u);
    EXPECT_EQ(o.all.size(), 9u);
  }
  // The switch concerns the n-1 reduction only.
  EXPECT_GT(RunReduce(test::SinglesOf(system), system, 0x40, withSwitch).reduced, 0u);
}

TEST(ReductionTest, OddParametersStillEndWithACovering) {
  const std::string system = "1X2 1X2 1X2 1X 1 1 1 1 1 1 1 1 1";
  const std::vector<TotocalcioColRec> columns = test::SinglesOf(system);
  ReductionParams one;
  one.step = 1;
  const uint32_t withStepOne = RunReduce(columns, system, 0x20, one).reduced;
  struct {
    int32_t threshold, step;
    uint32_t cover;
  } const cases[] = {
      {11, 0, 1},     // a step that would never lower the threshold
      {11, -5, 1},    // nor one that raises it
      {300, 2, 1},    // a threshold whose low byte is what the marks start from
      {-7, 2, 1},     // every column admitted at once
      {0, 0, 0},      // a record of zeros
      {11, 2, 1000},  // more covers than a column can count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.threshold) + " " + std::to_string(c.step) + " " +
                 std::to_string(c.cover));
    ReductionParams p;
    p.threshold = c.threshold;
    p.step = c.step;
    p.cover = c.cover;
    for (uint32_t flags : {0x20u, 0x40u}) {
      const Outcome o = RunReduce(columns, system, flags, p);
      ExpectCovering(columns, Kept(o), std::clamp<uint32_t>(c.cover, 1, 64));
      if (c.step < 1 && c.threshold == 11 && flags == 0x20) {
        EXPECT_EQ(o.reduced, withStepOne);
      }
    }
  }
}

TEST(ReductionTest, CopiesOfAColumnCountAsOne) {
  const std::string system = "1X2 1X2 1X2 1X 1 1 1 1 1 1 1 1 1";
  const std::vector<TotocalcioColRec> distinct = test::SinglesOf(system);
  // Every third column twice, every fifth three times over.
  std::vector<TotocalcioColRec> copies;
  for (size_t i = 0; i < distinct.size(); ++i) {
    copies.push_back(distinct[i]);
    if (i % 3 == 0) copies.push_back(distinct[i]);
    if (i % 5 == 0) copies.push_back(distinct[i]);
  }
  for (uint32_t flags : {0x20u, 0x40u}) {
    SCOPED_TRACE(flags);
    const Outcome plain = RunReduce(distinct, system, flags);
    const Outcome o = RunReduce(copies, system, flags, {}, true);
    // The same system is kept, once.
    ASSERT_EQ(o.reduced, plain.reduced);
    for (uint32_t i = 0; i < o.reduced; ++i) EXPECT_TRUE(SameSigns(o.all[i], plain.all[i]));
    ExpectCovering(distinct, Kept(o), 1);
    // The other copies of a kept column are left out with no covers; the
    // copies of a left-out column share its count.
    for (size_t i = o.reduced; i < o.all.size(); ++i) {
      const TotocalcioColRec& c = o.all[i];
      const bool ofKept = std::any_of(o.all.begin(), o.all.begin() + o.reduced,
                                      [&](const TotocalcioColRec& k) { return SameSigns(k, c); });
      if (ofKept) {
        EXPECT_EQ(GetColValue(c), 0u) << Text(c);
        continue;
      }
      EXPECT_GT(GetColValue(c), 0u) << Text(c);
      for (size_t j = o.reduced; j < o.all.size(); ++j)
        if (SameSigns(o.all[j], c)) {
          EXPECT_EQ(GetColValue(o.all[j]), GetColValue(c));
        }
    }
  }
}

TEST(ReductionTest, AStopLeavesTheWorkingOrder) {
  const std::string system = "1X2 1X2 1X2 1 1 1 1 1 1 1 1 1 1";
  CColSetMem set("");
  test::Fill(set, test::SinglesOf(system));
  const test::Bytes s = test::Slots(system);
  std::atomic<uint32_t> stop{1}, errors{0};
  CRiduzione r(set, s.data(), {}, stop, errors, false);
  r.Reduce(0x20);
  EXPECT_EQ(set.GetCount(), 27);  // nothing hidden
  for (int32_t i = 1; i < set.GetStoredCount(); ++i) {
    const TotocalcioColRec a = set.GetCol(i - 1), b = set.GetCol(i);
    EXPECT_LT(CompareColPacked(&a, &b), 0);  // still sorted by signs
  }
}

// A set that has no room for one more column.
class FullSet : public CColSetMem {
 public:
  FullSet() : CColSetMem("") {}
  bool AddCol(const TotocalcioColRec&) override { return false; }
};

TEST(ReductionTest, AColumnThatCannotBeAddedStopsTheReduction) {
  // X X on the first two matches is missing, and its neighbours are all
  // there: the n-2 reduction wants to add it.
  const std::string system = "1X2 1X2 1 1 1 1 1 1 1 1 1 1 1";
  FullSet set;
  for (const TotocalcioColRec& c : test::SinglesOf(system))
    if (GetSign(c, 0) != 2 || GetSign(c, 1) != 2) set.AppendCol(c);
  const test::Bytes s = test::Slots(system);
  std::atomic<uint32_t> stop{0}, errors{0};
  CRiduzione r(set, s.data(), {}, stop, errors, false);
  r.Reduce(0x40);
  EXPECT_EQ(errors.load(), 0x80u);
  EXPECT_EQ(set.GetStoredCount(), 8);
}

TEST(ReductionTest, AnEmptySetKeepsNothing) {
  const Outcome o = RunReduce({}, "1X2 1 1 1 1 1 1 1 1 1 1 1 1", 0x20);
  EXPECT_EQ(o.reduced, 0u);
}

TEST(ReductionTest, NeighboursFollowTheSlotsInOrder) {
  CColSetMem set("");
  // Match 1: X then 1; match 2: 2 then an empty slot ending it before 1.
  test::Bytes slots = test::Slots("X1 2 1 1 1 1 1 1 1 1 1 1 1");
  slots[3 * 1 + 2] = 1;
  std::atomic<uint32_t> stop{0}, errors{0};
  CRiduzione r(set, slots.data(), {}, stop, errors, false);
  TotocalcioColRec list[kMaxNeighbours];
  const int n = r.Neighbours(Col("2 1 1 1 1 1 1 1 1 1 1 1 1"), list);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(Text(list[0]), Text(Col("2 1 1 1 1 1 1 1 1 1 1 1 1")));
  EXPECT_EQ(Text(list[1]), Text(Col("X 1 1 1 1 1 1 1 1 1 1 1 1")));
  EXPECT_EQ(Text(list[2]), Text(Col("1 1 1 1 1 1 1 1 1 1 1 1 1")));
  EXPECT_EQ(Text(list[3]), Text(Col("2 2 1 1 1 1 1 1 1 1 1 1 1")));
}

}  // namespace
}  // namespace ternacore
