/*
 * Checks what the reductions promise rather than one exact result. Columns are put into a set as
 * bit masks, the set goes through Reduce or ReduceOptimised by way of a ReductionArgs, and the
 * records are read back in stored order, where the kept ones stand first. ExpectCovered then
 * compares the accepted masks with the kept ones by brute force, independently of how the methods
 * search. Further tests take in empty and duplicate input, a raised stop flag and a set held in a
 * file. The yield walk is started only after a reduction, since it needs the marks and the kept
 * count that the reduction leaves.
 */
#include "colset_file.h"
#include "colset_mem.h"
#include "passes/riduzione.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "passes_util.h"

namespace quintcore::passes {
namespace {

using test::AllColumns;
using test::Changed;
using test::Fill;
using test::Mask;
using test::Records;
using test::Sample;

// Both ends are included, and the result is empty when from is greater than to.
std::vector<uint8_t> Range(int from, int to) {
  std::vector<uint8_t> out;
  for (int n = from; n <= to; ++n)
    out.push_back(static_cast<uint8_t>(n));
  return out;
}

struct CoverCase {
  const char* name;
  int systemSize;  // numbers 1..systemSize
  int percent;     // share of the C(s, 8) columns accepted
  // The reduction bits choose the distance to cover, and kFlagOptimised sends the case to
  // ReduceOptimised instead of Reduce.
  uint32_t flags;
  int32_t multipleWins;
};

// What the kind promises, by brute force over the accepted columns: a kept
// column covers itself; every other one has multipleWins kept columns within
// one changed number (n-1) or two (n-2), or with n-2 one within one.
void ExpectCovered(const std::vector<uint32_t>& accepted, const std::vector<uint32_t>& kept,
                   uint32_t flags, int32_t wins) {
  const std::set<uint32_t> keptSet(kept.begin(), kept.end());
  const bool n2 = IsReductionN2(flags);
  for (uint32_t a : accepted) {
    if (keptSet.count(a))
      continue;
    int near1 = 0, near2 = 0;
    for (uint32_t k : kept) {
      // For columns of equal size the count is the same in both directions. From {1..8} to {1..7,
      // 9} it is 1, which raises near1 and near2 alike, so near2 is never below near1.
      const int d = Changed(a, k);
      near1 += d <= 1;
      near2 += d <= 2;
    }
    // With n-2 a single kept column within one is enough whatever wins asks: at wins 2, near1 = 1
    // and near2 = 1 still passes. With n-1 the columns at distance two count for nothing.
    const bool covered = n2 ? (near1 >= 1 || near2 >= wins) : near1 >= wins;
    // A failed ASSERT leaves only this helper, at the first uncovered column; the calling test
    // carries on.
    ASSERT_TRUE(covered) << "column " << std::hex << a << " has " << near1 << " within 1, "
                         << near2 << " within 2";
  }
}

class ReductionCover : public ::testing::TestWithParam<CoverCase> {};

TEST_P(ReductionCover, EveryAcceptedColumnIsCovered) {
  const CoverCase& c = GetParam();
  const std::vector<uint8_t> numbers = Range(1, c.systemSize);
  std::vector<uint32_t> accepted = AllColumns(numbers, 8);
  if (c.percent < 100)
    accepted = Sample(accepted, 0x1234567u + static_cast<uint32_t>(c.systemSize), c.percent);
  // An empty sample would let the coverage check pass without testing anything.
  ASSERT_FALSE(accepted.empty());

  CColSetMem set;
  Fill(set, accepted);
  ReductionArgs args;
  args.set = &set;
  args.systemNumbers = numbers;
  args.calcFlags = c.flags;
  args.multipleWins = c.multipleWins;
  uint32_t errors = 0;
  const int32_t kept = (c.flags & kFlagOptimised) ? ReduceOptimised(args, errors) : Reduce(args, errors);
  EXPECT_EQ(errors, 0u);
  ASSERT_GT(kept, 0);
  EXPECT_LE(kept, static_cast<int32_t>(accepted.size()));
  // No column is removed from the set: the stored count stays at the accepted number, while
  // GetCount now shows only the kept ones.
  EXPECT_EQ(set.GetStoredCount(), static_cast<int32_t>(accepted.size()));
  EXPECT_EQ(set.GetCount(), kept);

  // Kept columns first, and only they are kept.
  const std::vector<TotogolColRec> records = Records(set, set.GetStoredCount());
  std::vector<uint32_t> keptMasks;
  for (int32_t i = 0; i < set.GetStoredCount(); ++i) {
    const TotogolColRec& r = records[static_cast<size_t>(i)];
    // Comparing the two conditions checks both directions at once: a kept mark past the first kept
    // records fails, and so does a missing one among them.
    EXPECT_EQ(ColKind(r) == kColKept, i < kept) << "record " << i;
    if (i < kept)
      keptMasks.push_back(ColNumbers(r));
  }
  ExpectCovered(accepted, keptMasks, c.flags, c.multipleWins);
}

// The full systems are small enough for brute force: 10 numbers give 45 columns and 11 give 165.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReductionCover,
    ::testing::Values(CoverCase{"GreedyN1Full10", 10, 100, kFlagReduce1, 1},
                      CoverCase{"GreedyN2Full11", 11, 100, kFlagReduce2, 1},
                      CoverCase{"GreedyN1Part12", 12, 40, kFlagReduce1, 1},
                      CoverCase{"GreedyN2Part12", 12, 40, kFlagReduce2, 1},
                      CoverCase{"GreedyN1Twice", 11, 70, kFlagReduce1, 2},
                      CoverCase{"GreedyN2Twice", 11, 70, kFlagReduce2, 2},
                      CoverCase{"OptimisedN1Full10", 10, 100, kFlagReduce1 | kFlagOptimised, 1},
                      CoverCase{"OptimisedN2Full11", 11, 100, kFlagReduce2 | kFlagOptimised, 1},
                      CoverCase{"OptimisedN1Part12", 12, 40, kFlagReduce1 | kFlagOptimised, 1},
                      CoverCase{"OptimisedN2Part12", 12, 40, kFlagReduce2 | kFlagOptimised, 1},
                      // Uncovered columns must not be left when a cover
                      // reaches a neighbour that still needs another one.
                      CoverCase{"OptimisedN1Twice", 11, 70, kFlagReduce1 | kFlagOptimised, 2},
                      CoverCase{"OptimisedN1Thrice", 10, 100, kFlagReduce1 | kFlagOptimised, 3},
                      CoverCase{"OptimisedN2Twice", 11, 70, kFlagReduce2 | kFlagOptimised, 2},
                      // Both bits: the optimised method covers within one.
                      CoverCase{"OptimisedBothBits", 10, 100,
                                kFlagReduce1 | kFlagReduce2 | kFlagOptimised, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Columns with sections have more numbers than a single column: 10 in and
// 20 out give 200 distance-1 neighbours each.
TEST(Reduction, WideColumnsOverTheWholeSystem) {
  const std::vector<uint8_t> numbers = Range(1, 30);
  const uint32_t base = Mask({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  std::vector<uint32_t> accepted{base};
  // Every neighbour of the base column and a few of theirs.
  for (int x = 1; x <= 10; ++x)
    for (int y = 11; y <= 30; ++y) {
      // Swaps number x of the base for y: x = 1 and y = 11 give {2..11}. The extra column pushed
      // for y = 30 also swaps x + 1 for 29, so x = 1 gives {3..10, 29, 30}, two changes from the
      // base. In total the list holds 1 + 200 + 9 = 210 columns.
      const uint32_t m = (base & ~(1u << (x - 1))) | (1u << (y - 1));
      accepted.push_back(m);
      if (y == 30 && x < 10)
        accepted.push_back((m & ~(1u << x)) | (1u << 28));
    }
  for (uint32_t flags : {kFlagReduce1, kFlagReduce2, kFlagReduce1 | kFlagOptimised,
                         kFlagReduce2 | kFlagOptimised}) {
    SCOPED_TRACE(flags);
    CColSetMem set;
    Fill(set, accepted);
    // The empty last member stands for no stop request.
    ReductionArgs args{&set, numbers, flags, 1, {}};
    uint32_t errors = 0;
    const int32_t kept = (flags & kFlagOptimised) ? ReduceOptimised(args, errors) : Reduce(args, errors);
    ASSERT_EQ(errors, 0u);
    std::vector<uint32_t> keptMasks;
    // Reading only the first kept records is enough, as the kept ones stand at the front.
    for (const TotogolColRec& r : Records(set, kept))
      keptMasks.push_back(ColNumbers(r));
    // Sorting happens after the first set was filled, so the first round gets the base column
    // first and the later rounds get ascending masks.
    std::sort(accepted.begin(), accepted.end());
    accepted.erase(std::unique(accepted.begin(), accepted.end()), accepted.end());
    ExpectCovered(accepted, keptMasks, flags, 1);
    // Only the optimised methods are held to picking the base; the greedy ones need only cover.
    if (flags & kFlagOptimised) {  // the first pick: it reaches all 200
      EXPECT_NE(std::find(keptMasks.begin(), keptMasks.end(), base), keptMasks.end());
    }
  }
}

TEST(Reduction, EmptySetAndDuplicates) {
  const std::vector<uint8_t> numbers = Range(1, 9);
  for (bool optimised : {false, true}) {
    SCOPED_TRACE(optimised);
    uint32_t errors = 0;
    CColSetMem empty;
    ReductionArgs args{&empty, numbers, kFlagReduce1, 1, {}};
    EXPECT_EQ(optimised ? ReduceOptimised(args, errors) : Reduce(args, errors), 0);
    EXPECT_EQ(empty.GetCount(), 0);

    // The nine columns of nine numbers lie within one of each other: one
    // column covers them all, and ties go to the lowest mask.
    CColSetMem set;
    std::vector<uint32_t> all = AllColumns(numbers, 8);
    // Filling twice adds 18 records for 9 different columns; the stored count of 9 checked below
    // shows that the repeats are gone after the reduction.
    Fill(set, all);
    Fill(set, all);
    // The same arguments are pointed at the second set, so the empty run and this one differ in
    // nothing else.
    args.set = &set;
    EXPECT_EQ(optimised ? ReduceOptimised(args, errors) : Reduce(args, errors), 1);
    EXPECT_EQ(set.GetStoredCount(), 9);
    EXPECT_EQ(set.GetCount(), 1);
    EXPECT_EQ(ColNumbers(Records(set, 1)[0]), Mask({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(errors, 0u);
  }
}

TEST(Reduction, StopLeavesTheSetUnorderedAndUncounted) {
  const std::vector<uint8_t> numbers = Range(1, 10);
  std::vector<uint32_t> all = AllColumns(numbers, 8);
  // Descending input makes the order check below meaningful: the records come out ascending only
  // if something sorted them.
  std::reverse(all.begin(), all.end());
  // The flag is raised before the reduction starts, so the run is stopped from the outset and must
  // return 0 kept columns.
  std::atomic<int32_t> stop{1};
  for (bool optimised : {false, true}) {
    CColSetMem set;
    Fill(set, all);
    ReductionArgs args{&set, numbers, kFlagReduce1, 1, StopCheck::Flag(stop)};
    uint32_t errors = 0;
    EXPECT_EQ(optimised ? ReduceOptimised(args, errors) : Reduce(args, errors), 0);
    EXPECT_EQ(set.GetCount(), set.GetStoredCount());  // no kept count shown
    const std::vector<TotogolColRec> records = Records(set, set.GetStoredCount());
    // A stopped run still leaves the records in ascending mask order; what is absent is the
    // arrangement with kept columns first.
    EXPECT_TRUE(std::is_sorted(records.begin(), records.end(), [](const auto& a, const auto& b) {
      return ColNumbers(a) < ColNumbers(b);
    }));
    for (const TotogolColRec& r : records)
      EXPECT_NE(ColKind(r), static_cast<uint32_t>(kColKept));
  }
}

// A file-held set cannot order itself: the reduction does it for it.
TEST(Reduction, FileHeldSetIsOrderedToo) {
  test::ScratchDir dir;
  const std::vector<uint8_t> numbers = Range(1, 10);
  std::vector<uint32_t> all = AllColumns(numbers, 8);
  std::reverse(all.begin(), all.end());
  CColSetFile set(dir.File("buf1").c_str());
  // The file set is initialised and opened before any column is added.
  ASSERT_EQ(set.Init(0), 1);
  ASSERT_EQ(set.Open(), 1);
  Fill(set, all);
  ReductionArgs args{&set, numbers, kFlagReduce2, 1, {}};
  uint32_t errors = 0;
  const int32_t kept = Reduce(args, errors);
  ASSERT_GT(kept, 0);
  EXPECT_EQ(set.GetStoredCount(), static_cast<int32_t>(all.size()));
  EXPECT_EQ(set.GetCount(), kept);
  std::vector<uint32_t> keptMasks;
  const std::vector<TotogolColRec> records = Records(set, set.GetStoredCount());
  for (int32_t i = 0; i < set.GetStoredCount(); ++i) {
    // The same layout is required as for a set in memory: kept records first and none after them.
    EXPECT_EQ(ColKind(records[static_cast<size_t>(i)]) == kColKept, i < kept);
    if (i < kept)
      keptMasks.push_back(ColNumbers(records[static_cast<size_t>(i)]));
  }
  ExpectCovered(all, keptMasks, kFlagReduce2, 1);
}

// The yield rows against the marks the reduction left, counted again here.
TEST(Reduction, YieldTableGroupsTheMarks) {
  const std::vector<uint8_t> numbers = Range(1, 11);
  for (uint32_t flags : {kFlagReduce1, kFlagReduce2, kFlagReduce2 | kFlagOptimised}) {
    SCOPED_TRACE(flags);
    CColSetMem set;
    Fill(set, AllColumns(numbers, 8));
    ReductionArgs args{&set, numbers, flags, 1, {}};
    uint32_t errors = 0;
    const int32_t kept = (flags & kFlagOptimised) ? ReduceOptimised(args, errors) : Reduce(args, errors);
    ASSERT_GT(kept, 0);

    // (kind, value) of every column past the kept ones.
    std::map<std::pair<uint32_t, int32_t>, int32_t> expected;
    const std::vector<TotogolColRec> records = Records(set, set.GetStoredCount());
    // Starts past the kept records, because the walk reports those in a row of their own.
    for (size_t i = static_cast<size_t>(kept); i < records.size(); ++i)
      ++expected[{ColKind(records[i]), ColValue(records[i])}];
    if (IsReductionN2(flags)) {
      EXPECT_GT(expected.size(), 0u);
    }

    CYieldWalk walk;
    // Start returns the number of stored columns, here C(11, 8) = 165, not the number of rows.
    EXPECT_EQ(walk.Start(&set, flags, kept), set.GetStoredCount());
    RendimRec row;
    ASSERT_EQ(walk.Next(row), 1);
    // The first row stands for the kept columns and is the only one with first set to 1; its
    // second and third hold -1 because no mark value applies.
    EXPECT_EQ(row.first, 1);
    EXPECT_EQ(row.second, -1);
    EXPECT_EQ(row.third, -1);
    EXPECT_EQ(row.columns, kept);
    std::map<std::pair<uint32_t, int32_t>, int32_t> seen;
    int32_t total = kept;
    while (walk.Next(row)) {
      EXPECT_EQ(row.first, 0);
      // Decodes where a row keeps its value. With n-1 it is in second, third is -1 and the kind is
      // free. With n-2 a third of -1 means absorbed columns with the value in second; otherwise
      // the columns are free, the value is in third and second is 0.
      const bool absorbedOrN1 = row.third == -1;
      const uint32_t kind = absorbedOrN1 && IsReductionN2(flags) ? kColAbsorbed : kColFree;
      const int32_t value = absorbedOrN1 ? row.second : row.third;
      if (!absorbedOrN1) {
        EXPECT_EQ(row.second, 0);
      }
      // A pair seen twice would mean that columns with equal marks are not adjacent in the set,
      // since a row spans one run of neighbouring records.
      EXPECT_EQ(seen.count({kind, value}), 0u) << "runs of equal marks are one row";
      seen[{kind, value}] = row.columns;
      total += row.columns;
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(total, set.GetStoredCount());
    // Once the rows are used up, a further call keeps returning 0.
    EXPECT_EQ(walk.Next(row), 0);
  }
  CYieldWalk none;
  CColSetMem set;
  // Flags without a reduction bit and a null set both give no table, and Next then yields no row.
  EXPECT_EQ(none.Start(&set, kFlagGroup, 0), 0);
  EXPECT_EQ(none.Start(nullptr, kFlagReduce1, 0), 0);
  RendimRec row;
  EXPECT_EQ(none.Next(row), 0);
}

// The full system of 12 matches, as the development emits it.
TEST(Reduction, FullTwelveMatchSystem) {
  const std::vector<uint8_t> numbers = Range(1, 12);
  for (uint32_t flags : {kFlagReduce1, kFlagReduce1 | kFlagOptimised}) {
    CColSetMem set;
    // Walks the combinations one at a time and adds the records as they come, instead of building
    // masks first as the other tests do.
    CSviluppoColonna walk(Mask({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), kSingleNumbers);
    TotogolColRec record;
    while (walk.NextColumn(record))
      ASSERT_EQ(set.AddColumn(record), 1);
    ASSERT_EQ(set.GetStoredCount(), 495);
    ReductionArgs args{&set, numbers, flags, 1, {}};
    uint32_t errors = 0;
    const int32_t kept = (flags & kFlagOptimised) ? ReduceOptimised(args, errors) : Reduce(args, errors);
    EXPECT_EQ(errors, 0u);
    // No column reaches more than itself and its 32 neighbours.
    EXPECT_GE(kept, 15);
    // A column has 8 x 4 = 32 neighbours, so it covers at most 33 and 495 / 33 = 15 is the least
    // that could do. Staying below 495 shows that something was really dropped.
    EXPECT_LT(kept, 495);
  }
}

}  // namespace
}  // namespace quintcore::passes
