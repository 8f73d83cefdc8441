// The odds: weights against a count made by hand, the box statistics'
// rounding, the grid texts both ways, the grid movement and a column's
// odds value.
#include "quintor/quote.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <random>

namespace {

using namespace quintor;

OddsBytes filled(uint8_t v) {
  OddsBytes o;
  o.fill(v);
  return o;
}

// Byte 0 is the state, byte 1 stays zero and the odds of numbers 1-30 fill bytes 2-31. So odds[0]
// lands in byte 2, odds[1] in byte 3 and odds[29] in byte 31.
TEST(QuoteRecord, ThirtyTwoBytesWithStateOne) {
  OddsBytes odds = filled(kQuoteNotGiven);
  odds[0] = 0;
  odds[29] = 99;
  const QuoteRec rec = MakeQuoteRec(odds);
  uint8_t bytes[32];
  std::memcpy(bytes, &rec, sizeof bytes);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 0);
  EXPECT_EQ(bytes[3], 255);
  EXPECT_EQ(bytes[31], 99);
  EXPECT_EQ(OddsOf(rec), odds);
  EXPECT_EQ(NoOdds(), filled(255));
}

// Brute force of the weights: S divides every term and cancels out.
std::array<double, 30> bruteWeights(const OddsBytes& odds) {
  // The sum takes in all 30 bytes, even 0 and the 255 of an odds not given. It cannot change the
  // result, since the weights are scaled to a total of 1 afterwards.
  double s = 0;
  for (uint8_t q : odds) s += q;
  std::array<double, 30> w{};
  double total = 0;
  for (int i = 0; i < 30; ++i) {
    const int q = odds[size_t(i)];
    // Odds from 1 to 99 weigh 100 - q, so low odds weigh more; 0, 100 and above weigh nothing.
    w[size_t(i)] = (q != 0 && q < 100 && s > 0) ? (100.0 - q) / s : 0.0;
    total += w[size_t(i)];
  }
  for (double& x : w) x = total > 0 ? x / total : 0.0;
  return w;
}

TEST(QuoteWeights, MatchBruteForceAndEdgeCases) {
  // A fixed seed makes a failing round come back the same on the next run.
  std::mt19937 rng(36);
  std::uniform_int_distribution<int> any(0, 99);
  for (int round = 0; round < 200; ++round) {
    OddsBytes odds;
    for (uint8_t& q : odds) q = uint8_t(any(rng));
    // One number is marked as not given in every third round: number 1 in round 0, number 4 in
    // round 3.
    if (round % 3 == 0) odds[size_t(round % 30)] = kQuoteNotGiven;
    const QuoteWeights t = CalcQuoteWeights(odds);
    const auto want = bruteWeights(odds);
    ASSERT_EQ(t.count, 30);
    // Entry 0 is an empty place that lets entries be indexed by number, 1 to 30; count leaves it
    // out.
    EXPECT_EQ(t.entries[0].number, 0);
    EXPECT_EQ(t.entries[0].weight, 0.0f);
    double sum = 0;
    for (int k = 1; k <= 30; ++k) {
      EXPECT_EQ(t.entries[size_t(k)].number, k);
      EXPECT_NEAR(t.entries[size_t(k)].weight, want[size_t(k - 1)], 1e-6);
      EXPECT_GE(t.entries[size_t(k)].weight, 0.0f);
      sum += t.entries[size_t(k)].weight;
    }
    EXPECT_NEAR(sum, 1.0, 1e-5);
  }
  // Equal odds weigh 1/30 each.
  const QuoteWeights equal = CalcQuoteWeights(filled(40));
  for (int k = 1; k <= 30; ++k) EXPECT_NEAR(equal.entries[size_t(k)].weight, 1.0 / 30, 1e-7);
  // All zero, or all not given: nothing weighs.
  for (uint8_t v : {uint8_t(0), uint8_t(255), uint8_t(100)})
    for (const QuoteWeight& e : CalcQuoteWeights(filled(v)).entries) EXPECT_EQ(e.weight, 0.0f);
  // Hand-worked: odds 50 and 75 on two numbers, nothing else.
  OddsBytes two = filled(0);
  // 100 - 50 = 50 and 100 - 75 = 25 make a total of 75, hence 50/75 and 25/75. The zeros and the
  // 255 add nothing.
  two[0] = 50;
  two[1] = 75;
  two[2] = 255;
  const QuoteWeights t = CalcQuoteWeights(two);
  EXPECT_FLOAT_EQ(t.entries[1].weight, 50.0f / 75.0f);
  EXPECT_FLOAT_EQ(t.entries[2].weight, 25.0f / 75.0f);
  EXPECT_EQ(t.entries[3].weight, 0.0f);
}

