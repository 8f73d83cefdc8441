/*
 * Checks the packed form of a column, three 16-bit words holding 13 sign masks and a few marks,
 * and what is built on it. The first tests fix the place of each bit, and the later ones rely on
 * that: walking the single columns of a system, counting points against a winning column, and the
 * sort orders. The marks share words with the signs, so many tests make sure that the one never
 * disturbs the other. The last test covers the random sequence, whose state belongs to each
 * thread.
 */
#include "colrec.h"
#include "random.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace ternacore {
namespace {

using test::Col;
using test::Text;

std::vector<uint8_t> Decode(const TotocalcioColRec& c) {
  std::vector<uint8_t> out(kMatches);
  UnpackSigns(c, out.data());
  return out;
}

TEST(ColCodec, EveryMaskOfEveryMatchRoundTrips) {
  for (int m = 0; m < kMatches; ++m) {
    for (unsigned mask = 0; mask < 8; ++mask) {
      uint8_t signs[kMatches];
      // The other matches get varied masks, so a mask written into a neighbour's bits would show:
      // with mask 3 they run 3, 0, 5, 2 and so on.
      for (int o = 0; o < kMatches; ++o) signs[o] = static_cast<uint8_t>((o * 5 + mask) & 7);
      signs[m] = static_cast<uint8_t>(mask);
      TotocalcioColRec c;
      PackSigns(signs, c);
      EXPECT_EQ(Decode(c), std::vector<uint8_t>(signs, signs + kMatches)) << m << " " << mask;
      EXPECT_FALSE(GetXBit(c));
      EXPECT_EQ(GetColValue(c), 0u);
      EXPECT_EQ(GetColKind(c), 0u);
    }
  }
}

TEST(ColCodec, MatchesLieAtTheirBits) {
  struct Case {
    int match;
    uint16_t w0, w1, w2;
  };
  // Word 0 holds matches 0 to 2 from bit 7 up, words 1 and 2 hold five matches each from bit 0.
  // That is 39 sign bits; the low seven bits of word 0 and the top bits of the other two are left
  // for marks.
  const Case cases[] = {
      {0, 0x0380, 0, 0},  {1, 0x1C00, 0, 0},  {2, 0xE000, 0, 0},  {3, 0, 0x0007, 0},
      {4, 0, 0x0038, 0},  {5, 0, 0x01C0, 0},  {6, 0, 0x0E00, 0},  {7, 0, 0x7000, 0},
      {8, 0, 0, 0x0007},  {9, 0, 0, 0x0038},  {10, 0, 0, 0x01C0}, {11, 0, 0, 0x0E00},
      {12, 0, 0, 0x7000},
  };
  for (const Case& k : cases) {
    uint8_t signs[kMatches] = {};
    signs[k.match] = 7;
    TotocalcioColRec c;
    PackSigns(signs, c);
    EXPECT_EQ(c.words[0], k.w0) << k.match;
    EXPECT_EQ(c.words[1], k.w1) << k.match;
    EXPECT_EQ(c.words[2], k.w2) << k.match;
  }
}

TEST(ColCodec, KeepsOnlyTheLowThreeBitsOfEachByte) {
  const uint8_t in[kMatches] = {1, 2, 4, 3, 5, 6, 7, 1, 1, 1, 1, 1, 2};
  TotocalcioColRec c;
  PackSigns(in, c);
  EXPECT_EQ(Decode(c), std::vector<uint8_t>(in, in + kMatches));

  struct Case {
    uint8_t byte, mask;
  };
  // Bits above the third are dropped: 8 becomes no sign and 0x09 becomes 1. Match 4 has neighbours
  // on both sides in its word, and they must keep their 1.
  for (const Case k : {Case{8, 0}, Case{0, 0}, Case{0x0F, 7}, Case{0xFF, 7}, Case{0x09, 1}}) {
    uint8_t signs[kMatches] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    signs[4] = k.byte;
    PackSigns(signs, c);
    EXPECT_EQ(GetSign(c, 4), k.mask) << int{k.byte};
    EXPECT_EQ(GetSign(c, 3), 1u);
    EXPECT_EQ(GetSign(c, 5), 1u);
    EXPECT_EQ(c.words[1] >> 15, 0);
  }
}

TEST(ColCodec, EncodingClearsEveryMark) {
  // Starts with all bits set, so whatever PackSigns failed to overwrite would remain.
  TotocalcioColRec c{{0xFFFF, 0xFFFF, 0xFFFF}};
  const uint8_t signs[kMatches] = {};
  PackSigns(signs, c);
  EXPECT_EQ(c.words[0], 0);
  EXPECT_EQ(c.words[1], 0);
  EXPECT_EQ(c.words[2], 0);
}

TEST(ColMarks, EachFieldChangesOnlyItself) {
  const TotocalcioColRec base = Col("1 X 2 1X X2 12 1X2 1 X 2 1 X 2");
  TotocalcioColRec c = base;
  SetXBit(c, true);
  SetColValue(c, 63);
  SetColKind(c, 3);
  EXPECT_TRUE(GetXBit(c));
  EXPECT_EQ(GetColValue(c), 63u);
  EXPECT_EQ(GetColKind(c), 3u);
  EXPECT_TRUE(SameSigns(c, base));
  // The kind is split over two words: its low bit is the top bit of word 1, its high bit the top
  // bit of word 2. Going from 3 to 2 therefore clears the one in word 1 alone.
  EXPECT_EQ(c.words[1] & 0x8000, 0x8000);
  EXPECT_EQ(c.words[2] & 0x8000, 0x8000);
  SetColKind(c, 2);
  EXPECT_EQ(c.words[1] & 0x8000, 0);
  EXPECT_EQ(c.words[2] & 0x8000, 0x8000);
  SetColValue(c, 64);  // low six bits
  EXPECT_EQ(GetColValue(c), 0u);
  ClearColMarks(c);
  EXPECT_EQ(c.words[0], base.words[0]);
  EXPECT_EQ(c.words[1], base.words[1]);
  EXPECT_EQ(c.words[2], base.words[2]);
}

std::vector<std::string> Singles(const TotocalcioColRec& c) {
  std::vector<std::string> out;
  CSviluppoColonna walk(c);
  TotocalcioColRec single{};
  while (walk.Next(single)) {
    out.push_back(Text(single));
    // Keeps a walk that never ends from filling memory; the columns expanded here give four
    // singles at most.
    if (out.size() > 100) break;
  }
  return out;
}

// The last match changes first, and within a match the signs come in the order 1, X, 2, leaving
// out those not allowed.
TEST(ColExpansion, OdometerOrderWithMatchThirteenFastest) {
  EXPECT_EQ(Singles(Col("1X 1 1 1 1 1 1 1 1 1 1 1 X2")),
            (std::vector<std::string>{"1 1 1 1 1 1 1 1 1 1 1 1 X", "1 1 1 1 1 1 1 1 1 1 1 1 2",
                                      "X 1 1 1 1 1 1 1 1 1 1 1 X",
                                      "X 1 1 1 1 1 1 1 1 1 1 1 2"}));
  EXPECT_EQ(Singles(Col("1 1 1 1 1 1 1 1 1 1 1 1 1X2")),
            (std::vector<std::string>{"1 1 1 1 1 1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1 1 1 1 1 X",
                                      "1 1 1 1 1 1 1 1 1 1 1 1 2"}));
  EXPECT_EQ(Singles(Col("2 2 2 2 2 2 2 2 2 2 2 2 2")),
            (std::vector<std::string>{"2 2 2 2 2 2 2 2 2 2 2 2 2"}));
}

// The number of singles is the product of the signs per match, so one empty match makes it zero,
// wherever it stands.
TEST(ColExpansion, MatchWithoutSignYieldsNothing) {
  for (int m : {0, 6, 12}) {
    uint8_t signs[kMatches] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    signs[m] = 0;
    CSviluppoColonna walk(signs);
    TotocalcioColRec single{};
    EXPECT_FALSE(walk.Next(single)) << m;
  }
}

TEST(ColExpansion, CountsEverySingleAndStaysEndedUntilReset) {
  struct Case {
    const char* col;
    int singles;
  };
  // The products are 1, 2 * 2 * 2 = 8, 3 to the sixth = 729, and 3 * 2 * 2 * 2 * 3 = 72.
  const Case cases[] = {
      {"1 1 1 1 1 1 1 1 1 1 1 1 1", 1},
      {"1X 1X 1X 1 1 1 1 1 1 1 1 1 1", 8},
      {"1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1 1 1 1", 729},
      {"1X2 X2 12 1X 1 1 1 1 1 1 1 1 1X2", 72},
  };
  for (const Case& k : cases) {
    CSviluppoColonna walk(Col(k.col));
    TotocalcioColRec single{};
    int n = 0;
    while (walk.Next(single)) ++n;
    EXPECT_EQ(n, k.singles) << k.col;
    // Asking past the end must not start the walk over; Reset alone does that.
    EXPECT_FALSE(walk.Next(single));
    EXPECT_FALSE(walk.Next(single));
    walk.Reset();
    n = 0;
    while (walk.Next(single)) ++n;
    EXPECT_EQ(n, k.singles) << k.col;
  }
}

TEST(ColExpansion, SinglesCarryNoMarks) {
  TotocalcioColRec c = Col("1X 1 1 1 1 1 1 1 1 1 1 1 1");
  SetXBit(c, true);
  SetColValue(c, 17);
  SetColKind(c, 3);
  CSviluppoColonna walk(c);
  // All bits are set beforehand, so the single must be written whole and not merged into what the
  // caller passed.
  TotocalcioColRec single{{0xFFFF, 0xFFFF, 0xFFFF}};
  ASSERT_TRUE(walk.Next(single));
  EXPECT_EQ(Text(single), "1 1 1 1 1 1 1 1 1 1 1 1 1");
  EXPECT_FALSE(GetXBit(single));
  EXPECT_EQ(GetColValue(single), 0u);
  EXPECT_EQ(GetColKind(single), 0u);
}

std::vector<int32_t> Points(const TotocalcioColRec& sys, const TotocalcioColRec& win) {
  // Filled with -7 so that a class ColPoints leaves unwritten shows up, even where the right count
  // is zero.
  std::vector<int32_t> c(kPointClasses, -7);
  ColPoints(sys, win, c.data());
  return c;
}

TEST(ColPointsTest, SingleAgainstItselfAndAgainstItsOpposite) {
  const TotocalcioColRec a = Col("1 X 2 1 X 2 1 X 2 1 X 2 1");
  // Each sign is moved on by one, so no match agrees with the first column.
  const TotocalcioColRec b = Col("X 2 1 X 2 1 X 2 1 X 2 1 X");
  std::vector<int32_t> same(kPointClasses, 0), none(kPointClasses, 0);
  same[13] = 1;
  none[0] = 1;
  EXPECT_EQ(Points(a, a), same);
  EXPECT_EQ(Points(a, b), none);
}

TEST(ColPointsTest, FullTripleSystemGivesTheBinomialCounts) {
  const TotocalcioColRec all = Col("1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2");
  const std::vector<int32_t> got = Points(all, Col("1 X 2 1 X 2 1 X 2 1 X 2 1"));
  int64_t sum = 0;
  for (int k = 0; k <= kMatches; ++k) {
    int64_t binom = 1;
    // The division is exact at every step, because the value after step i is itself a binomial
    // coefficient of 13.
    for (int i = 0; i < k; ++i) binom = binom * (kMatches - i) / (i + 1);
    // Choose the k right matches, and each of the others has two wrong signs: k = 13 gives 1, k =
    // 12 gives 13 * 2 = 26. Over all classes this adds up to 3 to the 13th.
    EXPECT_EQ(got[k], binom << (kMatches - k)) << k;
    sum += got[k];
  }
  EXPECT_EQ(sum, kAllSingles);
}

TEST(ColPointsTest, MaskEqualityDecides) {
  // A system match without a sign: no single column at all.
  EXPECT_EQ(Points(Col("1X2 1 1 1 1 1 1 1 1 1 1 1 -"), Col("1 1 1 1 1 1 1 1 1 1 1 1 1")),
            std::vector<int32_t>(kPointClasses, 0));
  // A winning match with no sign or several signs is wrong for every single.
  std::vector<int32_t> twelve(kPointClasses, 0);
  // The three singles of 1X2 are all wrong on the first match and right on the other twelve.
  twelve[12] = 3;
  EXPECT_EQ(Points(Col("1X2 1 1 1 1 1 1 1 1 1 1 1 1"), Col("1X 1 1 1 1 1 1 1 1 1 1 1 1")), twelve);
  EXPECT_EQ(Points(Col("1X2 1 1 1 1 1 1 1 1 1 1 1 1"), Col("- 1 1 1 1 1 1 1 1 1 1 1 1")), twelve);
  // Neither X bit counts.
  TotocalcioColRec sys = Col("1 1 1 1 1 1 1 1 1 1 1 1 1"), win = sys;
  SetXBit(sys, true);
  SetColValue(win, 5);
  std::vector<int32_t> all(kPointClasses, 0);
  all[13] = 1;
  EXPECT_EQ(Points(sys, win), all);
}

TEST(ColOrders, MarksNeverTakePart) {
  const TotocalcioColRec a = Col("1 X 2 1X X2 12 1X2 1 X 2 1 X 2");
  for (int field = 0; field < 3; ++field) {
    TotocalcioColRec b = a;
    if (field == 0) SetXBit(b, true);
    if (field == 1) SetColValue(b, 40);
    if (field == 2) SetColKind(b, 2);
    EXPECT_EQ(CompareColSigns(&a, &b), 0) << field;
    EXPECT_EQ(CompareColPacked(&a, &b), 0) << field;
    EXPECT_TRUE(SameSigns(a, b)) << field;
  }
}

// CompareColSigns goes match by match from the first, smaller masks first. CompareColPacked
// compares the words, larger first, so within a word the later match weighs more. In the second
// case match 1 makes the left column smaller by signs, but matches 2 and 3 make its word 0 larger,
// and both orders put it first.
TEST(ColOrders, SignsAscendPackedDescendsKindValueFirst) {
  struct Case {
    const char* a;
    const char* b;
    int signs;   // sign of CompareColSigns(a, b)
    int packed;  // sign of CompareColPacked(a, b)
  };
  const Case cases[] = {
      // Match 1 decides both, opposite ways.
      {"1 1 1 1 1 1 1 1 1 1 1 1 1", "X 1 1 1 1 1 1 1 1 1 1 1 1", -1, 1},
      {"1 2 2 2 2 2 2 2 2 2 2 2 2", "X 1 1 1 1 1 1 1 1 1 1 1 1", -1, -1},
      // Match 3 sits in the high bits of word 0: it outweighs match 1 there.
      {"2 1 1 1 1 1 1 1 1 1 1 1 1", "1 1 2 1 1 1 1 1 1 1 1 1 1", 1, 1},
      {"1 1 1 1 1 1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1 1 1 1 1 X", -1, 1},
      {"1 1 1 1 1 1 1 1 1 1 1 1 1X", "1 1 1 1 1 1 1 1 1 1 1 1 1X", 0, 0},
  };
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const Case& k : cases) {
    const TotocalcioColRec a = Col(k.a), b = Col(k.b);
    EXPECT_EQ(sign(CompareColSigns(&a, &b)), k.signs) << k.a << " / " << k.b;
    EXPECT_EQ(sign(CompareColPacked(&a, &b)), k.packed) << k.a << " / " << k.b;
    // Swapping the arguments must reverse the result, as a sort needs.
    EXPECT_EQ(sign(CompareColSigns(&b, &a)), -k.signs);
    EXPECT_EQ(sign(CompareColPacked(&b, &a)), -k.packed);
  }

