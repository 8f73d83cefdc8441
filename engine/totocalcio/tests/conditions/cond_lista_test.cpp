// Loading a system's conditions: order of kinds, state filter, composites,
// errors, statistics items, and the evaluation state each list keeps.
#include "conditions/composita.h"
#include "cond_fixture.h"
#include "conditions/kinds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ternacore {
namespace {

using test::Develop;
using test::Loaded;
using test::SystemDoc;

// The walk stops at the first null that At returns, and the names keep the order of the list. That
// lets a test check the loading order as well as the contents.
std::vector<std::string> Names(CCondLista& list) {
  std::vector<std::string> names;
  for (int i = 0; CCondizione* c = list.At(i); ++i) names.emplace_back(c->GetElementName());
  return names;
}

// dir_ must stay declared before doc_, because doc_ is initialised from dir_.File. Destruction
// runs the other way, so the document goes before its directory.
class ListTest : public ::testing::Test {
 protected:
  // Builds a condition that holds when match 1 is "1". The sign is 0, only match 1 is marked, and
  // the position in ".*" is the score, so score 1 is accepted and score 0 refused. A column that
  // starts with X breaches it.
  void Segno(const std::string& element, uint16_t state = 1) {
    doc_.Element("Segni", element, test::Data102(state, 0, 0, ".*", "x............"));
  }
  // Writes the element and the two items it needs. The range takes scores 0 to 9, so with the few
  // members used here the composite does not refuse a column by its score, unless a test writes a
  // narrower Range.
  void Composite(const char* kind, const std::string& element,
                 std::initializer_list<const char*> members, uint16_t state = 1) {
    // The member count comes from the same list that fills the member item below, so the two
    // agree. The last 1 is the number of ranges and matches the single entry of "Range".
    doc_.Element(kind, element,
                 test::DataComposite(state, static_cast<int16_t>(members.size()), 1));
    // The member item carries the name of the kind itself: for Link 5.113 the paths are
    // "Link\5.113\Link" and "Link\5.113\Range".
    const std::string base = std::string(kind) + "\\" + element + "\\";
    doc_.Item(base + kind, test::MemberItem(members));
    doc_.Item(base + "Range", test::RangeItem({{'*', "0-9"}}));
  }

