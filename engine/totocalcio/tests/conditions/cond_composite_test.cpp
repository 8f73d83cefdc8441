// Link and Tra combining members that accept and breach.
#include "conditions/composita.h"
#include "cond_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace ternacore {
namespace {

using test::Develop;
using test::Loaded;
using test::SystemDoc;

class CompositeTest : public ::testing::Test {
 protected:
  // A Segni member on one sign: codes as test::Codes, chosen as 13 "x"/".".
  void Segno(int n, char sign, const char* codes, const char* chosen, const std::string& caption = "") {
    doc_.Element("Segni", std::to_string(n) + ".102",
                 test::Data102(1, static_cast<uint16_t>(test::SignIndex(sign)), 0, codes, chosen),
                 caption.empty() ? "S" + std::to_string(n) : caption);
  }
  void Composite(const char* kind, int n, std::initializer_list<const char*> members,
                 std::initializer_list<std::pair<char, const char*>> ranges, uint16_t state = 1,
                 const std::string& caption = "") {
    const std::string element = std::to_string(n) + (std::string(kind) == "Link" ? ".113" : ".112");
    doc_.Element(kind, element,
                 test::DataComposite(state, static_cast<int16_t>(members.size()),
                                     static_cast<int16_t>(ranges.size())),
                 caption.empty() ? std::string(kind) + std::to_string(n) : caption);
    const std::string base = std::string(kind) + "\\" + element + "\\";
    if (members.size()) doc_.Item(base + kind, test::MemberItem(members));
    if (ranges.size()) doc_.Item(base + "Range", test::RangeItem(ranges));
  }
  CCondComposite* Find(CCondLista& list, const char* name) {
    return static_cast<CCondComposite*>(list.FindByName(name));
  }

  test::ScratchDir dir_;
  SystemDoc doc_{dir_.File("sistema.tsd")};
};

// Four members, each "1" on its own match (1..4) and breaching at that match
// when the sign is another.
TEST_F(CompositeTest, LinkToleratesBreachesWhileEnoughMembersCanHold) {
  const char* chosen[] = {"x............", ".x...........", "..x..........", "...x........."};
  for (int i = 0; i < 4; ++i) Segno(i + 1, '1', ".*", chosen[i]);
  Composite("Link", 10, {"Segni\\1.102", "Segni\\2.102", "Segni\\3.102", "Segni\\4.102"},
            {{'*', "3-4"}});
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  CCondComposite* link = Find(l.list, "10.113");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->MemberCount(), 4);
  struct Case {
    const char* column;
    int prunedAt;
    bool accepted;
    int score;
    const char* why;
  } cases[] = {
      {"1111111111111", 0, true, 4, "every member holds"},
      {"X111111111111", 0, true, 3, "one breach at level 1: 1 <= 4 - 3"},
      {"11X1111111111", 0, true, 3, "one breach at level 3"},
      {"XX11111111111", 2, false, 2, "the second breach at level 2: 2 > 1"},
      {"1X1X111111111", 4, false, 2, "the second breach at level 4"},
  };
  for (const Case& c : cases) {
    const test::Outcome o = Develop(l.list, c.column);
    EXPECT_EQ(o.prunedAt, c.prunedAt) << c.column << ": " << c.why;
    EXPECT_EQ(o.accepted, c.accepted) << c.column << ": " << c.why;
    if (o.accepted) {
      EXPECT_EQ(link->GetScore(), c.score) << c.column;
    }
  }
  // A breaching member is passed over for the rest of the branch and in the
  // complete-column step, and asked again on the next branch.
  ASSERT_TRUE(Develop(l.list, "X111111111111").accepted);
  EXPECT_NE(l.list.At(0)->BreachMask() & kBreachComplete, 0);
  ASSERT_TRUE(Develop(l.list, "1111111111111").accepted);
  EXPECT_EQ(l.list.At(0)->BreachMask(), 0);
}

TEST_F(CompositeTest, LinkRangeDecidesWhenItPrunes) {
  Segno(1, '1', ".*", "x............");
  Segno(2, '1', ".*", ".x...........");
  // Range 0-2: every breach is tolerated.
  Composite("Link", 10, {"Segni\\1.102", "Segni\\2.102"}, {{'*', "0-2"}});
  {
    Loaded l(doc_);
    ASSERT_TRUE(l.ok);
    EXPECT_TRUE(Develop(l.list, "XX11111111111").accepted);
    EXPECT_EQ(l.list.At(2)->GetScore(), 0);
  }
  // Range 2 prunes at the first breach.
  Composite("Link", 11, {"Segni\\1.102", "Segni\\2.102"}, {{'*', "2"}});
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(Develop(l.list, "X111111111111").prunedAt, 1);
  EXPECT_EQ(Develop(l.list, "1X11111111111").prunedAt, 2);
  EXPECT_TRUE(Develop(l.list, "1111111111111").accepted);
}

