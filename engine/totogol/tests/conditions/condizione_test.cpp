// The condition base on objects built in memory: identity, references,
// level bookkeeping, the development's questions and the display box.
#include "conditions/condizione.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conditions/cond_lista.h"
#include "test_kinds.h"

namespace quintcore {
namespace {

using test::EvenCountKind;

// The test kind with its parameters set directly.
class Probe : public EvenCountKind {
 public:
  // `levels` must lie in 0..7, since each one indexes the eight flags directly. `scores` is
  // indexed by the count of even numbers, 0 to 8, and a short table is filled with zeros: {0, 0,
  // 1, 'B'} accepts 2 and 3 and refuses every other count. FinishParameters comes last, when both
  // tables are in place.
  Probe(CondContext& c, std::string_view name, std::initializer_list<int> levels,
        std::vector<uint8_t> scores)
      : EvenCountKind(c, name) {
    uint8_t azione[8] = {};
    for (int l : levels)
      azione[l] = 1;
    SetAzione(azione);
    scores.resize(9);
    SetScoreTable(scores);
    FinishParameters();
  }
};

TEST(CondizioneTest, NamesAndPaths) {
  CondContext ctx;
  struct Case {
    const char* name;
    int32_t number;
    int32_t code;
  };
  // The number is read from the front and the code after the last dot, so "3.1.113" gives 3 and
  // 113. Reading stops at the first character that is no digit ("1x" gives 1), a part without
  // digits gives 0, and a number too large is held at 2147483647.
  const Case cases[] = {{"12.101", 12, 101}, {"abc", 0, 0},  {"7", 7, 0},
                        {"3.1.113", 3, 113}, {"42.", 42, 0}, {"99999999999.108", 2147483647, 108},
                        {"-5.1x", -5, 1}};
  for (const Case& c : cases) {
    Probe p(ctx, c.name, {}, {});
    EXPECT_EQ(p.GetNumber(), c.number) << c.name;
    EXPECT_EQ(p.GetKindCode(), c.code) << c.name;
  }
  Probe p(ctx, "4.108", {}, {});
  EXPECT_EQ(p.GetPath(), "Pari\\4.108");
  EXPECT_EQ(p.GetKindRow(), -1);
  // A kind without name has no path, and nothing can be read through it.
  CCondPrototype nameless(ctx, 111, "4.111");
  EXPECT_EQ(nameless.GetPath(), "");
  uint8_t byte = 0;
  EXPECT_EQ(nameless.ReadSubItem(1, "data", &byte, 1, nullptr), 0);
  EXPECT_EQ(nameless.ReadInfo(1, nullptr), 0);
  EXPECT_EQ(nameless.WriteStat(1, kCalcStatSystem), 0);
  // The base name is what follows the last backslash: the whole text if there is none, and nothing
  // if the path ends in one.
  EXPECT_EQ(CCondizione::GetBaseName("Tra\\12.112"), "12.112");
  EXPECT_EQ(CCondizione::GetBaseName("12.112"), "12.112");
  EXPECT_EQ(CCondizione::GetBaseName("a\\b\\"), "");
}

TEST(CondizioneTest, ReferencesStopAtTen) {
  CondContext ctx;
  Probe member(ctx, "1.108", {}, {});
  std::vector<std::unique_ptr<CCondComposita>> links;
  // Eleven composites, one more than a condition can refer to. The last one is turned away with 0
  // and the ten references already held stay.
  for (int i = 0; i < 11; ++i) {
    links.push_back(std::make_unique<CCondComposita>(ctx, std::to_string(20 + i) + ".113",
                                                     CompositeKind::kLink));
    EXPECT_EQ(member.AddLinkRef(links.back().get()), i < 10 ? 1 : 0) << i;
    // The same Link objects are accepted as Tra references: the two lists fill independently, and
    // the kind of the composite is not checked.
    EXPECT_EQ(member.AddTraRef(links.back().get()), i < 10 ? 1 : 0) << i;
  }
  EXPECT_EQ(member.linkRefCount(), 10);
  EXPECT_EQ(member.traRefCount(), 10);
  EXPECT_EQ(member.AddLinkRef(nullptr), 0);
  // The context counts a composite when it is built, not when it is referenced, so the refused
  // eleventh is included and the indexes follow the order of construction.
  EXPECT_EQ(ctx.linkCount(), 11);
  EXPECT_EQ(links[3]->compositeIndex(), 3);
}

TEST(CondizioneTest, RefTexts) {
  std::string text = "x";
  // The second argument is a letter offset: 0 to 25 append /A to /Z, so 1 gives "/B", and 26
  // stands for a score without a letter.
  EXPECT_EQ(CCondizione::GetRefText(3, 26, text), 1);
  EXPECT_EQ(text, " 3");
  EXPECT_EQ(CCondizione::GetRefText(4, 1, text), 1);
  EXPECT_EQ(text, " 4/B");
  EXPECT_EQ(CCondizione::GetRefText(0, 25, text), 1);
  EXPECT_EQ(text, " 0/Z");
  // Outside 0..26 the call returns 0 and empties the text, so the result of an earlier call cannot
  // be taken for this one.
  EXPECT_EQ(CCondizione::GetRefText(5, -1, text), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(CCondizione::GetRefText(5, 27, text), 0);
}

TEST(CondizioneTest, PositionsAndLevelMap) {
  CondContext ctx;
  Probe p(ctx, "1.108", {0, 2, 4, 7}, {});
  // Levels 0, 2, 4 and 7 set the bits 1 + 4 + 16 + 128 = 0x95.
  EXPECT_EQ(p.azioneMask(), 0x95);
  EXPECT_EQ(p.azioneCount(), 4);
  EXPECT_EQ(p.lastSlot(), 8);
  // For a tested level, prevSlot is the previous tested level plus one, that is, the first
  // position not yet looked at: level 4 follows level 2 and so starts at 3. The first tested level
  // starts at 0, and an untested level has -1.
  const int prev[8] = {0, -1, 1, -1, 3, -1, -1, 5};
  // levelsLeft counts the tested levels still to come: after level 2 those are 4 and 7.
  const int left[8] = {3, -1, 2, -1, 1, -1, -1, 0};
  for (int l = 0; l < 8; ++l) {
    EXPECT_EQ(p.prevSlot(l), prev[l]) << l;
    EXPECT_EQ(p.levelsLeft(l), left[l]) << l;
  }
  // A development of 6 numbers never reaches level 7.
  ctx.SetNumbersPerColumn(6);
  // The last tested level is now 4, so lastSlot becomes 4 + 1 = 5 and three tested levels remain.
  p.BuildPositions();
  EXPECT_EQ(p.lastSlot(), 5);
  EXPECT_EQ(p.azioneCount(), 3);
  EXPECT_EQ(p.prevSlot(7), -1);
  // The column length is held within 1..8 instead of being refused.
  ctx.SetNumbersPerColumn(200);
  EXPECT_EQ(ctx.numbersPerColumn(), 8);
  ctx.SetNumbersPerColumn(-3);
  EXPECT_EQ(ctx.numbersPerColumn(), 1);
}

// Asks every tested level of a column as the development does; the level
// where it stopped, or -1.
int Develop(CondContext& ctx, CCondizione& c, const std::vector<uint8_t>& column) {
  // `column` must have at least as many numbers as the context's columns. The numbers enter
  // currentColumn one at a time, also at untested levels, because a later test may look back at
  // them. After a stop, the remaining places keep the values of the previous column.
  for (int l = 0; l < ctx.numbersPerColumn(); ++l) {
    ctx.currentColumn[l] = column[static_cast<size_t>(l)];
    if ((c.azioneMask() >> l & 1) && !c.LevelCheck(l))
      return l;
  }
  return -1;
}

TEST(CondizioneTest, LevelProtocolPrunesAndCountsRecoveries) {
  CondContext ctx;
  // Tested at every level; accepts 2 even numbers with the star, 3 with B.
  Probe p(ctx, "1.108", {0, 1, 2, 3, 4, 5, 6, 7}, {0, 0, 1, 'B'});
  EXPECT_EQ(p.minAccepted(), 2);
  EXPECT_EQ(p.maxAccepted(), 3);
  // Four even numbers: pruned as the fourth arrives.
  EXPECT_EQ(Develop(ctx, p, {2, 4, 6, 8, 9, 11, 13, 15}), 3);
  // One even number: pruned once two can no longer be reached.
  EXPECT_EQ(Develop(ctx, p, {1, 3, 5, 7, 9, 11, 12, 13}), 7);
  // With no even number, level 5 still leaves two places, enough for the minimum of 2. At level 6
  // only one place is left, so the column is refused there. The column before had its even number
  // at level 6 and lasted one level longer.
  EXPECT_EQ(Develop(ctx, p, {1, 3, 5, 7, 9, 11, 13, 15}), 6);
  // Three even numbers: accepted, B counted.
  ctx.ClearRecoveryCounters();
  EXPECT_EQ(Develop(ctx, p, {2, 3, 4, 5, 6, 7, 9, 11}), -1);
  EXPECT_EQ(p.GetScore(), 3);
  EXPECT_EQ(p.FinalCheck(), 1);
  EXPECT_EQ(p.holdsFlag(), 1);
  // The letters are counted by offset from A, so 'B' is counter 1.
  EXPECT_EQ(ctx.recoveryCounters[1], 1u);
  // StatCount returns the class it counted, which is the number of even numbers here.
  EXPECT_EQ(p.StatCount(), 3);
  EXPECT_EQ(p.classCount(3), 1u);

  // Analysis mode and statistical conditions are asked but refuse nothing.
  ctx.SetEngineMode(kCalcAnalysis);
  // Eight even numbers lie far above the maximum of 3, yet no level refuses them. FinalCheck also
  // answers 1, and only holdsFlag tells that the condition failed.
  EXPECT_EQ(Develop(ctx, p, {2, 4, 6, 8, 10, 12, 14, 16}), -1);
  EXPECT_EQ(p.FinalCheck(), 1);
  EXPECT_EQ(p.holdsFlag(), 0);
  ctx.SetEngineMode(0);
  // The same column and score as before: only the engine mode has changed, and now the final test
  // refuses.
  EXPECT_EQ(p.FinalCheck(), 0);
  p.SetCondState(2);
  EXPECT_FALSE(p.enabled());
  EXPECT_TRUE(p.statistical());
  EXPECT_EQ(Develop(ctx, p, {2, 4, 6, 8, 10, 12, 14, 16}), -1);
}

TEST(CondizioneTest, LinkMembersRecordBreachesAndTraMembersAddScores) {
  CondContext ctx;
  Probe p(ctx, "1.108", {0, 1, 2, 3, 4, 5, 6, 7}, {0, 0, 1, 'B'});
  CCondComposita tra(ctx, "5.112", CompositeKind::kTra);
  CCondComposita link(ctx, "6.113", CompositeKind::kLink);
  ASSERT_EQ(p.AddTraRef(&tra), 1);
  ASSERT_EQ(p.AddLinkRef(&link), 1);
  // The arrays get their size here, so both composites must exist by now; one built later has no
  // place in them, as the end of this test shows.
  ctx.ClearTraSums();
  ctx.ClearLinkCounters();

  // The fourth even number breaks the condition at level 3: the Link
  // counts it and the levels below it are marked.
  EXPECT_EQ(Develop(ctx, p, {2, 4, 6, 8, 9, 11, 13, 15}), -1);
  // Being a Link member, the condition no longer stops the column, so each of the levels 3 to 7 is
  // asked, fails and is counted: 5.
  EXPECT_EQ(ctx.LinkFailures(link.compositeIndex()), 5u);  // levels 3..7
  // Bits 4 to 15 are set: the mark covers what lies below level 3, not level 3 itself.
  EXPECT_EQ(p.breachMask(), 0xFFF0);
  // Taking the failures returns them and sets the counter back to zero in one call.
  EXPECT_EQ(ctx.TakeLinkFailures(link.compositeIndex()), 5u);
  EXPECT_EQ(ctx.LinkFailures(link.compositeIndex()), 0u);

  // Failing the final test as a Link member: the Link hears of it.
  EXPECT_EQ(p.FinalCheck(), 1);
  EXPECT_EQ(link.levelScore(8), 1);
  // A condition that fails its final test adds nothing to its Tra, although FinalCheck answered 1.
  EXPECT_EQ(ctx.TraSum(tra.compositeIndex()), 0);

  // Holding adds the score to the Tra.
  p.ClearBreachMask();
  EXPECT_EQ(Develop(ctx, p, {2, 3, 4, 5, 6, 7, 9, 11}), -1);
  EXPECT_EQ(p.FinalCheck(), 1);
  // Three even numbers give a score of 3, and this is the first score added since the sums were
  // cleared.
  EXPECT_EQ(ctx.TraSum(tra.compositeIndex()), 3);

  // A composite made after the arrays were sized is counted nowhere.
  CCondComposita late(ctx, "7.112", CompositeKind::kTra);
  // The index of `late` lies outside the sized array: the addition is dropped without an error,
  // and reading the sum gives 0.
  ctx.AddTraScore(late.compositeIndex(), 5);
  EXPECT_EQ(ctx.TraSum(late.compositeIndex()), 0);
  ctx.InitGlobals();
  EXPECT_EQ(ctx.traCount(), 0);
  EXPECT_EQ(ctx.TraSum(0), 0);
}

TEST(CondizioneTest, DelaysCoverEveryClass) {
  CondContext ctx;
  // Each score from 0 to 8 is accepted, so refusals play no part and only the delay counters are
  // at work.
  Probe p(ctx, "1.108", {0}, {1, 1, 1, 1, 1, 1, 1, 1, 1});
  for (int i = 0; i < 3; ++i)
    p.StatAdvanceDelay();
  // No hit has ended the run of three, yet after the close every class shows 3 as its longest
  // delay, even one above the highest possible score of 8.
  p.StatCloseDelay();
  for (int c = 0; c < CCondizione::kStatClasses; ++c)
    EXPECT_EQ(p.maxDelay(c), 3) << c;
  EXPECT_EQ(p.StatCountResetDelay(), 0);  // no even number at level 0 yet: class 0
  EXPECT_EQ(p.curDelay(0), 0);
  // A hit ends only the delay of its own class: class 0 is back at 0 while class 9 goes on at 3.
  EXPECT_EQ(p.curDelay(9), 3);
  p.ResetCounters();
  EXPECT_EQ(p.maxDelay(9), 0);
  EXPECT_EQ(p.classCount(0), 0u);
}

TEST(CondizioneTest, BoxRows) {
  CondContext ctx;
  Probe p(ctx, "14.108", {0, 2}, {0, 0, 1, 'B'});
  p.SetCaption("Pari di prova con un nome lungo oltre trenta");
  EXPECT_EQ(p.GetCaption().size(), 30u);

  CondBoxInfoRec info;
  // The record is filled with a non-zero pattern first, so a field that GetBoxInfo failed to write
  // would show up. This is what gives the checks of `zero` and of the last byte of kindName their
  // meaning.
  std::memset(&info, 0x55, sizeof info);
  ASSERT_EQ(p.GetBoxInfo(info, 0), 1);
  // Rows 0 to 5 are Azione, Punti, Stat, Cons., Link and Tra, in the order tested below.
  EXPECT_EQ(info.rows, 6);
  EXPECT_EQ(info.cells, 11);
  EXPECT_EQ(info.kindRow, -1);
  EXPECT_EQ(info.number, 14);
  EXPECT_EQ(info.kindCode, records::kKindPari);
  EXPECT_EQ(info.enabled, 1);
  EXPECT_EQ(info.statistical, 0);
  EXPECT_EQ(info.zero, 0u);
  EXPECT_EQ(std::string(info.title), p.GetCaption());
  EXPECT_STREQ(info.kindName, "Pari");
  EXPECT_EQ(info.kindName[254], 0);

  auto row = std::make_unique<BoxRowRec>();
  std::memset(row.get(), 0x55, sizeof *row);
  ASSERT_EQ(p.GetBox(*row, 0, 0), 1);
  EXPECT_EQ(row->style, kBoxStyleFirst);
  EXPECT_EQ(row->zero1, 0u);
  EXPECT_EQ(row->textRow, 0);
  EXPECT_EQ(row->cellCount, 11);
  EXPECT_EQ(row->empty, 0);
  EXPECT_STREQ(row->title, "Azione");
  EXPECT_STREQ(row->cells[0], "");
  // Levels count from 0 but are shown from 1, and each stands in the cell of its shown number:
  // level 0 in cell 1 and level 2 in cell 3. Cell 0 stays blank.
  EXPECT_STREQ(row->cells[1], " 1 ");
  EXPECT_STREQ(row->cells[3], " 3 ");
  EXPECT_STREQ(row->cells[9], " Pari ");

  ASSERT_EQ(p.GetBox(*row, 1, 0), 1);
  EXPECT_EQ(row->style, kBoxStyleOther);
  EXPECT_STREQ(row->title, "Punti");
  // In this row the cell index is the score itself. Score 1 is refused and leaves its cell blank,
  // 2 is accepted without a letter, and 3 carries its B in the form GetRefText produces.
  EXPECT_STREQ(row->cells[1], "");
  EXPECT_STREQ(row->cells[2], " 2");
  EXPECT_STREQ(row->cells[3], " 3/B");
  EXPECT_EQ(row->empty, 0);

  ASSERT_EQ(p.GetBox(*row, 2, 0), 1);
  EXPECT_STREQ(row->title, "Stat");
  EXPECT_EQ(row->empty, 1);  // no statistics read

  ASSERT_EQ(p.GetBox(*row, 3, 0), 1);
  EXPECT_STREQ(row->title, "Cons.");
  EXPECT_EQ(row->textRow, 1);
  EXPECT_EQ(row->empty, 1);

  ASSERT_EQ(p.GetBox(*row, 4, 0), 1);
  EXPECT_STREQ(row->title, "Link");
  EXPECT_EQ(row->empty, 1);
  CCondComposita tra(ctx, "5.112", CompositeKind::kTra);
  tra.SetCaption("Somma");
  // The reference is added after the earlier rows were fetched, and row 5 shows it at once, by the
  // caption of the composite.
  p.AddTraRef(&tra);
  ASSERT_EQ(p.GetBox(*row, 5, 0), 1);
  EXPECT_STREQ(row->title, "Tra");
  EXPECT_EQ(row->textRow, 1);
  EXPECT_EQ(row->empty, 0);
  EXPECT_STREQ(row->cells[0], "Somma");

  // A row outside 0..5 returns 0, whereas a row that exists but has nothing to show returns 1 with
  // `empty` set.
  EXPECT_EQ(p.GetBox(*row, 6, 0), 0);
  EXPECT_EQ(p.GetBox(*row, -1, 0), 0);
}

TEST(CondizioneTest, CompositeBoxSpreadsCaptionsOverPages) {
  CondContext ctx;
  CCondLista list;
  std::vector<records::LinkPathRec> paths(40);
  for (int i = 0; i < 40; ++i) {
    auto* member = new Probe(ctx, std::to_string(i + 1) + ".108", {0}, {1});
    member->SetCaption("Condizione numero " + std::to_string(i + 1));
    ASSERT_EQ(list.Append(member), 1);
    // Each path must equal the member's own GetPath, folder and name, for the Link to find it in
    // the list.
    records::SetFieldText(paths[static_cast<size_t>(i)].path,
                          "Pari\\" + std::to_string(i + 1) + ".108");
  }
  records::RangeRec range;
  range.code = 'c';
  records::SetFieldText(range.text, "30-40");
  auto* link = new CCondComposita(ctx, "50.113", CompositeKind::kLink);
  // The parameters have to be set before AddToList, which looks the paths up among the conditions
  // already in the list; this is why the Link goes in after its forty members.
  link->SetParameters(paths, std::span<const records::RangeRec>(&range, 1));
  ASSERT_EQ(link->AddToList(&list), 1);
  EXPECT_EQ(link->memberCount(), 40);
  // The limits come from the range text "30-40"; the code 'c' only shows up again in the range row
  // of the box.
  EXPECT_EQ(link->minAccepted(), 30);
  EXPECT_EQ(link->maxAccepted(), 40);
  EXPECT_EQ(link->azioneMask(), 0xFF);
  // Three caption rows of eleven cells hold 33 members, so forty need a second page with the seven
  // that are left.
  EXPECT_EQ(link->GetBoxPages(), 2);

  CondBoxInfoRec info;
  link->GetBoxInfo(info, 1);
  EXPECT_EQ(info.rows, 7);
  // Pages are passed from 0 and shown from 1. The Link has no caption, so the title is the page
  // mark alone.
  EXPECT_EQ(std::string(info.title), " (2/2) ");

  auto row = std::make_unique<BoxRowRec>();
  ASSERT_EQ(link->GetBox(*row, 0, 0), 1);
  EXPECT_EQ(row->style, kBoxStyleOther);
  EXPECT_EQ(row->textRow, 1);
  EXPECT_STREQ(row->cells[0], "Condizione numer");  // cut to 16
  ASSERT_EQ(link->GetBox(*row, 0, 1), 1);
  // The first member on this page is number 34, and cutting its caption to 16 characters removes
  // the number, so the text equals that of page 0.
  EXPECT_STREQ(row->cells[0], "Condizione numer");
  EXPECT_EQ(row->empty, 0);
  ASSERT_EQ(link->GetBox(*row, 1, 1), 1);
  EXPECT_EQ(row->empty, 1);  // members 45.. do not exist
  // A page far past the end is no error: the row comes back empty with 1. Only a row number
  // outside the box, like 7 below, returns 0.
  ASSERT_EQ(link->GetBox(*row, 0, 9999), 1);
  EXPECT_EQ(row->empty, 1);
  ASSERT_EQ(link->GetBox(*row, 3, 0), 1);
  EXPECT_STREQ(row->cells[0], " 30-40 /c ");
  ASSERT_EQ(link->GetBox(*row, 4, 0), 1);
  EXPECT_STREQ(row->title, "Stat");
  ASSERT_EQ(link->GetBox(*row, 5, 0), 1);
  EXPECT_STREQ(row->title, "Link");
  EXPECT_EQ(link->GetBox(*row, 7, 0), 0);

  // Every member points at the Link that found it.
  EXPECT_EQ(list.GetAt(0)->linkRefCount(), 1);
  // The member holds the address of the Link itself, so the Link has to live as long as its
  // members may be asked.
  EXPECT_EQ(list.GetAt(0)->linkRef(0), link);
}

}  // namespace
}  // namespace quintcore