  TotocalcioColRec hi = Col("1 1 1 1 1 1 1 1 1 1 1 1 1"), lo = Col("2 2 2 2 2 2 2 2 2 2 2 2 2");
  ASSERT_GT(CompareColPacked(&hi, &lo), 0);
  SetColKind(hi, 1);
  // Plain packed order would put hi last, as its words are the smaller ones; the kind overrules
  // that.
  EXPECT_LT(CompareColKindValue(&hi, &lo), 0);  // the larger kind first
  SetColKind(lo, 1);
  SetColValue(lo, 1);
  EXPECT_GT(CompareColKindValue(&hi, &lo), 0);  // then the larger value
  SetColValue(hi, 1);
  EXPECT_GT(CompareColKindValue(&hi, &lo), 0);  // then packed
}

TEST(EngineRandom, SequenceStartsFromOneInEveryThread) {
  // x = x * 214013 + 2531011 from x = 1; bits 16..30.
  auto first = [] {
    std::vector<int32_t> v;
    for (int i = 0; i < 4; ++i) v.push_back(EngineRand());
    return v;
  };
  // A new thread has its own state and starts as if seeded with 1, whatever this thread has drawn.
  // The first step gives 214013 + 2531011 = 2745024, and shifting that right by 16 bits gives 41.
  std::vector<int32_t> other;
  std::thread t([&] { other = first(); });
  t.join();
  EXPECT_EQ(other, (std::vector<int32_t>{41, 18467, 6334, 26500}));
  EngineSeedRand(1);
  EXPECT_EQ(first(), other);
  EngineSeedRand(12345);
  uint32_t x = 12345;
  for (int i = 0; i < 1000; ++i) {
    // Unsigned arithmetic, so the product wraps modulo 2 to the 32nd as the sequence requires;
    // signed overflow would be undefined.
    x = x * 214013u + 2531011u;
    const int32_t r = EngineRand();
    ASSERT_EQ(r, static_cast<int32_t>((x >> 16) & 0x7FFF));
    ASSERT_LE(r, kRandMax);
  }
}

}  // namespace
}  // namespace ternacore
