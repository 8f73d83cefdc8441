// Punti Squadra and Distanza Colonne: sums over the selected matches judged
// against score ranges.
#include "conditions/kinds.h"
#include "kind_test.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace ternacore::test {
namespace {

// Checks two kinds of condition that add up a number per selected match and accept the sum by
// ranges: points by place in a list of signs, and distance from a reference column. Data107 and
// Data117 lay out the element's bytes, Punti and Distanza add them with the ranges to the document
// the tests share, and Check, BruteForce or ExpectUnreadable judge what that document yields. The
// elements therefore have to be added before those calls. The two brute-force tests work out each
// sum a second time from the plain lists and values, and destroy the element before adding the
// next one under the same name.
uint8_t MaskOf(char c) { return c == '1' ? 1 : c == 'X' ? 2 : c == '2' ? 4 : c == '?' ? 3 : 0; }

// lists: per match the signs in the order of their points ("1X2", "2",
// "" for a match not selected).
Bytes Data107(int ranges, const std::vector<std::string>& lists) {
  // Two 16-bit fields and 13 x 3 sign bytes make 43; the zero fill is what a short or empty list
  // leaves in its unused places.
  Bytes b(43, 0);
  Put16(b, 0, 1);
  Put16(b, 2, ranges);
  // Match m has its three bytes from 4 + 3 * m: "2X1" as the second list puts 4, 2, 1 into bytes 7
  // to 9.
  for (size_t m = 0; m < lists.size() && m < 13; ++m)
    for (size_t i = 0; i < lists[m].size() && i < 3; ++i) b[4 + 3 * m + i] = MaskOf(lists[m][i]);
  return b;
}

// reference: 13 characters ("." not selected); values: 13 triples.
Bytes Data117(int ranges, const std::string& reference, const std::vector<std::array<int, 3>>& values) {
  // 4 bytes of head, 13 reference masks and 13 x 3 values make 56.
  Bytes b(56, 0);
  Put16(b, 0, 1);
  Put16(b, 2, ranges);
  // A reference shorter than 13 characters throws here; a "." becomes mask 0.
  for (size_t m = 0; m < 13; ++m) b[4 + m] = MaskOf(reference.at(m));
  // A negative value is stored as its two's complement byte, -10 as 246, so the distances expected
  // below come out only if the byte is read back as signed.
  for (size_t m = 0; m < values.size() && m < 13; ++m)
    for (int s = 0; s < 3; ++s) b[17 + 3 * m + s] = static_cast<uint8_t>(values[m][s]);
  return b;
}

class PuntiTest : public KindTest {
 protected:
  void SetUp() override {
    rawScore_ = true;
    doc_.Folder(KindName(kKindPuntiSquadra));
    doc_.Folder(KindName(kKindDistanzaColonne));
  }
  // The record takes its number of ranges from the list itself, while rangeItem decides apart from
  // it whether the Range item exists, so that a test can leave the item out.
  void Punti(const std::vector<std::string>& lists,
             std::initializer_list<std::pair<char, const char*>> ranges, bool rangeItem = true) {
    doc_.Element("Punti Squadra", "1.107", Data107(int(ranges.size()), lists));
    if (rangeItem) doc_.Item("Punti Squadra\\1.107\\Range", RangeItem(ranges));
  }
  void Distanza(const std::string& reference, const std::vector<std::array<int, 3>>& values,
                std::initializer_list<std::pair<char, const char*>> ranges) {
    doc_.Element("Distanza Colonne", "1.117", Data117(int(ranges.size()), reference, values));
    if (ranges.size()) doc_.Item("Distanza Colonne\\1.117\\Range", RangeItem(ranges));
  }
};

TEST_F(PuntiTest, PointsInTheListedOrder) {
  Punti({"1X2", "2X1"}, {{'*', "0-4"}});
  // The place in the list sets the points, 2, 1 and 0 from left to right, so under "2X1" a 2 earns
  // two points and a 1 none.
  Check({
      {"1211111111111", 0, true, 4, "2 + 2"},
      {"XX11111111111", 0, true, 2, "1 + 1"},
      {"2111111111111", 0, true, 0, "0 + 0"},
      {"1X11111111111", 0, true, 3, "2 + 1"},
  });
}

TEST_F(PuntiTest, PrunesWhenTwiceTheMatchesLeftCannotReachTheLowest) {
  // Six matches (1, X, 2), the range 10-26.
  Punti({"1X2", "1X2", "1X2", "1X2", "1X2", "1X2"}, {{'*', "10-26"}});
  // A cut row still expects the score of all six matches: XXX111 is 3 x 1 + 3 x 2 = 9, though only
  // 3 points stood at level 3.
  Check({
      {"1111112222222", 0, true, 12, "2 points a match"},
      {"XX11112222222", 0, true, 10, "level 2: 2 + 2 x 4 = 10"},
      {"XXX1112222222", 3, false, 9, "level 3: 3 + 2 x 3 = 9 < 10"},
      {"2211112222222", 2, false, 8, "level 2: 0 + 2 x 4 = 8 < 10"},
  });
}

TEST_F(PuntiTest, MissingRangeItemIsUnreadableEvenWithoutRanges) {
  Punti({"1X2"}, {}, false);
  ExpectUnreadable();
}

TEST_F(PuntiTest, ASignMaskThatIsNoSignIsUnreadable) {
  // "?" becomes mask 3, the bits of 1 and X together, while each place must name a single sign.
  Punti({"1?"}, {{'*', "0-4"}});
  ExpectUnreadable();
}

TEST_F(PuntiTest, OverlappingRangesCountTwice) {
  Punti({"1X2", "1X2"}, {{'A', "0-5"}, {'B', "3-8"}, {'.', "0-9"}});
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  const Outcome o = Develop(l.list, "1X11111111111");
  EXPECT_TRUE(o.accepted);
  CCondizione* c = l.list.At(0);
  EXPECT_EQ(c->GetScore(), 3);
  EXPECT_EQ(c->GetScoreClass(), 0);
  // This call records the recoveries of the ranges it hits once more, so it has to come before the
  // two counts below; without it they would stand at 1.
  EXPECT_EQ(c->TestColumn(), 2) << "3 lies in 0-5 and 3-8; 0-9 refuses";
  EXPECT_EQ(l.list.Context().RecoveryUse(0), 2u) << "A, from AskComplete and the call above";
  EXPECT_EQ(l.list.Context().RecoveryUse(1), 2u);
}

TEST_F(PuntiTest, DistanceFromTheReference) {
  // Match 1: reference 1, values 50 30 20; match 2: reference 2, 0 10 -10.
  Distanza("12...........", {{50, 30, 20}, {0, 10, -10}}, {{'*', "0-35"}});
  // The distance adds absolute values and cannot shrink, so passing the highest range is final. 2
  // X stands at 30 after match 1, still within 35, and is cut at level 2 with 50.
  Check({
      {"X211111111111", 0, true, 20, "|50 - 30| + 0"},
      {"2X11111111111", 2, false, 50, "|50 - 20| = 30, then |-10 - 10| = 20: 50 > 35 at level 2"},
  });
}

TEST_F(PuntiTest, DistanceCountsMaskedMatches) {
  Distanza("1............", {{50, 30, 20}}, {{'*', "0-25"}});
  // Entry m of the mask leaves out match m + 1. Punti skips such a match, Distanza still adds its
  // distance.
  uint8_t mask[16] = {};
  mask[0] = 1;
  Check({
          {"X111111111111", 0, true, 20, "the left-out match counts all the same"},
          {"2111111111111", 1, false, 30, "30 > 25 at level 1"},
          {"1111111111111", 0, true, 0, "the reference sign"},
      },
        mask);
}

TEST_F(PuntiTest, PuntiAgreesWithThePointsOverEveryColumn) {
  const std::vector<std::string> lists = {"1X2", "2", "X1", "", "21X", "1X", "X", "2X1", "12X"};
  uint8_t mask[16] = {};
  // Match 7 is in the lists with "X" but left out, so seven matches can score and the highest sum
  // is 14, the top of the range 12-14.
  mask[6] = 1;
  for (const char* range : {"6-9", "0-3", "12-14", "7-7"}) {
    Punti(lists, {{'*', range}});
    // atoi stops at the "-", so "6-9" gives 6 here and 9 from the character after the dash.
    const int from = std::atoi(range), to = std::atoi(std::strchr(range, '-') + 1);
    BruteForce(
        9, "1X21X21X21X21",
        [&](const int* col) {
          int sum = 0;
          for (size_t m = 0; m < lists.size(); ++m) {
            if (mask[m]) continue;
            // Place i is worth 2 - i points; a sign missing from the list adds nothing, as an X
            // does for the list "2".
            for (size_t i = 0; i < lists[m].size(); ++i)
              if (SignIndex(lists[m][i]) == col[m]) sum += 2 - int(i);
          }
          const bool ok = from <= sum && sum <= to;
          // The first value is no sum but the score class, 0 for an accepted column and -1 for a
          // refused one.
          return std::pair<int, bool>(ok ? 0 : -1, ok);
        },
        mask);
    // The next range adds the same element name again, so this one has to go first.
    ASSERT_EQ(DestroyElement(doc_.handle(), "Punti Squadra\\1.107", nullptr), 1);
  }
}

TEST_F(PuntiTest, DistanzaAgreesWithTheDistanceOverEveryColumn) {
  const std::string reference = "1X2.1X2.1....";
  const std::vector<std::array<int, 3>> values = {{10, 0, -5}, {3, 7, 1}, {0, 0, 9},  {1, 2, 3},
                                                  {-8, 4, 4},  {6, 6, 0}, {2, 9, 5},  {5, 5, 5},
                                                  {0, 12, 3}};
  uint8_t mask[16] = {};
  // The model below never looks at the mask: match 2 is left out and its distance is expected all
  // the same.
  mask[1] = 1;
  for (const char* range : {"10-30", "0-12", "25-60"}) {
    Distanza(reference, values, {{'*', range}});
    const int from = std::atoi(range), to = std::atoi(std::strchr(range, '-') + 1);
    BruteForce(
        9, "1X21X21X21X21",
        [&](const int* col) {
          int sum = 0;
          for (size_t m = 0; m < values.size(); ++m) {
            if (reference[m] == '.') continue;
            // Match 1 has reference 1 with value 10, so a 2 with value -5 adds |10 - -5| = 15.
            sum += std::abs(values[m][SignIndex(reference[m])] - values[m][col[m]]);
          }
          const bool ok = from <= sum && sum <= to;
          return std::pair<int, bool>(ok ? 0 : -1, ok);
        },
        mask);
    ASSERT_EQ(DestroyElement(doc_.handle(), "Distanza Colonne\\1.117", nullptr), 1);
  }
}

}  // namespace
}  // namespace ternacore::test
