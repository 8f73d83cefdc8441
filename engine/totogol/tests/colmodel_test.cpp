/*
 * Checks the column record and the arithmetic on it: lists of numbers are packed into a word of
 * bits and unpacked, columns are ranked and unranked, and a larger system is walked one
 * combination at a time. Bits 0 to 29 of the word are matches 1 to 30 and the two above them hold
 * the kind, which the number functions must ignore. The walk, the ranking and the binomial table
 * are checked against one another, and the walk in turn confirms the counts of hits. Most tests
 * are tables of cases with the expected result beside the input.
 */
#include "colrec.h"

#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "quintcore.h"
#include "test_util.h"

namespace quintcore {
namespace {

using test::Col;
using test::Mask;

TEST(EncodeCol, Cases) {
  struct Case {
    std::vector<uint8_t> numbers;
    int32_t count;  // -1: encodeCol, else encodeColLen with this count
    uint32_t word;
  };
  // The words can be worked out by hand: 1, 8 and 30 set bits 0, 7 and 29, which is 0x20000081.
  // Without a count the list stops after 14 numbers, so 15 is dropped and 0x3FFF remains; with a
  // count of 16, all sixteen are taken.
  const Case cases[] = {
      {{1, 8, 30, 0}, -1, 0x20000081u},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}, -1, 0x3FFFu},  // only 14
      {{5, 6, 7, 8}, 3, Mask({5, 6, 7})},
      {{5, 6, 0, 8}, 4, Mask({5, 6})},  // 0 still ends them
      {{5, 6, 7}, 0, 0},
      {{5, 6, 7}, -5, 0},                                                      // negative count
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 16, 0xFFFFu},  // no 14 limit
      {{31, 200, 255, 3, 0}, -1, Mask({3})},  // out of range: ignored
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    TotogolColRec r;
    std::memset(r.bytes, 0xFF, sizeof r.bytes);  // whatever the record held before
    if (c.count == -1)
      encodeCol(c.numbers.data(), &r);
    else
      encodeColLen(c.numbers.data(), &r, c.count);
    EXPECT_EQ(ColWord(r), c.word) << "case " << i;
    EXPECT_EQ(r.bytes[4], 0) << "case " << i;
    EXPECT_EQ(r.bytes[5], 0) << "case " << i;
    EXPECT_EQ(r.bytes[6], 0) << "case " << i;
  }
  TotogolColRec r;
  const uint8_t numbers[] = {4, 0};
  // The table cannot hold this case, since a count of -1 there selects encodeCol.
  encodeColLen(numbers, &r, -1);
  EXPECT_EQ(ColWord(r), 0u);  // a negative count reads nothing
  EXPECT_EQ(encodeCol(numbers, nullptr), 0);
}

TEST(DecodeCol, ListsOnlyMatchNumbers) {
  TotogolColRec r = Col({2, 17, 30}, 3);
  uint8_t out[31];
  // The filler shows where writing stops: byte 3 is the closing 0 and byte 4 must remain 0xAA.
  // Kind 3 sets both upper bits of the word, and they must not appear as matches 31 and 32.
  std::memset(out, 0xAA, sizeof out);
  EXPECT_EQ(decodeCol(&r, out), 3);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 17);
  EXPECT_EQ(out[2], 30);
  EXPECT_EQ(out[3], 0);
  EXPECT_EQ(out[4], 0xAA);

  SetColWord(r, 0xFFFFFFFFu);  // all 30 and both kind bits: 31 bytes exactly
  EXPECT_EQ(decodeCol(&r, out), 30);
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(out[i], i + 1);
  EXPECT_EQ(out[30], 0);
}

TEST(XBit, OnlyBitZeroOfTheFlagCounts) {
  TotogolColRec r = Col({1, 2}, 1, 0x35);
  struct Case {
    int32_t flag;
    int32_t expected;
  };
  // The flag lives in bit 7 of byte 4, above the value 0x35. All cases work on the same record and
  // the expected bit alternates, so each call really has to set or clear it.
  for (const Case c : {Case{1, 1}, Case{2, 0}, Case{-1, 1}, Case{0, 0}, Case{3, 1}}) {
    SetXBit(&r, c.flag);
    EXPECT_EQ(GetXBit(&r), c.expected) << c.flag;
    EXPECT_EQ(r.bytes[4] & 0x7F, 0x35) << c.flag;  // value kept
    EXPECT_EQ(ColWord(r), Mask({1, 2}) | (1u << 30));
  }
}

