/*
 * Checks three measures of distance between the tested numbers of a column: the smallest gap, the
 * largest gap, and the span from the first to the last. Fixed cases pin the level at which a
 * measure refuses, then each variant is compared with Measure, a plain recomputation over the
 * finished column. The last test covers the stored record, where the type picks the variant at
 * creation and the ranges are wanted later by ReadData.
 */
#include "conditions/kinds/distanze.h"

#include <algorithm>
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
using Variant = CCondDistanze::Variant;

constexpr uint8_t kStar = records::kRecCodeStar;
constexpr int kA = 0, kB = 1, kStarIndex = records::kRecIndexStar;
const auto kAll = AzioneOf({0, 1, 2, 3, 4, 5, 6, 7});

using Case = test::LetterCase;

void CheckCases(CCondizione& c, CondContext& ctx, const std::vector<Case>& cases) {
  test::CheckLetterCases(c, ctx, cases);
}

TEST(DistanzeTest, MinimaMassimaPosizioni) {
  CondContext ctx;
  const RangeRec twoThree[] = {RangeOf('A', "2-3")};
  CCondDistanze minima(ctx, "1.103", Variant::kMinima);
  minima.SetParameters(kAll, twoThree);
  // After the column come the refusing level, the score and the letter index, with -1 for no early
  // refusal or no letter.
  CheckCases(minima, ctx,
             {
                 {"gaps of 2", {1, 3, 5, 7, 9, 11, 13, 15}, -1, 2, kA},
                 {"gaps of 3", {1, 4, 7, 10, 13, 16, 19, 22}, -1, 3, kA},
                 // The minimum can only fall: a first gap of 1 prunes at once.
                 {"gap of 1", {1, 2, 4, 6, 8, 10, 12, 14}, 1, 1, -1},
                 // Gaps of 4 are never pruned by a minimum, only refused at the end.
                 {"gaps of 4", {1, 5, 9, 13, 17, 21, 25, 29}, -1, 4, -1},
             });
  CCondDistanze single(ctx, "2.103", Variant::kMinima);
  // One tested number forms no gap, so the minimum stays at kNoGap; that lies outside the range,
  // and the column is refused at the end.
  single.SetParameters(AzioneOf({3}), twoThree);
  CheckCases(single, ctx, {{"one tested number", {1, 3, 5, 7, 9, 11, 13, 15}, -1,
                            CCondDistanze::kNoGap, -1}});

  const RangeRec oneThree[] = {RangeOf('B', "1-3")};
  CCondDistanze massima(ctx, "3.103", Variant::kMassima);
  massima.SetParameters(kAll, oneThree);
  // The largest gap can only grow, the opposite of the minimum: 7 - 3 = 4 passes the limit at
  // level 3, and later gaps of 1 cannot bring it back.
  CheckCases(massima, ctx,
             {
                 {"gap of 4 at level 3", {1, 2, 3, 7, 8, 9, 10, 11}, 3, 4, -1},
                 {"last gap 23", {1, 2, 3, 4, 5, 6, 7, 30}, 7, 23, -1},
                 {"gaps of 2", {1, 3, 5, 7, 9, 11, 13, 15}, -1, 2, kB},
             });

  const RangeRec upToTen[] = {RangeOf(kStar, "0-10")};
  CCondDistanze pos(ctx, "4.103", Variant::kPosizioni);
  // Only levels 1 and 4 are tested, so the numbers between them do not count: 9 - 3 = 6 is
  // accepted, and 25 - 2 = 23 is refused as soon as level 4 is filled.
  pos.SetParameters(AzioneOf({1, 4}), upToTen);
  CheckCases(pos, ctx,
             {
                 {"fifth minus second", {1, 3, 4, 5, 9, 20, 21, 22}, -1, 6, kStarIndex},
                 {"span too wide", {1, 2, 3, 4, 25, 26, 27, 28}, 4, 23, -1},
             });
  const RangeRec zero[] = {RangeOf(kStar, "0")};
  CCondDistanze one(ctx, "5.103", Variant::kPosizioni);
  // Unlike the minimum, a span over one position or none is 0, so a range holding 0 accepts the
  // column.
  one.SetParameters(AzioneOf({3}), zero);
  CheckCases(one, ctx, {{"one position", {1, 3, 5, 7, 9, 11, 13, 15}, -1, 0, kStarIndex}});
  CCondDistanze none(ctx, "6.103", Variant::kPosizioni);
  none.SetParameters(AzioneOf({}), zero);
  CheckCases(none, ctx, {{"no position", {1, 3, 5, 7, 9, 11, 13, 15}, -1, 0, kStarIndex}});

  auto row = std::make_unique<BoxRowRec>();
  ASSERT_EQ(pos.GetBox(*row, 0, 0), 1);
  EXPECT_STREQ(row->cells[9], " Pos ");
}

