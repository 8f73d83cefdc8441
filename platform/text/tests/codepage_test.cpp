/*
 * Checks the code page conversions in both directions and the comparison that ignores case. Small
 * tables pair an input with its result, and unmappable or malformed input goes through both the
 * lossy and the exact conversion.
 */
#include "text/codepage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(CodePage, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = text::cp1252ToUtf8(all);
  EXPECT_EQ(text::utf8ToCp1252(utf8), all);
  std::string exact;
  ASSERT_TRUE(text::utf8ToCp1252Exact(utf8, exact));
  EXPECT_EQ(exact, all);

  // No two bytes may share a character, or the way back could not tell them apart.
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    const char32_t c = text::cp1252ToUnicode(static_cast<uint8_t>(b));
    EXPECT_TRUE(seen.insert(c).second) << "byte " << b << " shares its character";
    EXPECT_EQ(text::unicodeToCp1252(c), b);
  }
}

TEST(CodePage, ItalianLettersAndEuro) {
  struct Case {
    const char* utf8;
    uint8_t byte;
  } cases[] = {{"è", 0xE8}, {"à", 0xE0}, {"€", 0x80}, {"ò", 0xF2}, {"ù", 0xF9},
               {"ì", 0xEC}, {"é", 0xE9}, {"’", 0x92}, {"Ÿ", 0x9F}, {"\xC2\x81", 0x81},
               {"\xC2\x9D", 0x9D}};
  for (const Case& c : cases) {
    EXPECT_EQ(text::utf8ToCp1252(c.utf8), std::string(1, static_cast<char>(c.byte))) << c.utf8;
    EXPECT_EQ(text::cp1252ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8);
  }
  // The literal is split before the 5 because a hex escape takes in every hex digit that follows
  // it.
  EXPECT_EQ(text::utf8ToCp1252("Città più €5"), "Citt\xE0 pi\xF9 \x80" "5");
}

TEST(CodePage, UnmappableAndMalformedBecomeQuestionMarks) {
  // The number of marks follows the decoder: C0 can start nothing and AF is then a lone
  // continuation byte, so there are two; E2 82 is a valid start cut short, so there is one before
  // the 'A'.
  struct Case {
    const char* utf8;
    const char* lossy;
  } cases[] = {
      {"\xCE\xA9", "?"},                 // Greek omega: not in the code page
      {"a\xF0\x9F\x98\x80z", "a?z"},     // one four-byte character, one mark
      {"\x80", "?"},                     // lone continuation byte
      {"\xC3", "?"},                     // truncated at the end
      {"\xE2\x82" "A", "?A"},            // truncated before an ASCII letter
      {"\xC0\xAF", "??"},                // overlong '/'
      {"\xED\xA0\x80", "???"},           // surrogate
      {"\xF4\x90\x80\x80", "????"},      // beyond U+10FFFF
      {"\xFF", "?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::utf8ToCp1252(c.utf8), c.lossy) << c.utf8;
    std::string out;
    EXPECT_FALSE(text::utf8ToCp1252Exact(c.utf8, out)) << c.utf8;
  }
}

TEST(CodePage, CaseInsensitiveComparison) {
  EXPECT_TRUE(text::equalNoCase("Software", "SOFTWARE"));
  EXPECT_TRUE(text::equalNoCase("Citt\xE0", "CITT\xC0"));          // à / À
  EXPECT_TRUE(text::equalNoCase("\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"));
  // They are 0x20 apart like a letter and its capital, so the folding has to leave them out.
  EXPECT_FALSE(text::equalNoCase("\xF7", "\xD7"));  // division and multiplication signs
  EXPECT_FALSE(text::equalNoCase("\xDF", "SS"));
  EXPECT_FALSE(text::equalNoCase("Stampante1", "Stampante"));
  EXPECT_LT(text::compareNoCase("alfa", "BETA"), 0);
  // Equal through the ninth letter, after which the longer text is the greater.
  EXPECT_GT(text::compareNoCase("Stampante1", "stampante"), 0);
  EXPECT_EQ(text::compareNoCase("", ""), 0);
}

}  // namespace