TEST(ColumnRank, Cases) {
  struct Case {
    uint32_t numbers;
    int k;
    uint32_t rank;
  };
  // Ranks count from 0 with the highest number moving first. With 1 to 7 fixed, the last number
  // runs from 8 to 30 and takes ranks 0 to 22, so {1..6, 8, 9} is 23. The last column of eight is
  // C(30,8) - 1 = 5852924.
  const Case cases[] = {
      {Mask({1, 2, 3, 4, 5, 6, 7, 8}), 8, 0},
      {Mask({1, 2, 3, 4, 5, 6, 7, 9}), 8, 1},
      {Mask({1, 2, 3, 4, 5, 6, 7, 30}), 8, 22},
      {Mask({1, 2, 3, 4, 5, 6, 8, 9}), 8, 23},
      {Mask({23, 24, 25, 26, 27, 28, 29, 30}), 8, 5852924},
      {Mask({1}), 1, 0},
      {Mask({30}), 1, 29},
      {Mask({29, 30}), 2, 434},
      {Mask({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 8, 0},  // the 8 lowest count
      {Mask({1, 2, 3, 4, 5, 6, 7, 9, 30}), 8, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColumnRank(c.numbers | (3u << 30), c.k), c.rank) << std::hex << c.numbers;
    // Unranking returns exactly k numbers, so the way back holds only for columns of that size.
    // Ten numbers ranked with k = 8 give the rank of their lowest eight, here 0.
    if (CountNumbers(c.numbers) == c.k) {
      EXPECT_EQ(ColumnFromRank(c.rank, c.k), c.numbers) << c.rank;
    }
  }
  EXPECT_EQ(ColumnFromRank(5852924, 8), Mask({23, 24, 25, 26, 27, 28, 29, 30}));
}

// The walk over all k-combinations of 1..30 comes in rank order, and
// unranking each rank gives its combination back: every rank of every k.
TEST(ColumnRank, ExpansionOfAllNumbersIsRankOrder) {
  for (int k = 1; k <= 8; ++k) {
    CSviluppoColonna walk(0xFFFFFFFFu, k);  // kind bits are ignored
    uint32_t numbers = 0, previous = 0, index = 0;
    // For k = 8 the loop runs 5852925 times, so it gathers the results in flags and checks them
    // once for each k.
    bool ordered = true, ranked = true, unranked = true, sized = true;
    while (walk.NextNumbers(numbers)) {
      if (index > 0 && !RankLess(previous, numbers))
        ordered = false;
      if (ColumnRank(numbers, k) != index)
        ranked = false;
      if (ColumnFromRank(index, k) != numbers)
        unranked = false;
      if (CountNumbers(numbers) != k || (numbers & ~kNumbersMask))
        sized = false;
      previous = numbers;
      ++index;
    }
    // Strictly rising order rules out repeats, so reaching C(30,k) columns means that none was
    // left out.
    EXPECT_EQ(index, Binomial(30, k)) << k;
    EXPECT_TRUE(ordered) << k;
    EXPECT_TRUE(ranked) << k;
    EXPECT_TRUE(unranked) << k;
    EXPECT_TRUE(sized) << k;
  }
}

TEST(CSviluppoColonna, SmallRecords) {
  struct Case {
    uint32_t numbers;
    int k;
    uint32_t count;
  };
  // The counts are C(n,k): nine numbers taken by eight give 9, and fourteen give 3003. A k outside
  // 1 to 8 yields nothing.
  const Case cases[] = {
      {Mask({1, 2, 3, 4, 5, 6, 7}), 8, 0},  // fewer than k: nothing
      {Mask({3, 5, 7, 9, 11, 13, 15, 17}), 8, 1},
      {Mask({1, 2, 3, 4, 5, 6, 7, 8, 9}), 8, 9},
      {0x3FFFu, 8, 3003},
      {Mask({4, 9}), 1, 2},
      {Mask({1, 2, 3}), 0, 0},  // k out of range
      {Mask({1, 2, 3}), 9, 0},
  };
  for (const Case& c : cases) {
    TotogolColRec in{};
    SetColWord(in, c.numbers);
    // The value of the system must not pass to the columns drawn from it, which come out with byte
    // 4 at 0.
    in.bytes[4] = 0x55;
    CSviluppoColonna walk(in, c.k);
    TotogolColRec out;
    uint32_t n = 0;
    while (walk.NextColumn(out)) {
      EXPECT_EQ(ColNumbers(out) & ~c.numbers, 0u);
      EXPECT_EQ(out.bytes[4], 0);
      ++n;
    }
    EXPECT_EQ(n, c.count) << std::hex << c.numbers << " k " << c.k;
    EXPECT_FALSE(walk.NextColumn(out));  // stays over
  }
  // A single column yields itself.
  CSviluppoColonna walk(Mask({3, 5, 7, 9, 11, 13, 15, 17}), 8);
  uint32_t one = 0;
  ASSERT_TRUE(walk.NextNumbers(one));
  EXPECT_EQ(one, Mask({3, 5, 7, 9, 11, 13, 15, 17}));
}

TEST(GetColPoints, Cases) {
  struct Case {
    uint32_t system;
    uint32_t winning;
    uint32_t counters[9];
  };
  // In the first case each column leaves out two of ten numbers, two of which are not winning.
  // Hits 8, 7 and 6 occur C(8,8) * C(2,0) = 1, C(8,7) * C(2,1) = 16 and C(8,6) * C(2,2) = 28
  // times, 45 in all. A system with fewer than eight numbers has no columns, so every counter is
  // 0.
  const Case cases[] = {
      // 10 numbers, 8 of them winning: 45 columns.
      {Mask({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
       Mask({1, 2, 3, 4, 5, 6, 7, 8}),
       {0, 0, 0, 0, 0, 0, 28, 16, 1}},
      {Mask({1, 2, 3, 4, 5, 6, 7}), Mask({1, 2, 3, 4, 5, 6, 7, 8}), {0}},
      {Mask({1, 2, 3, 4, 5, 6, 7, 8}), Mask({1, 2, 3, 4, 5, 6, 7, 8}), {0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {Mask({1, 2, 3, 4, 5, 6, 7, 8}), Mask({11, 12, 13, 14, 15, 16, 17, 18}), {1}},
      {Mask({1, 2, 3, 4, 5, 6, 7, 8, 9}), Mask({9, 20, 21, 22, 23, 24, 25, 26}), {1, 8}},
  };
  for (const Case& c : cases) {
    TotogolColRec s{}, w{};
    SetColWord(s, c.system);
    SetColWord(w, c.winning | (2u << 30));
    SetXBit(&s, 1);
    uint32_t counters[9];
    // GetColPoints has to set all nine counters itself, zeros included; it must not add to what
    // the caller left there.
    std::memset(counters, 0xEE, sizeof counters);
    EXPECT_EQ(GetColPoints(&s, &w, counters), 1);
    for (int h = 0; h <= 8; ++h)
      EXPECT_EQ(counters[h], c.counters[h]) << "hits " << h << " system " << std::hex << c.system;
  }
}

// The counters equal a plain count over the walk of the system.
TEST(GetColPoints, MatchesTheWalk) {
  // The fixed seed repeats the same 200 systems in every run, so a failing trial can be
  // reproduced.
  std::mt19937 random(7);
  for (int trial = 0; trial < 200; ++trial) {
    const int size = 8 + trial % 7;  // 8..14 numbers
    uint32_t system = 0, winning = 0;
    // A number drawn twice sets the same bit again and leaves the count as it was, so the loop
    // goes on until there are enough different ones.
    while (CountNumbers(system) < size)
      system |= 1u << (random() % 30);
    while (CountNumbers(winning) < 8)
      winning |= 1u << (random() % 30);
    uint32_t expected[9] = {};
    CSviluppoColonna walk(system, 8);
    uint32_t column;
    while (walk.NextNumbers(column))
      ++expected[CountNumbers(column & winning)];
    uint32_t counters[9];
    ColumnPoints(system, winning, counters);
    uint32_t total = 0;
    for (int h = 0; h <= 8; ++h) {
      EXPECT_EQ(counters[h], expected[h]);
      total += counters[h];
    }
    EXPECT_EQ(total, Binomial(size, 8));
  }
}

TEST(BinomialTable, IsExact) {
  for (int n = 0; n <= 30; ++n)
    for (int k = 0; k <= 8; ++k) {
      // Multiplying before dividing keeps every step a whole number: C(5,2) goes 1, 5, 20 / 2 =
      // 10. The 0.5 only guards the conversion back to an integer.
      double v = 1;
      for (int i = 0; i < k; ++i)
        v = v * (n - i) / (i + 1);
      EXPECT_EQ(Binomial(n, k), k > n ? 0u : static_cast<uint32_t>(v + 0.5)) << n << " " << k;
    }
}

}  // namespace
}  // namespace quintcore
