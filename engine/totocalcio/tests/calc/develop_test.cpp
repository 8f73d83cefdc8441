// The system calculation run directly: development order, exact counters,
// pruning against a direct filter of every column, sections and failures.
#include <gtest/gtest.h>
#include <unistd.h>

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
using Outcome = test::RunOutcome;

// These tests write small system documents, run the calculation on them and compare the counters,
// error bits and stored columns with values worked out by hand or by a direct filter. Each test
// first writes its document at Path() in a scope of its own, then calls Calculate, which opens
// that same path and gathers the results into one outcome. Failing set-ups are run through the
// same helper, where the outcome carries only the error bits.
class DevelopTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir_.File("sys.tcs"); }

  Outcome Calculate(uint32_t flags = kFlagKeep, const std::string& name = "1.112") {
    Outcome o;
    CCalcoloSistema calc(Path().c_str(), 0, name.c_str(), flags, nullptr);
    o.init = calc.InitGlobals();
    o.errors = calc.ErrorBits();
    // A failed set-up returns here, before a set exists, so the counters stay zero and the column
    // list empty.
    if (!o.init) return o;
    CColSetMem set(nullptr);
    set.CreateStore(1);
    set.BeginRun();
    o.run = calc.Run(&set, 0, calc.calcFlags());
    calc.FillCalcInfo(o.info);
    // The error bits are read again because Run may have added to those InitGlobals left.
    o.errors = calc.ErrorBits();
    Signs s;
    // The walk ends at the first index FetchSigns does not answer with a positive value, so a run
    // that stored nothing gives an empty list.
    for (int32_t i = 0; set.FetchSigns(i, s.data()) > 0; ++i) o.columns.push_back(s);
    if (set.GetName()) unlink(set.GetName());
    return o;
  }

  test::ScratchDir dir_;
};

TEST_F(DevelopTest, WalksMatchOneOutermostWithSignsInOrder) {
  {
    test::SystemDoc doc(Path());
    test::WritePronostico(doc, "1.112", "1X 1X2 1 1 1 1 1 1 1 1 1 1 1");
  }
  const Outcome o = Calculate();
  ASSERT_TRUE(o.init);
  ASSERT_TRUE(o.run);
  // Two signs for match 1 times three for match 2 give 6; with no conditions and no reducer, these
  // counters all agree.
  EXPECT_EQ(o.info[0], 6);
  EXPECT_EQ(o.info[1], 6);
  EXPECT_EQ(o.info[3], 6);
  EXPECT_EQ(o.info[4], 6);
  std::vector<std::string> got;
  // Matches 3 to 13 have a single sign, so the first two characters tell the columns apart.
  for (const Signs& c : o.columns) got.push_back(test::Text(c).substr(0, 2));
  EXPECT_EQ(got, (std::vector<std::string>{"11", "1X", "12", "X1", "XX", "X2"}));
}

TEST_F(DevelopTest, APronosticoItemCutShortReadsAsFarAsItGoes) {
  // Cut after the first slot of match 13: its empty slots are not stored.
  {
    test::SystemDoc doc(Path());
    test::WritePronostico(doc, "1.112", "1X 1X2 1 1 1 1 1 1 1 1 1 1 1", Bytes(13, 0));
    const Bytes whole = doc.Read("Pronostici\\1.112\\Pronostico");
    // Twelve full matches take 12 * 3 = 36 bytes, and byte 37 is the one sign of match 13. The
    // count below must still be 2 * 3 = 6, as with the whole item.
    doc.Item("Pronostici\\1.112\\Pronostico", Bytes(whole.begin(), whole.begin() + 37));
  }
  const Outcome o = Calculate();
  ASSERT_TRUE(o.init) << o.errors;
  ASSERT_TRUE(o.run);
  EXPECT_EQ(o.info[0], 6);
}

