// The statistics a run writes into the system document and the points of
// the column analysis, each checked against counts made here from the
// columns themselves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "calc/calcolo_sistema.h"
#include "calc_fixture.h"
#include "colset_mem.h"
#include "conditions/kinds.h"

namespace ternacore {
namespace {

using test::Bytes;
using test::Rule;
using test::Signs;

// What one calculation leaves for the checks. analysisAnswer stays -1 when InitGlobals fails,
// because Calculate then returns before asking for the analysis; otherwise it holds the answer of
// GetAnalysisData, 0 or 1 in the tests below.
struct Outcome : test::RunOutcome {
  int32_t analysisAnswer = -1;
  std::array<int32_t, 14> points{};
};

// Masks 1, 2 and 4 become the indexes 0, 1 and 2. This holds for a single sign alone: a double
// such as 3 would also give 1, so grouped columns must not come here.
int SignIndexOf(uint8_t mask) { return mask >> 1; }

// StatSegni and the formula entries of StatFormule as the columns give them.
Bytes ExpectedSegni(const std::vector<Signs>& columns) {
  // 13 matches of 3 signs with a 32-bit counter each make the 156 bytes.
  Bytes b(156, 0);
  for (const Signs& c : columns)
    for (int m = 0; m < 13; ++m) {
      // Counters lie match by match, then sign by sign: a 2 (mask 4) on the third match is counter
      // 3 * 2 + 2 = 8, at byte 32.
      const size_t at = 4 * (3 * m + SignIndexOf(c[m]));
      test::PutLe32(b, at, test::Le32(b, at) + 1);
    }
  return b;
}

Bytes ExpectedFormule(uint32_t accepted, const std::vector<Signs>& columns) {
  uint32_t counts[14][14] = {};
  for (const Signs& c : columns) {
    int ones = 0, draws = 0;
    for (uint8_t m : c) {
      ones += m == 1;
      draws += m == 2;
    }
    // A pair of counts is enough to name a formula, since the number of 2s is what remains of 13.
    ++counts[ones][draws];
  }
  // Eight leading bytes and room for 105 entries of eight bytes: there are 14 * 15 / 2 = 105 pairs
  // with ones + draws up to 13, so the entries cannot run past the end.
  Bytes b(848, 0);
  test::PutLe32(b, 0, accepted);
  uint32_t e = 0;
  // Entries ascend by ones, then by draws. Formulas without columns are skipped and leave no gap,
  // so e advances separately from the loops and what follows the last entry stays zero.
  for (int ones = 0; ones < 14; ++ones)
    for (int draws = 0; ones + draws < 14; ++draws) {
      if (!counts[ones][draws]) continue;
      b[8 + 8 * e] = static_cast<uint8_t>(ones);
      b[9 + 8 * e] = static_cast<uint8_t>(draws);
      b[10 + 8 * e] = static_cast<uint8_t>(13 - ones - draws);
      // The count starts at the fifth byte of the entry; the byte after the three sign totals
      // stays zero.
      test::PutLe32(b, 12 + 8 * e, counts[ones][draws]);
      ++e;
    }
  test::PutLe32(b, 4, e);
  return b;
}

// A kind-102 rule's score: its sign on the chosen matches.
int Score102(const Rule& r, const Signs& c) {
  int score = 0;
  // The sign of the rule is an index, not a mask, so the column's mask is converted before the two
  // are compared.
  for (int m = 0; m < 13; ++m) score += r.chosen[m] && SignIndexOf(c[m]) == r.sign;
  return score;
}

// "StatInfo" and "Stat" of a kind-102 rule counted over columns: one
// {score, score, count, 0, 0} record per accepted score.
std::pair<Bytes, Bytes> ExpectedStat102(const Rule& r, const std::vector<Signs>& columns,
                                        uint32_t calcFlags) {
  uint32_t count[14] = {};
  for (const Signs& c : columns) ++count[Score102(r, c)];
  Bytes stat;
  uint32_t classes = 0;
  for (int s = 0; s < 14; ++s) {
    // A '.' marks a score the rule refuses, which gets no record. An accepted score gets its
    // record even when its count is zero, so the number of records depends on the codes and not on
    // the columns. The codes must be 14 characters long.
    if (r.codes[static_cast<size_t>(s)] == '.') continue;
    Bytes rec(16, 0);
    test::PutLe32(rec, 0, static_cast<uint32_t>(s));
    test::PutLe32(rec, 4, static_cast<uint32_t>(s));
    test::PutLe32(rec, 8, count[s]);
    stat.insert(stat.end(), rec.begin(), rec.end());
    ++classes;
  }
  Bytes info(8, 0);
  test::PutLe32(info, 0, classes);
  test::PutLe32(info, 4, calcFlags);
  return {info, stat};
}

// Each test writes a system document with Write, runs it with Calculate, then reads the items back
// through Path. Write must come first, since the calculation opens the document by its path.
class StatisticsTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir_.File("sys.tcs"); }
  Bytes Item(const std::string& item) const { return test::ReadDocItem(Path(), item); }

