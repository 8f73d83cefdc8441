#include "conditions/kinds/composites.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "conditions/cond_lista.h"
#include "conditions/kinds/arith.h"
#include "conditions/kinds/runs.h"
#include "kind_test_util.h"

namespace quintcore {
namespace {

using records::LinkPathRec;
using records::RangeRec;
using test::AzioneOf;
using test::Column;
using test::PathOf;
using test::RangeOf;

constexpr uint8_t kStar = records::kRecCodeStar;
const auto kAll = AzioneOf({0, 1, 2, 3, 4, 5, 6, 7});

struct Outcome {
  int prunedAt = -1;  // the level where a condition refused, -1 when none
  bool accepted = false;
};

// The development's questions for one column: every level to the list,
// then the final tests.
Outcome Evaluate(CCondLista& list, CondContext& ctx, const Column& column) {
  Outcome o;
  ctx.ClearRecoveryCounters();
  for (int level = 0; level < ctx.numbersPerColumn(); ++level) {
    ctx.currentColumn[level] = column[static_cast<size_t>(level)];
    if (!test::AskLevel(list, ctx, level)) {
      o.prunedAt = level;
      return o;
    }
  }
  o.accepted = test::AskFinal(list, ctx);
  return o;
}

TEST(TraTest, SumsTheScoresOfItsMembers) {
  CondContext ctx;
  ctx.ClearTraSums();
  CCondLista list;
  const auto azione = AzioneOf({0, 1, 2, 3});
  auto* cons = new CCondConsecutivi(ctx, "1.116");
  cons->SetParameters(azione, std::array<uint8_t, 8>{kStar, kStar, kStar, kStar});
  auto* breaks = new CCondInterruzioni(ctx, "2.104", false);
  breaks->SetParameters(azione, std::array<uint8_t, 8>{kStar, kStar, kStar, kStar});
  ASSERT_EQ(list.Append(cons), 1);
  ASSERT_EQ(list.Append(breaks), 1);
  auto* tra = new CCondTra(ctx, "3.112");
  const LinkPathRec paths[] = {PathOf("Consecutivi\\1.116"), PathOf("Interruzioni\\2.104"),
                               PathOf("Somme\\9.105")};  // not in the list: skipped
  const RangeRec ranges[] = {RangeOf('C', "3")};
  tra->SetParameters(paths, ranges);
  ASSERT_EQ(tra->AddToList(&list), 1);
  EXPECT_EQ(tra->memberCount(), 2);
  ctx.ClearTraSums();

  // Tested 1, 2, 4, 5: longest run 2 and one break, the sum 3.
  Outcome o = Evaluate(list, ctx, {1, 2, 4, 5, 6, 7, 8, 9});
  EXPECT_TRUE(o.accepted);
  EXPECT_EQ(tra->GetScore(), 3);
  EXPECT_EQ(ctx.recoveryCounters[2], 1u);
  // 1, 2, 3, 4: run 4 and no break, 4.
  o = Evaluate(list, ctx, {1, 2, 3, 4, 10, 11, 12, 13});
  EXPECT_FALSE(o.accepted);
  EXPECT_EQ(o.prunedAt, -1);
  EXPECT_EQ(tra->GetScore(), 4);
  // A member that fails rejects the column on its own.
  breaks->SetParameters(azione, std::array<uint8_t, 8>{kStar, 0, kStar});
  o = Evaluate(list, ctx, {1, 2, 4, 5, 6, 7, 8, 9});
  EXPECT_FALSE(o.accepted);
  EXPECT_EQ(tra->GetScore(), 2);  // only the run was added
}

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs of 1 or 3 (2 is refused only at the end), 2 or 3 breaks, sums up
    // to 60; the Link holds with 2 or 3 of them.
    cons_ = new CCondConsecutivi(ctx_, "1.116");
    cons_->SetParameters(kAll, std::array<uint8_t, 8>{kStar, 0, kStar});
    breaks_ = new CCondInterruzioni(ctx_, "2.104", false);
    breaks_->SetParameters(kAll, std::array<uint8_t, 8>{0, 0, kStar, kStar});
    somme_ = new CCondSomme(ctx_, "3.105");
    const RangeRec sums[] = {RangeOf(kStar, "0-60")};
    somme_->SetParameters(kAll, 0, sums, {});
    for (CCondizione* c : {static_cast<CCondizione*>(cons_), static_cast<CCondizione*>(breaks_),
                           static_cast<CCondizione*>(somme_)})
      ASSERT_EQ(list_.Append(c), 1);
    link_ = new CCondLink(ctx_, "4.113");
    const LinkPathRec paths[] = {PathOf("1.116"), PathOf("2.104"), PathOf("3.105")};
    const RangeRec ranges[] = {RangeOf('b', "2-3")};
    link_->SetParameters(paths, ranges);
    ASSERT_EQ(link_->AddToList(&list_), 1);
    ctx_.ClearLinkCounters();
  }

  CondContext ctx_;
  CCondLista list_;
  CCondConsecutivi* cons_ = nullptr;
  CCondInterruzioni* breaks_ = nullptr;
  CCondSomme* somme_ = nullptr;
  CCondLink* link_ = nullptr;
};

