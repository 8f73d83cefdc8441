/*
 * Checks the second-level table, which maps a score and a value from 1 to 8 to a code. Codes are
 * numbers here: 0 for A up to 25 for Z, 26 for the star and -1 for not accepted. Rows come in
 * through Load, from stored records and the accepted scores, or one at a time through Add. Lookup,
 * the run bounds and the row texts are then derived from the rows present.
 */
#include "conditions/pcons_table.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quintcore {
namespace {

using records::PConsRec;

// Builds a stored row with the codes in the order given, entry 0 belonging to the value 1. The
// list must not be longer than the codes array, and entries not named keep their default.
PConsRec Row(uint8_t score, std::initializer_list<uint8_t> codes, uint8_t reserved = 0) {
  PConsRec r;
  r.score = score;
  r.reserved = reserved;
  size_t j = 0;
  for (uint8_t c : codes)
    r.codes[j++] = c;
  return r;
}

TEST(PConsTableTest, AcceptedClassWithoutRowTakesEveryValueWithTheStar) {
  CPConsTable t;
  const int8_t scoreCodes[9] = {-1, -1, 26, 1, -1, -1, -1, -1, -1};
  // Score 2 is accepted but has no record, so it gets a row that takes everything, which makes the
  // count 2. Score 3 has a record, and its own code 1 does not fill the gaps in it: value 1 stays
  // at -1.
  const PConsRec rows[] = {Row(3, {0, 'A', '*'})};
  t.Load(rows, scoreCodes);
  EXPECT_EQ(t.Count(), 2);
  for (int v = 0; v <= 9; ++v)
    EXPECT_EQ(t.Lookup(2, v), 26) << v;
  EXPECT_EQ(t.Lookup(3, 1), -1);
  EXPECT_EQ(t.Lookup(3, 2), 0);
  EXPECT_EQ(t.Lookup(3, 3), 26);
  EXPECT_EQ(t.Lookup(3, 0), -1);  // no entry for the value 0
  EXPECT_EQ(t.Lookup(3, 9), -1);
  EXPECT_EQ(t.Lookup(4, 1), -1);  // no row
  EXPECT_EQ(t.Lookup(-1, 1), -1);
  EXPECT_EQ(t.Lookup(9, 1), -1);
}

TEST(PConsTableTest, RowsOutsideTheScoresAreIgnored) {
  CPConsTable t;
  // A nonzero reserved byte makes the score word 258.
  const PConsRec rows[] = {Row(9, {'A'}), Row(2, {'A'}, 1), Row(200, {'B'}), Row(4, {'C'})};
  t.Load(rows, {});
  EXPECT_EQ(t.Count(), 1);
  EXPECT_TRUE(t.Present(4));
  EXPECT_FALSE(t.Present(2));
  EXPECT_FALSE(t.Add(9, nullptr));
  EXPECT_FALSE(t.Add(-1, nullptr));
}

TEST(PConsTableTest, APresentRowStaysAsItIs) {
  CPConsTable t;
  const int8_t first[8] = {5, -1, -1, -1, -1, -1, -1, -1};
  EXPECT_TRUE(t.Add(1, first));
  // Adding a score again reports success but changes nothing, so the code 5 from the first call
  // survives.
  EXPECT_TRUE(t.Add(1, nullptr));
  EXPECT_EQ(t.Count(), 1);
  EXPECT_EQ(t.Lookup(1, 1), 5);
}

// MaxRun is the highest usable entry plus one over all rows, MinRun the lowest plus one. For a
// score s, entries up to index s - 1 count, since a run cannot be longer than the score. A row
// without usable entries lifts the lower bound altogether.
TEST(PConsTableTest, RunBounds) {
  const int8_t none[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  const int8_t second[8] = {-1, 26, -1, -1, -1, -1, -1, -1};
  const int8_t firstThird[8] = {0, -1, 2, -1, -1, -1, -1, -1};
  {
    CPConsTable t;  // empty: neither bound
    EXPECT_EQ(t.MaxRun(), 1);
    EXPECT_EQ(t.MinRun(), 8);
  }
  {
    CPConsTable t;
    t.Add(4, second);
    t.Add(6, firstThird);
    EXPECT_EQ(t.MaxRun(), 3);  // entry 2 of score 6
    EXPECT_EQ(t.MinRun(), 1);  // entry 0 of score 6
  }
  {
    CPConsTable t;
    t.Add(4, second);
    EXPECT_EQ(t.MinRun(), 2);
    t.Add(5, nullptr);  // a row without entries: no lower bound
    EXPECT_EQ(t.MinRun(), 0);
    EXPECT_EQ(t.MaxRun(), 5);  // 5 - 1, then + 1
  }
  {
    CPConsTable t;
    t.Add(7, second);
    t.Add(8, none);  // no entry at all: m becomes s - 1
    EXPECT_EQ(t.MaxRun(), 8);
    EXPECT_EQ(t.MinRun(), 0);
  }
  {
    CPConsTable t;
    t.Add(6, firstThird);
    t.Add(0, none);  // the row of score 0 has no entry index below 0
    EXPECT_EQ(t.MaxRun(), 3);
  }
  {
    CPConsTable t;
    t.Add(3, second);
    t.Add(2, firstThird);  // entry 2 is past s - 1 = 1 and does not count
    EXPECT_EQ(t.MaxRun(), 2);
  }
}

TEST(PConsTableTest, RowTexts) {
  CPConsTable t;
  const int8_t mixed[8] = {26, -1, 1, -1, -1, -1, -1, 25};
  const int8_t none[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  t.Add(8, mixed);
  t.Add(3, none);
  t.Add(2, nullptr);
  std::string text;
  EXPECT_EQ(t.RowText(8, text), 1);
  // Entries print as value/letter, joined by commas, and the star prints the value alone: 26 at
  // entry 0 gives 1, code 1 at entry 2 gives 3/B, code 25 at entry 7 gives 8/Z.
  EXPECT_EQ(text, " 1,3/B,8/Z");
  EXPECT_EQ(t.RowText(3, text), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(t.RowText(2, text), 0);
  // A row added without codes leaves a blank, while a row whose codes are all -1 leaves an empty
  // text. Both return 0.
  EXPECT_EQ(text, " ");
  EXPECT_EQ(t.RowText(5, text), 0);
  EXPECT_EQ(text, " ");
}

}  // namespace
}  // namespace quintcore
