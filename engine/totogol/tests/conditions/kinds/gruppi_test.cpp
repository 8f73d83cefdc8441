#include "conditions/kinds/gruppi.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conditions/kinds.h"
#include "kind_test_util.h"
#include "test_doc.h"

namespace quintcore {
namespace {

using records::PConsRec;
using test::AzioneOf;
using test::Column;
using test::Develop;
using test::PConsOf;
using test::SetOf;

constexpr uint8_t kStar = records::kRecCodeStar;
constexpr int kA = 0, kB = 1, kC = 2, kStarIndex = records::kRecIndexStar;

struct Case {
  const char* why;
  Column column;
  int firstFailure;
  int score;
  int run;
  int holds;
  std::vector<int> letters;  // recovery indexes counted once each
};

void CheckCases(CCondGruppiCondizionati& c, CondContext& ctx, const std::vector<Case>& cases) {
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    const test::Development d = Develop(c, ctx, k.column);
    EXPECT_EQ(d.firstFailure, k.firstFailure);
    EXPECT_EQ(c.GetScore(), k.score);
    EXPECT_EQ(c.GetLongestRun(), k.run);
    EXPECT_EQ(d.holds, k.holds);
    uint32_t expected[kRecoveryCounters] = {};
    for (int i : k.letters)
      ++expected[i];
    for (int i = 0; i < kRecoveryCounters; ++i)
      EXPECT_EQ(ctx.recoveryCounters[i], expected[i]) << "index " << i;
  }
}

TEST(GruppiCondizionatiTest, ScoreAndRunsInTheSetsOwnOrder) {
  CondContext ctx;
  CCondGruppiCondizionati c(ctx, "1.101");
  // Set 3, 7, 12. Classes 2 (A) and 3 (B); score 3 only with a run of 3 (C).
  const std::array<uint8_t, 9> scores{0, 0, 'A', 'B', 0, 0, 0, 0, 0};
  const PConsRec rows[] = {PConsOf(3, {{3, 'C'}})};
  c.SetParameters(AzioneOf({0, 1, 2, 3, 4, 5, 6, 7}), SetOf({3, 7, 12}), scores, rows);
  CheckCases(c, ctx,
             {
                 // 3, 7, 12 follow each other in the set: run 3; class B, run letter C.
                 {"whole set in a row", {3, 7, 12, 20, 21, 22, 23, 24}, -1, 3, 3, 1, {kB, kC}},
                 // 12 after 3: its member below is 7, so a new run of 1. No row
                 // for class 2: its letter and a star.
                 {"member skipped", {3, 12, 20, 21, 22, 23, 24, 25}, -1, 2, 1, 1, {kA, kStarIndex}},
                 // Numeric neighbours 2, 3 and 6, 7 are no run: 2 and 6 are not members.
                 {"numeric neighbours", {1, 2, 3, 4, 5, 6, 7, 8}, -1, 2, 1, 1, {kA, kStarIndex}},
                 // Runs 3-7 (2) and 12 (1): class 3 has no entry for run 2.
                 {"second level refuses", {3, 7, 8, 9, 10, 11, 12, 13}, -1, 3, 2, 0, {}},
                 // No member: after level 6 one level is left, 0 + 1 < 2.
                 {"lower bound prunes", {1, 2, 4, 5, 6, 8, 9, 30}, 6, 0, 0, 0, {}},
             });
}

TEST(GruppiCondizionatiTest, UpperBoundAndSparseAzione) {
  CondContext ctx;
  {
    CCondGruppiCondizionati c(ctx, "1.101");
    const std::array<uint8_t, 9> scores{0, 0, kStar, 0, 0, 0, 0, 0, 0};
    c.SetParameters(AzioneOf({0, 1, 2, 3, 4, 5, 6, 7}), SetOf({3, 7, 12}), scores, {});
    // Third member at level 2: score 3 above the highest class 2.
    CheckCases(c, ctx, {{"upper bound", {3, 7, 12, 13, 14, 15, 16, 17}, 2, 3, 3, 0, {}}});
  }
  {
    // Set 1, 30, tested only at the first and last level: 30 follows 1 in the
    // set and 1 is the previous tested number, so the run is 2.
    CCondGruppiCondizionati c(ctx, "2.101");
    const std::array<uint8_t, 9> scores{0, 0, kStar, 0, 0, 0, 0, 0, 0};
    c.SetParameters(AzioneOf({0, 7}), SetOf({1, 30}), scores, {});
    CheckCases(c, ctx,
               {
                   {"first and last numbers", {1, 2, 3, 4, 5, 6, 7, 30}, -1, 2, 2, 1,
                    {kStarIndex, kStarIndex}},
                   // 29 at the last level is no member: 1 + 0 levels left < 2.
                   {"last number missing", {1, 2, 3, 4, 5, 6, 7, 29}, 7, 1, 1, 0, {}},
               });
  }
}

TEST(PariTest, ParityRunsAtTestedLevels) {
  CondContext ctx;
  CCondPari even(ctx, "1.108");
  const std::array<uint8_t, 9> scores{0, 0, 0, 0, kStar, 0, 0, 'A', 0};
  even.SetParity(false, AzioneOf({0, 1, 2, 3, 4, 5, 6, 7}), scores, {});
  CheckCases(even, ctx,
             {
                 // 2 4 6 | 9 | 10 12 14 16: seven even, longest run 4.
                 {"even", {2, 4, 6, 9, 10, 12, 14, 16}, -1, 7, 4, 1, {kA, kStarIndex}},
                 // Six even: class 6 is not accepted.
                 {"class not accepted", {1, 3, 4, 6, 8, 10, 12, 14}, -1, 6, 6, 0, {}},
                 // The eighth even number goes past the highest class 7.
                 {"all even", {2, 4, 6, 8, 10, 12, 14, 16}, 7, 8, 8, 0, {}},
             });

  CCondPari sparse(ctx, "2.108");
  sparse.SetParity(false, AzioneOf({0, 2, 4, 6}), scores, {});
  // Tested 2, 4, 6, 8: the run goes over the untested odd numbers.
  CheckCases(sparse, ctx, {{"sparse azione", {2, 3, 4, 5, 6, 7, 8, 9}, -1, 4, 4, 1,
                            {kStarIndex, kStarIndex}}});

  CCondPari odd(ctx, "3.108");
  const std::array<uint8_t, 9> all8{0, 0, 0, 0, 0, 0, 0, 0, 'B'};
  const PConsRec rows[] = {PConsOf(8, {{8, 'C'}})};
  odd.SetParity(true, AzioneOf({0, 1, 2, 3, 4, 5, 6, 7}), all8, rows);
  CheckCases(odd, ctx,
             {{"odd", {1, 3, 5, 7, 9, 11, 13, 29}, -1, 8, 8, 1, {kB, kC}},
              {"one even", {1, 3, 5, 7, 9, 11, 13, 30}, 7, 7, 7, 0, {}}});

  // Only class 4, with runs of 1 or 2: the third even number in a row prunes.
  CCondPari shortRuns(ctx, "4.108");
  const std::array<uint8_t, 9> only4{0, 0, 0, 0, kStar, 0, 0, 0, 0};
  const PConsRec twoRows[] = {PConsOf(4, {{1, 'A'}, {2, 'B'}})};
  shortRuns.SetParity(false, AzioneOf({0, 1, 2, 3, 4, 5, 6, 7}), only4, twoRows);
  CheckCases(shortRuns, ctx,
             {{"run too long", {2, 4, 6, 7, 9, 11, 13, 15}, 2, 3, 3, 0, {}},
              {"runs of two", {2, 4, 5, 6, 8, 9, 11, 13}, -1, 4, 2, 1, {kB, kStarIndex}}});
}

// The plain rule on a complete column.
struct Reference {
  int score = 0;
  int run = 0;
};

Reference Measure(const Column& column, int numbers, uint8_t azioneMask, uint32_t set,
                  bool parity) {
  Reference r;
  int current = 0;
  int previous = 0;  // the number at the previous tested level, 0 before the first
  for (int i = 0; i < numbers; ++i) {
    if (!(azioneMask & (1u << i)))
      continue;
    const int n = column[static_cast<size_t>(i)];
    if (set & (1u << (n - 1))) {
      ++r.score;
      bool follows = false;
      if (previous > 0 && (set & (1u << (previous - 1)))) {
        if (parity) {
          follows = true;
        } else {
          int below = n - 1;
          while (below > 0 && !(set & (1u << (below - 1))))
            --below;
          follows = below == previous;
        }
      }
      current = follows ? current + 1 : 1;
      if (current > r.run)
        r.run = current;
    } else {
      current = 0;
    }
    previous = n;
  }
  return r;
}

struct Params {
  const char* name;
  bool pari;
  bool odd;
  std::initializer_list<int> set;
  std::initializer_list<int> azione;
  std::array<uint8_t, 9> scores;
  std::vector<PConsRec> rows;
  int numbers;
};

TEST(GruppiCondizionatiTest, IncrementalMatchesTheWholeColumn) {
  const Params params[] = {
      {"gruppi all levels", false, false, {2, 3, 5, 8, 9, 11}, {0, 1, 2, 3, 4, 5, 6, 7},
       {0, 'A', kStar, 'B', 0, 0, 0, 0, 0}, {PConsOf(3, {{1, 'C'}, {3, 'D'}})}, 8},
      {"gruppi sparse", false, false, {1, 4, 6, 7, 12}, {0, 2, 3, 6},
       {0, 0, kStar, 'A', 'B', 0, 0, 0, 0}, {PConsOf(2, {{2, 'E'}})}, 8},
      {"gruppi seven numbers", false, false, {3, 4, 10}, {0, 1, 2, 3, 4, 5, 6, 7},
       {kStar, kStar, 0, 0, 0, 0, 0, 0, 0}, {}, 7},
      {"pari", true, false, {}, {0, 1, 2, 3, 4, 5, 6, 7},
       {0, 0, 0, 'A', 'B', 'C', 0, 0, 0}, {PConsOf(4, {{2, 'D'}, {3, 'E'}})}, 8},
      {"dispari sparse", true, true, {}, {1, 3, 5, 7}, {0, kStar, 'A', 0, 'B', 0, 0, 0, 0},
       {PConsOf(4, {{4, 'F'}})}, 8},
  };
  for (const Params& p : params) {
    SCOPED_TRACE(p.name);
    CondContext ctx;
    ctx.SetNumbersPerColumn(p.numbers);
    std::unique_ptr<CCondGruppiCondizionati> c;
    const std::array<uint8_t, kCondLevels> azione = AzioneOf(p.azione);
    uint32_t set = 0;
    if (p.pari) {
      auto pari = std::make_unique<CCondPari>(ctx, "1.108");
      pari->SetParity(p.odd, azione, p.scores, p.rows);
      for (int n = 1; n <= 30; ++n)
        if ((n % 2 == 1) == p.odd)
          set |= 1u << (n - 1);
      c = std::move(pari);
    } else {
      c = std::make_unique<CCondGruppiCondizionati>(ctx, "1.101");
      std::array<uint8_t, 30> flags{};
      for (int n : p.set) {
        flags[static_cast<size_t>(n - 1)] = 1;
        set |= 1u << (n - 1);
      }
      c->SetParameters(azione, flags, p.scores, p.rows);
    }
    uint8_t mask = 0;
    for (int l : p.azione)
      mask = static_cast<uint8_t>(mask | (1u << l));
    int accepted = 0;
    test::ForEachColumn(12, p.numbers, [&](const Column& column) {
      const test::Development d = Develop(*c, ctx, column);
      const Reference r = Measure(column, p.numbers, mask, set, p.pari);
      ASSERT_EQ(c->GetScore(), r.score);
      ASSERT_EQ(c->GetLongestRun(), r.run);
      bool holds = p.scores[static_cast<size_t>(r.score)] != 0;
      for (const PConsRec& row : p.rows)
        if (row.score == r.score)
          holds = holds && r.run >= 1 && row.codes[r.run - 1] != 0;
      ASSERT_EQ(d.holds, holds ? 1 : 0);
      // A column that holds is never pruned on the way.
      if (holds) {
        ASSERT_EQ(d.firstFailure, -1);
        ++accepted;
      }
    });
    EXPECT_GT(accepted, 0);
  }
}

TEST(GruppiCondizionatiTest, GroupRowListsTheSetRoundTheCells) {
  CondContext ctx;
  CCondGruppiCondizionati c(ctx, "1.101");
  const std::array<uint8_t, 9> scores{kStar, 0, 0, 0, 0, 0, 0, 0, 0};
  c.SetParameters(AzioneOf({0}), SetOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), scores, {});
  auto row = std::make_unique<BoxRowRec>();
  ASSERT_EQ(c.GetBox(*row, 1, 0), 1);
  EXPECT_STREQ(row->title, "Gruppo");
  EXPECT_EQ(row->textRow, 1);
  EXPECT_EQ(row->empty, 0);
  EXPECT_STREQ(row->cells[0], " 01 12 ");  // twelve numbers: one extra space
  EXPECT_STREQ(row->cells[1], " 02");
  EXPECT_STREQ(row->cells[10], " 11");
  EXPECT_EQ(c.GetBoxLines(), 5);

