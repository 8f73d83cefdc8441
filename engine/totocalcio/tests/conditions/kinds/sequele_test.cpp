// Sequele, the pattern variants: windows of p selected matches that fit a
// sign pattern.
#include "conditions/kinds.h"
#include "kind_test.h"
#include "conditions/kinds/cond_sequele.h"

#include <algorithm>
#include <cstring>

namespace ternacore::test {
namespace {

// pattern: one character per position: "1", "X", "2" as sign bits, "a" for
// 1X, "c" for 12, "d" for X2, "f" for all three, any other as the letter
// itself (M N O B T, or one with no meaning).
Bytes PatternBytes(const std::string& pattern) {
  // Six positions of three bytes each. Positions behind the end of the pattern stay zero, and the
  // length has to be found from these bytes, as no length is handed over with them.
  Bytes b(18, 0);
  for (size_t i = 0; i < pattern.size() && i < 6; ++i) {
    const char c = pattern[i];
    uint8_t* pos = &b[3 * i];
    switch (c) {
      case '1': pos[0] = 1; break;
      case 'X': pos[1] = 2; break;
      case '2': pos[2] = 4; break;
      case 'a': pos[0] = 1, pos[1] = 2; break;
      // Combined signs are packed from the front, so the 4 of a "2" sits in the second byte here
      // but in the third for a single "2". The value tells the sign, not the slot.
      case 'c': pos[0] = 1, pos[1] = 4; break;
      case 'd': pos[0] = 2, pos[1] = 4; break;
      case 'f': pos[0] = 1, pos[1] = 2, pos[2] = 4; break;
      // Letters without a meaning pass through unchanged, so that the tests can feed "mX" and
      // "QX".
      default: pos[0] = static_cast<uint8_t>(c); break;
    }
  }
  return b;
}

// Five 16-bit fields fill bytes 0 to 9, then come 14 codes from 10, the 18 pattern bytes from 24
// and 13 selection flags from 42, 55 in all. pcons is the number of run records in the separate
// PCons item.
Bytes Data103(int variant, int pcons, int step, const std::string& codes,
              const std::string& pattern, const std::string& chosen, int r = 0) {
  Bytes b(55, 0);
  Put16(b, 0, 1);
  Put16(b, 2, variant);
  Put16(b, 4, pcons);
  Put16(b, 6, step);
  Put16(b, 8, r);
  PutBytes(b, 10, Codes(codes));
  PutBytes(b, 24, PatternBytes(pattern));
  // chosen must have at least 13 characters, as a shorter one throws here.
  for (size_t m = 0; m < 13; ++m) b[42 + m] = chosen.at(m) == 'x';
  return b;
}

// The pattern read directly: fixed signs, equal letters equal signs,
// different letters different signs, B exactly two signs, T all three.
bool DirectFit(const std::string& pattern, const int* s) {
  // The sign each of M, N and O has taken so far, -1 while the letter has not occurred.
  int letter[3] = {-1, -1, -1};
  unsigned group = 0;
  bool hasGroup = false, isB = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    const int bits = c == '1' ? 1 : c == 'X' ? 2 : c == '2' ? 4 : c == 'a' ? 3 : c == 'c' ? 5
                   : c == 'd' ? 6 : c == 'f' ? 7 : 0;
    if (bits) {
      // s holds 0, 1, 2 for 1, X, 2, so the sign is also its bit number: "c" is 5 and lets 0 and 2
      // through.
      if (!((bits >> s[i]) & 1)) return false;
    } else if (c == 'M' || c == 'N' || c == 'O') {
      int& l = letter[c - 'M'];
      if (l >= 0 && l != s[i]) return false;
      l = s[i];
    } else if (c == 'B' || c == 'T') {
      hasGroup = true;
      isB = c == 'B';
      // All B or T positions share one set of signs. It can be judged only after the last
      // position, since a later sign may still complete it.
      group |= 1u << s[i];
    } else {
      return false;
    }
  }
  // Letters that did not occur stay at -1 and are passed over, otherwise two of them would count
  // as equal and "MM" would never fit.
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b)
      if (letter[a] >= 0 && letter[a] == letter[b]) return false;
  if (hasGroup) {
    const int distinct = (group & 1) + ((group >> 1) & 1) + ((group >> 2) & 1);
    if (distinct != (isB ? 2 : 3)) return false;
  }
  return true;
}