// A member that passes every level but refuses the complete column counts
// as a failure of its Link.
TEST_F(CompositeTest, LinkCountsFailuresOfTheCompleteColumn) {
  Segno(1, '1', "*.*", "xx...........");  // "1" on matches 1 and 2: 0 or 2, never 1
  Segno(2, '1', ".*", "..x..........");
  Composite("Link", 10, {"Segni\\1.102", "Segni\\2.102"}, {{'*', "2"}});
  Composite("Link", 11, {"Segni\\1.102", "Segni\\2.102"}, {{'*', "1-2"}});
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  CCondComposite* two = Find(l.list, "10.113");
  CCondComposite* one = Find(l.list, "11.113");
  EXPECT_TRUE(Develop(l.list, "1111111111111").accepted);
  EXPECT_EQ(two->GetScore(), 2);
  EXPECT_TRUE(Develop(l.list, "XX11111111111").accepted);  // 0 "1" is a score of 0: accepted
  const test::Outcome o = Develop(l.list, "1X11111111111");
  EXPECT_EQ(o.prunedAt, 0);
  EXPECT_FALSE(o.accepted);  // member 1 scores 1: Link 10 has 1 of 2
  EXPECT_EQ(two->GetScore(), 1);
  EXPECT_EQ(one->GetScore(), 1);
  EXPECT_EQ(l.list.At(0)->Passed(), 1u);  // a tolerated failure leaves the passed flag
}

// With match 13 left out the Link's last level is 12; every column that
// differs from another only at match 13 must score the same.
TEST_F(CompositeTest, LinkFailuresOfOneColumnDoNotCarryIntoTheNext) {
  Segno(1, '1', "*.*", "xx...........");
  Segno(2, '1', ".*", "..x..........");
  Composite("Link", 10, {"Segni\\1.102", "Segni\\2.102"}, {{'*', "1-2"}});
  uint8_t mask[16] = {};
  mask[12] = 1;
  Loaded l(doc_, kListStatistical, mask);
  ASSERT_TRUE(l.ok);
  CCondComposite* link = Find(l.list, "10.113");
  for (int level = 1; level <= 12; ++level)
    ASSERT_EQ(l.list.AskLevel(test::SignIndex("1X1111111111"[level - 1]), level), 1);
  for (int sign = 0; sign < 3; ++sign) {
    ASSERT_EQ(l.list.AskLevel(sign, 13), 1);
    EXPECT_EQ(l.list.AskComplete(), 1) << sign;
    EXPECT_EQ(link->GetScore(), 1) << sign;
  }
}

TEST_F(CompositeTest, TraSumsTheScoresOfAcceptingMembers) {
  Segno(1, '1', ".....*", "xxxxxxxxxxxxx");        // five "1"
  Segno(2, 'X', ".......*", "xxxxxxxxxxxxx");      // seven "X"
  Composite("Tra", 20, {"Segni\\1.102", "Segni\\2.102"}, {{'*', "10-12"}});
  Composite("Tra", 21, {"Segni\\1.102", "Segni\\2.102"}, {{'C', "12"}, {'*', "0-20"}});
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  CCondComposite* tra = Find(l.list, "20.112");
  CCondComposite* both = Find(l.list, "21.112");
  EXPECT_TRUE(Develop(l.list, "11111XXXXXXX2").accepted);
  EXPECT_EQ(tra->GetScore(), 12);
  EXPECT_EQ(tra->GetScoreClass(), 0);
  // Tra 21 holds 12 in both of its ranges: two hits, C and plain counted.
  // Plain also for each member's score and run, and for Tra 20's range.
  EXPECT_EQ(l.list.Context().RecoveryUse(2), 1u);
  EXPECT_EQ(l.list.Context().RecoveryUse(kCodePlain), 6u);
  EXPECT_EQ(both->Ranges().At(0).hits, 1u);
  EXPECT_EQ(both->Ranges().At(1).hits, 1u);
  // Six X: the second member is no Link member, so it prunes by itself.
  EXPECT_EQ(Develop(l.list, "11111XXXXXX22").prunedAt, 13);
  // With the analysis flag a refused member's score is summed too.
  Loaded a(doc_, kListStatistical, nullptr, kFlagAnalysisKind);
  ASSERT_TRUE(a.ok);
  EXPECT_TRUE(Develop(a.list, "11111XXXXXX22").accepted);
  EXPECT_EQ(Find(a.list, "20.112")->GetScore(), 11);
  EXPECT_EQ(Find(a.list, "20.112")->Passed(), 1u);
  EXPECT_EQ(a.list.At(1)->Passed(), 0u);
}