  test::ScratchDir dir_;
  SystemDoc doc_{dir_.File("sistema.tsd")};
};

// The elements are written in an order that matches neither expected list, so the result can only
// come from the loader's sorting. Kind goes before number: 4.123 precedes 3.101, which precedes
// 2.102.
TEST_F(ListTest, KindsLoadInTheFixedOrder) {
  const std::string file = dir_.File("g.tcf");
  test::WriteColumnFile(file, {"1 1 1 1 1 1 1 1 1 1 1 1 1"});
  doc_.Element("Distanza Segni", "1.118", test::Data118(1, 0, "*", "xxxxxxxxxxxxx"));
  Segno("2.102");
  doc_.Element("Colonne Condizionate", "3.101", test::Data101(1, 0, "*", "1 - - - - - - - - - - - -"));
  doc_.Element("Col. Cond. Multiple", "4.123", test::Data123(1, 0, "*", file));
  Composite("Link", "9.113", {"Segni\\2.102"});
  Composite("Tra", "6.112", {"Segni\\2.102"});
  Composite("Link", "4.113", {"Segni\\2.102"});
  Loaded calc(doc_);
  ASSERT_TRUE(calc.ok);
  // Composites by element number for the calculation...
  EXPECT_EQ(Names(calc.list), (std::vector<std::string>{"4.123", "3.101", "2.102", "1.118",
                                                        "4.113", "6.112", "9.113"}));
  // ...and Tra before Link when sorted for display.
  Loaded shown(doc_, kListStatistical, nullptr, 0, true);
  // Only the composites move between the two lists. By number they run 4, 6, 9 with the kinds
  // mixed; for display Tra 6.112 passes in front of Link 4.113, while the Links keep their order
  // among themselves.
  ASSERT_TRUE(shown.ok);
  EXPECT_EQ(Names(shown.list), (std::vector<std::string>{"4.123", "3.101", "2.102", "1.118",
                                                         "6.112", "4.113", "9.113"}));
}

// The three elements differ only in state: 1 is loaded whatever the flags, 2 needs
// kListStatistical and 0 needs kListDisabled. The four cases are all the combinations of the two
// flags.
TEST_F(ListTest, StateFilter) {
  Segno("1.102", 1);
  Segno("2.102", 2);
  Segno("3.102", 0);
  struct Case {
    uint32_t flags;
    std::vector<std::string> names;
  } cases[] = {
      {0, {"1.102"}},
      {kListStatistical, {"1.102", "2.102"}},
      {kListDisabled, {"1.102", "3.102"}},
      {kListDisabled | kListStatistical, {"1.102", "2.102", "3.102"}},
  };
  for (const Case& c : cases) {
    Loaded l(doc_, c.flags);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(Names(l.list), c.names) << c.flags;
  }
}

// A composite left without members is not kept in a calculation's list, and this is no error: the
// load succeeds with an empty list.
TEST_F(ListTest, LinkWhoseOnlyMemberIsDisabledIsDropped) {
  Segno("1.102", 0);
  Composite("Link", "5.113", {"Segni\\1.102"});
  Loaded calc(doc_);
  EXPECT_TRUE(calc.ok);
  EXPECT_EQ(calc.list.Count(), 0);
  // Shown with the disabled ones, the member is there and the Link holds it.
  Loaded shown(doc_, kListDisabled, nullptr, 0, true);
  EXPECT_EQ(Names(shown.list), (std::vector<std::string>{"1.102", "5.113"}));
}

TEST_F(ListTest, MissingFoldersAndUnknownElements) {
  {
    // No kind folder at all but the composites': nothing to load, no error.
    test::ScratchDir dir;
    // With false the document starts without the kind folders, so each block creates just those it
    // wants to be present.
    SystemDoc doc(dir.File("s.tsd"), false);
    doc.Folder("Link");
    doc.Folder("Tra");
    EXPECT_TRUE(Loaded(doc).ok);
  }
  {
    // Without "Link" no composite loads; the other kinds still do.
    test::ScratchDir dir;
    SystemDoc doc(dir.File("s.tsd"), false);
    doc.Folder("Segni");
    doc.Folder("Tra");
    doc.Element("Segni", "1.102", test::Data102(1, 0, 0, ".*", "x............"));
    // This Tra is complete, with one member that loads and one range. Its absence from the list
    // below therefore comes from the missing "Link" folder and not from its own data.
    doc.Element("Tra", "2.112", test::DataComposite(1, 1, 1));
    doc.Item("Tra\\2.112\\Tra", test::MemberItem({"Segni\\1.102"}));
    doc.Item("Tra\\2.112\\Range", test::RangeItem({{'*', "1"}}));
    Loaded l(doc);
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.list.ErrorBits(), kErrSystemFile);
    EXPECT_EQ(Names(l.list), std::vector<std::string>{"1.102"});
  }
  const test::Bytes data118 = test::Data118(1, 0, "*", "xxxxxxxxxxxxx");
  // Each case puts one element that cannot be built into an existing folder. The data is mostly
  // valid for code 118, so what fails is the pairing of code and folder; the 1.103 case fails on
  // its variant instead.
  struct Case {
    const char* what;
    const char* folder;
    const char* element;
    test::Bytes data;
  } cases[] = {
      {"code 120 in a kind folder", "Segni", "1.120", data118},
      {"an element of another kind", "Segni", "1.118", data118},
      {"a kind the library does not build", "Sequele", "1.103", {1, 0, 9, 0}},  // variant 9
      {"a composite of the other kind", "Link", "1.112", data118},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir;
    SystemDoc doc(dir.File("s.tsd"));
    doc.Folder("Sequele");
    doc.Element(c.folder, c.element, c.data);
    // A good element loaded beside the bad one shows that a failure is recorded in the error bits
    // and the loading carries on with the remaining elements.
    doc.Element("Distanza Segni", "2.118", test::Data118(1, 0, "*", "xxxxxxxxxxxxx"));
    Loaded l(doc);
    EXPECT_FALSE(l.ok) << c.what;
    // The whole mask is compared, not one bit of it, so a second kind of error raised by the same
    // element would fail the test too.
    EXPECT_EQ(l.list.ErrorBits(), kErrMemory) << c.what;
    EXPECT_NE(l.list.FindByName("2.118"), nullptr) << c.what;
  }
  // An item standing in a kind folder is no condition.
  doc_.Item("Segni\\Note", test::Bytes(4, 0));
  Segno("1.102");
  EXPECT_TRUE(Loaded(doc_).ok);
}

