/*
 * Checks two conditions on the shape of a column. CCondSimmetrie counts pairs of numbers, those
 * with sum 31 or, with its flag set, those 15 apart. CCondPuntoAttrazione walks over the positions
 * by parity and yields an end point and a number of moves, each looked up for a code of its own.
 * Both take their parameters first and are then run over a column by Develop, after which scores,
 * level scores and the recovery counters of the context are read.
 */
#include "conditions/kinds/shape.h"

#include <array>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "conditions/kinds.h"
#include "kind_test_util.h"
#include "test_doc.h"

namespace quintcore {
namespace {

using records::PConsRec;
using test::Column;
using test::Develop;

constexpr uint8_t kStar = records::kRecCodeStar;

// A pair counts once its larger number is placed, so levelScore(n), the score after n numbers, can
// be checked on the way. Class 4 carries the code A, which is why four pairs raise recovery
// counter 0.
TEST(SimmetrieTest, PairsCountedAtTheirLargerNumber) {
  CondContext ctx;
  const std::array<uint8_t, 5> any{kStar, kStar, kStar, kStar, 'A'};
  CCondSimmetrie simm(ctx, "1.106", false);
  simm.SetParameters(any);
  // (1, 30), (5, 26), (10, 21), (15, 16).
  test::Development d = Develop(simm, ctx, {1, 5, 10, 15, 16, 21, 26, 30});
  EXPECT_EQ(simm.GetScore(), 4);
  EXPECT_EQ(ctx.recoveryCounters[0], 1u);
  EXPECT_EQ(simm.levelScore(4), 0);  // 15 waits for 16
  EXPECT_EQ(simm.levelScore(5), 1);

  CCondSimmetrie paral(ctx, "2.106", true);
  paral.SetParameters(any);
  Develop(paral, ctx, {1, 2, 3, 4, 16, 17, 18, 19});
  EXPECT_EQ(paral.GetScore(), 4);
  // The largest difference here is 8 - 1 = 7, so no two numbers are 15 apart.
  Develop(paral, ctx, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(paral.GetScore(), 0);
  Develop(paral, ctx, {14, 15, 16, 17, 18, 28, 29, 30});  // (14, 29), (15, 30)
  EXPECT_EQ(paral.GetScore(), 2);

  // Only class 0: the first completed pair prunes.
  CCondSimmetrie none(ctx, "3.106", false);
  none.SetParameters(std::array<uint8_t, 5>{kStar});
  d = Develop(none, ctx, {1, 2, 3, 4, 27, 28, 29, 30});
  EXPECT_EQ(d.firstFailure, 4);  // 27 pairs with 4
}

TEST(SimmetrieTest, IncrementalMatchesTheWholeColumn) {
  // The pool's 12 numbers are mapped where pairs exist: 10..21 for
  // "Simm.", 1..6 and 16..21 for "Paral.".
  const std::array<uint8_t, 5> scores{0, kStar, 'A', kStar, 0};
  // Six pairs exist among the twelve mapped numbers, so any eight of them complete at least two.
  // The scores met are therefore 2, 3 and 4: the first two are accepted, and 4 is the class that
  // rejects.
  for (bool parallel : {false, true}) {
    CondContext ctx;
    CCondSimmetrie c(ctx, "1.106", parallel);
    c.SetParameters(scores);
    int held = 0;
    test::ForEachColumn(12, 8, [&](const Column& base) {
      Column col = base;
      for (uint8_t& n : col)
        n = static_cast<uint8_t>(parallel ? (n <= 6 ? n : n + 9) : n + 9);
      int pairs = 0;
      for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j)
          pairs += parallel ? col[size_t(j)] - col[size_t(i)] == 15
                            : col[size_t(i)] + col[size_t(j)] == 31;
      const test::Development d = Develop(c, ctx, col);
      ASSERT_EQ(c.GetScore(), pairs);
      const bool holds = scores[size_t(pairs)] != 0;
      ASSERT_EQ(d.holds, holds ? 1 : 0);
      // A rejected column may be pruned at whichever level completes its fourth pair, so the
      // failing level is checked for held columns alone.
      if (holds) {
        ASSERT_EQ(d.firstFailure, -1);
        ++held;
      }
    });
    EXPECT_GT(held, 0);
  }
}

class SimmetrieDocumentTest : public records::test::DocTest {};

// The factory reads the stored type before it builds the object: type 2 gives no condition, type 1
// the parallel one. State 2 has to come out as both enabled and statistical.
TEST_F(SimmetrieDocumentTest, TypeAndStatisticalState) {
  MakeFolders("Simmetrie\\1.106");
  records::SimmetrieRec rec;
  rec.type = 2;
  ASSERT_TRUE(records::WriteCondition(doc, "Simmetrie\\1.106", rec));
  CondContext ctx;
  EXPECT_EQ(std::unique_ptr<CCondizione>(CreateCondition(ctx, "1.106", doc, nullptr)), nullptr);
  rec.type = 1;
  rec.state = 2;
  ASSERT_TRUE(records::WriteCondition(doc, "Simmetrie\\1.106", rec));
  std::unique_ptr<CCondizione> c(CreateCondition(ctx, "1.106", doc, nullptr));
  ASSERT_TRUE(c);
  ASSERT_EQ(c->ReadData(doc, nullptr), 1);
  EXPECT_TRUE(c->enabled());
  EXPECT_TRUE(c->statistical());
  EXPECT_TRUE(static_cast<CCondSimmetrie&>(*c).parallel());
}

// The start position counts from 0 while the expected point counts from 1. Starting at index 2
// instead of 0 on the same parities moves the point from 4 to 6 and leaves the moves at 4.
struct SpiralCase {
  const char* why;
  int direction;  // -1 Diretto, 0 Inverso
  int startPos;
  Column column;
  int point;
  int moves;
};

TEST(PuntoAttrazioneTest, SpiralEnds) {
  const SpiralCase cases[] = {
      {"diretto from 1", -1, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 4, 4},
      {"inverso from 1", 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 5, 4},
      {"all even", -1, 0, {2, 4, 6, 8, 10, 12, 14, 16}, 5, 7},
      // Read from position 3 the parities repeat the first case.
      {"diretto from 3", -1, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 6, 4},
      {"last start position", -1, 7, {2, 4, 6, 8, 10, 12, 14, 16}, 4, 7},
  };
  std::array<uint8_t, 9> scores;
  scores.fill(kStar);
  for (const SpiralCase& k : cases) {
    SCOPED_TRACE(k.why);
    CondContext ctx;
    CCondPuntoAttrazione c(ctx, "1.124");
    ASSERT_EQ(c.SetUp(scores, k.direction, k.startPos, {}), 1);
    const test::Development d = Develop(c, ctx, k.column);
    EXPECT_EQ(c.GetScore(), k.point);
    EXPECT_EQ(c.spiralMoves(), k.moves);
    EXPECT_EQ(d.holds, 1);
    // The point and the number of moves each recover a code. With every class on the star and no
    // second-level rows, both land in the star counter.
    EXPECT_EQ(ctx.recoveryCounters[records::kRecIndexStar], 2u);
  }
}

TEST(PuntoAttrazioneTest, SecondLevelAndBounds) {
  CondContext ctx;
  CCondPuntoAttrazione c(ctx, "1.124");
  std::array<uint8_t, 9> scores{};
  scores[4] = 'A';
  PConsRec row;
  row.score = 4;
  // Entry j holds the code for j + 1 moves.
  row.codes[3] = 'B';  // four moves
  // Start positions are indexes from 0 to 7, so 8 and -1 are both refused.
  EXPECT_EQ(c.SetUp(scores, -1, 8, {}), 0);
  EXPECT_EQ(c.SetUp(scores, -1, -1, {}), 0);
  ASSERT_EQ(c.SetUp(scores, -1, 0, std::span<const PConsRec>(&row, 1)), 1);
  test::Development d = Develop(c, ctx, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(d.holds, 1);
  EXPECT_EQ(ctx.recoveryCounters[0], 1u);
  EXPECT_EQ(ctx.recoveryCounters[1], 1u);
  // Point 5 is not accepted.
  d = Develop(c, ctx, {2, 4, 6, 8, 10, 12, 14, 16});
  EXPECT_EQ(d.holds, 0);
  // A start past a short column still names one of its positions.
  CondContext seven;
  seven.SetNumbersPerColumn(3);
  CCondPuntoAttrazione shortColumn(seven, "2.124");
  scores.fill(kStar);
  ASSERT_EQ(shortColumn.SetUp(scores, -1, 7, {}), 1);
  Develop(shortColumn, seven, {1, 2, 3});
  EXPECT_GE(shortColumn.GetScore(), 1);
  EXPECT_LE(shortColumn.GetScore(), 3);

  auto box = std::make_unique<BoxRowRec>();
  ASSERT_EQ(c.GetBox(*box, 0, 0), 1);
  EXPECT_STREQ(box->cells[0], "D");
  EXPECT_STREQ(box->cells[6], "O");
  EXPECT_STREQ(box->cells[9], "In = 1");
  ASSERT_EQ(c.GetBox(*box, 1, 0), 1);
  EXPECT_STREQ(box->title, "Centro");
  // The local array was refilled with stars for the short column, so this text also shows that c
  // still has the codes it was given.
  EXPECT_STREQ(box->cells[4], " 4/A");
}

}  // namespace
}  // namespace quintcore
