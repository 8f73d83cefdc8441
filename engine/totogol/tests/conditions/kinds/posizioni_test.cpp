/*
 * Tests a condition that gives each position of the column its own set of numbers and accepts the
 * column by how many tested positions are hit. The fixture supplies small sets and classes, and
 * Check develops one column and compares score, verdict and recovery counters. A sweep over
 * columns from 1..12 then sets the level-by-level score against a direct count, and the last test
 * reads the display rows.
 */
#include "conditions/kinds/posizioni.h"

#include <array>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "kind_test_util.h"

namespace quintcore {
namespace {

using test::AzioneOf;
using test::Column;
using test::Develop;

constexpr uint8_t kStar = records::kRecCodeStar;
constexpr int kA = 0, kB = 1, kC = 2, kD = 3, kStarIndex = records::kRecIndexStar;

class PosizioniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sets_[0][0] = 'A';    // 1 at the first position
    sets_[0][1] = kStar;  // 2
    sets_[1][4] = 'B';    // 5 at the second
    sets_[7][29] = 'C';   // 30 at the last, which is not ticked
    // The third position is ticked with an empty set: not tested.
    scores_ = {0, kStar, 'D'};
  }
  // An empty letters list stands for a refused column. An index listed twice must be counted
  // twice, as when the class and a hit both carry the star. Even the refused column must not be
  // pruned on the way: only its final test turns it down.
  void Check(CCondPosizioni& c, const Column& column, int score, std::vector<int> letters) {
    const test::Development d = Develop(c, ctx_, column);
    EXPECT_EQ(d.firstFailure, -1);
    EXPECT_EQ(c.GetScore(), score);
    EXPECT_EQ(d.holds, letters.empty() ? 0 : 1);
    uint32_t expected[kRecoveryCounters] = {};
    for (int i : letters)
      ++expected[i];
    for (int i = 0; i < kRecoveryCounters; ++i)
      EXPECT_EQ(ctx_.recoveryCounters[i], expected[i]) << "index " << i;
  }

  CondContext ctx_;
  // Indexed by position from 0, then by number minus 1; 0 means the number is not in the set.
  uint8_t sets_[kCondLevels][30] = {};
  std::array<uint8_t, 9> scores_{};
};

TEST_F(PosizioniTest, PositionsWithTheirOwnSets) {
  CCondPosizioni c(ctx_, "1.125");
  c.SetParameters(AzioneOf({0, 1, 2, 3, 4, 5, 6}), sets_, scores_);
  // Only bits 0 and 1 remain, since positions 2 to 6 are ticked with empty sets.
  EXPECT_EQ(c.azioneMask(), 0x03);
  {
    SCOPED_TRACE("two hits; 30 at the untested last position adds its letter");
    Check(c, {1, 5, 6, 7, 8, 9, 10, 30}, 2, {kD, kA, kB, kC});
  }
  {
    SCOPED_TRACE("one hit with the star");
    Check(c, {2, 3, 4, 5, 6, 7, 8, 30}, 1, {kStarIndex, kStarIndex, kC});
  }
  {
    SCOPED_TRACE("no hit: class 0 refused");
    Check(c, {3, 4, 5, 6, 7, 8, 9, 30}, 0, {});
  }
}

TEST_F(PosizioniTest, ShortColumnReadsOnlyItsNumbers) {
  ctx_.SetNumbersPerColumn(7);
  ctx_.currentColumn[7] = 30;  // left from a longer column: must not count
  CCondPosizioni c(ctx_, "1.125");
  c.SetParameters(AzioneOf({0, 1, 2, 3, 4, 5, 6, 7}), sets_, scores_);
  // Develop writes levels 0 to 6 only, so the 30 stays in place while the column is judged.
  Check(c, {1, 5, 6, 7, 8, 9, 10, 0}, 2, {kD, kA, kB});
  ctx_.currentColumn[7] = 0;
  Check(c, {1, 5, 6, 7, 8, 9, 10, 0}, 2, {kD, kA, kB});
}

TEST_F(PosizioniTest, IncrementalMatchesTheWholeColumn) {
  uint8_t sets[kCondLevels][30] = {};
  // Modulo 4, n * 5 equals n, so each position gets three of the 12 numbers: position 0 takes 4, 8
  // and 12, and 12 gets the star because it divides by 3.
  for (int p = 0; p < kCondLevels; ++p)
    for (int n = 1; n <= 12; ++n)
      if ((n * 5 + p * 3) % 4 == 0)
        sets[p][n - 1] = static_cast<uint8_t>((n + p) % 3 == 0 ? kStar : 'A' + p);
  const std::array<uint8_t, 9> scores{0, kStar, 'B', kStar, 'C', 0, 0, 0, 0};
  for (int size : {8, 7}) {
    for (auto levels : {std::initializer_list<int>{0, 1, 2, 3, 4, 5, 6, 7}, {1, 3, 4}}) {
      CondContext ctx;
      ctx.SetNumbersPerColumn(size);
      const auto azione = AzioneOf(levels);
      CCondPosizioni c(ctx, "1.125");
      c.SetParameters(azione, sets, scores);
      EXPECT_GT(test::CrossCheck(
                    c, ctx, size,
                    [&](const Column& col) {
                      int s = 0;
                      for (int i = 0; i < size; ++i)
                        s += azione[size_t(i)] && sets[i][col[size_t(i)] - 1] != 0;
                      return s;
                    },
                    [&](int32_t s) { return scores[size_t(s)] != 0; }),
                0);
    }
  }
}

TEST_F(PosizioniTest, Rows) {
  CCondPosizioni c(ctx_, "1.125");
  c.SetParameters(AzioneOf({0, 1, 2}), sets_, scores_);
  auto row = std::make_unique<BoxRowRec>();
  ASSERT_EQ(c.GetBox(*row, 0, 0), 1);
  EXPECT_STREQ(row->title, "P. 1");
  EXPECT_STREQ(row->cells[0], "  1/A  2");
  EXPECT_EQ(row->style, kBoxStyleOther);
  ASSERT_EQ(c.GetBox(*row, 2, 0), 1);
  EXPECT_EQ(row->empty, 1);  // ticked, but nothing to test
  // Rows 0 to 7 belong to the positions; row 8 shows the classes, with the score as cell index.
  ASSERT_EQ(c.GetBox(*row, 8, 0), 1);
  EXPECT_STREQ(row->title, "Punti");
  EXPECT_STREQ(row->cells[1], "  1");
  EXPECT_STREQ(row->cells[2], "  2/D");
}

}  // namespace
}  // namespace quintcore