TEST_F(LinkTest, CountsMembersThatHold) {
  ASSERT_EQ(link_->memberCount(), 3);
  // Run 2 fails the final test of Consecutivi; 3 breaks and the sum 48
  // hold: two members, accepted.
  Outcome o = Evaluate(list_, ctx_, {1, 2, 4, 5, 7, 8, 10, 11});
  EXPECT_TRUE(o.accepted);
  EXPECT_EQ(link_->GetScore(), 2);
  EXPECT_EQ(ctx_.linkRecoveryCounters[1], 1u);  // 'b'
  EXPECT_EQ(ctx_.recoveryCounters[1], 0u);
  // The sum passes 60 at level 6 (68): one breach, three runs, two breaks.
  o = Evaluate(list_, ctx_, {1, 2, 3, 10, 11, 20, 21, 22});
  EXPECT_TRUE(o.accepted);
  EXPECT_EQ(link_->GetScore(), 2);
  EXPECT_NE(somme_->breachMask(), 0);
}

TEST_F(LinkTest, SecondFailureDecides) {
  // 12 + 15 + 18 + 20 = 65 at level 3; the run 20..23 reaches 4 at level 6.
  Outcome o = Evaluate(list_, ctx_, {12, 15, 18, 20, 21, 22, 23, 24});
  EXPECT_EQ(o.prunedAt, 6);
  EXPECT_FALSE(o.accepted);
  // Somme was not asked again after level 3.
  EXPECT_EQ(somme_->breachMask(), 0xFFF0);
  EXPECT_EQ(somme_->levelScore(4), 65);
  EXPECT_EQ(cons_->breachMask(), 0xFF80);
}

// Coming back up the walk to another branch must not keep the breaches of
// the branch left: each column is judged as if developed on its own.
TEST_F(LinkTest, DepthFirstWalkJudgesEveryColumnAsOnItsOwn) {
  struct Judged {
    Column column;
    int32_t links;
    bool operator==(const Judged&) const = default;
  };
  std::vector<Judged> expected;
  test::ForEachColumn(12, 8, [&](const Column& column) {
    for (int i = 0; i < list_.count(); ++i)
      list_.GetAt(i)->ClearBreachMask();
    if (Evaluate(list_, ctx_, column).accepted)
      expected.push_back({column, link_->GetScore()});
  });
  std::vector<Judged> walked;
  const test::WalkCounts w = test::WalkDepthFirst(
      ctx_, 12, [&](int level) { return test::AskLevel(list_, ctx_, level); },
      [&] {
        if (!test::AskFinal(list_, ctx_))
          return false;
        Judged j{{}, link_->GetScore()};
        std::copy(std::begin(ctx_.currentColumn), std::end(ctx_.currentColumn), j.column.begin());
        walked.push_back(j);
        return true;
      });
  EXPECT_TRUE(walked == expected);
  EXPECT_EQ(w.accepted, static_cast<int64_t>(expected.size()));
  // Neither vacuous nor without pruning.
  EXPECT_GT(expected.size(), 50u);
  EXPECT_LT(w.columns, 495);
}

TEST(RecuperiTest, SumsTheChosenLetters) {
  CondContext ctx;
  CCondRecuperi rec(ctx, "1.115", false);
  // B and D; '[' and 'b' are no upper-case letters, 255 ends the list.
  const uint8_t letters[] = {'D', '[', 'b', 'B', 255, 'A'};
  const RangeRec ranges[] = {RangeOf('Q', "2-8")};
  rec.SetParameters(letters, ranges);
  EXPECT_EQ(rec.letterMask(), (1u << 1) | (1u << 3));
  ctx.recoveryCounters[0] = 5;  // A is not chosen
  ctx.recoveryCounters[1] = 1;
  EXPECT_EQ(rec.GetScore(), 1);
  EXPECT_EQ(rec.CountRecovery(), 0);
  ctx.recoveryCounters[3] = 1;
  ctx.linkRecoveryCounters[1] = 9;
  EXPECT_EQ(rec.GetScore(), 2);
  EXPECT_EQ(rec.CountRecovery(), 1);
  EXPECT_EQ(ctx.recoveryCounters[16], 0u);  // the stored code counts nothing
  EXPECT_EQ(rec.ranges().At(0).hits, 1u);

  CCondRecuperi xlink(ctx, "2.119", true);
  const uint8_t lower[] = {'b', 'D', 255};
  xlink.SetParameters(lower, ranges);
  EXPECT_EQ(xlink.letterMask(), 1u << 1);
  EXPECT_EQ(xlink.GetScore(), 9);  // the Link letters only
  EXPECT_STREQ(xlink.GetKindName(), "X-Link");
}

TEST(RecuperiTest, LettersRow) {
  CondContext ctx;
  auto row = std::make_unique<BoxRowRec>();
  CCondRecuperi few(ctx, "1.115", false);
  const uint8_t three[] = {'C', 'A', 'B', 255};
  few.SetParameters(three, {});
  ASSERT_EQ(few.GetBox(*row, 0, 0), 1);
  EXPECT_STREQ(row->cells[0], " A+");
  EXPECT_STREQ(row->cells[2], " C");
  std::vector<uint8_t> many;
  for (int i = 0; i < 13; ++i)
    many.push_back(static_cast<uint8_t>('A' + i));
  CCondRecuperi odd(ctx, "2.115", false);
  odd.SetParameters(many, {});
  ASSERT_EQ(odd.GetBox(*row, 0, 0), 1);
  EXPECT_STREQ(row->cells[0], " A+B+");
  EXPECT_STREQ(row->cells[5], " K+L+");
  EXPECT_STREQ(row->cells[6], " M");
  many.pop_back();
  CCondRecuperi even(ctx, "3.115", false);
  even.SetParameters(many, {});
  ASSERT_EQ(even.GetBox(*row, 0, 0), 1);
  EXPECT_STREQ(row->cells[5], " K+L");
  EXPECT_STREQ(row->cells[6], "");
}

}  // namespace
}  // namespace quintcore
