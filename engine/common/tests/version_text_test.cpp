/*
 * Checks that a version text packs into 32 bits: first number in the top byte, second in the next,
 * third in the low 16 bits; a fourth is ignored and unusable text gives 0.
 */
#include "enginecommon/version_text.h"

#include <gtest/gtest.h>

namespace {

struct VersionCase {
  const char* text;
  uint32_t expected;
};

TEST(ParseVersionText, Cases) {
  const VersionCase cases[] = {
      {"1, 5, 2, 0", 0x01050002u},
      {"1, 0, 0, 0", 0x01000000u},
      {"1.5.2.0", 0x01050002u},
      {"  2 ,3 ,4", 0x02030004u},
      {"1, 257, 65537, 9", 0x01010001u},  // second mod 256, third mod 65536
      {"255, 255, 65535, 0", 0xFFFFFFFFu},
      {"1, 5", 0},
      {"", 0},
      {"a, 1, 2", 0},
      {"1; 5; 2", 0},
      {"1, , 2", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(enginecommon::ParseVersionText(c.text), c.expected) << '"' << c.text << '"';
  EXPECT_EQ(enginecommon::ParseVersionText(nullptr), 0u);
  // 1 * 16777216 + 5 * 65536 + 2.
  EXPECT_EQ(enginecommon::ParseVersionText("1, 5, 2, 0"), 17104898u);
}

}  // namespace
