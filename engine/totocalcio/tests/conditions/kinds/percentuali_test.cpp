// Percentuali: sums and products of the percentages of the column's signs.
#include "conditions/kinds.h"
#include "kind_test.h"
#include "conditions/kinds/cond_percentuali.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ternacore::test {
namespace {

using Triples = std::vector<std::array<int, 3>>;

Bytes Data114(int variant, int ranges, const Triples& percent, const std::string& chosen) {
  // The record is 58 bytes: three 16-bit fields, 13 x 3 percentages at 6..44 in the order 1, X, 2,
  // and the 13 selection flags at 45..57.
  Bytes b(58, 0);
  Put16(b, 0, 1);
  Put16(b, 2, variant);
  Put16(b, 4, ranges);
  // Matches beyond the given triples keep 0%, while chosen must have all 13 characters, as at()
  // throws on a shorter string.
  for (size_t m = 0; m < percent.size() && m < 13; ++m)
    for (int s = 0; s < 3; ++s) b[6 + 3 * m + s] = static_cast<uint8_t>(percent[m][s]);
  for (size_t m = 0; m < 13; ++m) b[45 + m] = chosen.at(m) == 'x';
  return b;
}

class PercentualiTest : public KindTest {
 protected:
  void SetUp() override {
    // Makes Check compare the sum, or the whole part of R, instead of the index of the range that
    // accepted the column.
    rawScore_ = true;
    doc_.Folder(KindName(kKindPercentuali));
  }
  void Add(int variant, const Triples& percent, const std::string& chosen,
           std::initializer_list<std::pair<char, const char*>> ranges) {
    doc_.Element("Percentuali", "1.114", Data114(variant, int(ranges.size()), percent, chosen));
    // With no ranges the record says 0 and no item is written.
    if (ranges.size()) doc_.Item("Percentuali\\1.114\\Range", RangeItem(ranges));
  }
  void Remove() { ASSERT_EQ(DestroyElement(doc_.handle(), "Percentuali\\1.114", nullptr), 1); }
};

TEST(LogFixTest, FixedPointLogarithms) {
  // The value is the decimal logarithm times 10,000,000, cut towards zero: -0.30103 becomes
  // -3010299.
  EXPECT_EQ(LogFix(0.5), -3010299);
  EXPECT_EQ(LogFix(1.0), 0);
  // Zero and negative values have no logarithm and get the floor of -70,000,000, so a 0% sign
  // stays a finite number that can be added up.
  EXPECT_EQ(LogFix(0), -70000000);
  EXPECT_EQ(LogFix(-3), -70000000);
  EXPECT_EQ(LogFix(1e6), CCondPercentuali::kBase);
  EXPECT_EQ(LogFix(138.53), CCondPercentuali::kRef);
  // The two divisions by 100 may differ in the last bit of the double, and this shows that the cut
  // value does not change for any whole percentage.
  EXPECT_EQ(LogFix(4000), CCondPercentuali::kCap);
  // The logarithm of a percentage is taken of percentage x 0.01.
  for (int p = 1; p <= 100; ++p) EXPECT_EQ(LogFix(p * 0.01), LogFix(p / 100.0)) << p;
}

TEST_F(PercentualiTest, SumPrunesPastTheHighest) {
  Add(0, {{50, 30, 20}, {50, 30, 20}, {50, 30, 20}}, "xxx..........", {{'*', "0-100"}});
  // The upper limit belongs to the range: 50 + 50 = 100 does not prune at the second match, and
  // 1X2 is accepted at exactly 100.
  Check({
      {"1111111111111", 3, false, 150, "50 + 50 + 50 passes 100 at the third match"},
      {"1X21111111111", 0, true, 100, "50 + 30 + 20"},
      {"22X1111111111", 0, true, 70, "20 + 20 + 30"},
  });
}

TEST_F(PercentualiTest, ProductMeasuredFromTheReference) {
  // The range 10-100 is 10,000,000..20,000,000 in logarithms. Five matches
  // at 10% give K_ref - (K_base - 50,000,000) = 11,415,438.
  Add(1, {{10, 10, 10}, {10, 10, 10}, {10, 10, 10}, {10, 10, 10}, {10, 100, 10}, {100, 50, 1}},
      "xxxxxx.......", {{'*', "10-100"}});
  // No percentage here passes 100, so each logarithm is zero or negative and the measure can only
  // grow from match to match. That is why only the upper limit prunes, and R = 1.38, below the
  // range, is refused on the complete column.
  Check({
      {"1111111111111", 0, true, 13, "11,415,438: R = 10^1.14 = 13.85"},
      {"11111X1111111", 0, true, 27, "+ 3,010,299 for 50%: R = 27.7"},
      {"1111121111111", 6, false, 1385, "+ 20,000,000 for 1%: 31,415,438 > 20,000,000"},
      {"1111X11111111", 0, false, 1, "four 10% and a 100%: 1,415,438, R = 1.38 < 10"},
  });
}

TEST_F(PercentualiTest, OneMatchAtFiftyPercent) {
  // The lower limit 0 converts to the floor of -70,000,000, so the strongly negative measure below
  // still lies in the range.
  Add(1, {{50, 25, 25}}, "x............", {{'*', "0-1"}});
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  EXPECT_TRUE(Develop(l.list, "1111111111111").accepted);
  auto* c = static_cast<CCondPercentuali*>(l.list.At(0));
  // The reference less (base 60,000,000 - 3,010,299 for 50%), which is -35,574,263.
  EXPECT_EQ(c->Measure(), 21415438 - 56989701);
  EXPECT_EQ(c->GetScore(), 0) << "R is about 0.00028";
}

TEST_F(PercentualiTest, AnUnboundedRangeNeverPrunesAndRSaturates) {
  // 1-4000 converts to 0..2^31-1. Thirteen 0% signs: a measure of
  // 21,415,438 - 60,000,000 + 910,000,000, R = 10^87.
  Add(1, Triples(13, {0, 0, 0}), "xxxxxxxxxxxxx", {{'*', "1-4000"}});
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  auto* c = static_cast<CCondPercentuali*>(l.list.At(0));
  EXPECT_EQ(c->Converted().At(0).from, 0);
  EXPECT_EQ(c->Converted().At(0).to, INT32_MAX);
  const Outcome o = Develop(l.list, "1X21X21X21X21");
  EXPECT_EQ(o.prunedAt, 0);
  EXPECT_TRUE(o.accepted);
  // Each 0% sign adds 70,000,000, and thirteen of them add 910,000,000, still within 32 bits.
  EXPECT_EQ(c->Measure(), 871415438);
  // The measure fits but R = 10^87 does not, so the score stops at the largest 32-bit value.
  EXPECT_EQ(c->GetScore(), INT32_MAX);
}

TEST_F(PercentualiTest, StatisticsFollowTheConvertedRanges) {
  // 4000-5000 has no upper limit once converted: R = 10^87 counts in it,
  // as it was accepted by it, though 5000 < R.
  Add(1, Triples(13, {0, 0, 0}), "xxxxxxxxxxxxx", {{'*', "4000-5000"}, {'*', "0-10"}});
  Loaded l(doc_);
  ASSERT_TRUE(l.ok);
  CCondizione* c = l.list.At(0);
  EXPECT_TRUE(Develop(l.list, "1111111111111").accepted);
  c->StatCountResetDelay();
  c->StatCount();
  // Both calls count the developed column once, so its class reaches 2.
  EXPECT_EQ(c->ClassCount(0), 2u);
  EXPECT_EQ(c->ClassCount(1), 0u);
  const StatClasses classes = c->GetStatClasses();
  ASSERT_EQ(classes.count, 2);
  // The classes show the limits as entered, although the counting follows the converted ones.
  EXPECT_EQ(classes.recs[0].from, 4000);
  EXPECT_EQ(classes.recs[0].to, 5000);
}

TEST_F(PercentualiTest, AVariantPastOneGivesNoCondition) {
  Add(2, {{50, 30, 20}}, "x............", {{'*', "0-100"}});
  Loaded l(doc_);
  // Only variants 0 and 1 exist, and the load is refused as a whole, leaving an empty list.
  EXPECT_FALSE(l.ok);
  EXPECT_EQ(l.list.Count(), 0);
}

TEST_F(PercentualiTest, LevelByLevelAgreesWithThePercentages) {
  const Triples percent = {{50, 30, 20}, {10, 45, 45}, {70, 20, 10}, {33, 33, 34}, {60, 0, 40},
                           {25, 50, 25}, {80, 15, 5},  {40, 40, 20}, {1, 1, 98},   {50, 50, 0}};
  // Match 5 is not selected and match 3 is masked below. Match 10 is selected but does not vary:
  // it always holds 1, at 50%.
  const std::string chosen = "xxxx.xxxxx...";
  uint8_t mask[16] = {};
  mask[2] = 1;
  struct Setup {
    int variant;
    const char* range;
  };
  for (const Setup& s : {Setup{0, "150-260"}, Setup{0, "0-200"}, Setup{1, "10-100"},
                         Setup{1, "100-4000"}, Setup{1, "1-9"}}) {
    Add(s.variant, percent, chosen, {{'*', s.range}});
    // atoi stops at the dash, so it reads the lower limit from the whole text and the upper one
    // from just after the dash.
    const int from = std::atoi(s.range), to = std::atoi(std::strchr(s.range, '-') + 1);
    BruteForce(
        9, "1X21X21X21X21",
        [&](const int* col) {
          int64_t v = s.variant == 0 ? 0 : CCondPercentuali::kBase;
          // Only ten triples are given and no later match is selected, so the loop must stop at 10
          // to stay inside percent.
          for (int m = 0; m < 10; ++m) {
            if (chosen[m] != 'x' || mask[m]) continue;
            const int p = percent[size_t(m)][col[m]];
            v += s.variant == 0 ? p : LogFix(p * 0.01);
          }
          bool ok;
          if (s.variant == 0) {
            ok = from <= v && v <= to;
          } else {
            v = CCondPercentuali::kRef - v;
            // From 4000 on a limit no longer converts by its logarithm: a lower one stays at the
            // cap and an upper one becomes unlimited.
            const int64_t lo = from >= 4000 ? CCondPercentuali::kCap : LogFix(from);
            const int64_t hi = to >= 4000 ? INT32_MAX : LogFix(to);
            ok = lo <= v && v <= hi;
          }
          // BruteForce compares the score class, not GetScore: 0 is the index of the single range
          // and -1 means that no range took the column.
          return std::pair<int, bool>(ok ? 0 : -1, ok);
        },
        mask);
    Remove();
  }
}

}  // namespace
}  // namespace ternacore::test