// Slot order is not sign order, and a prognosis without "Sezioni" is all
// free.
TEST_F(DevelopTest, PrunedDevelopmentEqualsTheDirectFilter) {
  const std::string groups = "1X2 X1 X2 1 2 21 1X2 1 X 1X 2 1 2X1";
  std::vector<Rule> rules(3);
  rules[0].kind = 101;
  rules[0].codes = "..*****.......";
  // A zero mask leaves its match out of the condition: matches 5, 8 and 11 are not asked, so ten
  // matches can score, and scores 2 to 6 pass.
  const uint8_t sets[13] = {1, 2, 4, 1, 0, 3, 2, 0, 2, 1, 0, 4, 1};
  std::memcpy(rules[0].sets, sets, 13);
  rules[1].kind = 102;
  rules[1].sign = 0;
  rules[1].codes = ".*****........";
  // Matches 4, 8 and 12 are left out, so each rule asks a different group of matches.
  for (int m = 0; m < 13; ++m) rules[1].chosen[m] = m % 4 != 3;
  rules[2].kind = 118;
  rules[2].sign = 2;
  rules[2].codes = "*****.........";
  for (int m = 0; m < 13; ++m) rules[2].chosen[m] = true;
  {
    test::SystemDoc doc(Path());
    test::WritePronostico(doc, "1.112", groups);
    // The statistics run writes its items there.
    doc.Folder("Picchetti");
    doc.Element(KindName(101), "1.101", test::RuleData(rules[0]));
    doc.Element(KindName(102), "1.102", test::RuleData(rules[1]));
    doc.Element(KindName(118), "1.118", test::RuleData(rules[2]));
  }
  const Bytes slots = test::Slots(groups);
  Signs allowed{};
  // Joining the three slots into one mask drops their order: "X1" and "1X" become the same mask.
  // Singles then walks the signs as 1, X, 2, and the comparison of the column lists below demands
  // that order from the calculation too.
  for (int m = 0; m < 13; ++m) allowed[m] = slots[3 * m] | slots[3 * m + 1] | slots[3 * m + 2];
  std::vector<Signs> expected;
  const std::vector<Signs> all = test::Singles(allowed);
  for (const Signs& c : all)
    if (test::Accepted(rules, c, nullptr)) expected.push_back(c);
  // These bounds keep the test meaningful: some columns must pass, and more than half of the 432
  // must be refused, so that there is something to prune.
  ASSERT_GT(expected.size(), 10u);
  ASSERT_LT(expected.size(), all.size() / 2);

  // The counters must not depend on the flags: info[1] and info[4] cover all 432 columns even
  // though conditions refuse many. Only the stored columns depend on kFlagKeep.
  for (uint32_t flags : {kFlagKeep, kFlagKeep | kFlagStatSystem, 0u}) {
    SCOPED_TRACE(flags);
    const Outcome o = Calculate(flags);
    ASSERT_TRUE(o.init) << o.errors;
    ASSERT_TRUE(o.run);
    EXPECT_EQ(o.info[0], static_cast<int32_t>(expected.size()));
    EXPECT_EQ(o.info[1], static_cast<int32_t>(all.size()));
    EXPECT_EQ(o.info[4], static_cast<int32_t>(all.size()));
    if (flags & kFlagKeep)
      EXPECT_EQ(o.columns, expected);
    else
      EXPECT_TRUE(o.columns.empty());
  }
}