  Outcome Calculate(uint32_t flags, const uint8_t* params = nullptr, uint32_t stage = 0) {
    Outcome o;
    CCalcoloSistema calc(Path().c_str(), 0, "1.112", flags, params);
    o.init = calc.InitGlobals();
    o.errors = calc.ErrorBits();
    // Without globals there is nothing to run; the caller sees run unset and the error bits
    // gathered so far.
    if (!o.init) return o;
    calc.SetCalcParams(params);
    CColSetMem set(nullptr);
    set.CreateStore(1);
    set.BeginRun();
    // The flags are taken back from the object and not from the argument, because the calculation
    // can add its own: an analysis run also reports kFlagKeep.
    o.run = calc.Run(&set, stage, calc.calcFlags());
    calc.FillCalcInfo(o.info);
    // Read a second time, since the run can raise bits that were not there after InitGlobals.
    o.errors = calc.ErrorBits();
    Signs s;
    // The set gives no count here; a fetch that does not return a positive value ends the walk.
    for (int32_t i = 0; set.FetchSigns(i, s.data()) > 0; ++i) o.columns.push_back(s);
    o.analysisAnswer = calc.GetAnalysisData(o.points.data());
    if (set.GetName()) unlink(set.GetName());
    return o;
  }

  // A system of groups with one kind-102 rule, and its columns found by
  // testing every single column.
  std::vector<Signs> Write(const std::string& groups, const Rule& rule, bool picchetti = true) {
    {
      // The inner block ends the life of the document object before anything else opens the same
      // path.
      test::SystemDoc doc(Path());
      test::WritePronostico(doc, "1.112", groups);
      if (picchetti) doc.Folder("Picchetti");
      doc.Element(KindName(102), "1.102", test::RuleData(rule));
    }
    const Bytes slots = test::Slots(groups);
    Signs allowed{};
    // The three slots of a match are joined into one mask of allowed signs, so the order in which
    // a group spells them, 1X or X1, makes no difference.
    for (int m = 0; m < 13; ++m) allowed[m] = slots[3 * m] | slots[3 * m + 1] | slots[3 * m + 2];
    std::vector<Signs> accepted;
    for (const Signs& c : test::Singles(allowed))
      if (test::Accepted({rule}, c, nullptr)) accepted.push_back(c);
    return accepted;
  }

  // A rule counting the X signs on the first six matches. Scores above 6 cannot occur, so
  // "..****........" accepts two to five draws and its last eight codes cover scores 6 to 13.
  static Rule Draws(const std::string& codes) {
    Rule r;
    r.kind = 102;
    r.sign = 1;
    for (int m = 0; m < 13; ++m) r.chosen[m] = m < 6;
    r.codes = codes;
    return r;
  }

  std::string StatPath(const char* item) const {
    return std::string(KindName(102)) + "\\1.102\\" + item;
  }

  test::ScratchDir dir_;
};

