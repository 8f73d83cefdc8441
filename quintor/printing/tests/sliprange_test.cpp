/*
 * Checks the text of slip ranges in two steps: validation of what was typed, then taking it apart
 * item by item. Typed numbers count from one, the items taken count from zero.
 */
#include "printing/sliprange.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace quintor::printing;

// Items may come in any order but must not share a slip, so "10,1-9" passes and "1-3,3-6" does
// not. The largest number is the 32-bit limit, 2147483647.
TEST(SlipRange, Validation) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"1", true}, {"1-3,4-6", true}, {" 2 - 5 , 7 ", true}, {"3-3", true}, {"10,1-9", true},
      {"", false}, {"   ", false}, {"0", false}, {"5-2", false}, {"1-3,3-6", false}, {"2-8,4", false},
      {"1,", false}, {"1-", false}, {",1", false}, {"1;2", false}, {"1 2", false}, {"a", false},
      {"2147483647", true}, {"2147483648", false}, {"99999999999999999999", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(ValidateRangeText(QString::fromLatin1(text)), valid) << text;
}

TEST(SlipRange, TakingItems) {
  QString text;
  int32_t first = 7, last = 7;
  ASSERT_TRUE(TakeRangeItem(text, first, last));
  // An empty text stands for all slips, given once as 0 to -1. The text then becomes a blank,
  // which ends the next call.
  EXPECT_EQ(std::pair(first, last), std::pair(0, -1));
  EXPECT_EQ(text, QStringLiteral(" "));
  EXPECT_FALSE(TakeRangeItem(text, first, last));

  text = QStringLiteral(" 2 - 5 , 7 ,9-9");
  std::vector<std::pair<int32_t, int32_t>> taken;
  while (TakeRangeItem(text, first, last)) taken.emplace_back(first, last);
  EXPECT_EQ(taken, (std::vector<std::pair<int32_t, int32_t>>{{1, 4}, {6, 6}, {8, 8}}));
  // Each call removes the item it took and its comma; only blanks remain, so the loop ends.
  EXPECT_EQ(text, QStringLiteral("  "));
}

}  // namespace
