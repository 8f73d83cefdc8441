// The development core on pools given by hand: the counters of pruned and
// rejected branches, statistical conditions, stops, the grouped
// development; and the system kind's sections read from a document.
#include "calc/calcolo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "calc/calcolo_sistema.h"
#include "colset_mem.h"
#include "conditions/composita.h"
#include "conditions/condizione.h"
#include "pron_doc.h"

namespace quintcore {
namespace {

// One pool, once per run.
class PoolCalc : public CCalcolo {
 public:
  // The pool must fit into a PoolBlock, since NextGroup copies it without a length check.
  PoolCalc(std::vector<uint8_t> pool, const CalcParams* params = nullptr)
      : CCalcolo("", 0, 0, params), pool_(std::move(pool)) {
    SetLastLevel(kSingleNumbers);
  }
  const uint8_t* NextGroup() override {
    // The flag is not reset, so one object supplies its pool for a single Run; a second Run needs
    // a new PoolCalc.
    if (given_) return nullptr;
    given_ = true;
    // Places after a pool shorter than the block stay zero, which cannot be mistaken for a number
    // because the pools here start at 1 or above.
    std::memset(block_, 0, sizeof block_);
    std::copy(pool_.begin(), pool_.end(), block_);
    return block_;
  }

 private:
  std::vector<uint8_t> pool_;
  PoolBlock block_ = {};
  bool given_ = false;
};

// A condition decided by the test: asked at every level with the number
// chosen there, and once on the complete column.
class ProbeCondition : public CCondizione {
 public:
  using LevelFn = std::function<bool(int level, int number)>;
  using FinalFn = std::function<bool(const uint8_t* column)>;
  // An empty level or final function accepts everything. The context must be that of the
  // calculation the probe is appended to, because both tests read the current column from it.
  ProbeCondition(CondContext& ctx, LevelFn level, FinalFn final, bool statistical)
      : CCondizione(ctx, "1.999"), level_(std::move(level)), final_(std::move(final)) {
    // The two flags are set as opposites: a probe is either statistical or an enabled condition
    // that can refuse.
    statFlag_ = statistical ? 1 : 0;
    enabledFlag_ = statistical ? 0 : 1;
  }
  int ReadData(uint32_t, EnumContext*) override { return 1; }
  std::vector<records::StatRec> GetStatClasses() const override { return {}; }
  // The number just chosen is read from the context's column at this level. The call is counted
  // before the function runs, so refusals are included in asked.
  int StepLevel(int level) override {
    ++asked;
    return !level_ || level_(level, ctx_.currentColumn[level]) ? 1 : 0;
  }
  // Sees the complete column, and counts the call whether or not the column passes.
  int CountRecovery() override {
    ++finals;
    return !final_ || final_(ctx_.currentColumn) ? 1 : 0;
  }
  int asked = 0;
  int finals = 0;