// Expects the tested numbers in ascending order, which keeps the differences positive. For {1, 4,
// 9} it gives 3 as the minimum, 5 as the maximum and 8 as the span.
int32_t Measure(Variant v, const std::vector<int>& t) {
  if (t.size() < 2)
    return v == Variant::kMinima ? CCondDistanze::kNoGap : 0;
  if (v == Variant::kPosizioni)
    return t.back() - t.front();
  // Seeding with the first gap depends on the size check above and lets the loop start at the
  // second gap.
  int32_t best = t[1] - t[0];
  for (size_t i = 2; i < t.size(); ++i)
    best = v == Variant::kMinima ? std::min(best, t[i] - t[i - 1]) : std::max(best, t[i] - t[i - 1]);
  return best;
}

TEST(DistanzeTest, IncrementalMatchesTheWholeColumn) {
  // 2 lies between the ranges: a minimum of 2 may still fall to 1 and a maximum of 2 may still
  // rise to 3, so neither may be refused while tested numbers remain.
  const RangeRec ranges[] = {RangeOf('A', "1"), RangeOf(kStar, "3-4"), RangeOf('C', "9")};
  for (int size : {8, 7}) {
    // {2, 5} leaves a single gap, for which all three variants give the same value. Level 7 of the
    // first set does not occur in columns of seven numbers.
    for (auto levels : {std::initializer_list<int>{0, 1, 2, 3, 4, 5, 6, 7}, {0, 3, 4, 6}, {2, 5}}) {
      const auto azione = AzioneOf(levels);
      uint8_t mask = 0;
      for (int l : levels)
        mask = static_cast<uint8_t>(mask | (1u << l));
      for (Variant v : {Variant::kMinima, Variant::kMassima, Variant::kPosizioni}) {
        SCOPED_TRACE(testing::Message() << "size " << size << " mask " << int(mask) << " variant "
                                        << int(v));
        CondContext ctx;
        ctx.SetNumbersPerColumn(size);
        CCondDistanze k(ctx, "1.103", v);
        k.SetParameters(azione, ranges);
        // The last callback spells the ranges out as 1, 3, 4 and 9 and must be kept in step with
        // their texts above.
        EXPECT_GT(test::CrossCheck(
                      k, ctx, size,
                      [&](const Column& col) { return Measure(v, test::Tested(col, size, mask)); },
                      [](int32_t s) { return s == 1 || s == 3 || s == 4 || s == 9; }),
                  0);
      }
    }
  }
}

class DistanzeDocumentTest : public records::test::DocTest {};

TEST_F(DistanzeDocumentTest, TypeAndRangeItem) {
  MakeFolders("Distanze\\1.103");
  records::DistanzeRec rec;
  // Type 3 stands for no variant and creation itself returns null, so the type has to be in the
  // document before CreateCondition is called.
  rec.type = 3;
  ASSERT_TRUE(records::WriteRecord(doc, "Distanze\\1.103", records::kItemData, rec));
  CondContext ctx;
  EXPECT_EQ(std::unique_ptr<CCondizione>(CreateCondition(ctx, "1.103", doc, nullptr)), nullptr);
  rec.type = 1;
  ASSERT_TRUE(records::WriteRecord(doc, "Distanze\\1.103", records::kItemData, rec));
  std::unique_ptr<CCondizione> c(CreateCondition(ctx, "1.103", doc, nullptr));
  ASSERT_TRUE(c);
  EXPECT_EQ(static_cast<CCondDistanze&>(*c).variant(), Variant::kMassima);
  EXPECT_EQ(c->ReadData(doc, nullptr), 0);  // no range item, even with a count of 0
}

}  // namespace
}  // namespace quintcore
