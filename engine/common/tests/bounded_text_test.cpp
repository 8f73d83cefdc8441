/*
 * Tests the two ways to copy text into a fixed field: whole or not at all, and cut to fit.
 */
#include "enginecommon/bounded_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using enginecommon::CopyCutText;
using enginecommon::CopyWholeText;

TEST(BoundedText, WholeOrRefused) {
  struct Case {
    const char* text;
    bool fits;
    const char* stored;
  };
  // A field of 4 holds three characters and the terminator, so "abcd" is refused and leaves the
  // field empty; null counts as empty text.
  const Case cases[] = {
      {"abc", true, "abc"}, {"abcd", false, ""}, {"", true, ""}, {nullptr, true, ""}};
  for (const Case& c : cases) {
    char field[5];
    std::memset(field, 'x', sizeof field);
    EXPECT_EQ(CopyWholeText(field, 4, c.text), c.fits) << (c.text ? c.text : "null");
    EXPECT_STREQ(field, c.stored);
    EXPECT_EQ(field[4], 'x');  // nothing past the field
  }
}

TEST(BoundedText, CutToTheFieldAndNeverReadPastIt) {
  // A source without a terminator within the field.
  const char source[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  char field[5];
  std::memset(field, 'x', sizeof field);
  // The answer is the number of characters stored, without the terminator.
  EXPECT_EQ(CopyCutText(field, 4, source), 3u);
  EXPECT_STREQ(field, "abc");
  EXPECT_EQ(field[4], 'x');
  EXPECT_EQ(CopyCutText(field, 4, nullptr), 0u);
  EXPECT_STREQ(field, "");
}

}  // namespace
