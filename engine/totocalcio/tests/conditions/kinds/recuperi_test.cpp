// Recuperi and X-Link: the recoveries the other conditions used on a column.
#include "conditions/kinds.h"
#include "kind_test.h"
#include "conditions/kinds/cond_recuperi.h"

namespace ternacore::test {
namespace {

// Checks the two conditions that count how often chosen recovery letters were used by the other
// conditions on a column, one for ordinary letters and one for those of the Link. Segno and the
// Link item supply conditions whose letters are known in advance, Counter adds the condition under
// test, and Expect loads the document, develops each column and reads the count from the condition
// found by name. The last tests bypass the document and hand the letter bytes straight to the
// conditions, to show where reading ends and how the box shows the letters.
Bytes DataLetters(int ranges, const Bytes& letters) {
  Bytes b(31, 0);
  Put16(b, 0, 1);
  Put16(b, 2, ranges);
  // The end mark goes in first, so that an empty list of letters still ends at once; any letters
  // then overwrite it and bring their own mark.
  b.at(4) = 255;
  PutBytes(b, 4, letters);
  return b;
}

Bytes Letters(const std::string& text) {
  Bytes b(text.begin(), text.end());
  // The 255 ends the list; 26 letters and this mark just fill the 27 bytes the record keeps for
  // them.
  b.push_back(255);
  return b;
}

class RecuperiTest : public KindTest {
 protected:
  void SetUp() override {
    doc_.Folder(KindName(kKindRecuperi));
    doc_.Folder(KindName(kKindXLink));
  }
  // codes is indexed by the score: "*AAA" is plain at score 0 and uses recovery A from score 1 on.
  void Segno(int n, char sign, const char* codes, const char* chosen) {
    doc_.Element("Segni", std::to_string(n) + ".102",
                 Data102(1, static_cast<uint16_t>(SignIndex(sign)), 0, codes, chosen));
  }
  void Counter(int kind, const Bytes& letters, std::initializer_list<std::pair<char, const char*>> ranges) {
    const std::string element = "1." + std::to_string(kind);
    doc_.Element(KindName(kind), element, DataLetters(int(ranges.size()), letters));
    // Without ranges the item is left out altogether, and the record states 0 ranges.
    if (ranges.size())
      doc_.Item(std::string(KindName(kind)) + "\\" + element + "\\Range", RangeItem(ranges));
  }
  struct Case {
    const char* column;
    bool accepted;
    int score;
    const char* why;
  };
  void Expect(const char* name, const std::vector<Case>& cases) {
    // Each call loads the document anew, so a test can ask about two conditions in turn.
    Loaded l(doc_);
    ASSERT_TRUE(l.ok) << l.list.ErrorBits();
    CCondizione* c = l.list.FindByName(name);
    ASSERT_NE(c, nullptr);
    for (const Case& k : cases) {
      const Outcome o = Develop(l.list, k.column);
      // These conditions never cut a column early here; a refusal is expected only once the column
      // is complete.
      EXPECT_EQ(o.prunedAt, 0) << k.column << ": " << k.why;
      EXPECT_EQ(o.accepted, k.accepted) << k.column << ": " << k.why;
      EXPECT_EQ(c->GetScore(), k.score) << k.column << ": " << k.why;
    }
  }
};

TEST_F(RecuperiTest, CountsTheChosenOrdinaryRecoveries) {
  // Match 1 "1" uses A, match 2 "2" uses C; every other score is plain.
  Segno(1, '1', "*AAAAAAAAAAAAA", "x............");
  Segno(2, '2', "*CCCCCCCCCCCCC", ".x...........");
  // The range carries the code ".", yet a count inside 0-1 is expected to be accepted: for this
  // condition the bounds decide.
  Counter(115, Letters("AC"), {{'.', "0-1"}});
  Expect("1.115", {
                      {"12XXXXXXXXXXX", false, 2, "A and C: 2, outside 0-1"},
                      {"1XXXXXXXXXXXX", true, 1, "A only"},
                      {"X2XXXXXXXXXXX", true, 1, "C only"},
                      {"XXXXXXXXXXXXX", true, 0, "plain scores only"},
                  });
}

TEST_F(RecuperiTest, XLinkCountsTheLinkRecoveries) {
  // The Link accepts two satisfied members with recovery b, fewer plainly.
  Segno(3, '1', ".*", "x............");
  Segno(4, '2', ".*", ".x...........");
  doc_.Element("Link", "10.113", DataComposite(1, 2, 2));
  doc_.Item("Link\\10.113\\Link", MemberItem({"Segni\\3.102", "Segni\\4.102"}));
  doc_.Item("Link\\10.113\\Range", RangeItem({{'b', "2-2"}, {'*', "0-1"}}));
  Counter(119, Letters("b"), {{'*', "1-1"}});
  // The range 0-0 makes this a check on both kinds at once: if the b of the Link counted as B, 12
  // would score 1 here and be refused.
  Counter(115, Letters("B"), {{'*', "0-0"}});
  Expect("1.119", {
                      {"12XXXXXXXXXXX", true, 1, "both members: the Link used b"},
                      {"1XXXXXXXXXXXX", false, 0, "one member: plain"},
                  });
  // The Link's b is no ordinary B.
  Expect("1.115", {{"12XXXXXXXXXXX", true, 0, "B unused"}});
}

TEST_F(RecuperiTest, WithoutRangesEveryColumnIsRefused) {
  // The element loads although it has no Range item, whereas Punti Squadra without its item is
  // unreadable.
  Counter(115, Letters("A"), {});
  Expect("1.115", {{"XXXXXXXXXXXXX", false, 0, "no range holds 0"}});
}

TEST_F(RecuperiTest, LettersEndAt255AndOnlyTheKindsOwnCount) {
  CondContext ctx;
  CCondRecuperi r(ctx, "1.115");
  CCondXLink x(ctx, "1.119");
  const uint8_t ended[] = {'A', 255, 'C'};
  ASSERT_TRUE(r.SetParameters(ended, nullptr, 0));
  // Bit 0 stands for A. The C behind the 255 would have added bit 2 and made the mask 5.
  EXPECT_EQ(r.LetterMask(), 1u);
  // "a" is not "A"; "[" and 0xFE lie past "Z" and would reach counters no
  // letter fills.
  const uint8_t other[] = {'a', '[', 0xFE, 'Z', 255};
  ASSERT_TRUE(r.SetParameters(other, nullptr, 0));
  EXPECT_EQ(r.LetterMask(), 1u << 25);
  const uint8_t link[] = {'b', 'B', '{', 255};
  ASSERT_TRUE(x.SetParameters(link, nullptr, 0));
  // Only b counts, as bit 1; the capital B belongs to the other kind and "{" lies just past "z".
  EXPECT_EQ(x.LetterMask(), 2u);
  // 27 bytes without an end: only 26 are read.
  uint8_t many[27];
  for (int i = 0; i < 27; ++i) many[i] = 'A';
  // Were the 27th byte read, this B would add bit 1 and the mask would be 3.
  many[26] = 'B';
  ASSERT_TRUE(r.SetParameters(many, nullptr, 0));
  EXPECT_EQ(r.LetterMask(), 1u);
}

TEST_F(RecuperiTest, BoxListsTheLettersOneOrTwoPerCell) {
  struct Case {
    std::string letters;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
      {"CAB", {" A+", " B+", " C"}},
      {"ABCDEFGHIJKLMNO", {" A+B+", " C+D+", " E+F+", " G+H+", " I+J+", " K+L+", " M+N+", " O"}},
      {"ABCDEFGHIJKLMNOP", {" A+B+", " C+D+", " E+F+", " G+H+", " I+J+", " K+L+", " M+N+", " O+P"}},
  };
  // Three letters get a cell each, in alphabetical order whatever the order given. Fifteen would
  // not fit the 14 cells, so they go in pairs and fill eight. The last used cell has no "+" behind
  // it.
  for (const Case& k : cases) {
    CondContext ctx;
    CCondRecuperi r(ctx, "1.115");
    const Bytes letters = Letters(k.letters);
    ASSERT_TRUE(r.SetParameters(letters.data(), nullptr, 0));
    CondBoxRowRec row{};
    ASSERT_EQ(r.GetBox(row, 0, 0), 1);
    EXPECT_EQ(row.empty, 0);
    for (size_t i = 0; i < 14; ++i)
      EXPECT_EQ(row.cells[i], i < k.cells.size() ? k.cells[i] : "") << k.letters << " " << i;
  }
}

// Segno 1 over the first eight matches uses letter A + (number of "1"),
// Segno 2 always uses A: the chosen A, C, E count 1 + (the number of "1" is
// 0, 2 or 4).
TEST_F(RecuperiTest, LevelByLevelAgreesWithTheRecoveriesUsed) {
  Segno(1, '1', "ABCDEFGHIJKLMN", "xxxxxxxx.....");
  Segno(2, 'X', "AAAAAAAAAAAAAA", ".....xxxxxxxx");
  Counter(115, Letters("ACE"), {{'*', "2-2"}});
  BruteForce(
      8, "1X21X21X21X21",
      [](const int* col) {
        // With no "1" both Segni use A, and the score must be 2: uses are counted, not different
        // letters. Two "1" give C and A, also 2, while one gives B and A, so 1.
        int ones = 0;
        for (int m = 0; m < 8; ++m) ones += col[m] == 0;
        const int score = 1 + (ones == 0 || ones == 2 || ones == 4);
        return std::pair<int, bool>(score, score == 2);
      },
      nullptr, "1.115");
}

}  // namespace
}  // namespace ternacore::test