// Covers a composite that names itself and a pair that name each other. The link that would close
// the circle is left out, the composite's name goes into Cycles, and the load still succeeds.
TEST_F(ListTest, CompositesNamingThemselvesAreReported) {
  Segno("1.102");
  Composite("Link", "5.113", {"Link\\5.113", "Segni\\1.102"});
  // 7 and 8 name each other; 7 loads first and cannot attach 8.
  Composite("Link", "7.113", {"Link\\8.113", "Segni\\1.102"});
  // Tra 8 shares its number with Link 8, so members have to be found by kind and number together.
  // It names Link 7 but is not named back, and does not appear among the cycles.
  Composite("Tra", "8.112", {"Link\\7.113"});
  Composite("Link", "8.113", {"Link\\7.113"});
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(static_cast<CCondComposite*>(l.list.FindByName("5.113"))->MemberCount(), 1);
  EXPECT_EQ(static_cast<CCondComposite*>(l.list.FindByName("7.113"))->MemberCount(), 1);
  // Link 8 does attach Link 7, which is already loaded, and so has its one member. It is reported
  // all the same, since it belongs to the circle.
  EXPECT_EQ(static_cast<CCondComposite*>(l.list.FindByName("8.113"))->MemberCount(), 1);
  EXPECT_EQ(l.list.Cycles(), (std::vector<std::string>{"5.113", "7.113", "8.113"}));
  EXPECT_TRUE(Develop(l.list, "1111111111111").accepted);
}

// Adding one composite brings its members into the list first. Link 5 skips itself, then adds Link
// 6, which brings in Segni 1 and cannot attach 5; then 5 finds Segni 1 already present, skips the
// disabled Segni 2 and goes in last.
TEST_F(ListTest, AddToListOnceBringsMembersInWithoutRecursion) {
  Segno("1.102");
  Segno("2.102", 0);
  Composite("Link", "5.113", {"Link\\5.113", "Link\\6.113", "Segni\\1.102", "Segni\\2.102"});
  Composite("Link", "6.113", {"Link\\5.113", "Segni\\1.102"});
  CCondLista list;
  std::unique_ptr<CCondizione> link = LoadSingle(list.Context(), doc_.handle(), "5.113");
  ASSERT_NE(link, nullptr);
  ASSERT_TRUE(link->AddToListOnce(list, doc_.handle()));
  // The list keeps the object once AddToListOnce has returned true, so the unique_ptr has to let
  // go of it or it would be deleted twice. The raw pointer serves only for the checks below.
  CCondComposite* five = static_cast<CCondComposite*>(link.release());
  // Segni 1 came in with Link 6, which cannot take 5 (not in the list yet);
  // the disabled Segni 2 stays out.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"1.102", "6.113", "5.113"}));
  EXPECT_EQ(five->MemberCount(), 2);  // Link 6 and Segni 1
  EXPECT_EQ(list.Cycles(), (std::vector<std::string>{"5.113", "6.113"}));
  // Cycles are reported apart from the errors: two names are listed, yet no error bit is set.
  EXPECT_EQ(list.ErrorBits(), 0u);
  // Already there: refused.
  auto again = LoadSingle(list.Context(), doc_.handle(), "5.113");
  // The refused object stays with its unique_ptr, which frees it at the end of the test.
  EXPECT_FALSE(again->AddToListOnce(list, doc_.handle()));
}

