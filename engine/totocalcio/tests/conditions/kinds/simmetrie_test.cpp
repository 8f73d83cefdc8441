// Simmetrie e Paralleli and Accoppiate Simmetriche.
#include "conditions/kinds.h"
#include "kind_test.h"
#include "conditions/kinds/cond_simmetrie.h"

#include <algorithm>
#include <cstring>

namespace ternacore::test {
namespace {

// Checks two conditions that compare signs within the selected matches: one counts equal signs
// over fixed pairs of matches, the other counts couples of neighbouring signs that occur again
// reversed. Selected turns an "x" string into flags, and Data106 and Data110 place these flags and
// the codes into the two element records. The tests reach the conditions through the document,
// except that couples are also counted directly on short sign lists and the box is read from a
// condition set up by hand.
Bytes Selected(const std::string& chosen) {
  Bytes b(13, 0);
  for (size_t m = 0; m < 13 && m < chosen.size(); ++m) b[m] = chosen[m] == 'x';
  return b;
}

// Three 16-bit fields, then 14 codes from byte 6 and 13 selection flags from byte 20, 33 bytes in
// all.
Bytes Data106(int pcons, int type, const std::string& codes, const std::string& chosen) {
  Bytes b(33, 0);
  Put16(b, 0, 1);
  Put16(b, 2, pcons);
  Put16(b, 4, type);
  PutBytes(b, 6, Codes(codes));
  PutBytes(b, 20, Selected(chosen));
  return b;
}

// Same size as the record above but with the two blocks in reverse order: the selection comes
// first at byte 6, the codes follow at 19.
Bytes Data110(int couple, int step, const std::string& chosen, const std::string& codes) {
  Bytes b(33, 0);
  Put16(b, 0, 1);
  Put16(b, 2, couple);
  Put16(b, 4, step);
  PutBytes(b, 6, Selected(chosen));
  PutBytes(b, 19, Codes(codes));
  return b;
}

class SimmetrieTest : public KindTest {
 protected:
  void SetUp() override {
    doc_.Folder(KindName(kKindSimmetrie));
    doc_.Folder(KindName(kKindAccoppiate));
  }
  // Type 0 pairs from the outside in, type 1 half against half. pcons is a whole number of 15-byte
  // records, and the item is left out when there are none.
  void Simmetrie(int type, const std::string& codes, const std::string& chosen,
                 const Bytes& pcons = {}) {
    doc_.Element("Simmetrie e Paralleli", "1.106",
                 Data106(int(pcons.size() / 15), type, codes, chosen));
    if (!pcons.empty()) doc_.Item("Simmetrie e Paralleli\\1.106\\PCons", pcons);
  }
  void RemoveSimmetrie() {
    ASSERT_EQ(DestroyElement(doc_.handle(), "Simmetrie e Paralleli\\1.106", nullptr), 1);
  }
};

TEST_F(SimmetrieTest, SymmetriesPairFromTheOutsideIn) {
  // Five matches, score 2 only: pairs (1, 5) and (2, 4), match 3 in none.
  Simmetrie(0, "..*...........", "xxxxx........");
  // A pair can be judged only at its later match, so (2, 4) is settled at level 4 and (1, 5) at
  // level 5. The cut in the last two rows falls on just these levels.
  Check({
      {"1X2X1XXXXXXXX", 0, true, 2, "both pairs equal"},
      {"1X1X1XXXXXXXX", 0, true, 2, "the middle match plays no part"},
      {"1X2XXXXXXXXXX", 5, false, 1, "level 5: X against 1, 0 pairs left + 1 < 2"},
      {"1X21XXXXXXXXX", 4, false, 0, "level 4: 1 against X, 1 pair left + 0 < 2"},
  });
}

TEST_F(SimmetrieTest, ParallelsPairHalfAgainstHalf) {
  // Six matches: (1, 4), (2, 5), (3, 6); score 2 only with a longest run 1.
  Simmetrie(1, "..*...........", "xxxxxx.......", PCons(2, "*............"));
  // Too many equal pairs cut the column at once, but a run of the wrong length refuses it only
  // when the column is complete, hence level 6 in one row and 0 in the other.
  Check({
      {"1X21221111111", 0, true, 2, "(1, 4) and (3, 6) equal, run 1"},
      {"1X21X21111111", 6, false, 3, "the third equal pair passes 2 at level 6"},
      {"1X21X11111111", 0, false, 2, "(1, 4) and (2, 5) equal: a run of 2"},
  });
}

TEST_F(SimmetrieTest, ParallelsOverAnOddNumberLeaveTheMiddleOut) {
  // Matches 1, 3, 5, 7, 9: pairs (1, 7) and (3, 9).
  Simmetrie(1, "**************", "x.x.x.x.x....");
  // With five matches each half has two, and the third selected one, match 5, stays between them.
  Check({
      {"1XX1211X21111", 0, true, 1, "1 = 1 at 1 and 7; X against 2 at 3 and 9"},
      {"1XX12111XX111", 0, true, 2, "both pairs; match 5 (2) in none"},
  });
}

TEST_F(SimmetrieTest, FewerThanTwoMatchesScoreZero) {
  // One match makes no pair, so the score is 0 and the code for 0 accepts the column.
  Simmetrie(0, "*.............", "x............");
  Check({{"1X21X21X21X21", 0, true, 0, "no pair"}});
}

TEST_F(SimmetrieTest, LevelByLevelAgreesWithThePairs) {
  uint8_t mask[16] = {};
  // Without match 6 the three selections keep 7, 8 and 5 matches, so both an even number and odd
  // ones are paired.
  mask[5] = 1;
  for (const char* chosen : {"xxx.xxxxx....", "xxxxxxxxx....", "xx.x.xxx....."}) {
    for (int type = 0; type <= 1; ++type) {
      for (const char* p : {"..**..........", ".*............", "*.*.*........."}) {
        Simmetrie(type, p, chosen, PCons(1, "*.*.........."));
        const Bytes codes = Codes(p);
        std::vector<int> m;
        for (int k = 0; k < 13; ++k)
          if (chosen[k] == 'x' && !mask[k]) m.push_back(k);
        BruteForce(
            9, "1X21X21X21X21",
            [&](const int* col) {
              const int n = int(m.size()), h = n / 2;
              int count = 0, run = 0, longest = 0;
              for (int k = 0; k < h; ++k) {
                // For 7 matches h is 3: the first is paired with index 6 as a symmetry and with
                // index 4 as a parallel. Index 3 is in no pair, which is why an odd number needs
                // the extra 1.
                const int second = type == 0 ? n - 1 - k : (n % 2 ? h + 1 + k : h + k);
                const bool eq = col[m[size_t(k)]] == col[m[size_t(second)]];
                // An unequal pair ends the run, so equal, unequal, equal counts 2 with a longest
                // run of 1.
                run = eq ? run + 1 : 0;
                count += eq;
                longest = std::max(longest, run);
              }
              bool ok = Accepts(codes[count]);
              if (ok && count == 1) ok = longest == 1 || longest == 3;
              return std::pair<int, bool>(count, ok);
            },
            mask);
        RemoveSimmetrie();
      }
    }
  }
}

TEST_F(SimmetrieTest, CouplesByStep) {
  struct Case {
    const char* signs;
    int couple, step, score;
    const char* why;
  };
  // Kind 0 counts couples whatever their signs, the others a single kind named by the forward
  // pair: 1 X X 1 is of kind 1, (1, X), and gives 0 for kind 3, (X, 1). Steps other than 1 and 2
  // act alike.
  const Case cases[] = {
      {"1XX1", 0, 2, 1, "step 2: (1, X) at 1-2 finds (X, 1) at 3-4"},
      {"1XX1", 1, 2, 1, "the couple (1, X)"},
      {"1XX1", 3, 2, 0, "(X, 1) is the reverse, not the forward pair"},
      {"1X1X1", 0, 3, 1, "any step: (1, X) at 1-2, reverse at 4-5; ends at i = 3"},
      {"1X", 0, 1, 0, "two matches: nothing in step 1"},
      {"1X", 0, 2, 0, "nor in step 2"},
      {"1X", 0, 3, 0, "nor in any other"},
      {"1X1X", 0, 1, 1, "step 1: (1, X) takes (X, 1) at 2-3; (X*, 1) holds a used X"},
      {"1XX1", 0, 1, 1, "step 1: (1, X) takes (X, 1) at 3-4"},
      {"1X2X1", 0, 1, 2, "step 1: (1, X) takes 4-5, (X, 2) takes 3-4"},
      {"1X2X1", 4, 1, 1, "only (X, 2) is of kind (X, 2)"},
      {"1XX11X", 0, 2, 1, "step 2: 1-2 with 3-4; 5-6 has nothing after it"},
      {"1XX1", 0, 7, 1, "any other step: (1, X) with (X, 1) at 3"},
      {"2112", 6, 1, 0, "(2, 1) and (1, 2) are not (2, X)"},
      {"2112", 5, 1, 1, "(2, 1) with (1, 2) at 3-4"},
  };
  for (const Case& c : cases) {
    uint8_t s[13];
    const int n = int(std::strlen(c.signs));
    // The signs go in as bits, 1, 2 and 4, not as the indexes 0 to 2.
    for (int i = 0; i < n; ++i) s[i] = uint8_t(1 << SignIndex(c.signs[i]));
    EXPECT_EQ(CCondAccoppiateSimmetriche::CountCouples(s, n, c.couple, c.step), c.score)
        << c.signs << " kind " << c.couple << " step " << c.step << ": " << c.why;
  }
}

TEST_F(SimmetrieTest, AccoppiateThroughTheList) {
  // Matches 2..5 with matches 1 and 6.. left aside; score 1 only.
  doc_.Element("Accoppiate Simmetriche", "1.110", Data110(1, 2, ".xxxx........", ".*............"));
  // The couple kind is 1, (1, X). Both columns hold a couple and its reverse side by side in
  // matches 2 to 5, but only the first opens with 1 X.
  Check({
      {"21XX111111111", 0, true, 1, "1 X X 1: one (1, X) couple"},
      {"2X11X11111111", 0, false, 0, "X 1 1 X: the couple is (X, 1)"},
  });
}

TEST_F(SimmetrieTest, ACoupleKindPastSixIsUnreadable) {
  // The kinds end at 6, so 7 is the first value the loader has to turn down.
  doc_.Element("Accoppiate Simmetriche", "1.110", Data110(7, 1, "xxxx.........", "**************"));
  ExpectUnreadable();
}

TEST_F(SimmetrieTest, BoxTitleBoundsTheStep) {
  CondContext ctx;
  const Bytes codes = Codes("**************");
  const Bytes sel = Selected("xx...........");
  // 3 and 200 share a title because any step past 2 is shown as N.
  for (auto [step, title] : {std::pair{1, "Passo 1"}, {2, "Passo 2"}, {3, "Passo N"}, {200, "Passo N"}}) {
    CCondAccoppiateSimmetriche a(ctx, "1.110");
    ASSERT_TRUE(a.SetParameters(codes.data(), 0, step, sel.data()));
    CondBoxRowRec row{};
    ASSERT_EQ(a.GetBox(row, 0, 0), 1);
    EXPECT_STREQ(row.title, title);
    EXPECT_STREQ(row.cells[1], " G-G");
  }
}

}  // namespace
}  // namespace ternacore::test
