/*
 * Checks the order in which columns are numbered and the bitmap that holds one bit per rank.
 * ColumnFromRank serves as the reference: NextInRankOrder must reach the same column by stepping,
 * and the files written from a bitmap must list the same columns by ascending rank. The bitmap
 * tests go through real files, which are read back and compared word by word.
 */
#include "operations/colonne_bitmap.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "column_files.h"

namespace quintcore {
namespace {

TEST(NextInRankOrderTest, StepsThroughEveryRankOfSmallK) {
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    uint32_t numbers = ColumnFromRank(0, k);
    for (uint32_t rank = 1; rank < Binomial(kMatches, k); ++rank) {
      numbers = NextInRankOrder(numbers);
      ASSERT_EQ(numbers, ColumnFromRank(rank, k)) << rank;
    }
    // The step past the last column gives 0, which no column of k numbers can be, so callers can
    // use it as an end mark.
    EXPECT_EQ(NextInRankOrder(numbers), 0u) << "after the last";
  }
}

TEST(NextInRankOrderTest, StepsThroughTheSingleColumns) {
  // The first ranks, and the last ones, where the runs that end at 30 are
  // long.
  for (uint32_t start : {0u, kSingleColumns - 200000}) {
    // Starting from a computed rank lets the tail be checked without walking the millions of
    // columns before it.
    uint32_t numbers = ColumnFromRank(start, 8);
    for (uint32_t rank = start + 1; rank < start + 200000 && rank < kSingleColumns; ++rank) {
      numbers = NextInRankOrder(numbers);
      ASSERT_EQ(numbers, ColumnFromRank(rank, 8)) << rank;
    }
  }
  EXPECT_EQ(NextInRankOrder(ColumnFromRank(kSingleColumns - 1, 8)), 0u);
}

// The result walk, dense (steps from one column to the next) and sparse
// (computed from the rank), with and without an excluded bitmap.
TEST(CColonneBitmapTest, WritesTheSetColumnsInRankOrder) {
  test::ScratchDir dir;
  for (int k : {3, 8}) {
    SCOPED_TRACE(k);
    // Runs of near ranks (gaps of 1 to 10) between long jumps, and the
    // last rank.
    const uint32_t ranks = Binomial(kMatches, k);
    // For k = 8 the ranks run 0, 1, 3, 7, 15, 21 and so on up to 200, then jump by 100000 / 20 + 3
    // = 5003 until the next period begins.
    const uint32_t period = k == 8 ? 100000 : 1000, run = k == 8 ? 200 : 500;
    std::set<uint32_t> chosen = {ranks - 1};
    for (uint32_t r = 0; r < ranks; r += (r % period < run ? 1 + r % 10 : period / 20 + 3))
      chosen.insert(r);
    CColonneBitmap bits(k, nullptr), except(k, nullptr);
    ASSERT_TRUE(bits.CreateBitmap());
    ASSERT_TRUE(except.CreateBitmap());
    // The set iterates in ascending order, so both lists come out in rank order without sorting.
    std::vector<uint32_t> all, difference;
    for (uint32_t r : chosen) {
      bits.SetBit(r, true);
      all.push_back(ColumnFromRank(r, k));
      // The excluded bitmap is a subset of the first one: ranks divisible by 3 must vanish and the
      // others must stay.
      if (r % 3 == 0)
        except.SetBit(r, true);
      else
        difference.push_back(ColumnFromRank(r, k));
    }

    for (bool withExcept : {false, true}) {
      const std::string path = dir.File("out.qcf");
      ColumnFileStream out(path);
      // Both passes use the same path, so the second also shows that an earlier result is
      // replaced.
      ASSERT_TRUE(out.Create());
      ASSERT_TRUE(out.OpenVerified());
      uint32_t written = 0;
      ASSERT_TRUE(withExcept ? bits.WriteDifference(except, out, written)
                             : bits.WriteColumns(out, written));
      ASSERT_TRUE(out.Finish(written, static_cast<uint32_t>(k)));
      const std::vector<uint32_t>& expected = withExcept ? difference : all;
      EXPECT_EQ(written, expected.size());
      const test::ColumnFile f = test::ReadColumnFile(path);
      ASSERT_EQ(f.records.size(), expected.size());
      for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(ColWord(f.records[i]), expected[i]) << i;
    }
  }
}

TEST(CColonneBitmapTest, RefusesAKOutsideOneToEight) {
  for (int k : {-1, 0, 9, 30}) {
    CColonneBitmap bits(k, nullptr);
    EXPECT_FALSE(bits.CreateBitmap()) << k;
    EXPECT_FALSE(bits.AddFrom("/nonexistent")) << k;
  }
}

}  // namespace
}  // namespace quintcore