// Adds one Sequele element at a time under a fixed name. Variants 0 and 2 count the windows that
// fit the pattern, variants 1 and 3 how often the most frequent sequence repeats. In each pair the
// first takes only every step-th window, the second takes every window but does not count one that
// overlaps a counted one.
class SequeleTest : public KindTest {
 protected:
  void SetUp() override { doc_.Folder(KindName(kKindSequele)); }
  // pcons holds records of 15 bytes; their number goes into the element, and the item exists only
  // if there is at least one.
  void Add(int variant, int step, const std::string& codes, const std::string& pattern,
           const std::string& chosen, const Bytes& pcons = {}, int r = 0) {
    doc_.Element("Sequele", "1.103",
                 Data103(variant, int(pcons.size() / 15), step, codes, pattern, chosen, r));
    if (!pcons.empty()) doc_.Item("Sequele\\1.103\\PCons", pcons);
  }
  // Has to run before a test calls Add again, because each Add uses the same element name.
  void Remove() { ASSERT_EQ(DestroyElement(doc_.handle(), "Sequele\\1.103", nullptr), 1); }
};

TEST_F(SequeleTest, PatternsFitWhatTheirLettersSay) {
  struct Case {
    const char* pattern;
    int fitting;  // of the 3^p windows
    const char* why;
  };
  // The numbers follow from counting: BBB is 27 less 3 with one sign and 6 with three, 18; TTTTTT
  // is 729 - 3 x 64 + 3 = 540.
  const Case cases[] = {
      {"MM", 3, "1 1, X X, 2 2"},
      {"MN", 6, "every pair of different signs"},
      {"BBB", 18, "three signs using exactly two"},
      {"TTT", 6, "the orderings of 1, X, 2"},
      {"mX", 0, "a lower-case letter fits nothing"},
      {"QX", 0, "nor does a letter without a meaning"},
      {"aX2", 2, "1X, then X, then 2"},
      {"MfM", 9, "equal ends, any middle"},
      {"MNO", 6, "three different signs"},
      {"TTTTTT", 540, "all three among six"},
      {"MBB", 18, "M any sign; the B pair two different signs"},
  };
  for (const Case& c : cases) {
    CondContext ctx;
    CCondSequele s(ctx, "1.103", CCondSequele::kSchema);
    const Bytes codes = Codes("**************");
    const Bytes pattern = PatternBytes(c.pattern);
    const Bytes sel(13, 1);
    ASSERT_TRUE(s.SetParameters(codes.data(), 1, 0, pattern.data(), sel.data(), nullptr, 0)) << c.pattern;
    const int p = s.PatternLength();
    int total = 1;
    for (int i = 0; i < p; ++i) total *= 3;
    int fitting = 0;
    for (int n = 0; n < total; ++n) {
      int signs[6];
      // n is read as a number in base 3 with the last position as its lowest digit: for p = 2, n =
      // 5 gives 1, 2, that is X 2.
      for (int i = p - 1, v = n; i >= 0; --i, v /= 3) signs[i] = v % 3;
      const bool fits = s.Fits(signs);
      EXPECT_EQ(fits, DirectFit(c.pattern, signs)) << c.pattern << " " << n;
      fitting += fits;
    }
    // The total is held against a number worked out by hand, so an error shared by Fits and
    // DirectFit would still show.
    EXPECT_EQ(fitting, c.fitting) << c.pattern << ": " << c.why;
  }
}