TEST_F(DevelopTest, AReducedSectionGivesItsColumnsThroughTheSlots) {
  // Matches 2 and 3 form section 1, played by a reducer of two doubles
  // whose columns take the first slots together and the second slots
  // together; match 4 is integral.
  {
    test::SystemDoc doc(Path());
    test::WritePronostico(doc, "1.112", "1X X2 21 1X2 1 1 1 1 1 1 1 1 1",
                          Bytes{0, 1, 1, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The masks choose slots, not signs. {1, 1} takes the first slots, X for match 2 and 2 for
    // match 3; {2, 2} takes the second ones, 2 and 1. Hence "X2" and "21" in the middle of the
    // expected columns.
    test::WriteReducer(doc, "1.112", 1, {1, 2}, {}, {{1, 1}, {2, 2}});
  }
  const Outcome o = Calculate();
  ASSERT_TRUE(o.init) << o.errors;
  ASSERT_TRUE(o.run);
  // Two signs of match 1, two reducer columns and three signs of match 4. Played in full, matches
  // 2 and 3 would give four combinations instead of two.
  EXPECT_EQ(o.info[4], 2 * 2 * 3);
  EXPECT_EQ(o.info[1], 12);
  EXPECT_EQ(o.info[0], 12);
  std::vector<std::string> got;
  for (const Signs& c : o.columns) got.push_back(test::Text(c).substr(0, 4));
  EXPECT_EQ(got, (std::vector<std::string>{"1X21", "1X2X", "1X22", "1211", "121X", "1212", "XX21",
                                           "XX2X", "XX22", "X211", "X21X", "X212"}));
}

TEST_F(DevelopTest, TheReducerCountAtOffsetEightWeighsWhenLarger) {
  {
    test::SystemDoc doc(Path());
    test::WritePronostico(doc, "1.112", "1X X2 21 1 1 1 1 1 1 1 1 1 1",
                          Bytes{0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The last argument states a count of 4, though the reducer holds only two columns.
    test::WriteReducer(doc, "1.112", 1, {1, 2}, {}, {{1, 1}, {2, 2}}, 4);
  }
  const Outcome o = Calculate();
  ASSERT_TRUE(o.init) << o.errors;
  // The counters use the stated count, 2 * 4 = 8, while the stored columns come from the real
  // ones, 2 * 2 = 4.
  EXPECT_EQ(o.info[4], 8);
  EXPECT_EQ(o.info[0], 8);
  EXPECT_EQ(o.columns.size(), 4u);
}

TEST_F(DevelopTest, AnIntegralMatchWithoutSignsLeavesNoColumn) {
  {
    test::SystemDoc doc(Path());
    test::WritePronostico(doc, "1.112", "1X - 1 1 1 1 1 1 1 1 1 1 1",
                          Bytes{0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  }
  const Outcome o = Calculate();
  ASSERT_TRUE(o.init) << o.errors;
  // An integral match multiplies by its number of signs, here 2 * 0 = 0. That is an empty result
  // and not an error, so the set-up still succeeds.
  EXPECT_EQ(o.info[4], 0);
  EXPECT_EQ(o.info[1], 0);
  EXPECT_TRUE(o.columns.empty());
}

TEST_F(DevelopTest, SectionMatchesAreHiddenFromTheConditions) {
  // A condition on match 2 alone: with match 2 in a section it scores 0.
  Rule r;
  r.kind = 102;
  r.sign = 1;
  r.chosen[1] = true;
  r.codes = "*.............";
  {
    test::SystemDoc doc(Path());
    test::WritePronostico(doc, "1.112", "1X X2 21 1 1 1 1 1 1 1 1 1 1",
                          Bytes{0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    test::WriteReducer(doc, "1.112", 1, {1, 2}, {}, {{1, 1}, {2, 2}});
    doc.Element(KindName(102), "1.102", test::RuleData(r));
  }
  const Outcome o = Calculate();
  ASSERT_TRUE(o.init) << o.errors;
  // Only score 0 is accepted. Were match 2 asked, the reducer column that gives it an X would
  // score 1 and be refused, leaving 2 columns instead of 4.
  EXPECT_EQ(o.info[0], 4);
}

// The text in what selects the damage done to the document, so it must match a string compared in
// the test body. "no reducer" has no branch of its own: its prognosis names section 1 and nothing
// is written for it.
struct FailureCase {
  const char* what;
  uint32_t bit;
};

class DevelopFailureTest : public DevelopTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DevelopFailureTest, SetsTheErrorBit) {
  const std::string what = GetParam().what;
  {
    test::SystemDoc doc(Path());
    const Bytes section{0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (what != "no prognosis")
      test::WritePronostico(doc, "1.112", "1X X2 21 1 1 1 1 1 1 1 1 1 1",
                            what == "plain" || what == "bad condition" ? Bytes{} : section);
    // The section here has no reducer either, yet only the prognosis bit is expected.
    if (what == "bad slot") doc.Item("Pronostici\\1.112\\Pronostico", Bytes(39, 3));
    if (what == "bad condition") doc.Element(KindName(102), "1.102", Bytes{1, 0, 3, 0});  // sign 3
    if (what == "foreign reducer")
      test::WriteReducer(doc, "1.112", 1, {1, 2}, {}, {{1, 1}}, 0, 0x8010F9AAu);
    if (what == "adat past match 13") test::WriteReducer(doc, "1.112", 1, {1, 40}, {}, {{1, 1}});
    if (what == "reducer wider than its section") {
      test::WriteReducer(doc, "1.112", 1, {1, 2}, {}, {{1, 1}});
      // Adat1 is replaced after WriteReducer has made it; the reducer item itself stays as
      // written.
      doc.Item("Pronostici\\1.112\\Adat1", Bytes{1,    0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                 0xFF, 0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }
    // Mask 4 asks for the third slot, which is empty in match 2, written as "X2".
    if (what == "empty slot in the reducer")
      test::WriteReducer(doc, "1.112", 1, {1, 2}, {}, {{4, 1}});
  }
  const Outcome o = Calculate();
  EXPECT_FALSE(o.init);
  // The comparison is exact, so a second error bit set alongside the expected one fails the case.
  EXPECT_EQ(o.errors, GetParam().bit);
}

INSTANTIATE_TEST_SUITE_P(Cases, DevelopFailureTest,
                         ::testing::Values(FailureCase{"no prognosis", kErrPrognosis},
                                           FailureCase{"bad slot", kErrPrognosis},
                                           FailureCase{"bad condition", kErrCondition},
                                           FailureCase{"no reducer", kErrSection},
                                           FailureCase{"foreign reducer", kErrSection},
                                           FailureCase{"adat past match 13", kErrSection},
                                           FailureCase{"reducer wider than its section",
                                                       kErrSection},
                                           FailureCase{"empty slot in the reducer", kErrSection}));

TEST_F(DevelopTest, AMissingDocumentIsASystemError) {
  // No document has been written, so the path in the fresh scratch directory names no file.
  const Outcome o = Calculate();
  EXPECT_FALSE(o.init);
  EXPECT_EQ(o.errors, kErrSystemFile);
}

}  // namespace
}  // namespace ternacore