  CCondPari odd(ctx, "1.108");
  odd.SetParity(true, AzioneOf({0}), scores, {});
  ASSERT_EQ(odd.GetBox(*row, 0, 0), 1);
  EXPECT_STREQ(row->cells[9], " Disp. ");
  ASSERT_EQ(odd.GetBox(*row, 2, 0), 1);
  EXPECT_STREQ(row->title, "Cons.");
}

class GruppiDocumentTest : public records::test::DocTest {};

TEST_F(GruppiDocumentTest, ReadsRecordAndSecondLevelRows) {
  MakeFolders("Pari\\4.108");
  records::PariRec rec;
  rec.type = 1;
  rec.pconsCount = 1;
  rec.scores[4] = 'A';
  const PConsRec rows[] = {PConsOf(4, {{4, 'B'}})};
  ASSERT_TRUE(records::WriteCondition(doc, "Pari\\4.108", rec, std::span<const PConsRec>(rows)));
  CondContext ctx;
  std::unique_ptr<CCondizione> c(CreateCondition(ctx, "4.108", doc, nullptr));
  ASSERT_TRUE(c);
  ASSERT_EQ(c->ReadData(doc, nullptr), 1);
  auto& pari = static_cast<CCondPari&>(*c);
  EXPECT_TRUE(pari.isOdd());
  EXPECT_EQ(pari.groupMask() & 1u, 1u);
  EXPECT_EQ(pari.pcons().Lookup(4, 4), 1);
  // A count of rows the item does not hold: the missing row is all zero.
  rec.pconsCount = 2;
  ASSERT_TRUE(records::WriteRecord(doc, "Pari\\4.108", records::kItemData, rec));
  ASSERT_EQ(c->ReadData(doc, nullptr), 1);
  EXPECT_EQ(pari.pcons().Lookup(4, 4), 1);
}

}  // namespace
}  // namespace quintcore