TEST_F(StatisticsTest, OneColumnGivesOneSignPerMatchAndOneFormula) {
  Write("1 X 2 1 X 2 1 X 2 1 X 2 1", Draws("**************"));
  const Outcome o = Calculate(kFlagStatSystem);
  ASSERT_TRUE(o.run) << o.errors;
  Bytes segni(156, 0);
  // Match m carries sign m % 3, so its counter is number 3 * m + m % 3: for m = 4 that is 13, at
  // byte 52. The value 1 fits in the low byte of the counter.
  for (int m = 0; m < 13; ++m) segni[4 * (3 * m + m % 3)] = 1;
  EXPECT_EQ(Item("Picchetti\\StatSegni"), segni);
  Bytes formule(848, 0);
  formule[0] = 1;
  formule[4] = 1;
  // Five 1s (matches 1, 4, 7, 10, 13), four Xs and four 2s, then the unused byte and a count of 1.
  const uint8_t entry[8] = {5, 4, 4, 0, 1, 0, 0, 0};
  std::memcpy(formule.data() + 8, entry, 8);
  EXPECT_EQ(Item("Picchetti\\StatFormule"), formule);
}

TEST_F(StatisticsTest, ItemsCountTheDevelopedOrTheKeptColumns) {
  struct Case {
    const char* groups;
    const char* codes;
    uint32_t flags;
  };
  // The first group develops into 432 columns, of which 180 have two or more draws on the first
  // six matches. The reduction groups give 81: 48 have at most one draw, 40 have none or two.
  const Case cases[] = {
      {"1X2 X1 X2 1 2 21 1X2 1 X 1X 2 1 2X1", "..****........", kFlagStatSystem},
      {"1X2 X1 X2 1 2 21 1X2 1 X 1X 2 1 2X1", "..****........", kFlagStatSystem | kFlagKeep},
      {"1X2 1X2 1X2 1X2 1 1 1 1 1 1 1 1 1", "**............", kFlagStatSystem | kFlagReduce1},
      {"1X2 1X2 1X2 1X2 1 1 1 1 1 1 1 1 1", "*.*...........", kFlagStatSystem | kFlagReduce2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.groups) + " " + c.codes + " " + std::to_string(c.flags));
    const Rule rule = Draws(c.codes);
    const std::vector<Signs> accepted = Write(c.groups, rule);
    ASSERT_GT(accepted.size(), 3u);
    const Outcome o = Calculate(c.flags);
    ASSERT_TRUE(o.run) << o.errors;
    // The first info value is the number of developed columns, so the run and the column by column
    // test must agree before any statistic is compared.
    ASSERT_EQ(o.info[0], static_cast<int32_t>(accepted.size()));
    std::vector<Signs> counted = accepted;
    if (c.flags & (kFlagReduce1 | kFlagReduce2)) {
      // The kept columns stand first in the set after the reduction.
      ASSERT_LE(static_cast<size_t>(o.info[2]), o.columns.size());
      // The third info value is the number of columns kept. The set may hold more than that, so
      // the list is cut there before counting.
      counted.assign(o.columns.begin(), o.columns.begin() + o.info[2]);
    }
    EXPECT_EQ(Item("Picchetti\\StatSegni"), ExpectedSegni(counted));
    // Offset 0 is the development's count whatever was kept.
    EXPECT_EQ(Item("Picchetti\\StatFormule"), ExpectedFormule(o.info[0], counted));
    // The conditions count every developed column.
    const auto [info, stat] = ExpectedStat102(rule, accepted, kFlagStatSystem);
    EXPECT_EQ(Item(StatPath("StatInfo")), info);
    EXPECT_EQ(Item(StatPath("Stat")), stat);
  }
}

