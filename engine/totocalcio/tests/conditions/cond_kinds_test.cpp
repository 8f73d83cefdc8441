// Each kind against columns whose verdicts and scores were worked out by
// hand from the kind's rule; the reasoning stands beside each row.
#include "conditions/composita.h"
#include "cond_fixture.h"
#include "conditions/cond_gruppi.h"
#include "conditions/kinds.h"
#include "conditions/cond_segni.h"
#include "kind_test.h"

#include <gtest/gtest.h>

#include <memory>

namespace ternacore {
namespace {

using test::Codes;
using test::Develop;
using test::Join;
using test::Loaded;
using test::PCons;
using test::SystemDoc;

using test::KindTest;
using test::Row;

// ------------------------------------------------------------------ kind 101

TEST_F(KindTest, ConditionedColumnPlain) {
  // Matches 1, 2, 3 hold "1", "X2" and nothing; scores 0..2 accepted; a
  // "PCons" count of 0 makes the variant without runs.
  doc_.Element("Colonne Condizionate", "1.101",
               test::Data101(1, 0, "***...........", "1 X2 - - - - - - - - - - -"));
  Check({
      {"12X1111111111", 0, true, 2, "1 hits, 2 hits, match 3 is not asked"},
      {"21X1111111111", 0, true, 0, "no hit"},
      {"1X21111111111", 0, true, 2, "X hits at match 2"},
      {"2221111111111", 0, true, 1, "only match 2 hits"},
  });
}

TEST_F(KindTest, ConditionedColumnWithRuns) {
  // Matches 1..6 hold 1, 1, X, X, 2, 12; scores 3..5 accepted, score 4 only
  // with a longest run of 1 or 2 hits. MaxRun = max(3, 2, 5) = 5; MinRun 0
  // (scores 3 and 5 take any run).
  doc_.Element("Colonne Condizionate", "1.101",
               test::Data101(1, 1, "...***........", "1 1 X X 2 12 - - - - - - -"));
  doc_.Item("Colonne Condizionate\\1.101\\PCons", PCons(4, "**"));
  Check({
      {"11XX211111111", 6, false, 6, "six hits: over the highest score 5 at level 6"},
      {"11XX2X1111111", 0, true, 5, "five hits in a row, run 5 = MaxRun"},
      {"112X121111111", 0, true, 4, "hits 1 2 . 4 . 6: score 4, longest run 2"},
      {"11X2X11111111", 0, false, 4, "hits 1 2 3 . . 6: score 4, longest run 3"},
      {"11XX1X1111111", 0, false, 4, "hits 1-4: score 4, longest run 4"},
      {"1X1X111111111", 0, true, 3, "hits 1 . . 4 . 6: score 3, plain"},
      {"2222X21111111", 4, false, 1, "at level 4 no hit yet: 0 + 2 left < 3"},
      {"1XX1X21111111", 0, true, 3, "hits 1 . 3 . . 6"},
  });
}

TEST_F(KindTest, ConditionedColumnRunBoundPrunesEarly) {
  // Only score 4, with runs of 1 or 2: MaxRun 2, MinRun 1.
  doc_.Element("Colonne Condizionate", "1.101",
               test::Data101(1, 1, "....*.........", "1 1 1 1 1 1 - - - - - - -"));
  doc_.Item("Colonne Condizionate\\1.101\\PCons", PCons(4, "**"));
  Check({
      {"111XXX1111111", 3, false, 3, "third hit in a row: run 3 > MaxRun 2"},
      {"11X11X1111111", 0, true, 4, "runs of 2 and 2"},
      {"1X1X1X1111111", 6, false, 3, "hits 1 . 3 . 5 .: at level 6, 3 + 0 left < 4"},
  });
}

TEST_F(KindTest, ConditionedColumnCountsItsRecoveries) {
  // Matches 1..8; score 4 accepted with recovery B, its runs: 1 -> A,
  // 2 -> plain.
  doc_.Element("Colonne Condizionate", "1.101",
               test::Data101(1, 1, "....B.........", "1 1 1 1 1 1 1 1 - - - - -"));
  doc_.Item("Colonne Condizionate\\1.101\\PCons", PCons(4, "A*"));
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  const CondContext& ctx = l.list.Context();
  // Hits 1 2 . 4 5 . . .: score 4, longest run 2: B for the score, plain
  // for the run.
  EXPECT_TRUE(Develop(l.list, "11X11XXX11111").accepted);
  EXPECT_EQ(ctx.RecoveryUse(1), 1u);
  EXPECT_EQ(ctx.RecoveryUse(kCodePlain), 1u);
  EXPECT_EQ(ctx.RecoveryUse(0), 0u);
  // Hits 1 . 3 . 5 . 7 .: longest run 1 gives A; the counters start again
  // with each complete column.
  EXPECT_TRUE(Develop(l.list, "1X1X1X1X11111").accepted);
  EXPECT_EQ(ctx.RecoveryUse(1), 1u);
  EXPECT_EQ(ctx.RecoveryUse(0), 1u);
  EXPECT_EQ(ctx.RecoveryUse(kCodePlain), 0u);
}

TEST_F(KindTest, ConditionedColumnVariants) {
  // The same condition with "PCons" counts 0 and -1 (no second level) and 1.
  const char* column = "1 1 1 1 - - - - - - - - -";
  doc_.Element("Colonne Condizionate", "1.101", test::Data101(1, 0, "...**.........", column));
  doc_.Element("Colonne Condizionate", "2.101", test::Data101(1, -1, "...**.........", column));
  doc_.Element("Colonne Condizionate", "3.101", test::Data101(1, 1, "...**.........", column));
  doc_.Item("Colonne Condizionate\\3.101\\PCons", PCons(4, "*"));
  Loaded l(doc_, kListStatistical, nullptr, kFlagAnalysisKind);
  ASSERT_TRUE(l.ok);
  ASSERT_EQ(l.list.Count(), 3);
  auto variant = [&](int i) {
    return static_cast<CCondGruppiCondizionati*>(l.list.At(i))->GetVariant();
  };
  EXPECT_EQ(variant(0), CCondGruppiCondizionati::kPlain);
  EXPECT_EQ(variant(1), CCondGruppiCondizionati::kPlain);
  EXPECT_EQ(variant(2), CCondGruppiCondizionati::kWithRuns);
  // Four hits in a row: the plain variants accept score 4, the first
  // variant's run code refuses a run of 4.
  Develop(l.list, "1111XXXXXXXXX");
  EXPECT_EQ(l.list.At(0)->Passed(), 1u);
  EXPECT_EQ(l.list.At(1)->Passed(), 1u);
  EXPECT_EQ(l.list.At(2)->Passed(), 0u);
}

TEST_F(KindTest, ConditionedColumnIgnoresSignValuesOutsideTheTable) {
  test::Bytes data = test::Data101(1, 0, ".*............", "1 - - - - - - - - - - - -");
  data[18 + 1] = 6;  // match 1, second sign value: not 1, 2 or 4
  data[18 + 2] = 7;
  data[18 + 3] = 8;  // match 2: a first byte that is no sign asks the match, hits nothing
  doc_.Element("Colonne Condizionate", "1.101", data);
  Check({
      {"1111111111111", 0, true, 1, "match 1 hits; match 2 is asked but has no sign"},
      {"X211111111111", 2, false, 0, "6 and 7 mark no sign: no hit, 0 + 0 left < 1 at level 2"},
      {"2X11111111111", 2, false, 0, "no hit"},
  });
}

// ------------------------------------------------------------------ kind 123

TEST_F(KindTest, MultipleConditionedColumns) {
  // Two file columns; scores 6 and 8 accepted.
  const std::string file = dir_.File("gruppi.tcf");
  test::WriteColumnFile(file, {"1 1 1 1 1 1 1 1 1 1 1 1 1", "X X X X X X X X X X X X X"});
  doc_.Element("Col. Cond. Multiple", "1.123", test::Data123(1, 0, "......*.*.....", file));
  Check({
      {"111111XXXXXXX", 0, false, 0, "scores 6 and 7: the second column refuses 7"},
      {"11111111XXXXX", 8, false, 0, "second column: 0 + 5 left < 6 at level 8"},
      {"11111111XXXXX", 8, false, 0, "the same column again: nothing carried over"},
  });
}

TEST_F(KindTest, MultipleConditionedColumnsTable) {
  // Two file columns; scores 6..7 accepted. Every file column must pass.
  const std::string file = dir_.File("gruppi.tcf");
  test::WriteColumnFile(file, {"1 1 1 1 1 1 1 1 1 1 1 1 1", "X X X X X X X X X X X X X"});
  doc_.Element("Col. Cond. Multiple", "1.123", test::Data123(1, 0, "......**......", file));
  Check({
      {"1111111XXXXXX", 0, true, 1, "7 and 6 hits"},
      {"111111XXXXXXX", 0, true, 1, "6 and 7 hits"},
      {"11111111XXXXX", 8, false, 0, "the first column's eighth hit at level 8"},
      {"11111XXXXXXX1", 0, true, 1, "6 (1-5 and 13) and 7 (6-12)"},
      {"1111XXXXXXXXX", 12, false, 0,
       "level 12: first column 4 + 1 left < 6, and the second column's eighth hit"},
      {"2222222222222", 8, false, 0, "level 8: 0 + 5 left < 6"},
  });
}

TEST_F(KindTest, MultipleConditionedColumnsEmptyFileAcceptsEverything) {
  const std::string file = dir_.File("vuoto.tcf");
  test::WriteColumnFile(file, std::vector<TotocalcioColRec>{});
  doc_.Element("Col. Cond. Multiple", "1.123", test::Data123(1, 0, "..............", file));
  Check({{"1X21X21X21X21", 0, true, 1, "no file column to fail"}});
}

// ------------------------------------------------------------------ kind 102

TEST_F(KindTest, SegniCountsTheSign) {
  // Sign X over every match, scores 3..5; no "PCons": MaxRun 5, MinRun 0.
  doc_.Element("Segni", "1.102", test::Data102(1, 1, 0, "...***........", "xxxxxxxxxxxxx"));
  Check({
      {"X1X1X1X111111", 0, true, 4, "four X"},
      {"X1X1X1X1X1X11", 11, false, 6, "the sixth X at level 11"},
      {"XXXXXX1111111", 6, false, 6, "the sixth X at level 6 (run 5 was still allowed)"},
      {"X111111111111", 12, false, 1, "one X: 1 + 1 left < 3 at level 12"},
      {"X1X1111111111", 13, false, 2, "two X: 2 + 0 left < 3 at level 13"},
      {"1111111111XXX", 0, true, 3, "three X at the end"},
  });
}

TEST_F(KindTest, SegniJudgesTheLongestRun) {
  // Sign X, scores 3..5; score 4 only with longest runs 1 or 2.
  doc_.Element("Segni", "1.102", test::Data102(1, 1, 1, "...***........", "xxxxxxxxxxxxx"));
  doc_.Item("Segni\\1.102\\PCons", PCons(4, "**"));
  Check({
      {"XXXX111111111", 0, false, 4, "four in a row: run 4 refused for score 4"},
      {"XX1XX11111111", 0, true, 4, "runs of 2"},
      {"XXX1X11111111", 0, false, 4, "runs of 3 and 1"},
      {"XXX1XX1111111", 0, true, 5, "score 5 takes any run"},
  });
}

TEST_F(KindTest, SegniOverChosenMatchesAndTheMask) {
  // Sign 2 over matches 1, 3, 5, 7; scores 2..4. Runs count chosen matches
  // in a row, so 2 at matches 1 and 3 are a run of 2.
  doc_.Element("Segni", "1.102", test::Data102(1, 2, 1, "..***.........", "x.x.x.x......"));
  doc_.Item("Segni\\1.102\\PCons", PCons(2, "*"));  // score 2 only as two single runs
  uint8_t mask[16] = {};
  Check({
      {"2X2X1X1222222", 0, false, 2, "2 at chosen 1 and 3: one run of 2"},
      {"2X1X2X1222222", 0, true, 2, "2 at chosen 1 and 5: runs of 1"},
      {"1212121222222", 5, false, 0, "no 2 on a chosen match: 0 + 1 left < 2 at level 5"},
  });
  mask[2] = 1;  // match 3 left out: 2 at matches 1 and 3 is score 1
  Check({{"2X2X1X1222222", 7, false, 1, "match 3 not asked: 1 + 0 left < 2 at level 7"}}, mask);
}

TEST_F(KindTest, SegniReadsTheLowByteOfTheSign) {
  doc_.Element("Segni", "1.102", test::Data102(1, 0x0100, 0, ".*............", "x............"));
  Check({{"1XXXXXXXXXXXX", 0, true, 1, "sign 0x0100 is sign 0, 1"}});
}

// ------------------------------------------------------------------ kind 118

TEST_F(KindTest, DistanzaSegni) {
  // Sign 1 over every match, score 3 only.
  doc_.Element("Distanza Segni", "1.118", test::Data118(1, 0, "...*..........", "xxxxxxxxxxxxx"));
  uint8_t mask[16] = {};
  Check({
      {"X1XX1X1XXXXXX", 0, true, 3, "1 at 2, 5, 7: distances 3 and 2"},
      {"XXX1XXXXXXXXX", 0, false, 0, "one 1: no distance, score 0"},
      {"1XXXX1XXXXXXX", 6, false, 5, "1 at 1 and 6: distance 5 > 3 at level 6"},
      {"XXXXXXXXXXXXX", 10, false, 0, "no 1: 13 - 1 - 10 = 2 < 3 at level 10"},
      {"1XX1XXXXXXXX1", 13, false, 9, "distances 3 and 9: over 3 at level 13"},
  });
  mask[3] = 1;  // match 4 left out: 2 -> 5 is a distance of 2 chosen matches
  Check({{"X1XX1X1XXXXXX", 0, false, 2, "distances 2 and 2"}}, mask);
}

TEST_F(KindTest, DistanzaSegniCountsChosenMatches) {
  doc_.Element("Distanza Segni", "1.118", test::Data118(1, 0, "...*..........", "x.x.x.x......"));
  Check({
      {"1XXXXX1XXXXXX", 0, true, 3, "1 at chosen 1 and 7: three chosen steps"},
      {"11XX1XXXXXXXX", 5, false, 2,
       "match 2 not chosen; 1 and 5 are two steps apart and one chosen match is left"},
  });
}

// ------------------------------------------------------------ factory, items

TEST_F(KindTest, FactoryCreatesOnlyBuiltKinds) {
  CondContext ctx;
  // The kinds with variants create nothing without their "Data".
  for (const char* name : {"1.120", "1.121", "1.122", "1.124", "1.100", "1", "1.103", "1.104",
                           "1.114", "1.116", "0123456789012345678901234567.102"})
    EXPECT_EQ(CreateCondition(ctx, name, doc_.handle(), nullptr), nullptr) << name;
  for (const char* name : {"1.102", "1.105", "1.106", "1.107", "1.108", "1.109", "1.110", "1.111",
                           "1.112", "1.113", "1.115", "1.117", "1.118", "1.119", "1.123"})
    EXPECT_NE(CreateCondition(ctx, name, doc_.handle(), nullptr), nullptr) << name;
  // A kind with variants reads its variant number from "Data".
  EXPECT_EQ(CreateCondition(ctx, "1.101", doc_.handle(), nullptr), nullptr);
  doc_.Element("Colonne Condizionate", "1.101", test::Data101(1, -1, "*", "1 - - - - - - - - - - - -"));
  auto c = CreateCondition(ctx, "1.101", doc_.handle(), nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(static_cast<CCondGruppiCondizionati*>(c.get())->GetVariant(),
            CCondGruppiCondizionati::kPlain);
  EXPECT_EQ(ctx.LinkOrdinals(), 1);
  EXPECT_EQ(ctx.TraOrdinals(), 1);
}

TEST_F(KindTest, IdentityAndPath) {
  doc_.Element("Segni", "0012.102", test::Data102(1, 0, 0, "*", "x............"), "Segni uno", 7);
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  CCondizione* c = l.list.At(0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetNumber(), 12);
  EXPECT_EQ(c->GetKindCode(), 102);
  EXPECT_STREQ(c->GetElementName(), "0012.102");
  EXPECT_STREQ(c->GetPath(), "Segni\\0012.102");
  EXPECT_STREQ(c->GetCaption(), "Segni uno");
  EXPECT_EQ(c->GetKindRow(), 7);
}

// An item shorter than its record gives what it holds; the rest of the
// record, or the entries it counts, read as 0 and the condition loads.
TEST_F(KindTest, ShortItemsReadAsFarAsTheyGo) {
  {
    // "Data" ends after the choice of match 6: matches 7..13 are not chosen.
    test::Bytes data = test::Data102(1, 0, 0, "*", "xxxxxxxxxxxxx");
    data.resize(26);
    test::ScratchDir dir;
    SystemDoc doc(dir.File("s.tsd"));
    doc.Element("Segni", "1.102", data, "Segni corti", 5);
    doc.Item("Segni\\1.102\\Info", test::Bytes{5, 0, 0, 0, 'S', 'e'});
    Loaded l(doc);
    ASSERT_TRUE(l.ok);
    EXPECT_TRUE(Develop(l.list, "XXXXXX1111111").accepted);
    EXPECT_FALSE(Develop(l.list, "XXXXX1XXXXXXX").accepted);
    EXPECT_STREQ(l.list.At(0)->GetCaption(), "Se");
    EXPECT_EQ(l.list.At(0)->GetKindRow(), 5);
  }
  {
    // Three "PCons" rows counted, two stored; a Link of two members with one
    // path stored.
    test::ScratchDir dir;
    SystemDoc doc(dir.File("s.tsd"));
    doc.Element("Colonne Condizionate", "1.101",
                test::Data101(1, 3, "****", "1 - - - - - - - - - - - -"));
    doc.Item("Colonne Condizionate\\1.101\\PCons", Join({PCons(1, "*"), PCons(2, "*")}));
    doc.Element("Segni", "9.102", test::Data102(1, 0, 0, "**", "x............"));
    doc.Element("Link", "2.113", test::DataComposite(1, 2, 0));
    doc.Item("Link\\2.113\\Link", test::MemberItem({"Segni\\9.102"}));
    Loaded l(doc);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.list.ErrorBits(), 0u);
    EXPECT_NE(l.list.FindByName("1.101"), nullptr);
    EXPECT_NE(l.list.FindByName("2.113"), nullptr);
  }
}

// A RecCode byte past "Z" ("[" to "`", "{" to 0x7F) refuses its own score,
// run or range; the condition still loads.
TEST_F(KindTest, StrayCodesRefuseOnlyTheirScore) {
  // Segni on matches 1..3: score 1 accepted, score 2 stray; the run of 2
  // of score 3 stray, its run of 3 accepted.
  test::Bytes data = test::Data102(1, 0, 1, ".*.*", "xxx..........");
  data[6 + 2] = '[';
  doc_.Element("Segni", "1.102", data);
  doc_.Item("Segni\\1.102\\PCons", PCons(3, "*{*"));
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  EXPECT_TRUE(Develop(l.list, "1XXXXXXXXXXXX").accepted);
  EXPECT_FALSE(Develop(l.list, "11XXXXXXXXXXX").accepted);
  EXPECT_TRUE(Develop(l.list, "111XXXXXXXXXX").accepted);  // a run of 3
  EXPECT_FALSE(Develop(l.list, "XXXXXXXXXXXXX").accepted);
  for (const uint8_t stray : {uint8_t('`'), uint8_t('{'), uint8_t(0x7F)}) {
    test::ScratchDir dir;
    SystemDoc doc(dir.File("s.tsd"));
    test::Bytes d = test::Data102(1, 0, 0, "**", "x............");
    d[6] = stray;
    doc.Element("Segni", "1.102", d);
    Loaded one(doc);
    ASSERT_TRUE(one.ok) << int{stray};
    EXPECT_FALSE(Develop(one.list, "XXXXXXXXXXXXX").accepted) << int{stray};
    EXPECT_TRUE(Develop(one.list, "1XXXXXXXXXXXX").accepted) << int{stray};
  }
  // A Link whose one range has a stray letter loads, that range refusing.
  test::ScratchDir dir;
  SystemDoc doc(dir.File("s.tsd"));
  doc.Element("Segni", "9.102", test::Data102(1, 0, 0, "**", "x............"));
  doc.Element("Link", "1.113", test::DataComposite(1, 1, 1));
  doc.Item("Link\\1.113\\Link", test::MemberItem({"Segni\\9.102"}));
  doc.Item("Link\\1.113\\Range", test::RangeItem({{'|', "1"}}));
  Loaded link(doc);
  EXPECT_TRUE(link.ok);
  EXPECT_NE(link.list.FindByName("1.113"), nullptr);
}

// Records whose counts, codes or indexes do not hold make the condition
// unreadable: the load fails with 0x04 and the other kinds still load.
TEST_F(KindTest, UnreadableRecords) {
  struct Case {
    const char* what;
    const char* kind;
    const char* element;
    test::Bytes data;
    const char* item;
    test::Bytes itemBytes;
  };
  test::Bytes longPath = test::Data123(1, 0, "*", "");
  std::fill(longPath.begin() + 22, longPath.end(), 'a');
  const std::vector<Case> cases = {
      {"PCons score 14", "Colonne Condizionate", "1.101",
       test::Data101(1, 1, "****", "1 - - - - - - - - - - - -"), "PCons", PCons(14, "*")},
      {"Segni sign 3", "Segni", "1.102", test::Data102(1, 3, 0, "****", "xxxxxxxxxxxxx"), nullptr,
       {}},
      {"Distanza Segni sign 0x0105", "Distanza Segni", "1.118",
       test::Data118(1, 0x0105, "****", "xxxxxxxxxxxxx"), nullptr, {}},
      {"column file path without its end", "Col. Cond. Multiple", "1.123", longPath, nullptr, {}},
      {"missing column file", "Col. Cond. Multiple", "1.123",
       test::Data123(1, 0, "*", dir_.File("none.tcf")), nullptr, {}},
      {"Range count beyond the item", "Tra", "1.112", test::DataComposite(1, 0, 1), nullptr, {}},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir;
    SystemDoc doc(dir.File("s.tsd"));
    doc.Element(c.kind, c.element, c.data);
    if (c.item) doc.Item(std::string(c.kind) + "\\" + c.element + "\\" + c.item, c.itemBytes);
    // A condition of another kind, which still loads.
    const bool segni = std::string(c.kind) == "Distanza Segni";
    if (segni) doc.Element("Segni", "5.102", test::Data102(1, 0, 0, "*", "xxxxxxxxxxxxx"));
    else doc.Element("Distanza Segni", "5.118", test::Data118(1, 0, "*", "xxxxxxxxxxxxx"));
    Loaded l(doc);
    EXPECT_FALSE(l.ok) << c.what;
    EXPECT_EQ(l.list.ErrorBits(), kErrCondition) << c.what;
    EXPECT_NE(l.list.FindByName(segni ? "5.102" : "5.118"), nullptr) << c.what;
  }
  // A missing "Info" is as unreadable as a bad "Data".
  test::ScratchDir dir;
  SystemDoc doc(dir.File("s.tsd"));
  doc.Folder("Segni\\1.102");
  doc.Item("Segni\\1.102\\Data", test::Data102(1, 0, 0, "*", "xxxxxxxxxxxxx"));
  EXPECT_EQ(Loaded(doc).list.ErrorBits(), kErrCondition);
}

}  // namespace
}  // namespace ternacore
