// Interruzioni: breaks of continuity along the selected matches.
#include "conditions/kinds.h"
#include "kind_test.h"

#include <algorithm>

namespace ternacore::test {
namespace {

// matches: 13 characters, "." not selected, "1"/"X"/"2" selected with that
// reference sign, "x" selected (mask 1), "?" selected with the mask 3.
Bytes Data104(int variant, int pcons, const std::string& matches, const std::string& codes) {
  // The record is 33 bytes: three 16-bit fields at 0, 2 and 4, 13 sign masks at 6..18, and 14
  // codes at 19..32, one for each score 0..13.
  Bytes b(33, 0);
  Put16(b, 0, 1);
  Put16(b, 2, variant);
  Put16(b, 4, pcons);
  for (size_t m = 0; m < 13; ++m) {
    const char c = matches.at(m);
    // One bit per sign: 1, 2 and 4 for 1, X and 2. The 3 given by "?" has two bits set, so it
    // names no single sign.
    b[6 + m] = c == '.' ? 0 : c == 'X' ? 2 : c == '2' ? 4 : c == '?' ? 3 : 1;
  }
  PutBytes(b, 19, Codes(codes));
  return b;
}

class InterruzioniTest : public KindTest {
 protected:
  void SetUp() override { doc_.Folder(KindName(kKindInterruzioni)); }
  void Add(int variant, const std::string& matches, const std::string& codes,
           const Bytes& pcons = {}) {
    // Each PCons entry takes 15 bytes, so the entry count in the record is the item's size over
    // 15.
    doc_.Element("Interruzioni", "1.104",
                 Data104(variant, int(pcons.size() / 15), matches, codes));
    if (!pcons.empty()) doc_.Item("Interruzioni\\1.104\\PCons", pcons);
  }
  void Remove() { ASSERT_EQ(DestroyElement(doc_.handle(), "Interruzioni\\1.104", nullptr), 1); }
};

TEST_F(InterruzioniTest, ChangesFromThePreviousInvolvedMatch) {
  // Variant 1 over matches 1..6, scores 2..3: the upper bound only.
  Add(1, "xxxxxx.......", "..**..........");
  // The score column comes from the analysis list, which develops the whole column: 1X21X2 is
  // pruned at its fourth change but still shows 5.
  Check({
      {"11XX2X1111111", 0, true, 3, "changes at 3, 5, 6"},
      {"11XX221111111", 0, true, 2, "changes at 3 and 5"},
      {"1X21X21111111", 5, false, 5, "the fourth change, at level 5, passes 3"},
      {"1111111111111", 0, false, 0, "no lower bound: never pruned, 0 refused"},
  });
}

TEST_F(InterruzioniTest, TheLongestStreakIsTheSecondLevel) {
  // Score 3 only with a longest streak of 1.
  Add(1, "xxxx.........", "...*..........", PCons(3, "*............"));
  Check({
      {"1X211XXXXXXXX", 0, false, 3, "1 X 2 1: three changes in a row, streak 3"},
  });
  Remove();
  // Seven matches give room to separate the three changes, so the same codes now accept.
  Add(1, "xxxxxxx......", "...*..........", PCons(3, "*............"));
  Check({
      {"1XX22111XXXXX", 0, true, 3, "1 X X 2 2 1 1: changes at 2, 4, 6, never two in a row"},
  });
}

TEST_F(InterruzioniTest, LeavingTheReferenceSign) {
  // References 1 1 1 on matches 1..3; score 1 only.
  Add(0, "111..........", ".*............");
  // An interruption needs two involved matches in a row: the first agrees with its reference, the
  // next leaves it. In X1X the first X is no interruption because nothing agreed before it.
  Check({
      {"1X11111111111", 0, true, 1, "1 agrees, X leaves its reference at 2"},
      {"X1X1111111111", 0, true, 1, "1 agrees at 2, X leaves at 3"},
      {"XXX1111111111", 3, false, 0, "never agrees: at level 3, 0 left + 0 < 1"},
      {"1111111111111", 3, false, 0, "always agrees: no interruption"},
  });
}

TEST_F(InterruzioniTest, ComparesWithTheMatchJustBefore) {
  // Variant 2 over matches 3 and 7 only.
  Add(2, "..x...x......", "***...........");
  Check({
      {"1X1XXX2111111", 0, true, 2, "3: 1 after X; 7: 2 after X; streak 2"},
      {"1111111111111", 0, true, 0, "no change anywhere"},
      {"1XX2122111111", 0, true, 0, "3 = 2 and 7 = 6, whatever lies between"},
  });
  Remove();
  // Match 1 is compared with the sign "1".
  Add(2, "x............", ".*............");
  Check({
      {"X111111111111", 0, true, 1, "X after the sign 1 taken before match 1"},
      {"1111111111111", 1, false, 0, "at level 1: 0 left + 0 < 1"},
  });
}

TEST_F(InterruzioniTest, AReferenceThatIsNoSignIsUnreadable) {
  // The first two references are good signs; the third alone makes the whole condition unreadable.
  Add(0, "11?..........", "**************");
  ExpectUnreadable();
}

TEST_F(InterruzioniTest, AVariantPastTwoGivesNoCondition) {
  Add(3, "111..........", "**************");
  Loaded l(doc_);
  EXPECT_FALSE(l.ok);
  // The load fails and leaves nothing in the list, rather than a condition with some default
  // variant.
  EXPECT_EQ(l.list.Count(), 0);
}

TEST_F(InterruzioniTest, NoInvolvedMatchScoresZero) {
  // The code for score 0 still judges the column, and here it accepts.
  Add(1, ".............", "*.............");
  Check({{"1X21X21X21X21", 0, true, 0, "nothing to interrupt"}});
}

TEST_F(InterruzioniTest, LevelByLevelAgreesWithTheInterruptions) {
  const std::string matches = "1X.2X1.12....";
  uint8_t mask[16] = {};
  // Masks match 4, which is selected, so matches 1, 2, 5, 6, 8 and 9 are left.
  mask[3] = 1;
  // The patterns accept 2..3, 1, 0..3 and 4, so pruning meets lower and upper bounds together, an
  // upper bound alone, and a high lower bound.
  const char* patterns[] = {"..**..........", ".*............", "****..........", "....*........."};
  for (int variant = 0; variant <= 2; ++variant) {
    for (const char* p : patterns) {
      for (bool withPCons : {false, true}) {
        const Bytes pcons = withPCons ? PCons(2, "*.*..........") : Bytes{};
        Add(variant, matches, p, pcons);
        const Bytes codes = Codes(p);
        BruteForce(
            9, "1X21X21X21X21",
            [&](const int* col) {
              int count = 0, streak = 0, longest = 0, prev = -1;
              bool agreed = false;
              for (int m = 0; m < 13; ++m) {
                // A skipped match leaves agreed, prev and streak as they are, so a streak runs on
                // across unselected and masked matches.
                if (matches[m] == '.' || mask[m]) continue;
                const int ref = SignIndex(matches[m]);
                bool hit = variant == 0   ? agreed && col[m] != ref
                           : variant == 1 ? prev >= 0 && col[m] != prev
                                          : col[m] != (m > 0 ? col[m - 1] : 0);
                // Set only after hit is taken, because variant 0 needs the agreement of the
                // previous involved match.
                agreed = col[m] == ref;
                prev = col[m];
                streak = hit ? streak + 1 : 0;
                count += hit;
                longest = std::max(longest, streak);
              }
              bool ok = Accepts(codes[count]);
              // The PCons entry applies to score 2 only and accepts streaks of 1 and 3. Two
              // interruptions can reach a streak of 2 at most, so in effect it refuses adjacent
              // ones.
              if (ok && withPCons && count == 2) ok = longest == 1 || longest == 3;
              return std::pair<int, bool>(count, ok);
            },
            mask);
        Remove();
      }
    }
  }
}

}  // namespace
}  // namespace ternacore::test
