// Pari e Dispari, Sequenze and Punto di Attrazione: the order of the signs.
#include "conditions/kinds.h"
#include "kind_test.h"
#include "conditions/kinds/cond_ordine.h"

#include <algorithm>

namespace ternacore::test {
namespace {

Bytes Chosen(const std::string& chosen) {
  Bytes b(13, 0);
  // Matches past the end of a short string stay unselected.
  for (size_t m = 0; m < 13 && m < chosen.size(); ++m) b[m] = chosen[m] == 'x';
  return b;
}

// Puts the 14 codes at 4..17 and the 13 selection flags at 18..30. Data111 has the same size but
// the opposite order, so the two builders cannot stand in for each other.
Bytes Data108(int type, const std::string& codes, const std::string& chosen) {
  Bytes b(31, 0);
  Put16(b, 0, 1);
  Put16(b, 2, type);
  PutBytes(b, 4, Codes(codes));
  PutBytes(b, 18, Chosen(chosen));
  return b;
}

// Here the selection comes first, at 4..16, and the codes follow at 17..30.
Bytes Data111(int type, const std::string& codes, const std::string& chosen) {
  Bytes b(31, 0);
  Put16(b, 0, 1);
  Put16(b, 2, type);
  PutBytes(b, 4, Chosen(chosen));
  PutBytes(b, 17, Codes(codes));
  return b;
}

// Four 16-bit fields and then 14 codes at 8..21. The centre is stored from zero: centre 1 is
// written as 0.
Bytes Data109(int direction, int pcons, int centre0, const std::string& codes) {
  Bytes b(22, 0);
  Put16(b, 0, 1);
  Put16(b, 2, direction);
  Put16(b, 4, pcons);
  Put16(b, 6, centre0);
  PutBytes(b, 8, Codes(codes));
  return b;
}

// Runs of equal signs among the selected, unmasked matches.
std::vector<int> Runs(const int* col, const std::string& chosen, const uint8_t* mask) {
  std::vector<int> runs;
  int prev = -1;
  for (int m = 0; m < 13; ++m) {
    // Skipping leaves prev untouched, so equal signs on both sides of an unselected or masked
    // match join in one run.
    if (chosen[m] != 'x' || (mask && mask[m])) continue;
    // prev starts at -1, which no sign equals, so the first match always opens a run and back() is
    // never called on an empty vector.
    if (col[m] == prev) ++runs.back();
    else runs.push_back(1);
    prev = col[m];
  }
  return runs;
}

class OrdineTest : public KindTest {
 protected:
  void SetUp() override {
    doc_.Folder(KindName(kKindPari));
    doc_.Folder(KindName(kKindSequenze));
    doc_.Folder(KindName(kKindPuntoAttrazione));
  }
};

// ------------------------------------------------------------ Pari e Dispari

TEST_F(OrdineTest, PariCountsTheOddRuns) {
  // Matches 1..6 selected; odd runs, 1..2 accepted.
  doc_.Element("Pari e Dispari", "1.108", Data108(1, ".**...........", "xxxxxx......."));
  // A run's parity is known only when another sign follows it or the last selected match is
  // reached. In 1X21X2 the runs of 1, X and 2 are closed by level 4, and three odd runs already
  // pass the upper bound of 2.
  Check({
      {"11X2221111111", 0, true, 2, "runs 2, 1, 3: two odd"},
      {"1X21X21111111", 4, false, 6, "runs of 1: the third ends at level 4, over 2"},
      {"1111112222222", 0, false, 0, "one run of 6: even"},
      {"11XX221111111", 0, false, 0, "runs 2, 2, 2: no odd run, bound 1 + 0 never below 1"},
      {"111XX21111111", 0, true, 2, "runs 3, 2, 1 (the last counts at level 6)"},
  });
}

TEST_F(OrdineTest, PariCountsTheEvenRuns) {
  doc_.Element("Pari e Dispari", "1.108", Data108(0, ".*............", "xxxxxx......."));
  // In 11XX22 the first run closes at level 3 and the second at level 5, where the count reaches 2
  // and passes the bound of 1.
  Check({
      {"11X2221111111", 0, true, 1, "runs 2, 1, 3: one even"},
      {"11XX221111111", 5, false, 3, "runs 2, 2, 2: the second even run ends at level 5, over 1"},
  });
}

TEST_F(OrdineTest, PariWithOneMatchCountsItsRun) {
  // A single selected match is one run of length 1.
  doc_.Element("Pari e Dispari", "1.108", Data108(1, ".*............", "....x........"));
  // Match 5 is both the first and the last selected match, so its run has to be opened and counted
  // at the same level.
  Check({{"1111X11111111", 0, true, 1, "one odd run"}});
}

TEST_F(OrdineTest, PariAgreesWithTheRunsOverEveryColumn) {
  const char* chosen = "xxxx.xxxx....";
  uint8_t mask[16] = {};
  // Masks match 3, which is selected, so seven matches are left and the runs must join across both
  // match 3 and the unselected match 5.
  mask[2] = 1;
  // The patterns accept 2..3, 1, the even scores 0..6, and 3..5. The third has refused scores
  // between accepted ones, which bounds alone cannot judge.
  const char* patterns[] = {"..**..........", ".*............", "*.*.*.*.......", "...***........"};
  for (int type = 0; type <= 1; ++type) {
    for (const char* p : patterns) {
      doc_.Element("Pari e Dispari", "1.108", Data108(type, p, chosen));
      const Bytes codes = Codes(p);
      BruteForce(
          9, "1X21X21X21X21",
          [&](const int* col) {
            int score = 0;
            // The parity bit of the run length is compared with the type: type 1 counts odd runs,
            // type 0 even ones.
            for (int r : Runs(col, chosen, mask)) score += (r & 1) == type;
            return std::pair<int, bool>(score, Accepts(codes[score]));
          },
          mask);
      // The next round adds an element of the same name, and BruteForce reads the condition at
      // index 0, so the old one must go first.
      ASSERT_EQ(DestroyElement(doc_.handle(), "Pari e Dispari\\1.108", nullptr), 1);
    }
  }
}

// ------------------------------------------------------------------ Sequenze

TEST_F(OrdineTest, SequenzeTypes) {
  struct Case {
    int type;
    const char* column;
    int score;
    const char* why;
  };
  const Case cases[] = {
      {0, "11X2221111111", 2, "M: runs 2, 1, 3: two of 2 or more"},
      {1, "11X2221111111", 1, "B: 3 runs, (1 + 2) / 2"},
      {2, "1X21X21111111", 2, "T: 1 X 2 fills the set twice"},
      {2, "11X1X21111111", 1, "T: 1 X 1 X 2: full once at the 2"},
      {7, "1X21X21111111", 2, "any other type is T"},
  };
  for (const Case& c : cases) {
    doc_.Element("Sequenze", "1.111", Data111(c.type, "..*...........", "xxxxxx......."));
    // Only score 2 is accepted. A refused case also expects 0 as its pruning level: the refusal
    // comes on the complete column.
    Check({{c.column, 0, c.score == 2, c.score, c.why}});
    ASSERT_EQ(DestroyElement(doc_.handle(), "Sequenze\\1.111", nullptr), 1);
  }
}

TEST_F(OrdineTest, SequenzeAgreesWithTheRunsOverEveryColumn) {
  // Nine matches are selected. Match 11 lies beyond the nine that vary and always holds X, so the
  // last run is closed or extended by a fixed sign.
  const char* chosen = "xx.xxxxxx.x..";
  for (int type = 0; type <= 2; ++type) {
    doc_.Element("Sequenze", "1.111", Data111(type, "*.*.*.*.......", chosen));
    BruteForce(9, "1X21X21X21X21", [&](const int* col) {
      const std::vector<int> runs = Runs(col, chosen, nullptr);
      int score = 0;
      if (type == 0) {
        for (int r : runs) score += r >= 2;
      } else if (type == 1) {
        // Each pair of runs scores one and an odd run is left over: 5 runs give 2.
        score = int(runs.size()) / 2;
      } else {
        unsigned set = 0;
        int prev = -1;
        for (int m = 0; m < 13; ++m) {
          // A repeated sign adds nothing, even just after a set was filled, because prev is kept
          // when set is cleared. In 1X221X the set fills at the first 2, the second 2 is skipped,
          // and 1 X leave the next set open: the score is 1, not 2.
          if (chosen[m] != 'x' || col[m] == prev) continue;
          prev = col[m];
          set |= 1u << col[m];
          // Bits 0, 1 and 2 stand for 1, X and 2, so 7 means that all three have been seen.
          if (set == 7u) {
            ++score;
            set = 0;
          }
        }
      }
      // Nine selected matches score at most 4, within the alternating codes, so accepted means
      // even.
      return std::pair<int, bool>(score, score % 2 == 0);
    });
    ASSERT_EQ(DestroyElement(doc_.handle(), "Sequenze\\1.111", nullptr), 1);
  }
}

// ------------------------------------------------------- Punto di Attrazione

// The spiral as the rule states it, over the signs of the matches in
// circular order from the centre.
std::pair<int, int> Spiral(const int* col, int centre, bool diretto, const uint8_t* mask) {
  // The filler at index 0 makes positions run from 1, which lets found use 0 for "no equal sign".
  std::vector<int> a{-1};
  for (int i = 0; i < 13; ++i) {
    const int m = (centre - 1 + i) % 13;
    if (!mask || !mask[m]) a.push_back(col[m]);
  }
  const int n = int(a.size()) - 1;
  int pos = diretto ? 1 : n, end = diretto ? n : 1, step = diretto ? 1 : -1, steps = 0;
  while (step > 0 ? pos < end : pos > end) {
    int found = 0;
    // The search starts at the far end and comes back towards pos, so it finds the most distant
    // equal sign.
    for (int j = end; j != pos; j -= step)
      if (a[j] == a[pos]) {
        found = j;
        break;
      }
    ++steps;
    if (found) {
      // After a jump the match next to the old position becomes the new limit and the direction
      // turns, so the interval shrinks from both sides. With thirteen 1s: from 1 to 13 with limit
      // 2, then to 2 with limit 12, and so on to 7 after 12 steps.
      end = pos + step;
      step = -step;
      pos = found;
    } else {
      // With no equal sign left in the interval the position moves on by one, which also counts as
      // a step.
      pos += step;
    }
  }
  int point = centre + pos - 1;
  // The wrap uses the number of unmasked matches, not 13. With one match masked, centre 13 and
  // position 1 give 13, and 13 - 12 = 1.
  if (point > n) point -= n;
  return {point, steps};
}

TEST_F(OrdineTest, PuntoAttrazioneSpirals) {
  struct Case {
    bool diretto;
    int centre;
    const char* column;
    int point, steps;
    const char* why;
  };
  const Case cases[] = {
      {true, 1, "1111111111111", 7, 12, "13, 2, 12, 3, 11, 4, 10, 5, 9, 6, 8, 7"},
      {true, 1, "1X2X2X2X2X2X2", 7, 7, "1 alone steps on; X jumps to 12, 4, 10, 6, 8; no X at 7: a step to 7"},
      {false, 1, "1111111111111", 7, 12, "from 13 the look finds a[1], then 12, 2, ..."},
      {true, 13, "X11111111111X", 1, 1, "order 13, 1, ..., 12: a[1] = X finds a[2] (match 1) at once; 13 + 2 - 1 - 13"},
  };
  for (const Case& c : cases) {
    doc_.Element("Punto di Attrazione", "1.109",
                 Data109(c.diretto ? 1 : 0, 0, c.centre - 1, "**************"));
    Loaded l(doc_, kListStatistical);
    ASSERT_TRUE(l.ok) << l.list.ErrorBits();
    const Outcome o = Develop(l.list, c.column);
    EXPECT_TRUE(o.accepted) << c.column;
    auto* p = static_cast<CCondPuntoAttrazione*>(l.list.At(0));
    int col[13];
    for (int m = 0; m < 13; ++m) col[m] = SignIndex(c.column[m]);
    // Checks Spiral itself against the hand-worked table, since the test over every column relies
    // on it as the reference.
    EXPECT_EQ(p->GetScoreClass(), Spiral(col, c.centre, c.diretto, nullptr).first) << c.why;
    EXPECT_EQ(p->GetScoreClass(), c.point) << c.column << ": " << c.why;
    EXPECT_EQ(p->SpiralSteps(), c.steps) << c.column << ": " << c.why;
    ASSERT_EQ(DestroyElement(doc_.handle(), "Punto di Attrazione\\1.109", nullptr), 1);
  }
}

TEST_F(OrdineTest, PuntoAttrazioneCentrePastTheMatchesIsUnreadable) {
  // The low byte 13 makes centre 14.
  doc_.Element("Punto di Attrazione", "1.109", Data109(1, 0, 13, "**************"));
  ExpectUnreadable();
}

TEST_F(OrdineTest, PuntoAttrazioneJudgesPointAndSteps) {
  // Point 7 accepted; with 12 spiral steps only.
  doc_.Element("Punto di Attrazione", "1.109", Data109(1, 1, 0, ".......*......"));
  // Step codes count from 1: the twelfth character stands for 12 steps.
  Bytes pcons = PCons(7, "...........*.");
  doc_.Item("Punto di Attrazione\\1.109\\PCons", pcons);
  Check({
      {"1111111111111", 0, true, 7, "point 7 after 12 steps"},
      {"X111111111111", 0, false, 8, "X alone steps to 2; then 13, 3, 12, 4, 11, 5, 10, 6, 9, 7, 8"},
      {"1X2X2X2X2X2X2", 0, false, 7, "point 7 after 7 steps: only 12 accepted"},
  });
}

TEST_F(OrdineTest, PuntoAttrazioneAgreesWithTheSpiralOverEveryColumn) {
  uint8_t mask[16] = {};
  // Masks match 11, outside the eight that vary, so the circle has 12 positions for every centre.
  mask[10] = 1;
  for (int centre : {1, 5, 13}) {
    for (bool diretto : {true, false}) {
      doc_.Element("Punto di Attrazione", "1.109",
                   Data109(diretto, 0, centre - 1, "*.*.*.*.*.*.*."));
      BruteForce(
          8, "1X21X21X21X21",
          [&](const int* col) {
            const int point = Spiral(col, centre, diretto, mask).first;
            // The codes accept the even indexes 0..12, so an even point means an accepted column.
            return std::pair<int, bool>(point, point % 2 == 0);
          },
          mask);
      ASSERT_EQ(DestroyElement(doc_.handle(), "Punto di Attrazione\\1.109", nullptr), 1);
    }
  }
}

}  // namespace
}  // namespace ternacore::test