// The sign and formula items have nowhere to go, so the run answers false with kErrStatistics
// alone, yet the condition's own items must still be complete.
TEST_F(StatisticsTest, AMissingPicchettiFolderFailsOnlyItsItems) {
  const Rule rule = Draws("..****........");
  const std::vector<Signs> accepted = Write("1X2 X1 X2 1 2 21 1X2 1 X 1X 2 1 2X1", rule, false);
  const Outcome o = Calculate(kFlagStatSystem);
  EXPECT_FALSE(o.run);
  EXPECT_EQ(o.errors, kErrStatistics);
  EXPECT_EQ(o.info[6], static_cast<int32_t>(kErrStatistics));
  EXPECT_FALSE(test::DocHasItem(Path(), "Picchetti\\StatSegni"));
  EXPECT_FALSE(test::DocHasItem(Path(), "Picchetti\\StatFormule"));
  const auto [info, stat] = ExpectedStat102(rule, accepted, kFlagStatSystem);
  EXPECT_EQ(Item(StatPath("StatInfo")), info);
  EXPECT_EQ(Item(StatPath("Stat")), stat);
}

// A stage bit leaves its part of the run out: kStagePicchetti suppresses the two Picchetti items,
// kStageDevelop the counting of conditions. Without kFlagStatSystem none of the items appears.
TEST_F(StatisticsTest, StageBitsAndTheFlagsChooseWhatIsWritten) {
  struct Case {
    uint32_t flags;
    uint32_t stage;
    bool conditions;
    bool segni;
    bool formule;
  };
  const Case cases[] = {
      {kFlagKeep, 0, false, false, false},
      {kFlagStatSystem, kStagePicchetti, true, false, false},
      {kFlagStatSystem | kFlagKeep, kStageDevelop, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flags) + " " + std::to_string(c.stage));
    // The document has to start afresh for each case: the second case leaves a StatInfo that the
    // third must not find.
    Write("1X 1X 1 1 1 1 1 1 1 1 1 1 1", Draws("**************"));
    const Outcome o = Calculate(c.flags, nullptr, c.stage);
    ASSERT_TRUE(o.run) << o.errors;
    EXPECT_EQ(test::DocHasItem(Path(), StatPath("StatInfo")), c.conditions);
    EXPECT_EQ(test::DocHasItem(Path(), "Picchetti\\StatSegni"), c.segni);
    EXPECT_EQ(test::DocHasItem(Path(), "Picchetti\\StatFormule"), c.formule);
  }
}

TEST_F(StatisticsTest, AnalysisCountsThePointsOfEveryVisibleColumn) {
  const Rule rule = Draws("..****........");
  const std::vector<Signs> accepted = Write("1X2 X1 X2 1 2 21 1X2 1 X 1X 2 1 2X1", rule);
  uint8_t params[50] = {};
  params[8] = 1;
  // The column to compare with is taken from the accepted ones, so at least one column must score
  // 13. Its 13 masks go into the parameters from byte 12.
  const Signs test = accepted[accepted.size() / 2];
  std::memcpy(params + 12, test.data(), 13);
  std::array<int32_t, 14> want{};
  for (const Signs& c : accepted) {
    int wrong = 0;
    for (int m = 0; m < 13; ++m) wrong += c[m] != test[m];
    // Points are the matches guessed right: a column differing on two matches counts in class 11.
    ++want[13 - wrong];
  }
  ASSERT_GE(want[13], 1);

  Outcome o = Calculate(kFlagAnalysis, params);
  ASSERT_TRUE(o.run) << o.errors;
  // Just kFlagAnalysis was passed; the keep flag was added by the calculation and shows in the
  // flags it reports.
  EXPECT_TRUE(o.info[5] & static_cast<int32_t>(kFlagKeep));
  EXPECT_EQ(o.analysisAnswer, 1);
  EXPECT_EQ(o.points, want);

  // Without the flag the host gets nothing.
  o = Calculate(kFlagKeep, params);
  ASSERT_TRUE(o.run);
  EXPECT_EQ(o.analysisAnswer, 0);
}