TEST_F(CompositeTest, TraRefusesASumOutsideItsRanges) {
  Segno(1, '1', ".....*", "xxxxxxxxxxxxx");
  Segno(2, 'X', ".......*", "xxxxxxxxxxxxx");
  Composite("Tra", 20, {"Segni\\1.102", "Segni\\2.102"}, {{'*', "10-11"}, {0, "12"}});
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  const test::Outcome o = Develop(l.list, "11111XXXXXXX2");
  EXPECT_EQ(o.prunedAt, 0);
  EXPECT_FALSE(o.accepted);  // 12 lies only in a refusing range
}

TEST_F(CompositeTest, LinkOfTraAndTraOfLink) {
  Segno(1, '1', ".*", "x............");
  Segno(2, '1', ".*", ".x...........");
  Composite("Link", 10, {"Segni\\1.102", "Segni\\2.102"}, {{'*', "1-2"}});
  Composite("Tra", 11, {"Link\\10.113", "Segni\\1.102"}, {{'*', "1-3"}});
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  CCondComposite* tra = Find(l.list, "11.112");
  EXPECT_EQ(tra->MemberCount(), 2);
  EXPECT_TRUE(Develop(l.list, "1111111111111").accepted);
  EXPECT_EQ(tra->GetScore(), 3);  // Link 2 + Segni 1
  // Segni 1 breaches as a Link member, so it adds nothing to the Tra.
  EXPECT_TRUE(Develop(l.list, "X111111111111").accepted);
  EXPECT_EQ(tra->GetScore(), 1);
  EXPECT_EQ(Develop(l.list, "XX11111111111").prunedAt, 2);
}

TEST_F(CompositeTest, AttachingMembers) {
  Segno(1, '1', ".*", "x............");
  doc_.Element("Segni", "2.102", test::Data102(2, 0, 0, ".*", "x............"));  // statistical
  // Listed twice: two memberships. A path's folder does not matter, only
  // its element name; a missing name is passed over.
  Composite("Link", 10, {"Segni\\1.102", "Whatever\\1.102", "Segni\\7.102", ""}, {{'*', "0-2"}});
  Composite("Link", 11, {"Segni\\2.102", "Segni\\9.102"}, {{'*', "0-2"}});
  Composite("Tra", 12, {"Segni\\1.102"}, {{'*', "1"}}, 0);  // disabled
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l.list.Count(), 3);
  CCondComposite* link = Find(l.list, "10.113");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->MemberNames().size(), 3u);
  EXPECT_EQ(link->MemberCount(), 2);
  EXPECT_EQ(l.list.FindByName("1.102")->LinkCount(), 2);
  // Only statistical or missing members: refused, no error.
  EXPECT_EQ(l.list.FindByName("11.113"), nullptr);
  EXPECT_EQ(l.list.FindByName("12.112"), nullptr);
  // A breach of the member listed twice counts twice: 2 of 2 members lost,
  // which the range 0-2 still allows.
  EXPECT_TRUE(Develop(l.list, "X111111111111").accepted);
  EXPECT_EQ(link->GetScore(), 0);
}

TEST_F(CompositeTest, AMemberRecordsAtMostTenMemberships) {
  Segno(1, '1', ".*", "x............");
  for (int n = 10; n < 21; ++n) Composite("Link", n, {"Segni\\1.102"}, {{'*', "1"}});
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l.list.FindByName("1.102")->LinkCount(), 10);
  // The eleventh could never hear of a breach: it holds no member and is
  // left out of the list.
  EXPECT_EQ(l.list.Count(), 11);
  EXPECT_EQ(l.list.FindByName("20.113"), nullptr);
  EXPECT_EQ(Develop(l.list, "X111111111111").prunedAt, 1);
}