TEST_F(SequeleTest, EveryStepthWindow) {
  // Pattern 1 X over matches 1..4, step 2: windows 1-2 and 3-4 only.
  Add(0, 2, "**************", "1X", "xxxx.........");
  // With p = 2 and step 2 the windows end at the second and fourth selected match.
  Check({
      {"1X1X111111111", 0, true, 2, "both windows fit, run 2"},
      {"X1X1111111111", 0, true, 0, "X 1 twice: no fit"},
      {"11X1111111111", 0, true, 0, "1 1 and X 1; the 1 X at 2-3 is no window"},
  });
}

TEST_F(SequeleTest, StepPrunesOnBothBounds) {
  // Pattern "1", step 1, matches 1..4, score 2 only.
  Add(0, 1, "..*...........", "1", "xxxx.........");
  // Only score 2 is accepted, so a column is cut as soon as its count exceeds 2 or can no longer
  // reach it. In the last row the score of 1 comes from match 4, behind the cut.
  Check({
      {"1X1X111111111", 0, true, 2, "two windows of 1"},
      {"111X111111111", 3, false, 3, "the third 1 passes 2"},
      {"XXX1111111111", 3, false, 1, "level 3: one window left + 0 < 2"},
  });
}

TEST_F(SequeleTest, OverlappingFitsAreCoveredInEveryWindowVariant) {
  // Pattern 1 X over 1 X 1 X: 1-2 and 3-4 fit, 2-3 is covered.
  Add(2, 0, "**************", "1X", "xxxx.........");
  // The covered window 2-3 does not break the run, so the fits at 1-2 and 3-4 make a run of 2.
  Check({{"1X1X111111111", 0, true, 2, "windows 1-2 and 3-4, longest run 2"}});
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  Develop(l.list, "1X1X111111111");
  // The longest run belongs to the column developed just before. The cast holds because the only
  // element in the document is a Sequele.
  EXPECT_EQ(static_cast<CCondSequele*>(l.list.At(0))->LongestRun(), 2);
}

TEST_F(SequeleTest, FewerMatchesThanThePatternScoreZero) {
  Add(2, 0, "*.............", "1X2", "xx...........");
  // No window of three can end within two selected matches, so the score stays 0 and the code for
  // 0 decides.
  Check({{"1X21X21X21X21", 0, true, 0, "no window"}});
}

TEST_F(SequeleTest, UnreadableParameters) {
  // A step of 0 would divide the windows by nothing.
  Add(0, 0, "**************", "1X", "xxxx.........");
  ExpectUnreadable();
  Remove();
  // B asks for exactly two signs and T for all three over the same set of positions, so the two
  // cannot stand in one pattern.
  Add(2, 1, "**************", "BT", "xxxx.........");
  ExpectUnreadable();
}

TEST_F(SequeleTest, LevelByLevelAgreesWithTheWindows) {
  const std::string chosen = "xxx.xxxxxx...";
  uint8_t mask[16] = {};
  mask[5] = 1;
  // Windows run over this list and not over match numbers: matches 3 and 5 are neighbours in it,
  // and so are 5 and 7, since match 6 is masked. It holds eight matches.
  std::vector<int> taking;
  for (int m = 0; m < 13; ++m)
    if (chosen[size_t(m)] == 'x' && !mask[m]) taking.push_back(m);
  struct Setup {
    int variant, step;
    const char* pattern;
    const char* codes;
  };
  const Setup setups[] = {
      {0, 1, "MN", "..***........."}, {0, 2, "1d", "*.*..........."}, {0, 3, "f", ".**..........."},
      {2, 1, "MM", "*.*.*........."},  {2, 1, "TTT", "**************"}, {2, 1, "BB", ".***.........."},
      {0, 1, "1X2", "*............."},
  };
  for (const Setup& s : setups) {
    // The PCons limit score 2 alone, to a longest run of 1 or 3.
    Add(s.variant, s.step, s.codes, s.pattern, chosen, PCons(2, "*.*.........."));
    const Bytes codes = Codes(s.codes);
    const int p = int(std::strlen(s.pattern));
    BruteForce(
        9, "1X21X21X21X21",
        [&](const int* col) {
          // lastCounted starts far below zero, so that the first window cannot pass for covered.
          int count = 0, run = 0, longest = 0, lastCounted = -100;
          for (int k = p; k <= int(taking.size()); ++k) {
            if (s.variant == 0 && (k - p) % s.step != 0) continue;
            // With p = 2 and a fit at k = 2, k = 3 is skipped without touching the run, and k = 4
            // is tested again.
            if (s.variant == 2 && k - lastCounted < p) continue;  // covered: all carried
            int w[6];
            for (int i = 0; i < p; ++i) w[i] = col[taking[size_t(k - p + i)]];
            if (DirectFit(s.pattern, w)) {
              ++count;
              longest = std::max(longest, ++run);
              lastCounted = k;
            } else {
              run = 0;
            }
          }
          bool ok = Accepts(codes[count]);
          // This mirrors the PCons given to Add: two fits in a row are a run of 2 and refused, two
          // fits with a miss between them have a longest run of 1 and pass.
          if (ok && count == 2) ok = longest == 1 || longest == 3;
          return std::pair<int, bool>(count, ok);
        },
        mask);
    Remove();
  }
}

