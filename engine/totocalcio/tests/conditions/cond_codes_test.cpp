#include "conditions/cond_codes.h"
#include "conditions/range_list.h"
#include "conditions/condizione.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace ternacore {
namespace {

TEST(RecoveryCode, BytesGiveTheirCodes) {
  struct Case {
    uint8_t byte;
    uint8_t code;
  } cases[] = {
      {0, kCodeRefused},   {1, kCodePlain},      {'*', kCodePlain},
      {'A', 0},            {'a', 0},             {'b', 1},
      {'Z', 25},           {'z', 25},            {' ', kCodeRefused},
      {'@', kCodeRefused}, {'5', kCodeRefused},  {0x80, kCodeRefused},
      {0xE0, kCodeRefused},
      // Past "Z": an upper-casing reader would give 26..62, "plain" or out
      // of the 27 counters.
      {'[', kCodeRefused}, {'`', kCodeRefused}, {'{', kCodeRefused},
      {0x7F, kCodeRefused},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRecoveryCode(c.byte), c.code) << int{c.byte};
}

uint8_t Runs(const std::string& letters, uint8_t* codes) {
  for (int i = 0; i < 13; ++i)
    codes[i] = ParseRecoveryCode(i < int(letters.size()) ? uint8_t(letters[i]) : 0);
  return 0;
}

TEST(PConsTable, LookupKeepsTheFirstCodesAndDefinesRunZero) {
  CPConsTable t;
  uint8_t a[13], b[13];
  Runs("__A", a);  // score 3: only a run of 3, with recovery A
  Runs("***", b);
  EXPECT_TRUE(t.Add(3, a));
  EXPECT_TRUE(t.Add(3, b));  // already present: the first codes stay
  EXPECT_TRUE(t.Add(5, nullptr));
  EXPECT_FALSE(t.Add(14, nullptr));
  EXPECT_FALSE(t.Add(-1, nullptr));
  EXPECT_EQ(t.Count(), 2);
  EXPECT_EQ(t.Lookup(3, 1), kCodeRefused);
  EXPECT_EQ(t.Lookup(3, 3), 0);
  EXPECT_EQ(t.Lookup(5, 4), kCodePlain);    // present without codes: every run
  EXPECT_EQ(t.Lookup(4, 1), kCodeRefused);  // absent
  EXPECT_EQ(t.Lookup(3, 0), kCodePlain);    // no run at all: no second level
  EXPECT_EQ(t.Lookup(3, 14), kCodeRefused);
  EXPECT_EQ(t.Lookup(3, -1), kCodeRefused);
  EXPECT_EQ(t.Lookup(99, 1), kCodeRefused);
}

TEST(PConsTable, RunBounds) {
  uint8_t codes[13];
  struct Case {
    const char* name;
    int score;
    const char* runs;  // null: present without codes
    int maxRun, minRun;
  } cases[] = {
      // 1 + the highest accepted run index below the score.
      {"third run only", 3, "__A", 3, 3},
      {"runs 1 and 2 of score 4", 4, "**", 2, 1},
      // No accepted run below the score: the score itself bounds, and there
      // is no minimum.
      {"every run refused", 4, "", 4, 0},
      {"plain score", 6, nullptr, 6, 0},
      // A run code past the score cannot be reached: the bound ignores it.
      {"code past the score", 2, "_____*", 2, 6},
  };
  for (const Case& c : cases) {
    CPConsTable t;
    t.Add(c.score, c.runs ? (Runs(c.runs, codes), codes) : nullptr);
    EXPECT_EQ(t.MaxRun(), c.maxRun) << c.name;
    EXPECT_EQ(t.MinRun(), c.minRun) << c.name;
  }
  CPConsTable empty;
  EXPECT_EQ(empty.MaxRun(), 1);
  EXPECT_EQ(empty.MinRun(), 13);
  // Over several scores: the largest bound, the smallest first run.
  CPConsTable two;
  Runs("__A", codes);
  two.Add(3, codes);
  Runs("_*", codes);
  two.Add(5, codes);
  EXPECT_EQ(two.MaxRun(), 3);
  EXPECT_EQ(two.MinRun(), 2);
  // Score 0 takes any run, so it lifts the minimum.
  two.Add(0, codes);
  EXPECT_EQ(two.MinRun(), 0);
}

TEST(PConsTable, CellText) {
  CPConsTable t;
  uint8_t codes[13];
  Runs("*_B*", codes);
  t.Add(4, codes);
  Runs("", codes);
  t.Add(2, codes);
  t.Add(7, nullptr);
  char cell[255];
  EXPECT_TRUE(t.CellText(4, cell));
  EXPECT_STREQ(cell, " 1,3/B,4");
  EXPECT_FALSE(t.CellText(2, cell));  // every run refused: empty
  EXPECT_STREQ(cell, "");
  EXPECT_FALSE(t.CellText(7, cell));  // no codes: one blank
  EXPECT_STREQ(cell, " ");
  EXPECT_FALSE(t.CellText(9, cell));
  EXPECT_STREQ(cell, " ");
}

TEST(RangeList, ParseGrammar) {
  struct Case {
    const char* text;
    std::vector<std::pair<int32_t, int32_t>> ranges;
  } cases[] = {
      {"3-5,7", {{3, 5}, {7, 7}}},
      {"10", {{10, 10}}},
      {"2, 4-6 , 9", {{2, 2}, {4, 6}, {9, 9}}},
      {"3 - 5", {{3, 5}}},
      {"5-", {{5, 0}}},  // nothing behind the "-" reads as 0
      {"-3", {{-3, -3}}},
      {"", {}},
      {"abc", {}},
      // Too large numbers saturate.
      {"99999999999-4", {{INT32_MAX, 4}}},
      {"-99999999999", {{INT32_MIN, INT32_MIN}}},
  };
  for (const Case& c : cases) {
    CRangeList r;
    EXPECT_EQ(r.Parse('*', c.text, 31), !c.ranges.empty()) << c.text;
    ASSERT_EQ(r.Count(), int(c.ranges.size())) << c.text;
    for (int i = 0; i < r.Count(); ++i) {
      EXPECT_EQ(r.At(i).from, c.ranges[i].first) << c.text;
      EXPECT_EQ(r.At(i).to, c.ranges[i].second) << c.text;
      EXPECT_EQ(r.At(i).code, kCodePlain);
    }
  }
}

TEST(RangeList, FullListAndUnterminatedText) {
  CRangeList r;
  EXPECT_TRUE(r.Parse('A', "1,2,3,4,5,6,7,8,9,10,11,12", 31));
  EXPECT_EQ(r.Count(), 12);
  // Only two more fit; the walk stops and still reports what it added.
  EXPECT_TRUE(r.Parse('B', "13,14,15", 31));
  EXPECT_EQ(r.Count(), 14);
  EXPECT_FALSE(r.Add(kCodePlain, 0, 0));
  EXPECT_FALSE(r.Parse('B', "1", 31));
  // A field without its terminating zero is read up to its length.
  const char field[4] = {'1', '2', '3', '4'};
  CRangeList s;
  EXPECT_TRUE(s.Parse('*', field, 2));
  EXPECT_EQ(s.At(0).from, 12);
}

TEST(RangeList, FindBoundsAndText) {
  CRangeList r;
  r.Parse('*', "4", 31);
  r.Parse('b', "2-6", 31);
  r.Parse(0, "8-9", 31);  // a refusing range
  EXPECT_EQ(r.FindRange(4), 0);  // the first of two overlapping ranges
  EXPECT_EQ(r.FindRange(5), 1);
  EXPECT_EQ(r.FindRange(7), -1);
  EXPECT_EQ(r.MinFrom(), 2);
  EXPECT_EQ(r.MaxTo(), 9);
  char cell[255];
  EXPECT_TRUE(r.RangeText(0, cell));
  EXPECT_STREQ(cell, " 4");
  EXPECT_TRUE(r.RangeText(1, cell));
  EXPECT_STREQ(cell, " 2-6/B");
  EXPECT_FALSE(r.RangeText(2, cell));
  EXPECT_STREQ(cell, "");
  EXPECT_FALSE(r.RangeText(3, cell));
  CRangeList empty;
  EXPECT_EQ(empty.FindRange(0), -1);
  EXPECT_EQ(empty.MinFrom(), 0);
  EXPECT_EQ(empty.MaxTo(), 0);
}

TEST(ElementNames, NumbersCodesAndPaths) {
  EXPECT_EQ(ElementNumber("12.101"), 12);
  EXPECT_EQ(ElementKindCode("12.101"), 101);
  EXPECT_EQ(ElementNumber("0012.102"), 12);
  EXPECT_EQ(ElementKindCode("0012.102"), 102);
  EXPECT_EQ(ElementKindCode("12"), 0);
  EXPECT_EQ(ElementKindCode("1.2.113"), 2);  // the first "." counts
  EXPECT_EQ(ElementNumber("99999999999.101"), INT32_MAX);
  EXPECT_STREQ(ElementNameOfPath("Segni\\3.102", 255), "3.102");
  EXPECT_STREQ(ElementNameOfPath("3.102", 255), "3.102");
  EXPECT_STREQ(ElementNameOfPath("a\\b\\", 255), "");
  EXPECT_TRUE(SameElementName("3.LINK", "3.link"));
  EXPECT_FALSE(SameElementName("3.102", "3.1020"));
}

TEST(BoxText, RefText) {
  char cell[255];
  EXPECT_TRUE(CCondizione::GetRefText(7, kCodePlain, cell));
  EXPECT_STREQ(cell, " 7");
  EXPECT_TRUE(CCondizione::GetRefText(7, 2, cell));
  EXPECT_STREQ(cell, " 7/C");
  EXPECT_FALSE(CCondizione::GetRefText(7, kCodeRefused, cell));
  EXPECT_STREQ(cell, "");
}

}  // namespace
}  // namespace ternacore
