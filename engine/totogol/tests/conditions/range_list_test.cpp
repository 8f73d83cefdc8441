/*
 * Checks the list of number ranges that a condition accepts, each range with a code. AddRanges
 * reads a text such as 3-5,7 and appends what it finds in order, up to a fixed maximum. FindRange,
 * the bounds and the texts then work on the stored entries. The parser is lenient, so most cases
 * pin down what odd input yields.
 */
#include "conditions/range_list.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace quintcore {
namespace {

using Ranges = std::vector<std::pair<int32_t, int32_t>>;

// Runs a text through a fresh list and returns the bounds in stored order. Every range must carry
// the code 1, the number for the letter B passed in.
Ranges Parse(const std::string& text, int* added = nullptr) {
  CRangeList list;
  const int result = list.AddRanges('B', text);
  if (added)
    *added = result;
  Ranges out;
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list.At(i).code, 1) << text;
    out.emplace_back(list.At(i).from, list.At(i).to);
  }
  return out;
}

TEST(RangeGrammarTest, LenientTexts) {
  struct Case {
    const char* text;
    Ranges want;
  };
  // A minus after a number joins two bounds, otherwise it is the sign of the next number. So -3--1
  // runs from -3 to -1, and in 3-5-7 the range is complete after 5 and -7 stands alone. Reversed
  // bounds are kept as written, and a number too large for 32 bits stops at 2147483647.
  const Case cases[] = {
      {"3-5,7", {{3, 5}, {7, 7}}},
      {"7", {{7, 7}}},
      {"5-3", {{5, 3}}},
      {" 3 - 5 ; 7 ", {{3, 5}, {7, 7}}},
      {"3,7", {{3, 3}, {7, 7}}},
      {"-2", {{-2, -2}}},
      {"-3--1", {{-3, -1}}},
      {"0-0", {{0, 0}}},
      {"10-20,25-30,40", {{10, 20}, {25, 30}, {40, 40}}},
      {"99999999999-5", {{2147483647, 5}}},
      // Texts a stricter editor would refuse; each ends, and nothing is
      // made up from a sign without a number.
      {"", {}},
      {"abc", {}},
      {"-", {}},
      {"--", {}},
      {"a-b", {}},
      {"3-", {{3, 3}}},
      {"3-,5", {{3, 3}, {5, 5}}},
      {"-x-4", {{-4, -4}}},
      {"- - -", {}},
      {"3-5-7", {{3, 5}, {-7, -7}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Parse(c.text), c.want) << '"' << c.text << '"';
}

TEST(RangeGrammarTest, ResultTellsWhetherRangesWereAdded) {
  int added = -1;
  Parse("3-5", &added);
  EXPECT_EQ(added, 1);
  Parse("x-", &added);
  EXPECT_EQ(added, 0);
}

TEST(RangeGrammarTest, TheEleventhRangeIsDropped) {
  CRangeList list;
  EXPECT_EQ(list.AddRanges(1, "1,2,3,4,5,6"), 1);
  // Four of the six numbers still fit, which is enough for a result of 1. Later calls add nothing
  // and return 0.
  EXPECT_EQ(list.AddRanges(1, "7,8,9,10,11,12"), 1);
  EXPECT_EQ(list.Count(), CRangeList::kMaxRanges);
  EXPECT_EQ(list.At(9).from, 10);
  EXPECT_EQ(list.AddRanges(1, "13"), 0);
  EXPECT_EQ(list.AddRange(26, 1, 2), 0);
}

TEST(RangeListTest, FindAndBounds) {
  CRangeList list;
  EXPECT_EQ(list.MinFrom(), -1);
  EXPECT_EQ(list.MaxTo(), -1);
  EXPECT_EQ(list.FindRange(0), -1);
  list.AddRanges('A', "5-3");
  list.AddRanges('C', "8-12,2");
  // Ranges are numbered in the order added: 5-3 is 0, 8-12 is 1 and 2 is 2. The reversed range
  // matches no number, yet its bounds still take part in MinFrom and MaxTo.
  EXPECT_EQ(list.FindRange(4), -1);  // 5..3 holds nothing
  EXPECT_EQ(list.FindRange(2), 2);
  EXPECT_EQ(list.FindRange(12), 1);
  EXPECT_EQ(list.MinFrom(), 2);
  EXPECT_EQ(list.MaxTo(), 12);
  // Starting values that no range here has, so that an output left untouched can be told from one
  // written.
  int8_t index = -9;
  int32_t low = -9, high = -9;
  uint32_t hits = 9;
  list.GetRange(1, &index, &low, &high, &hits);
  // This is the code of the range, 2 for C, and not its position 1.
  EXPECT_EQ(index, 2);
  EXPECT_EQ(low, 8);
  EXPECT_EQ(high, 12);
  EXPECT_EQ(hits, 0u);
  list.GetRange(3, &index, &low, &high, &hits);  // past the list: untouched
  EXPECT_EQ(low, 8);
  // The list still has room, so it is the code 27 that is refused: the highest is 26.
  EXPECT_EQ(list.AddRange(27, 0, 0), 0);
}

// The flag chooses a capital or a small letter for the code, whichever was typed. Equal bounds
// print as one number, and the range added with code 1 prints without a letter. A range stored
// without a code returns 0 and empties the text, and positions outside the list return 0 too.
TEST(RangeListTest, Texts) {
  CRangeList list;
  list.AddRanges('B', "3-5");
  list.AddRanges(1, "7");
  list.AddRanges('b', "9");
  list.AddRanges(0, "11-12");  // stored without code
  std::string text;
  EXPECT_EQ(list.RangeText(0, text, true), 1);
  EXPECT_EQ(text, " 3-5 /B ");
  EXPECT_EQ(list.RangeText(0, text, false), 1);
  EXPECT_EQ(text, " 3-5 /b ");
  EXPECT_EQ(list.RangeText(1, text, true), 1);
  EXPECT_EQ(text, " 7");
  EXPECT_EQ(list.RangeText(2, text, true), 1);
  EXPECT_EQ(text, " 9/B ");
  EXPECT_EQ(list.RangeText(3, text, true), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(list.RangeText(4, text, true), 0);
  EXPECT_EQ(list.RangeText(-1, text, true), 0);
}

}  // namespace
}  // namespace quintcore