TEST_F(CompositeTest, BoxPagesCaptionsAndRanges) {
  std::vector<std::string> paths;
  for (int n = 1; n <= 43; ++n) {
    Segno(n, '1', ".*", "x............", "Segno numero " + std::to_string(n) + " lungo");
    paths.push_back("Segni\\" + std::to_string(n) + ".102");
  }
  doc_.Element("Link", "100.113", test::DataComposite(1, 43, 2), "Legame");
  test::Bytes members;
  for (const std::string& p : paths) {
    test::Bytes one = test::MemberItem({p.c_str()});
    members.insert(members.end(), one.begin(), one.end());
  }
  doc_.Item("Link\\100.113\\Link", members);
  doc_.Item("Link\\100.113\\Range", test::RangeItem({{'B', "2-4"}, {'*', "40-43"}}));
  Composite("Tra", 101, {"Segni\\1.102"}, {{'B', "2-4"}});
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  CCondComposite* link = Find(l.list, "100.113");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetBoxPages(), 2);
  CondBoxInfoRec info;
  link->GetBoxInfo(info, 0);
  EXPECT_STREQ(info.title, "Legame (1/2) ");
  EXPECT_EQ(info.rows, 7);
  EXPECT_EQ(info.pages, 2);
  EXPECT_EQ(info.number, 100);
  EXPECT_EQ(info.kindCode, 113);
  EXPECT_STREQ(info.kindName, "Link");
  CondBoxRowRec row;
  ASSERT_EQ(link->GetBox(row, 0, 0), 1);
  EXPECT_EQ(row.style, 1u);
  EXPECT_EQ(row.textRow, 1);
  EXPECT_EQ(row.empty, 0);
  EXPECT_STREQ(row.cells[0], "Segno numero 1 l");  // cut to 16 characters
  ASSERT_EQ(link->GetBox(row, 2, 0), 1);
  EXPECT_STREQ(row.cells[13], "Segno numero 42 ");
  ASSERT_EQ(link->GetBox(row, 0, 1), 1);
  EXPECT_STREQ(row.cells[0], "Segno numero 43 ");
  EXPECT_STREQ(row.cells[1], "");
  ASSERT_EQ(link->GetBox(row, 1, 1), 1);
  EXPECT_EQ(row.empty, 1);
  ASSERT_EQ(link->GetBox(row, 3, 0), 1);
  EXPECT_STREQ(row.title, "Punti");
  EXPECT_STREQ(row.cells[0], " 2-4/b");  // a Link shows its letters in lower case
  EXPECT_STREQ(row.cells[1], " 40-43");
  ASSERT_EQ(link->GetBox(row, 4, 0), 1);
  EXPECT_STREQ(row.title, "Stat");
  EXPECT_EQ(row.empty, 1);
  EXPECT_EQ(link->GetBox(row, 7, 0), 0);
  CCondComposite* tra = Find(l.list, "101.112");
  ASSERT_EQ(tra->GetBox(row, 3, 0), 1);
  EXPECT_STREQ(row.cells[0], " 2-4/B");
  tra->GetBoxInfo(info, 0);
  EXPECT_STREQ(info.title, "Tra101");  // one page: the bare caption
  // The member's own rows: Link and Tra, in attach order.
  CCondizione* first = l.list.FindByName("1.102");
  ASSERT_EQ(first->GetBox(row, 4, 0), 1);
  EXPECT_STREQ(row.title, "Link");
  EXPECT_EQ(row.textRow, 1);
  EXPECT_STREQ(row.cells[0], "Legame");
  ASSERT_EQ(first->GetBox(row, 5, 0), 1);
  EXPECT_STREQ(row.title, "Tra");
  EXPECT_STREQ(row.cells[0], "Tra101");
  EXPECT_EQ(first->GetBox(row, 6, 0), 0);
  EXPECT_EQ(l.list.FindByName("2.102")->GetBox(row, 5, 0), 1);
  EXPECT_EQ(row.empty, 1);  // in no Tra
}

TEST_F(CompositeTest, LinkCountsRecoveriesInItsOwnArray) {
  Segno(1, '1', ".*", "x............");
  Composite("Link", 10, {"Segni\\1.102"}, {{'c', "1"}});
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  ASSERT_TRUE(Develop(l.list, "1111111111111").accepted);
  EXPECT_EQ(l.list.Context().LinkRecoveryUse(2), 1u);
  EXPECT_EQ(l.list.Context().RecoveryUse(2), 0u);
  EXPECT_EQ(l.list.Context().RecoveryUse(kCodePlain), 2u);  // the member: score and run
}

}  // namespace
}  // namespace ternacore