TEST_F(SequeleTest, RepeatsOfTheMostFrequentSequence) {
  // Every step-th window, step 2, p = 2 over matches 1..4: windows 1-2, 3-4.
  Add(1, 2, "**************", "ff", "xxxx.........");
  // "f" lets any sign through, so the pattern sets only the window length and the signs found
  // there form the sequence.
  Check({
      {"1X1X111111111", 0, true, 2, "1 X twice, a run of 2"},
      {"1XX1111111111", 0, true, 1, "1 X and X 1 once each"},
  });
  Remove();
  // Every window, p = 2, over 1 1 1: the windows at 2 and 3 overlap.
  Add(3, 0, "**************", "ff", "xxx..........");
  // Only three matches are selected. In 1 1 1 the second window repeats the 1 1 just counted and
  // shares a match with it, so it adds nothing.
  Check({
      {"111XXXXXXXXXX", 0, true, 1, "1 1 counts once"},
      {"11X1XXXXXXXXX", 0, true, 1, "1 1, 1 X: once each"},
  });
}

TEST_F(SequeleTest, TheRTestCountsTheSequencesSharingTheHighestCount) {
  Add(3, 0, "**************", "f", "xxxx.........", {}, 2);
  // The sharing is judged on the complete column: in 1 X 1 1 the highest count is 3 and belongs to
  // one sequence, not to r = 2 of them.
  Check({
      {"1XX1111111111", 0, true, 2, "1 and X twice each: two sequences"},
      {"1X11111111111", 0, false, 3, "1 three times alone"},
  });
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  CondBoxRowRec row{};
  ASSERT_EQ(l.list.At(0)->GetBox(row, 0, 0), 1);
  EXPECT_STREQ(row.cells[1], " G ");
  EXPECT_STREQ(row.cells[7], "p = N");
  EXPECT_STREQ(row.cells[8], "r = 2");
}

// Two rows of its own ahead of the score table's rows, then the runs' row,
// the statistics and the two reference rows.
TEST_F(SequeleTest, BoxRowsFollowTheKindsOwnTwo) {
  Add(3, 0, "**************", "f", "xxxx.........", {}, 2);
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  ExpectBoxTitles(*l.list.At(0), {"", "Az.", "Punti", "Cons.", "Stat"});
}

