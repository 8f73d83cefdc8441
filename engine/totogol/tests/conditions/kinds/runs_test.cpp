/*
 * Tests three conditions that compare neighbouring numbers: the longest run of consecutive
 * numbers, the breaks between tested numbers, and the pairs at a fixed distance. Hand-made columns
 * fix the level at which each one prunes, the final score and the recovery letter. The sweep then
 * develops every column from 1..12 and compares each condition with a plain count over the
 * finished column. The last test writes records to a document and checks which variants and
 * distances are accepted when they are read back.
 */
#include "conditions/kinds/runs.h"

#include <array>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "conditions/kinds.h"
#include "kind_test_util.h"
#include "test_doc.h"

namespace quintcore {
namespace {

using test::AzioneOf;
using test::Column;
using test::Develop;

constexpr uint8_t kStar = records::kRecCodeStar;
constexpr int kA = 0, kB = 1, kStarIndex = records::kRecIndexStar;

using Case = test::LetterCase;

// A letter of -1 marks a refused column. The expected score is that of the whole column even where
// a level pruned, because the development goes on past the failure.
void CheckCases(CCondizione& c, CondContext& ctx, const std::vector<Case>& cases) {
  test::CheckLetterCases(c, ctx, cases);
}

// Turns the level flags into the bit mask that Tested expects: levels 0, 2, 3 and 6 give 1 + 4 + 8
// + 64 = 77.
uint8_t MaskOf(const std::array<uint8_t, kCondLevels>& azione) {
  uint8_t m = 0;
  for (int i = 0; i < kCondLevels; ++i)
    if (azione[static_cast<size_t>(i)])
      m = static_cast<uint8_t>(m | (1u << i));
  return m;
}

TEST(ConsecutiviTest, LongestNumericRun) {
  CondContext ctx;
  // Runs of length 1 (A) and 3 (B).
  const std::array<uint8_t, 8> scores{'A', 0, 'B', 0, 0, 0, 0, 0};
  CCondConsecutivi all(ctx, "1.116");
  all.SetParameters(AzioneOf({0, 1, 2, 3, 4, 5, 6, 7}), scores);
  // Pruning looks only at the longest accepted length, 3. A longest run of 2 falls in the hole
  // between the classes, so it passes every level and is refused by the final test alone.
  CheckCases(all, ctx,
             {
                 {"runs 3, 2, 3", {1, 2, 3, 10, 11, 20, 21, 22}, -1, 3, kB},
                 {"no neighbours", {1, 3, 5, 7, 9, 11, 13, 15}, -1, 1, kA},
                 // The fourth number in a row passes the longest accepted run.
                 {"run of four", {1, 2, 3, 4, 5, 6, 7, 8}, 3, 8, -1},
                 {"class 2 refused", {1, 2, 4, 5, 7, 8, 10, 11}, -1, 2, -1},
                 {"last numbers", {1, 3, 5, 7, 9, 28, 29, 30}, -1, 3, kB},
             });
  // Tested on positions 5..8 only: the first tested number starts a run of
  // 1 whatever lies before it.
  CCondConsecutivi tail(ctx, "2.116");
  tail.SetParameters(AzioneOf({4, 5, 6, 7}), scores);
  // In the second column the tested numbers are 5, 6, 7 and 8, so the run reaches 4 only at level
  // 7, not at level 3 as it does with all positions tested.
  CheckCases(tail, ctx,
             {
                 {"run after a gap", {1, 2, 3, 4, 5, 10, 11, 12}, -1, 3, kB},
                 {"tail of a long run", {1, 2, 3, 4, 5, 6, 7, 8}, 7, 4, -1},
             });
}

TEST(InterruzioniTest, BreaksAgainstThePreviousTestedNumber) {
  CondContext ctx;
  // Here the index is the number of breaks itself, because a column may have none; eight numbers
  // break at most seven times.
  const std::array<uint8_t, 8> scores{0, 0, 'A', 0, 0, 0, 0, 'B'};
  CCondInterruzioni natural(ctx, "1.104", false);
  natural.SetParameters(AzioneOf({0, 1, 2, 3, 4, 5, 6, 7}), scores);
  CheckCases(natural, ctx,
             {
                 {"two breaks", {1, 2, 3, 10, 11, 20, 21, 22}, -1, 2, kA},
                 // No break: with one level left 0 + 1 < 2.
                 {"no break", {1, 2, 3, 4, 5, 6, 7, 8}, 6, 0, -1},
             });
  CCondInterruzioni parity(ctx, "2.104", true);
  parity.SetParameters(AzioneOf({0, 1, 2, 3, 4, 5, 6, 7}), scores);
  // The same column as in the first natural case has only two breaks there, before 10 and before
  // 20. Here odd and even take turns all the way, so each of the seven steps is a break.
  CheckCases(parity, ctx, {{"parity alternates", {1, 2, 3, 10, 11, 20, 21, 22}, -1, 7, kB}});

  // Levels 1, 3, 5, 7: tested 1, 4, 7, 10 break three times although every
  // number follows its neighbour in the column.
  const std::array<uint8_t, 8> three{0, 0, 0, kStar, 0, 0, 0, 0};
  CCondInterruzioni sparse(ctx, "3.104", false);
  sparse.SetParameters(AzioneOf({0, 2, 4, 6}), three);
  // The second column tests 1, 3, 5 and 7: the levels between are skipped, so numbers in a row
  // still give three breaks.
  CheckCases(sparse, ctx,
             {{"sparse", {1, 3, 4, 6, 7, 9, 10, 12}, -1, 3, kStarIndex},
              {"sparse, in a row", {1, 2, 3, 4, 5, 6, 7, 8}, -1, 3, kStarIndex}});
  CCondInterruzioni sparseParity(ctx, "4.104", true);
  sparseParity.SetParameters(AzioneOf({0, 2, 4, 6}), three);
  // Tested 1, 3, 5, 7: all odd, no change of parity; at level 2 two tested
  // levels are left, 0 + 2 < 3.
  CheckCases(sparseParity, ctx, {{"sparse parity", {1, 2, 3, 4, 5, 6, 7, 8}, 2, 0, -1}});
}

TEST(PresenzaDistanzeTest, AdjacentPairsAtTheDistance) {
  CondContext ctx;
  const std::array<uint8_t, 8> four{0, 0, 0, 0, 'A', 0, 0, 0};
  CCondPresenzaDistanze c(ctx, "1.110");
  // Level 0 has no number before it to form a pair with, so its bit is clear.
  EXPECT_EQ(c.azioneMask(), 0xFE);
  ASSERT_EQ(c.SetParameters(0, four), 1);
  // The distance is the index plus 1, so index 0 looks for direct neighbours. In the second column
  // each level from 1 on adds a pair, and the fifth, at level 5, exceeds the only accepted class,
  // 4.
  CheckCases(c, ctx,
             {
                 {"four pairs", {4, 5, 6, 10, 11, 20, 25, 26}, -1, 4, kA},
                 {"fifth pair", {1, 2, 3, 4, 5, 6, 7, 8}, 5, 7, -1},
                 // Level 4 has three levels left: 0 + 3 < 4.
                 {"no pair", {1, 3, 5, 7, 9, 11, 13, 15}, 4, 0, -1},
             });
  const std::array<uint8_t, 8> one{0, kStar, 0, 0, 0, 0, 0, 0};
  // 23 is the widest gap that eight numbers from 1..30 can hold: after 1 and 24, the six numbers
  // 25 to 30 just fill the column.
  ASSERT_EQ(c.SetParameters(22, one), 1);
  EXPECT_EQ(c.distance(), 23);
  CheckCases(c, ctx, {{"longest distance", {1, 24, 25, 26, 27, 28, 29, 30}, -1, 1, kStarIndex}});
  EXPECT_EQ(c.SetParameters(23, one), 0);
  EXPECT_EQ(c.SetParameters(-1, one), 0);
  // The refused calls must leave the earlier distance in force.
  EXPECT_EQ(c.distance(), 23);

  auto row = std::make_unique<BoxRowRec>();
  ASSERT_EQ(c.GetBox(*row, 0, 0), 1);
  EXPECT_STREQ(row->cells[1], " 1 ");
  // Cells 1 to 8 carry the numbers of the positions, and the distance follows in cell 9.
  EXPECT_STREQ(row->cells[8], " 8 ");
  EXPECT_STREQ(row->cells[9], " dist = 23 ");
}

TEST(RunKindsTest, IncrementalMatchesTheWholeColumn) {
  const std::array<std::initializer_list<int>, 3> azioni = {
      std::initializer_list<int>{0, 1, 2, 3, 4, 5, 6, 7}, {0, 2, 3, 6}, {1, 4, 5, 7}};
  // With seven numbers, level 7 is ticked in two of the masks but has no number, so both the
  // condition and the plain count must leave it out.
  for (int size : {8, 7}) {
    for (const auto& levels : azioni) {
      const std::array<uint8_t, kCondLevels> azione = AzioneOf(levels);
      const uint8_t mask = MaskOf(azione);
      SCOPED_TRACE(testing::Message() << "size " << size << " mask " << int(mask));
      CondContext ctx;
      ctx.SetNumbersPerColumn(size);

      const std::array<uint8_t, 8> runScores{kStar, 'A', 'B', 0, 0, 0, 0, 0};
      CCondConsecutivi cons(ctx, "1.116");
      cons.SetParameters(azione, runScores);
      EXPECT_GT(test::CrossCheck(
                    cons, ctx, size,
                    [&](const Column& col) {
                      const std::vector<int> t = test::Tested(col, size, mask);
                      int best = 0, run = 0;
                      for (size_t i = 0; i < t.size(); ++i) {
                        // Neighbours are taken among the tested numbers, so with gaps in the
                        // levels a run needs consecutive values at successive tested levels.
                        run = i > 0 && t[i] == t[i - 1] + 1 ? run + 1 : 1;
                        best = std::max(best, run);
                      }
                      return best;
                    },
                    [](int32_t s) { return s >= 1 && s <= 3; }),
                0);

      // The hole at 4 breaks lies between accepted classes, so a column there can be refused only
      // by its exact class, not by the bounds.
      const std::array<uint8_t, 8> breakScores{0, kStar, 'A', 'B', 0, 'C', 0, 0};
      for (bool parity : {false, true}) {
        CCondInterruzioni k(ctx, "1.104", parity);
        k.SetParameters(azione, breakScores);
        EXPECT_GT(test::CrossCheck(
                      k, ctx, size,
                      [&](const Column& col) {
                        const std::vector<int> t = test::Tested(col, size, mask);
                        int breaks = 0;
                        for (size_t i = 1; i < t.size(); ++i)
                          breaks += parity ? (t[i] - t[i - 1]) % 2 != 0 : t[i] != t[i - 1] + 1;
                        return breaks;
                      },
                      [&](int32_t s) { return s >= 0 && s < 8 && breakScores[s] != 0; }),
                  0);
      }

      const std::array<uint8_t, 8> pairScores{0, 'A', kStar, 'B', 0, 0, 0, 0};
      // Distances 1, 2 and 4. A pair at distance 4 skips three numbers, and eight numbers out of
      // 12 skip only four in total, so such a column has at most one pair.
      for (int distIndex : {0, 1, 3}) {
        CCondPresenzaDistanze k(ctx, "1.110");
        ASSERT_EQ(k.SetParameters(distIndex, pairScores), 1);
        EXPECT_GT(test::CrossCheck(
                      k, ctx, size,
                      [&](const Column& col) {
                        int pairs = 0;
                        // Every adjacent pair counts whatever the mask, since this condition takes
                        // no level flags.
                        for (int i = 1; i < size; ++i)
                          pairs += col[size_t(i)] - col[size_t(i - 1)] == distIndex + 1;
                        return pairs;
                      },
                      [&](int32_t s) { return s >= 0 && s < 8 && pairScores[s] != 0; }),
                  0);
      }
    }
  }
}

class RunKindsDocumentTest : public records::test::DocTest {};

TEST_F(RunKindsDocumentTest, VariantsAndBoundsFromTheRecord) {
  MakeFolders("Interruzioni\\1.104");
  records::InterruzioniRec rec;
  // Type 1 selects the parity variant; type 2 below yields no condition at all.
  rec.type = 1;
  ASSERT_TRUE(records::WriteCondition(doc, "Interruzioni\\1.104", rec));
  CondContext ctx;
  std::unique_ptr<CCondizione> c(CreateCondition(ctx, "1.104", doc, nullptr));
  ASSERT_TRUE(c);
  EXPECT_TRUE(static_cast<CCondInterruzioni&>(*c).parity());
  rec.type = 2;
  ASSERT_TRUE(records::WriteCondition(doc, "Interruzioni\\1.104", rec));
  EXPECT_EQ(std::unique_ptr<CCondizione>(CreateCondition(ctx, "1.104", doc, nullptr)), nullptr);

  MakeFolders("Presenza distanze\\2.110");
  records::PresenzaDistanzeRec pd;
  pd.distIndex = 30;
  ASSERT_TRUE(records::WriteCondition(doc, "Presenza distanze\\2.110", pd));
  std::unique_ptr<CCondizione> p(CreateCondition(ctx, "2.110", doc, nullptr));
  // Creation succeeds despite the index of 30; the range is enforced by ReadData. The same object
  // then reads the corrected record, so a failed read does not stop a later one.
  ASSERT_TRUE(p);
  EXPECT_EQ(p->ReadData(doc, nullptr), 0);  // a distance past 23 is refused
  pd.distIndex = 4;
  ASSERT_TRUE(records::WriteCondition(doc, "Presenza distanze\\2.110", pd));
  ASSERT_EQ(p->ReadData(doc, nullptr), 1);
  // Index 4 in the record means distance 5.
  EXPECT_EQ(static_cast<CCondPresenzaDistanze&>(*p).distance(), 5);
}

}  // namespace
}  // namespace quintcore