TEST(QuoteStatistics, PercentRoundsHalvesToEven) {
  // An exact half goes to the even neighbour: 12.5 gives 12, 37.5 gives 38, 1.5 gives 2 and -12.5
  // gives -12. A denominator of zero or below gives 0 instead of a division.
  struct Case {
    int64_t num, den;
    int32_t want;
  } cases[] = {{1, 8, 12},  {3, 8, 38},  {5, 8, 62}, {1, 3, 33},  {2, 3, 67},
               {0, 8, 0},   {8, 8, 100}, {5, 0, 0},  {5, -4, 0},  {1, 200, 0},  // 0.5 -> 0
               {3, 200, 2}, {-1, 8, -12}};
  for (const Case& c : cases) EXPECT_EQ(PercentHalfEven(c.num, c.den), c.want) << c.num << "/" << c.den;
  // total x 8 does not overflow 32 bits.
  EXPECT_EQ(PercentHalfEven(int64_t(2000000000) * 4, int64_t(2000000000) * 8), 50);
}

TEST(QuoteStatistics, CaselleValuesAndExpected) {
  StatCaselleRec rec;
  // Each value is hits over total x 8, here 80, because a column holds eight numbers. Equal odds
  // weigh 1/30, or 3.33 %, which makes each expected value 3.
  for (int i = 0; i < 30; ++i) rec.hits[i] = i * 3;
  rec.total = 10;
  std::array<int32_t, 30> values{}, expected{};
  // The -7 shows that all 30 entries of both arrays are written.
  values.fill(-7);
  expected.fill(-7);
  CaselleStatistics(&rec, filled(40), values, expected);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(values[size_t(i)], PercentHalfEven(i * 3, 80)) << i;
    EXPECT_EQ(expected[size_t(i)], 3);
  }
  EXPECT_EQ(values[5], 19);  // 15 / 80 = 18.75 %
  // A total of zero gives zeros, not a division by zero.
  rec.total = 0;
  CaselleStatistics(&rec, filled(40), values, expected);
  for (int32_t v : values) EXPECT_EQ(v, 0);
  // No record: both arrays stay.
  values.fill(9);
  expected.fill(4);
  CaselleStatistics(nullptr, filled(40), values, expected);
  EXPECT_EQ(values, (std::array<int32_t, 30>{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9,
                                             9, 9, 9, 9, 9, 9}));
  EXPECT_EQ(expected[0], 4);
}

TEST(QuoteGrid, BoxTextsBothWays) {
  // QuoteBoxText leaves just the odds not given blank, while GridBoxText also blanks 0 and 100.
  EXPECT_EQ(QuoteBoxText(0), "0");
  EXPECT_EQ(QuoteBoxText(42), "42");
  EXPECT_EQ(QuoteBoxText(255), "");
  EXPECT_EQ(GridBoxText(0), "");
  EXPECT_EQ(GridBoxText(7), "7");
  EXPECT_EQ(GridBoxText(100), "");
  EXPECT_EQ(GridBoxText(255), "");
  EXPECT_EQ(QuoteFromText(""), 255);
  EXPECT_EQ(QuoteFromText("  "), 255);
  EXPECT_EQ(QuoteFromText("0"), 0);
  EXPECT_EQ(QuoteFromText("99"), 99);
  // A character that is neither a blank nor a digit reads as 0, not as an odds not given.
  EXPECT_EQ(QuoteFromText("\x01"), 0);
  // A byte turned into text and back keeps its value; 255 makes the trip as an empty text.
  for (int v = 0; v < 256; ++v) {
    if (v != 255) EXPECT_EQ(QuoteFromText(QuoteBoxText(uint8_t(v))), v);
    else EXPECT_EQ(QuoteFromText(QuoteBoxText(uint8_t(v))), 255);
  }
  std::array<QString, 30> boxes;
  boxes.fill("5");
  EXPECT_TRUE(IsQuoteGridFull(boxes));
  boxes[29] = "";
  EXPECT_FALSE(IsQuoteGridFull(boxes));
  // The second argument limits the check to the first 29 boxes, so the empty last one does not
  // matter.
  EXPECT_TRUE(IsQuoteGridFull(boxes, 29));
}