// A single load works without a list. The composite knows the names of its members but has no
// member objects, so its box row is empty. Null comes back for an element that is not stored
// (9.102) and for a code with no kind (1.120).
TEST_F(ListTest, LoadSingleAttachesNothing) {
  Segno("1.102", 0);
  Composite("Link", "5.113", {"Segni\\1.102"});
  CondContext ctx;
  auto c = LoadSingle(ctx, doc_.handle(), "5.113");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(static_cast<CCondComposite*>(c.get())->MemberNames().size(), 1u);
  CondBoxRowRec row;
  ASSERT_EQ(c->GetBox(row, 0, 0), 1);
  EXPECT_EQ(row.empty, 1);
  EXPECT_NE(LoadSingle(ctx, doc_.handle(), "1.102"), nullptr);  // disabled: not filtered
  EXPECT_EQ(LoadSingle(ctx, doc_.handle(), "9.102"), nullptr);
  EXPECT_EQ(LoadSingle(ctx, doc_.handle(), "1.120"), nullptr);
}

// A list built for the host while a calculation walks its own must not
// change the calculation's composites or their counters.
TEST_F(ListTest, EachListKeepsItsOwnEvaluationState) {
  Segno("1.102");
  doc_.Element("Segni", "9.102", test::Data102(1, 0, 0, ".*", ".x..........."));
  Composite("Link", "10.113", {"Segni\\1.102", "Segni\\9.102"});
  // Replaces the 0-9 range written by Composite. With 1-2 the Link needs at least one member to
  // hold, so its score matters when the column is completed.
  doc_.Item("Link\\10.113\\Range", test::RangeItem({{'*', "1-2"}}));
  Composite("Tra", "11.112", {"Segni\\1.102", "Segni\\9.102"});
  Loaded calc(doc_);
  ASSERT_TRUE(calc.ok);
  CCondComposite* link = static_cast<CCondComposite*>(calc.list.FindByName("10.113"));
  CCondComposite* tra = static_cast<CCondComposite*>(calc.list.FindByName("11.112"));
  // Links and Tras are numbered separately, each from 0, which is why both ordinals are 0 in the
  // same list.
  EXPECT_EQ(link->Ordinal(), 0);
  EXPECT_EQ(tra->Ordinal(), 0);
  // Half-way down a column: member 1 breached at level 1.
  ASSERT_EQ(calc.list.AskLevel(1, 1), 1);
  {
    // The second list is loaded and run over a whole column while the first is still at level 1.
    // Its Link gets ordinal 0 again; with a counter shared between lists it would have got 1.
    Loaded shown(doc_, kListDisabled | kListStatistical, nullptr, 0, true);
    ASSERT_TRUE(shown.ok);
    Develop(shown.list, "1111111111111");
    EXPECT_EQ(static_cast<CCondComposite*>(shown.list.FindByName("10.113"))->Ordinal(), 0);
  }
  EXPECT_EQ(calc.list.Context().LinkOrdinals(), 1);
  EXPECT_EQ(calc.list.Context().TraOrdinals(), 1);
  // Sign 0 is "1", so match 2 satisfies Segni 9.102. The remaining twelve levels must go on from
  // the state left by level 1, with the breach of Segni 1 still remembered.
  for (int level = 2; level <= 13; ++level) ASSERT_EQ(calc.list.AskLevel(0, level), 1) << level;
  ASSERT_EQ(calc.list.AskComplete(), 1);
  EXPECT_EQ(link->GetScore(), 1);  // member 9 holds, member 1 breached
  EXPECT_EQ(tra->GetScore(), 1);   // only member 9's score
}

