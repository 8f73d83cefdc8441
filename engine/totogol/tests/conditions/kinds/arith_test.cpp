/*
 * Checks the kinds that judge a column by arithmetic on its tested numbers: the sum, the remainder
 * of the sum and its last digit. Hand-written cases fix exact scores, matched letters and refusal
 * levels, and a second pass compares the level-by-level results with scores recomputed from the
 * whole column. The document tests check which stored records ReadData refuses. A condition works
 * through the CondContext it was built with, so the two must be passed to the helpers together.
 */
#include "conditions/kinds/arith.h"

#include <array>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "conditions/kinds.h"
#include "kind_test_util.h"
#include "test_doc.h"

namespace quintcore {
namespace {

using records::RangeRec;
using test::AzioneOf;
using test::Column;
using test::Develop;
using test::RangeOf;

constexpr uint8_t kStar = records::kRecCodeStar;
// Cases expect letters as indexes, A being 0, with a separate index for the star; -1 means that no
// letter matched.
constexpr int kA = 0, kB = 1, kC = 2, kStarIndex = records::kRecIndexStar;
const auto kAll = AzioneOf({0, 1, 2, 3, 4, 5, 6, 7});

using Case = test::LetterCase;

void CheckCases(CCondizione& c, CondContext& ctx, const std::vector<Case>& cases) {
  test::CheckLetterCases(c, ctx, cases);
}

TEST(SommeTest, SumOfNumbersByRanges) {
  CondContext ctx;
  CCondSomme c(ctx, "1.105");
  const RangeRec ranges[] = {RangeOf('A', "100-120")};
  c.SetParameters(kAll, 0, ranges, {});
  // After the column come the refusing level (-1 for none), the score and the letter index. The
  // sum can only grow, so being under 100 is settled only by the last number, while passing 120
  // refuses at once. The score is that of all eight numbers even after an early refusal: 23 to 30
  // add to 212.
  CheckCases(c, ctx,
             {
                 {"36 is below", {1, 2, 3, 4, 5, 6, 7, 8}, -1, 36, -1},
                 {"108", {10, 11, 12, 13, 14, 15, 16, 17}, -1, 108, kA},
                 {"upper edge 120", {5, 10, 13, 14, 15, 18, 20, 25}, -1, 120, kA},
                 // 23 + 24 + 25 + 26 + 27 = 125 > 120 at the fifth number.
                 {"pruned above", {23, 24, 25, 26, 27, 28, 29, 30}, 4, 212, -1},
             });
  // With no range no sum can match, so the refusal comes at level 0 although the full score is
  // still 36.
  CCondSomme none(ctx, "2.105");
  none.SetParameters(kAll, 0, {}, {});
  CheckCases(none, ctx, {{"no range", {1, 2, 3, 4, 5, 6, 7, 8}, 0, 36, -1}});
}

TEST(SommeTest, OddsAddAsSignedBytes) {
  CondContext ctx;
  CCondSomme c(ctx, "1.105");
  std::array<uint8_t, 30> values;
  // Filling with the empty marker keeps the unassigned numbers apart from number 3, whose stored
  // value is a real 0; both add nothing.
  values.fill(records::SommeRec::kEmptyValue);
  values[0] = 5;    // 1 adds 5
  values[1] = 130;  // -126 as a signed byte: adds 0
  values[2] = 0;
  values[3] = 127;
  values[29] = 1;
  const RangeRec ranges[] = {RangeOf(kStar, "0-200")};
  // Type 1 adds the value stored at index number - 1 in place of the number itself.
  c.SetParameters(kAll, 1, ranges, values);
  EXPECT_EQ(c.addend(1), 5);
  EXPECT_EQ(c.addend(2), 0);
  EXPECT_EQ(c.addend(4), 127);
  EXPECT_EQ(c.addend(5), 0);  // empty
  EXPECT_EQ(c.addend(30), 1);
  // 1 adds 5, 4 adds 127, 30 adds 1 and the rest 0, which makes 133. That is past 127, so the sum
  // must be wider than the signed bytes it adds.
  CheckCases(c, ctx, {{"5 + 127 + empties", {1, 2, 3, 4, 5, 6, 7, 30}, -1, 133, kStarIndex}});
  EXPECT_EQ(c.GetBoxLines(), 4);
  auto row = std::make_unique<BoxRowRec>();
  ASSERT_EQ(c.GetBox(*row, 1, 0), 1);
  EXPECT_STREQ(row->title, "Quote");
  // Cells group numbers ten apart: cell 0 holds 1, 11 and 21, cell 9 holds 10, 20 and 30.
  EXPECT_STREQ(row->cells[0], " 01/05 11/00 21/00");
  EXPECT_STREQ(row->cells[9], " 10/00 20/00 30/01");
  ASSERT_EQ(c.GetBox(*row, 0, 0), 1);
  EXPECT_STREQ(row->cells[9], " Quote ");
}

TEST(RestiTest, RemainderOfTheSum) {
  CondContext ctx;
  CCondResti mod3(ctx, "1.107");
  // The modulus is the index plus 2, so index 1 means 3. The letters are looked up by remainder,
  // and only remainder 0 has one here.
  ASSERT_EQ(mod3.SetParameters(kAll, std::array<uint8_t, 9>{'A'}, 1), 1);
  EXPECT_EQ(mod3.modulus(), 3);
  // Each further number can change the remainder, so 37 is refused at the end and not at an
  // earlier level.
  CheckCases(mod3, ctx,
             {
                 {"51 = 3 x 17", {1, 2, 3, 4, 5, 6, 7, 23}, -1, 0, kA},
                 {"37 leaves 1", {1, 2, 3, 4, 5, 6, 7, 9}, -1, 1, -1},
             });
  CCondResti mod9(ctx, "2.107");
  // Index 7 is the upper end: modulus 9 leaves 0 to 8 and uses all nine entries. Here 44 = 4 x 9 +
  // 8 selects the last.
  ASSERT_EQ(mod9.SetParameters(kAll, std::array<uint8_t, 9>{0, 0, 0, 0, 0, 0, 0, 0, 'B'}, 7), 1);
  CheckCases(mod9, ctx, {{"44 leaves 8", {1, 2, 3, 4, 5, 6, 7, 16}, -1, 8, kB}});
  // A modulus the record cannot mean is refused and the old one stays.
  EXPECT_EQ(mod9.SetParameters(kAll, {}, 8), 0);
  // -2 would make the modulus 0, just as 8 would need a tenth entry.
  EXPECT_EQ(mod9.SetParameters(kAll, {}, -2), 0);
  EXPECT_EQ(mod9.modulus(), 9);

  CCondResti untested(ctx, "3.107");
  // With no tested level the sum and its remainder are 0, so the entry for 0 decides.
  ASSERT_EQ(untested.SetParameters(AzioneOf({}), std::array<uint8_t, 9>{kStar}, 0), 1);
  CheckCases(untested, ctx, {{"no tested level", {1, 2, 3, 4, 5, 6, 7, 9}, -1, 0, kStarIndex}});

  CCondCadenza cadenza(ctx, "4.102");
  // Ten entries, one for each last digit; the sum 37 selects entry 7.
  cadenza.SetParameters(kAll, std::array<uint8_t, 10>{0, 0, 0, 0, 0, 0, 0, 'C', 0, 0});
  CheckCases(cadenza, ctx, {{"37 ends in 7", {1, 2, 3, 4, 5, 6, 7, 9}, -1, 7, kC}});

  auto row = std::make_unique<BoxRowRec>();
  ASSERT_EQ(mod9.GetBox(*row, 0, 0), 1);
  EXPECT_STREQ(row->cells[9], " resto ");
  EXPECT_STREQ(row->cells[10], " a 9 ");
}

TEST(ArithKindsTest, IncrementalMatchesTheWholeColumn) {
  for (int size : {8, 7}) {
    for (auto levels : {std::initializer_list<int>{0, 1, 2, 3, 4, 5, 6, 7}, {1, 2, 5, 7}}) {
      const auto azione = AzioneOf(levels);
      uint8_t mask = 0;
      // Bit l stands for level l, so {1, 2, 5, 7} gives 2 + 4 + 32 + 128 = 166. Columns of seven
      // numbers have no level 7, so that bit selects nothing there.
      for (int l : levels)
        mask = static_cast<uint8_t>(mask | (1u << l));
      SCOPED_TRACE(testing::Message() << "size " << size << " mask " << int(mask));
      CondContext ctx;
      ctx.SetNumbersPerColumn(size);
      std::array<uint8_t, 30> values{};
      // 37 leaves 1 when divided by 9, so 255 falls on i = 0, 9, 18 and 27, the numbers 1, 10, 19
      // and 28. As a signed byte it is -1 and adds 0; the other values lie between 0 and 10.
      for (int i = 0; i < 30; ++i)
        values[size_t(i)] = static_cast<uint8_t>((i * 37) % 9 == 0 ? 255 : (i * 7) % 11);
      // A partial sum of 35 matches nothing, yet it can still reach 41, so only a sum above 50
      // rules a column out early.
      const RangeRec ranges[] = {RangeOf('A', "20-30"), RangeOf(kStar, "41,45-50")};
      for (int type : {0, 1}) {
        CCondSomme k(ctx, "1.105");
        k.SetParameters(azione, type, ranges, values);
        const auto sum = [&](const Column& col) {
          int32_t s = 0;
          for (int n : test::Tested(col, size, mask))
            s += type == 0 ? n : (values[size_t(n - 1)] > 127 ? 0 : values[size_t(n - 1)]);
          return s;
        };
        // Restates the range texts above by hand, so the two must be changed together.
        const auto holds = [](int32_t s) { return (s >= 20 && s <= 30) || s == 41 || (s >= 45 && s <= 50); };
        if (type == 0)
          EXPECT_GT(test::CrossCheck(k, ctx, size, sum, holds), 0);
        else
          test::CrossCheck(k, ctx, size, sum, holds);
      }
      for (int modIndex : {0, 1, 7}) {
        // Entries at or past the modulus are out of reach: modulus 2 accepts remainder 0, modulus
        // 3 accepts 0 and 2, modulus 9 accepts 0, 2 and 8.
        const std::array<uint8_t, 9> scores{'A', 0, kStar, 0, 0, 0, 0, 0, 'B'};
        CCondResti k(ctx, "1.107");
        ASSERT_EQ(k.SetParameters(azione, scores, modIndex), 1);
        EXPECT_GT(test::CrossCheck(
                      k, ctx, size,
                      [&](const Column& col) {
                        int32_t s = 0;
                        for (int n : test::Tested(col, size, mask))
                          s += n;
                        return s % (modIndex + 2);
                      },
                      [&](int32_t r) { return scores[size_t(r)] != 0; }),
                  0);
      }
    }
  }
}

class ArithDocumentTest : public records::test::DocTest {};

TEST_F(ArithDocumentTest, RecordsAreReadAndBounded) {
  MakeFolders("Resti\\1.107");
  records::RestiRec rec;
  rec.modIndex = -2;  // would divide by zero
  ASSERT_TRUE(records::WriteCondition(doc, "Resti\\1.107", rec));
  CondContext ctx;
  // Creation succeeds with the bad index in the record; it is ReadData that refuses it, and the
  // same object can read again once the record is corrected.
  std::unique_ptr<CCondizione> c(CreateCondition(ctx, "1.107", doc, nullptr));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->ReadData(doc, nullptr), 0);
  rec.modIndex = 8;  // past the nine classes
  ASSERT_TRUE(records::WriteCondition(doc, "Resti\\1.107", rec));
  EXPECT_EQ(c->ReadData(doc, nullptr), 0);
  rec.modIndex = 3;
  ASSERT_TRUE(records::WriteCondition(doc, "Resti\\1.107", rec));
  ASSERT_EQ(c->ReadData(doc, nullptr), 1);
  // Index 3 gives modulus 5. The cast relies on CreateCondition making a CCondResti for a name
  // ending in 107.
  EXPECT_EQ(static_cast<CCondResti&>(*c).modulus(), 5);

  // Somme needs its range item even with a count of 0.
  MakeFolders("Somme\\2.105");
  records::SommeRec somme;
  // Writes the data item alone, so the range item is absent until WriteCondition stores the ranges
  // below.
  ASSERT_TRUE(records::WriteRecord(doc, "Somme\\2.105", records::kItemData, somme));
  std::unique_ptr<CCondizione> s(CreateCondition(ctx, "2.105", doc, nullptr));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->ReadData(doc, nullptr), 0);
  somme.rangeCount = 1;
  const RangeRec ranges[] = {RangeOf('B', "10-20")};
  ASSERT_TRUE(records::WriteCondition(doc, "Somme\\2.105", somme, std::span<const RangeRec>(ranges)));
  ASSERT_EQ(s->ReadData(doc, nullptr), 1);
  EXPECT_EQ(static_cast<CCondSomme&>(*s).ranges().Count(), 1);
}

}  // namespace
}  // namespace quintcore
