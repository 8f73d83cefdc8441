/*
 * Checks a table with one row per score, whose codes are looked up by a run counted from 1. The
 * last template argument changes what run 0 of a present row gives. CellText writes a row as short
 * text and returns false when it lists no run.
 */
#include "enginecommon/cond_pcons.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr uint8_t kNo = 255;
using Table = enginecommon::PConsTable<uint8_t, kNo, 4, 3, false>;
using ZeroPlainTable = enginecommon::PConsTable<uint8_t, kNo, 4, 3, true>;

TEST(PConsTableTest, RowsLookupsAndTheRunOfZero) {
  // Run 1 is plain, run 2 has nothing and run 3 has code 1.
  const uint8_t codes[3] = {Table::kPlain, kNo, 1};
  Table t;
  ZeroPlainTable z;
  // Scores go from 0 to 3, so both 4 and -1 are refused.
  EXPECT_FALSE(t.Add(4, nullptr));
  EXPECT_FALSE(t.Add(-1, codes));
  EXPECT_TRUE(t.Add(2, codes));
  EXPECT_TRUE(t.Add(2, nullptr));  // kept as it was
  EXPECT_TRUE(t.Add(3, nullptr));
  EXPECT_TRUE(z.Add(2, codes));
  EXPECT_EQ(t.Count(), 2);
  struct Case {
    int score, run;
    uint8_t want, wantZeroPlain;
  };
  const Case cases[] = {
      {2, 1, Table::kPlain, Table::kPlain}, {2, 2, kNo, kNo}, {2, 3, 1, 1},
      {2, 4, kNo, kNo},  // past the row
      {2, 0, kNo, Table::kPlain},
      {1, 1, kNo, kNo},  // no row
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.Lookup(c.score, c.run), c.want) << c.score << " " << c.run;
    EXPECT_EQ(z.Lookup(c.score, c.run), c.wantZeroPlain) << c.score << " " << c.run;
  }
  EXPECT_EQ(t.Lookup(3, 2), Table::kPlain);  // a row without codes
  t.Clear();
  EXPECT_EQ(t.Count(), 0);
  EXPECT_FALSE(t.Present(2));
}

TEST(PConsTableTest, CellTexts) {
  const uint8_t listed[3] = {Table::kPlain, kNo, 1};
  const uint8_t none[3] = {kNo, kNo, kNo};
  Table t;
  t.Add(0, listed);
  t.Add(1, none);
  t.Add(2, nullptr);
  char cell[255];
  EXPECT_TRUE(t.CellText(0, cell, sizeof cell));
  // Run 2 is skipped, run 1 stands bare and run 3 carries its code 1 as /B.
  EXPECT_EQ(std::string(cell), " 1,3/B");
  EXPECT_FALSE(t.CellText(1, cell, sizeof cell));
  // A row of empty codes gives no text, while a row without codes or a missing row gives one
  // space.
  EXPECT_EQ(std::string(cell), "");
  EXPECT_FALSE(t.CellText(2, cell, sizeof cell));
  EXPECT_EQ(std::string(cell), " ");
  EXPECT_FALSE(t.CellText(3, cell, sizeof cell));
  EXPECT_EQ(std::string(cell), " ");
}

}  // namespace