// Follows the statistics from counting through writing to reading back. The condition accepts
// scores 1, 2 and 4 over the first four matches, which gives three classes; score 2 does not occur
// and must still have its entry.
TEST_F(ListTest, StatisticsItems) {
  doc_.Element("Segni", "1.102", test::Data102(1, 0, 0, ".**.*.........", "xxxx........."));
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  CCondizione* c = l.list.At(0);
  // Two columns with one "1", one with four.
  for (const char* col : {"1XXX111111111", "X1XX111111111", "1111111111111"}) {
    ASSERT_TRUE(Develop(l.list, col).accepted) << col;
    // The order matters: the column's own score is counted and its delay reset first, then the
    // delays advance. Score 1 stands at 1 after the first column, is reset and advanced to 1 at
    // the second, and reaches 2 at the third, where only score 4 is reset.
    c->StatCountResetDelay();
    c->StatAdvanceDelay();
  }
  ASSERT_TRUE(c->WriteStat(doc_.handle(), kFlagStatSystem));
  const test::Bytes info = doc_.Read("Segni\\1.102\\StatInfo");
  ASSERT_EQ(info.size(), 8u);
  EXPECT_EQ(test::Le32(info, 0), 3u);  // scores 1, 2 and 4
  EXPECT_EQ(test::Le32(info, 4), 2u);
  const test::Bytes stat = doc_.Read("Segni\\1.102\\Stat");
  // Three entries of 16 bytes each. The size is asserted before the memcpy so that the copy cannot
  // read past the item.
  ASSERT_EQ(stat.size(), 48u);
  StatRec recs[3];
  std::memcpy(recs, stat.data(), sizeof recs);
  EXPECT_EQ(recs[0].from, 1);
  EXPECT_EQ(recs[0].to, 1);
  EXPECT_EQ(recs[0].count, 2u);
  EXPECT_EQ(recs[0].current, 2u);  // counted at the second column, advanced twice since
  EXPECT_EQ(recs[0].longest, 1u);
  EXPECT_EQ(recs[2].from, 4);
  EXPECT_EQ(recs[2].count, 1u);
  EXPECT_EQ(recs[2].current, 1u);
  // Over the archive the other pair is written; only the system's is read back.
  ASSERT_TRUE(c->WriteStat(doc_.handle(), 0x04));
  // The second word of the info item follows the flag passed to WriteStat: it was 2 for the
  // system's statistics and is 4 here.
  EXPECT_EQ(test::Le32(doc_.Read("Segni\\1.102\\HStatInfo"), 4), 4u);
  Loaded back(doc_, kListStatistical | kListReadStat);
  ASSERT_TRUE(back.ok);
  CCondizione* r = back.list.At(0);
  ASSERT_EQ(r->StoredStatCount(), 3);
  EXPECT_EQ(r->StoredStats()[0].count, 2u);
  CondBoxRowRec row;
  ASSERT_EQ(r->GetBox(row, 3, 0), 1);
  EXPECT_STREQ(row.title, "Stat");
  EXPECT_EQ(row.empty, 0);
  EXPECT_STREQ(row.cells[1], " 2 ");  // by score, not by entry
  EXPECT_STREQ(row.cells[4], " 1 ");
  EXPECT_STREQ(row.cells[2], " 0 ");
}

// Two entry counts that cannot be used: zero, and one far beyond the stored entries. Both
// conditions load without error, keep no statistics and show an empty row.
TEST_F(ListTest, StoredStatisticsThatDoNotHold) {
  Segno("1.102");
  const uint8_t zero[8] = {};
  doc_.Item("Segni\\1.102\\StatInfo", test::Bytes(zero, zero + 8));
  Segno("2.102");
  // The count is four bytes, lowest first: 1 + 1 * 65536 = 65537. Read as 16 bits it would look
  // like a plausible 1, and the two entries stored below would satisfy it.
  doc_.Item("Segni\\2.102\\StatInfo", test::Bytes{1, 0, 1, 0, 2, 0, 0, 0});  // 65536 + 1
  doc_.Item("Segni\\2.102\\Stat", test::Bytes(16 * 2, 0));
  Loaded l(doc_, kListStatistical | kListReadStat);
  ASSERT_TRUE(l.ok);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(l.list.At(i)->StoredStatCount(), 0);
    CondBoxRowRec row;
    l.list.At(i)->GetBox(row, 3, 0);
    EXPECT_EQ(row.empty, 1);
  }
}

