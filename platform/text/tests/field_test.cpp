/*
 * Checks that text survives the trip into and out of fixed-size character fields, at and around
 * the field's length.
 */
#include "text/field.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Field, WriteTruncatesAndZeroPads) {
  char f[6];
  // The x fill proves that the padding zeros are written, not left over.
  std::memset(f, 'x', sizeof f);
  text::writeField(f, "Arial");
  EXPECT_EQ(std::memcmp(f, "Arial\0", 6), 0);

  std::memset(f, 'x', sizeof f);
  text::writeField(f, "Ab");
  EXPECT_EQ(std::memcmp(f, "Ab\0\0\0\0", 6), 0);

  std::memset(f, 'x', sizeof f);
  text::writeField(f, "Courier New");
  // Eleven characters fill all six bytes, leaving no terminating zero.
  EXPECT_EQ(std::memcmp(f, "Courie", 6), 0);

  char guard[8];
  std::memset(guard, 'g', sizeof guard);
  // Only guard[1] to guard[4] may change; the g bytes around them expose an overrun.
  text::writeField(guard + 1, 4, "abcdefgh");
  EXPECT_EQ(std::memcmp(guard, "gabcdggg", 8), 0);
}

TEST(Field, ReadStopsAtFirstZeroOrFieldEnd) {
  const char a[8] = {'R', 'o', 'm', 'a', 0, 'X', 'Y', 0};
  EXPECT_EQ(text::readField(a), "Roma");
  const char full[4] = {'A', 'B', 'C', 'D'};
  EXPECT_EQ(text::readField(full), "ABCD");
  const unsigned char high[3] = {0xE8, 0x80, 0};
  EXPECT_EQ(text::readField(high), "\xE8\x80");
  EXPECT_EQ(text::readField(a, 0), "");
  const char empty[3] = {};
  EXPECT_EQ(text::readField(empty), "");
}

TEST(Field, RoundTrip) {
  unsigned char f[20];
  text::writeField(f, "Juventus");
  EXPECT_EQ(text::readField(f), "Juventus");
  // Overwriting Juventus with an empty text must clear its old bytes too.
  text::writeField(f, "");
  for (unsigned char b : f) EXPECT_EQ(b, 0);
}

}  // namespace