TEST_F(SequeleTest, RepetitionsAgreeWithTheWindowsOverEveryColumn) {
  const std::string chosen = "xxxxx.xxxx...";
  uint8_t mask[16] = {};
  mask[2] = 1;
  std::vector<int> taking;
  for (int m = 0; m < 13; ++m)
    if (chosen[size_t(m)] == 'x' && !mask[m]) taking.push_back(m);
  struct Setup {
    int variant, step, p, r;
    const char* codes;
  };
  const Setup setups[] = {
      {1, 1, 2, 0, "..***........."}, {1, 2, 2, 0, "*.*..........."}, {1, 1, 1, 2, "**************"},
      {3, 0, 2, 0, ".**..........."}, {3, 0, 3, 0, "**************"}, {3, 0, 1, 1, "..**.........."},
      {3, 0, 2, 2, "**************"},
  };
  for (const Setup& s : setups) {
    // A pattern of p free signs leaves the length as the only thing the pattern decides.
    Add(s.variant, s.step, s.codes, std::string(size_t(s.p), 'f'), chosen, PCons(2, "*.*.........."),
        s.r);
    const Bytes codes = Codes(s.codes);
    BruteForce(
        9, "1X21X21X21X21",
        [&](const int* col) {
          const int n = int(taking.size()), p = s.p;
          // All three are indexed by the end k of a window: seq has the number of a counted
          // window, seen also that of a covered one, and -1 means none.
          std::vector<int> seq(size_t(n + 1), -1), seen(size_t(n + 1), -1), run(size_t(n + 1), 0);
          // 729 is 3 to the sixth, one counter for each sequence of the longest pattern.
          std::vector<int> occ(729, 0);
          int highest = 0, longest = 0, prevEnd = 0;
          for (int k = p; k <= n; ++k) {
            if (s.variant == 1 && (k - p) % s.step != 0) continue;
            int number = 0;
            // The signs are read from the last match back to the first. The number is still unique
            // to the sequence, and that is all the comparisons need: 1 X gives 1 x 3 + 0 = 3.
            for (int i = 0; i < p; ++i) number = number * 3 + col[taking[size_t(k - 1 - i)]];
            if (s.variant == 1) {
              // Here a run joins windows that follow each other at the step; prevEnd is 0 until a
              // first window has been taken.
              run[size_t(k)] = prevEnd > 0 && seq[size_t(prevEnd)] == number ? run[size_t(prevEnd)] + 1 : 1;
            } else {
              bool overlaps = false;
              // Only counted windows cover others. In 1 1 1 1 with p = 2 the window at 3 is
              // covered by the one at 2 and leaves no mark in seq, so the one at 4 counts again.
              for (int i = 1; i < p && k - i >= 1; ++i) overlaps = overlaps || seq[size_t(k - i)] == number;
              seen[size_t(k)] = number;
              if (overlaps) {
                run[size_t(k)] = 1;
                prevEnd = k;
                continue;
              }
              // A run continues from the window ending p matches earlier, the nearest without
              // overlap: in 1 1 1 1 the window at 4 follows the one at 2 and has run 2.
              run[size_t(k)] = k - p >= 1 && seen[size_t(k - p)] == number ? run[size_t(k - p)] + 1 : 1;
            }
            seq[size_t(k)] = number;
            highest = std::max(highest, ++occ[size_t(number)]);
            longest = std::max(longest, run[size_t(k)]);
            prevEnd = k;
          }
          // There are 14 codes, so index 13 is the last that may be read.
          bool ok = Accepts(codes[std::min(highest, 13)]);
          if (ok && highest == 2) ok = longest == 1 || longest == 3;
          if (ok && s.r) {
            int best = -1, sharing = 0;
            std::vector<bool> listed(729, false);
            for (int k = 1; k <= n; ++k) {
              const int q = seq[size_t(k)];
              if (q < 0 || listed[size_t(q)]) continue;
              // A sequence can appear at several ends; marking it makes it enter the comparison
              // once.
              listed[size_t(q)] = true;
              const int c = occ[size_t(q)];
              if (c > 13 || !Accepts(codes[size_t(c)])) continue;
              // A higher count starts the sharing anew, an equal one adds to it. 1 X X 1 with p =
              // 1 has 1 and X at two each, so sharing is 2.
              if (c > best) best = c, sharing = 1;
              else if (c == best) ++sharing;
            }
            ok = sharing == s.r;
          }
          return std::pair<int, bool>(highest, ok);
        },
        mask);
    Remove();
  }
}

}  // namespace
}  // namespace ternacore::test