TEST_F(ListTest, StoredStatisticsCutShortReadAsFarAsTheyGo) {
  // 3 entries promised, the second cut inside: what is missing counts 0.
  Segno("1.102");
  doc_.Item("Segni\\1.102\\StatInfo", test::Bytes{3, 0, 0, 0, 2, 0, 0, 0});
  // 22 bytes: the first entry is whole, the second has its "from" and two bytes of its "to", and
  // the third is missing altogether. The count still stays at the three promised.
  test::Bytes stat(16 + 6, 0);
  stat[0] = 1;   // from 1
  stat[4] = 1;   // to 1
  stat[8] = 7;   // counted 7 times
  stat[16] = 2;  // the second entry's "from", then the item ends
  doc_.Item("Segni\\1.102\\Stat", stat);
  Loaded l(doc_, kListStatistical | kListReadStat);
  ASSERT_TRUE(l.ok);
  CCondizione* c = l.list.At(0);
  ASSERT_EQ(c->StoredStatCount(), 3);
  EXPECT_EQ(c->StoredStats()[0].count, 7u);
  EXPECT_EQ(c->StoredStats()[1].from, 2);
  EXPECT_EQ(c->StoredStats()[1].to, 0);
  EXPECT_EQ(c->StoredStats()[2].count, 0u);
}

// The Link accepts 0 to 9, so a column that starts with X passes although Segni 1 is breached.
// StatCount then returns -1 and counts nothing, and after the next column class 1 holds a single
// count.
TEST_F(ListTest, StatCountSkipsABreachedColumn) {
  Segno("1.102");
  doc_.Element("Segni", "2.102", test::Data102(1, 0, 0, ".*", ".x..........."));
  Composite("Link", "5.113", {"Segni\\1.102", "Segni\\2.102"});
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  CCondizione* first = l.list.At(0);
  ASSERT_TRUE(Develop(l.list, "X111111111111").accepted);
  EXPECT_EQ(first->StatCount(), -1);
  ASSERT_TRUE(Develop(l.list, "1111111111111").accepted);
  EXPECT_EQ(first->StatCount(), 1);
  EXPECT_EQ(first->ClassCount(1), 1u);
}