TEST_F(StatisticsTest, AStoppedRunHasNoAnalysisAndWritesNothing) {
  Write("1X2 X1 X2 1 2 21 1X2 1 X 1X 2 1 2X1", Draws("**************"));
  CCalcoloSistema calc(Path().c_str(), 0, "1.112", kFlagAnalysis | kFlagStatSystem, nullptr);
  ASSERT_TRUE(calc.InitGlobals());
  CColSetMem set(nullptr);
  set.CreateStore(1);
  set.BeginRun();
  // Stopped before it starts, the run still answers true. A caller therefore cannot tell a stopped
  // run by that answer, but the missing analysis and items show it.
  calc.Stop();
  EXPECT_TRUE(calc.Run(&set, 0, calc.calcFlags()));
  int32_t points[14];
  EXPECT_EQ(calc.GetAnalysisData(points), 0);
  EXPECT_FALSE(test::DocHasItem(Path(), StatPath("StatInfo")));
  EXPECT_FALSE(test::DocHasItem(Path(), "Picchetti\\StatFormule"));
  if (set.GetName()) unlink(set.GetName());
}

// A calculation over one fixed group, to hand the analysis a grouped set.
class OneGroup : public CCalcolo {
 public:
  OneGroup(const char* path, uint32_t flags, const uint8_t* params)
      : CCalcolo(path, 0, flags, params) {}
  void SetGroup(const char* text) {
    uint8_t signs[13];
    UnpackSigns(test::Col(text), signs);
    std::memcpy(group_, signs, 13);
  }

 protected:
  // Hands out the one group, then null to end the development. given_ is never reset, so an object
  // serves a single development. The pointer refers to a member and lasts as long as the object.
  const uint8_t* NextGroup() override {
    if (given_) return nullptr;
    given_ = true;
    return group_;
  }

 private:
  uint8_t group_[13] = {};
  bool given_ = false;
};

TEST_F(StatisticsTest, AGroupedColumnIsCountedByItsSingleColumns) {
  { test::SystemDoc doc(Path()); }
  uint8_t params[50] = {};
  params[8] = 1;
  // The tested column is 1 on all thirteen matches.
  std::memset(params + 12, 1, 13);
  struct Case {
    uint32_t flags;
    const char* stored;  // what the set holds before the analysis
    std::array<int32_t, 14> points;
  };
  // The single columns 1... and X... either stand alone or, with the
  // grouping flag, may stand as the one column 1X...; the points are the
  // same.
  const Case cases[] = {
      {kFlagAnalysis, "1X 1 1 1 1 1 1 1 1 1 1 1 1", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
      {kFlagAnalysis | kFlagGroup,
       "1X 1 1 1 1 1 1 1 1 1 1 1 1",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
      {kFlagAnalysis | kFlagGroup,
       "1X2 X2 1 1 1 1 1 1 1 1 1 1 1",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " " + std::to_string(c.flags));
    OneGroup calc(Path().c_str(), c.flags, params);
    calc.SetGroup(c.stored);
    ASSERT_TRUE(calc.InitGlobals());
    calc.SetCalcParams(params);
    CColSetMem set(nullptr);
    set.CreateStore(1);
    set.BeginRun();
    ASSERT_TRUE(calc.Run(&set, 0, calc.calcFlags()));
    std::array<int32_t, 14> points{};
    EXPECT_EQ(calc.GetAnalysisData(points.data()), 1);
    EXPECT_EQ(points, c.points);
    // The same set, grouped by hand, counted again.
    if (c.flags & kFlagGroup) {
      // The set now holds one grouped column, and the three stage bits keep the second run from
      // developing, reducing or grouping, so the analysis has to expand that column itself. For
      // "1X2 X2 1..." the second match is always wrong: of six singles, two score 12 and four
      // score 11.
      ASSERT_TRUE(set.ClearSet());
      ASSERT_TRUE(set.AddCol(test::Col(c.stored)));
      set.SetCount(1);
      // A new object is needed, since the first has already given out its group.
      OneGroup again(Path().c_str(), c.flags, params);
      ASSERT_TRUE(again.InitGlobals());
      again.SetCalcParams(params);
      ASSERT_TRUE(again.Run(&set, kStageDevelop | kStageReduce | kStageGroup, again.calcFlags()));
      EXPECT_EQ(again.GetAnalysisData(points.data()), 1);
      EXPECT_EQ(points, c.points);
    }
    if (set.GetName()) unlink(set.GetName());
  }
}

}  // namespace
}  // namespace ternacore