TEST(QuoteGrid, Navigation) {
  // Left leaves a box only with the caret at the start, Right only with the caret at the end of
  // the text; otherwise -1 means stay. Up, Down and Enter move wherever the caret is. The ends
  // join: 0 goes back to 29 and 29 on to 0.
  struct Case {
    int index;
    GridKey key;
    int caret, length, want;
  } cases[] = {
      {5, GridKey::Left, 0, 2, 4},   {5, GridKey::Left, 1, 2, -1},  {0, GridKey::Left, 0, 0, 29},
      {5, GridKey::Right, 1, 2, -1}, {5, GridKey::Right, 2, 2, 6},  {29, GridKey::Right, 2, 2, 0},
      {0, GridKey::Up, 1, 2, 29},    {7, GridKey::Up, 1, 2, 6},     {29, GridKey::Down, 0, 2, 0},
      {3, GridKey::Enter, 0, 2, 4},  {3, GridKey::Other, 0, 2, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NavigateQuoteTarget(c.index, c.key, c.caret, c.length), c.want) << c.index << " " << int(c.key);
}

TEST(ColumnValue, ValidationAndSum) {
  using B = std::array<QString, 8>;
  // A valid column has eight numbers from 1 to 30 in strictly rising order, so a repeat is refused
  // just like a wrong order. Blanks around a number are accepted.
  EXPECT_TRUE(IsValidTestColumn(B{"1", "2", "3", "4", "5", "6", "7", "30"}));
  EXPECT_TRUE(IsValidTestColumn(B{" 1", "2", "3", "4", "5", "6", "7", "8"}));
  for (const B& bad : {B{"3", "2", "4", "5", "6", "7", "8", "9"}, B{"1", "2", "3", "4", "5", "6", "7", "31"},
                       B{"0", "2", "3", "4", "5", "6", "7", "8"}, B{"1", "1", "3", "4", "5", "6", "7", "8"},
                       B{"1", "2", "3", "4", "5", "6", "7", ""}, B{"1", "a", "3", "4", "5", "6", "7", "8"},
                       B{"-1", "2", "3", "4", "5", "6", "7", "8"}})
    EXPECT_FALSE(IsValidTestColumn(bad)) << bad[0].toStdString() << " " << bad[1].toStdString();
  EXPECT_EQ(ColumnOddsValue({1, 2, 3, 4, 5, 6, 7, 8}, filled(10)), 80);
  OddsBytes odds;
  // Number n gets odds n, so a column's value must equal the sum of its own numbers.
  for (int i = 0; i < 30; ++i) odds[size_t(i)] = uint8_t(i + 1);
  // Brute force over many columns.
  std::mt19937 rng(8);
  for (int round = 0; round < 100; ++round) {
    std::array<int, 30> all{};
    for (int i = 0; i < 30; ++i) all[size_t(i)] = i + 1;
    std::shuffle(all.begin(), all.end(), rng);
    // Just the eight numbers drawn are sorted, since a column lists its numbers in rising order.
    std::sort(all.begin(), all.begin() + 8);
    TestColumn col;
    int32_t want = 0;
    for (int i = 0; i < 8; ++i) {
      col[size_t(i)] = uint8_t(all[size_t(i)]);
      want += all[size_t(i)];
    }
    EXPECT_EQ(ColumnOddsValue(col, odds), want);
  }
  // 1 to 7 add up to 28, and the 30 makes 58: the last number takes the last odds byte.
  EXPECT_EQ(ColumnOddsValue({1, 2, 3, 4, 5, 6, 7, 30}, odds), 58);
}

}  // namespace