TEST_F(ListTest, BoxRowsOfTheKinds) {
  const std::string file = dir_.File("Gruppi del mese.tcf");
  test::WriteColumnFile(file, std::vector<TotocalcioColRec>{});
  doc_.Element("Colonne Condizionate", "1.101",
               test::Data101(1, 1, "..*B..........", "1 X2 12X - - - - - - - - - -"), "Cond");
  doc_.Item("Colonne Condizionate\\1.101\\PCons", test::PCons(3, "*_A"));
  doc_.Element("Segni", "2.102", test::Data102(1, 2, 0, ".*", "x.x.........."));
  doc_.Element("Distanza Segni", "3.118", test::Data118(1, 1, "*", ".x..........x"));
  doc_.Element("Col. Cond. Multiple", "4.123", test::Data123(2, 0, "*", file));
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  CondBoxRowRec row;
  CondBoxInfoRec info;
  CCondizione* cc = l.list.FindByName("1.101");
  cc->GetBoxInfo(info, 0);
  EXPECT_EQ(info.rows, 6);
  EXPECT_EQ(info.cells, 14);
  EXPECT_EQ(info.pages, 0);
  EXPECT_STREQ(info.title, "Cond");
  EXPECT_STREQ(info.kindName, "Colonne Condizionate");
  ASSERT_EQ(cc->GetBox(row, 0, 0), 1);
  EXPECT_EQ(row.style, 1170u);
  EXPECT_EQ(row.cellCount, 14);
  EXPECT_STREQ(row.cells[0], "");
  EXPECT_STREQ(row.cells[1], "1");
  EXPECT_STREQ(row.cells[2], "X2");
  // The signs were written as "12X" and are shown as "1X2": the cell follows a fixed order of
  // signs, not the order of the text. A "-" leaves its cell empty.
  EXPECT_STREQ(row.cells[3], "1X2");
  EXPECT_STREQ(row.cells[4], "");
  ASSERT_EQ(cc->GetBox(row, 1, 0), 1);
  EXPECT_EQ(row.style, 1u);
  EXPECT_STREQ(row.title, "Punti");
  EXPECT_STREQ(row.cells[2], " 2");
  // In the score row the cell index is the score. A "*" shows the bare number, a letter is added
  // after a slash, and a refused score leaves the cell empty.
  EXPECT_STREQ(row.cells[3], " 3/B");
  EXPECT_STREQ(row.cells[4], "");
  ASSERT_EQ(cc->GetBox(row, 2, 0), 1);
  EXPECT_STREQ(row.title, "Cons.");
  EXPECT_EQ(row.textRow, 1);
  // The runs belong to score 3: in "*_A" position 1 is accepted, position 2 is not and position 3
  // carries the letter A, hence "1,3/A". Score 2 is accepted but has no runs, so its cell holds
  // just a space.
  EXPECT_STREQ(row.cells[3], " 1,3/A");
  EXPECT_STREQ(row.cells[2], " ");
  ASSERT_EQ(cc->GetBox(row, 4, 0), 1);
  EXPECT_STREQ(row.title, "Link");
  EXPECT_EQ(row.empty, 1);
  // Six rows are numbered 0 to 5, so 6 is the first past the end: the call returns 0 and leaves
  // the row without cells.
  EXPECT_EQ(cc->GetBox(row, 6, 0), 0);
  EXPECT_EQ(row.cellCount, 0);

  CCondizione* segni = l.list.FindByName("2.102");
  ASSERT_EQ(segni->GetBox(row, 0, 0), 1);
  EXPECT_STREQ(row.cells[1], "2");
  EXPECT_STREQ(row.cells[3], "2");
  EXPECT_STREQ(row.cells[2], "");
  EXPECT_EQ(row.empty, 0);

  CCondizione* dist = l.list.FindByName("3.118");
  dist->GetBoxInfo(info, 0);
  // One row fewer than the first condition, because this kind has no runs' row. "Stat" and "Link"
  // therefore move up to rows 2 and 3.
  EXPECT_EQ(info.rows, 5);
  ASSERT_EQ(dist->GetBox(row, 0, 0), 1);
  EXPECT_STREQ(row.cells[2], " X");
  EXPECT_STREQ(row.cells[13], " X");
  ASSERT_EQ(dist->GetBox(row, 2, 0), 1);
  EXPECT_STREQ(row.title, "Stat");
  ASSERT_EQ(dist->GetBox(row, 3, 0), 1);
  EXPECT_STREQ(row.title, "Link");

  CCondizione* multi = l.list.FindByName("4.123");
  multi->GetBoxInfo(info, 0);
  EXPECT_EQ(info.statistical, 2);
  EXPECT_EQ(info.enabled, 0);
  ASSERT_EQ(multi->GetBox(row, 0, 0), 1);
  EXPECT_EQ(row.style, 1u);
  EXPECT_EQ(row.empty, 0);
  EXPECT_STREQ(row.cells[4], "File:");
  // The cell shows the file's name without its directory and without the ".tcf" ending.
  EXPECT_STREQ(row.cells[5], "Gruppi del mese");
}

}  // namespace
}  // namespace ternacore