 private:
  LevelFn level_;
  FinalFn final_;
};

// Both ends are included, so Pool(1, 10) has ten numbers and Pool(3, 9) seven, one too few for a
// column.
std::vector<uint8_t> Pool(int from, int to) {
  std::vector<uint8_t> v;
  for (int n = from; n <= to; ++n) v.push_back(static_cast<uint8_t>(n));
  return v;
}

bool Has(const uint8_t* column, int n) { return std::count(column, column + 8, n) != 0; }

TEST(DevelopTest, CountersOfPrunedAndRejectedBranches) {
  struct Case {
    const char* what;
    std::vector<uint8_t> pool;
    ProbeCondition::LevelFn level;
    ProbeCondition::FinalFn final;
    bool statistical;
    // A pruned branch still counts as examined. With 1 refused at level 0, the C(9, 7) = 36
    // columns holding 1 are never completed, yet examined stays at C(10, 8) = 45 and accepted is
    // C(9, 8) = 9.
    uint32_t examined, accepted;
  };
  const Case cases[] = {
      {"no condition", Pool(1, 10), nullptr, nullptr, false, 45, 45},
      {"1 refused at level 0", Pool(1, 10), [](int l, int n) { return !(l == 0 && n == 1); },
       nullptr, false, 45, 9},
      {"every number refused at level 0", Pool(1, 10), [](int l, int) { return l != 0; }, nullptr,
       false, 45, 0},
      {"refused at level 5 when 6 is chosen", Pool(1, 10),
       [](int l, int n) { return !(l == 5 && n == 6); }, nullptr, false, 45,
       45 - 6},  // 1..6 and two of 7..10
      {"final test rejects columns with 2", Pool(1, 10), nullptr,
       [](const uint8_t* c) { return !Has(c, 2); }, false, 45, 9},
      {"a statistical condition never refuses", Pool(1, 10), [](int, int) { return false; },
       [](const uint8_t*) { return false; }, true, 45, 45},
      {"a pool of exactly 8", Pool(3, 10), nullptr, nullptr, false, 1, 1},
      {"a pool of 7 gives nothing", Pool(3, 9), nullptr, nullptr, false, 0, 0},
  };
  for (const Case& c : cases) {
    // Each case gets a new calculation, so counters, conditions and the pool start afresh.
    PoolCalc calc(c.pool);
    auto* probe = new ProbeCondition(calc.context(), c.level, c.final, c.statistical);
    ASSERT_EQ(calc.conditions().Append(probe), 1);
    CColSetMem set;
    ASSERT_EQ(calc.Run(&set, 0, kFlagKeep), 1) << c.what;
    EXPECT_EQ(calc.examinedCount(), c.examined) << c.what;
    EXPECT_EQ(calc.acceptedCount(), c.accepted) << c.what;
    EXPECT_EQ(set.GetStoredCount(), static_cast<int32_t>(c.accepted)) << c.what;
  }
}

TEST(DevelopTest, NoConditionStoresWhatAConditionTakingAllStores) {
  // The sizes 15, 16 and 8 give 6435, 12870 and 1 columns, the last being the smallest pool that
  // yields anything.
  for (const std::vector<uint8_t>& pool : {Pool(3, 17), Pool(1, 16), Pool(5, 12)}) {
    PoolCalc plain(pool), probed(pool);
    probed.conditions().Append(new ProbeCondition(probed.context(), nullptr, nullptr, false));
    CColSetMem a, b;
    ASSERT_EQ(plain.Run(&a, 0, kFlagKeep), 1);
    ASSERT_EQ(probed.Run(&b, 0, kFlagKeep), 1);
    EXPECT_EQ(plain.examinedCount(), probed.examinedCount());
    EXPECT_EQ(plain.acceptedCount(), probed.acceptedCount());
    const int size = static_cast<int>(pool.size());
    ASSERT_EQ(a.GetStoredCount(), static_cast<int32_t>(Binomial(size, 8)));
    ASSERT_EQ(a.GetStoredCount(), b.GetStoredCount());
    for (int32_t i = 0; i < a.GetStoredCount(); ++i) {
      TotogolColRec x, y;
      ASSERT_TRUE(a.GetColRecord(x, i));
      ASSERT_TRUE(b.GetColRecord(y, i));
      // Records are compared index by index, so the two runs must agree on the order of the
      // columns as well as on their content.
      ASSERT_EQ(std::memcmp(x.bytes, y.bytes, sizeof x.bytes), 0) << i;
    }
  }
}

TEST(DevelopTest, RefusedPrefixIsNotExtended) {
  // Refusing 1 at level 0 must cut the whole subtree: the numbers above it
  // are asked at deeper levels only on other paths.
  PoolCalc calc(Pool(1, 10));
  std::vector<std::pair<int, int>> asked;
  auto* probe = new ProbeCondition(
      calc.context(),
      [&](int l, int n) {
        asked.emplace_back(l, n);
        return !(l == 0 && n == 1);
      },
      nullptr, false);
  calc.conditions().Append(probe);
  ASSERT_EQ(calc.Run(nullptr, 0, 0), 1);
  // Level 0 sees 1, 2, 3 (the first numbers with room for seven more).
  std::vector<int> level0;
  for (auto [l, n] : asked)
    if (l == 0) level0.push_back(n);
  // The last possible start is 3, since 3 to 10 are just eight numbers. Equality also demands that
  // each start is asked once and in rising order.
  EXPECT_EQ(level0, (std::vector<int>{1, 2, 3}));
  for (size_t i = 1; i < asked.size(); ++i) {
    if (asked[i].first > 0) {
      EXPECT_GE(asked[i].second, 2) << "a column below a refused 1";
    }
  }
}

TEST(DevelopTest, LinkMemberBreachSkipsTheRestOfThePath) {
  // A member fails at level 3 whenever 4 is chosen there: it records the
  // breach and is not asked again until the path changes at level 3.
  PoolCalc calc(Pool(1, 10));
  CCondComposita link(calc.context(), "1.113", CompositeKind::kLink);
  int askedBelowFour = 0;
  auto* member = new ProbeCondition(
      calc.context(),
      [&](int l, int n) {
        // While deeper levels are asked, slot 3 of the column still holds the number chosen at
        // level 3, which shows whether the path runs through the breach.
        if (l > 3 && calc.context().currentColumn[3] == 4) ++askedBelowFour;
        return !(l == 3 && n == 4);
      },
      nullptr, false);
  // The reference makes the probe a link member, and it is set before the run because membership
  // changes how a failed level is treated. Only the member is appended to the conditions, not the
  // link.
  ASSERT_EQ(member->AddLinkRef(&link), 1);
  ASSERT_TRUE(member->IsLinkMember());
  calc.conditions().Append(member);
  CColSetMem set;
  ASSERT_EQ(calc.Run(&set, 0, kFlagKeep), 1);
  EXPECT_EQ(askedBelowFour, 0);
  // The member never refuses: the Link decides. Columns 1, 2, 3, 4, ...
  // (C(6, 4) of them) skip the member's final test.
  EXPECT_EQ(calc.acceptedCount(), 45u);
  // The fourth number is 4 only after 1, 2, 3, which leaves four to pick from 5 to 10: 15 columns.
  // The final test is therefore asked for the other 30.
  EXPECT_EQ(member->finals, 45 - 15);
}

TEST(DevelopTest, WithoutKeepCountersRunButNothingIsStored) {
  PoolCalc calc(Pool(1, 10));
  CColSetMem set;
  ASSERT_EQ(calc.Run(&set, 0, 0), 1);
  EXPECT_EQ(calc.acceptedCount(), 45u);
  EXPECT_EQ(set.GetStoredCount(), 0);
}

TEST(DevelopTest, StopEndsTheDevelopmentAndIsReported) {
  PoolCalc calc(Pool(1, 20));
  int seen = 0;
  auto* probe = new ProbeCondition(
      calc.context(),
      [&](int l, int) {
        // Level 7 completes a column, so the stop comes while the hundredth is being built. The
        // equality makes the call happen once, even if more columns are asked before the run ends.
        if (l == 7 && ++seen == 100) calc.Stop();
        return true;
      },
      nullptr, false);
  calc.conditions().Append(probe);
  CColSetMem set;
  calc.Run(&set, 0, kFlagKeep);
  EXPECT_TRUE(calc.Stopped());
  // 125970 is C(20, 8), the count of a full run. The bounds stay loose because the test does not
  // fix whether the hundredth column itself is still counted.
  EXPECT_LT(calc.examinedCount(), 125970u);
  EXPECT_LE(calc.acceptedCount(), 100u);
  uint32_t info[kCalcInfoWords] = {};
  ASSERT_EQ(calc.FillCalcInfo(info), 1);
  EXPECT_EQ(info[kInfoStopped], 1u);
  EXPECT_EQ(info[kInfoExamined], calc.examinedCount());
}

TEST(GroupTest, GroupingMergesIntegralSystems) {
  struct Case {
    uint32_t limit;
    int32_t count;
    int32_t numbers;
  };
  // All 45 columns of 1..10: with room for two more numbers they make one
  // column of 10; with room for one, 1..9 absorbs the eight columns with 9
  // and without 10, and the rest find a part already taken.
  const Case cases[] = {{0, 45, 8}, {1, 37, 9}, {2, 1, 10}, {50, 1, 10}};
  for (const Case& c : cases) {
    CalcParams params;
    // The limit on added numbers travels in byte 32 of the parameters, so a case must stay within
    // 255.
    params.bytes[32] = static_cast<uint8_t>(c.limit);
    PoolCalc calc(Pool(1, 10), &params);
    CColSetMem set;
    ASSERT_EQ(calc.Run(&set, 0, kFlagKeep | kFlagGroup), 1);
    EXPECT_EQ(calc.groupedCount(), c.count) << c.limit;
    EXPECT_EQ(set.GetCount(), c.count) << c.limit;
    EXPECT_EQ(set.GetColumns(), 45) << c.limit;
    EXPECT_EQ(calc.maxNumbers(), c.numbers) << c.limit;
    uint64_t singles = 0;
    for (int32_t i = 0; i < set.GetCount(); ++i) {
      TotogolColRec r;
      ASSERT_TRUE(set.GetColRecord(r, i));
      // A column of n numbers stands for C(n, 8) single ones, and grouping must neither lose nor
      // repeat any. With limit 1, one column of 9 gives 9 and 36 columns of 8 give 36, together
      // 45; with limit 2, the single column of 10 gives all 45.
      singles += Binomial(CountNumbers(ColNumbers(r)), 8);
    }
    EXPECT_EQ(singles, 45u) << c.limit;
  }
}

class SistemaTest : public test::PronDocTest {
 protected:
  void SetUp() override {
    PronDocTest::SetUp();
    // A system document holds every kind folder from its creation on.
    for (const quintcore::records::ElementKindRow& kind : quintcore::records::kElementKinds) {
      if (const char* folder = records::KindFolderName(kind.code)) {
        ASSERT_NE(CreateFolder(doc, folder, nullptr), 0);
      }
    }
  }
};

TEST_F(SistemaTest, SectionsAreAddedToEveryColumn) {
  const std::string pron = "Pronostici\\1.120";
  Element(pron, "Sezioni");
  test::MatchCodes codes;
  for (int m = 1; m <= 9; ++m) codes[m] = kPronDeveloped;
  codes[20] = kPronIntegral;
  codes[21] = codes[22] = codes[23] = kPronSection1;
  Grid(pron, codes);
  // The order of the list gives the positions: 21, 22 and 23 become 1, 2 and 3 in the rows of the
  // reduction, so {1, 3} means matches 21 and 23.
  Adat(pron, 1, {21, 22, 23});
  Reduction(pron, 1, {{1, 2}, {2, 3}, {1, 3}}, 2, 3);

  CCalcoloSistema calc("", doc, "1.120", kFlagKeep, nullptr);
  ASSERT_EQ(calc.InitGlobals(), 1) << calc.ErrorBits();
  EXPECT_EQ(calc.columnWeight(), 3u);
  // Eight developed matches, the integral 20 and two matches from the section row make 11.
  EXPECT_EQ(calc.GetNumbers(), 11);
  EXPECT_EQ(calc.GetTotal(), 9u * 3u * 165u);  // C(9, 8) x rows x C(11, 8)
  CColSetMem set;
  ASSERT_EQ(calc.Run(&set, 0, kFlagKeep), 1);
  ASSERT_EQ(set.GetStoredCount(), 27);
  // Bit n - 1 stands for match n: 0x300000 is 21 and 22, 0x600000 is 22 and 23, 0x500000 is 21 and
  // 23, and 0x80000 is the integral 20.
  const uint32_t rows[] = {0x300000u | 0x80000u, 0x600000u | 0x80000u, 0x500000u | 0x80000u};
  for (int32_t i = 0; i < 27; ++i) {
    TotogolColRec r;
    ASSERT_TRUE(set.GetColRecord(r, i));
    // The mask 0x1FF covers matches 1 to 9, so this compares only the added part. The rows follow
    // one another within each developed column, hence i % 3.
    EXPECT_EQ(ColNumbers(r) & ~0x1FFu, rows[i % 3]) << i;
    EXPECT_EQ(CountNumbers(ColNumbers(r) & 0x1FFu), 8) << i;
  }
  uint32_t info[kCalcInfoWords] = {};
  ASSERT_EQ(calc.FillCalcInfo(info), 1);
  // Each of the 27 stored columns has 11 numbers and counts as C(11, 8) = 165 single ones, 4455 in
  // all, the same figure as GetTotal.
  EXPECT_EQ(info[kInfoAccepted], 27u * 165u);
  EXPECT_EQ(info[kInfoExamined], 27u * 165u);
  EXPECT_EQ(info[kInfoFinal], 27u);  // the stored columns, as the column loop gives them
  EXPECT_EQ(info[kInfoNumbers], 11u);
}

TEST_F(SistemaTest, EmptyPrognosisExaminesNothing) {
  const std::string pron = "Pronostici\\2.120";
  Element(pron, "Vuoto");
  // Every match is out, yet InitGlobals must still succeed: an empty grid is valid input, with a
  // total of 1 while the examined counter stays at 0.
  Grid(pron, {});
  CCalcoloSistema calc("", doc, "2.120", kFlagKeep, nullptr);
  ASSERT_EQ(calc.InitGlobals(), 1);
  EXPECT_EQ(calc.GetTotal(), 1u);
  CColSetMem set;
  ASSERT_EQ(calc.Run(&set, 0, kFlagKeep), 1);
  EXPECT_EQ(calc.examinedCount(), 0u);
  EXPECT_EQ(set.GetStoredCount(), 0);
}

}  // namespace
}  // namespace quintcore
