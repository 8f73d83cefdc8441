/*
 * Pins the byte layout of ColumnFileHeader: magic and version come first, then three counters
 * whose offsets the layout chooses, a description and a user field. The tests write through the
 * setters and look at the raw bytes, since those bytes are what a column file stores. They also
 * check that each text or data field stays within its own bounds.
 */
#include "enginecommon/column_header.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

using enginecommon::ColumnFileHeader;
using enginecommon::ColumnHeaderLayout;

// The two layouts put the same three counters at the same set of offsets, but in a different
// order.
constexpr ColumnHeaderLayout kLayoutA{8, 12, 16};
constexpr ColumnHeaderLayout kLayoutB{16, 8, 12};

bool AllZero(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i])
      return false;
  return true;
}

TEST(ColumnFileHeader, InitAndCountsFollowTheLayout) {
  for (const ColumnHeaderLayout& layout : {kLayoutA, kLayoutB}) {
    ColumnFileHeader h(layout);
    // Filled with garbage first, so the zero check below proves that Init clears everything after
    // magic and version.
    std::memset(h.bytes(), 0xAB, ColumnFileHeader::kSize);
    h.Init(0xF010F9AAu);
    EXPECT_EQ(h.magic(), 0xF010F9AAu);
    EXPECT_EQ(h.version(), 1u);
    EXPECT_TRUE(AllZero(h.bytes() + 8, ColumnFileHeader::kSize - 8));
    h.setCount(0x11223344u);
    h.setColumns(7);
    h.setNumbers(8);
    EXPECT_EQ(byteorder::LoadLE32(h.bytes() + layout.countOffset), 0x11223344u);
    EXPECT_EQ(h.bytes()[layout.countOffset], 0x44);  // little-endian
    EXPECT_EQ(byteorder::LoadLE32(h.bytes() + layout.columnsOffset), 7u);
    EXPECT_EQ(byteorder::LoadLE32(h.bytes() + layout.numbersOffset), 8u);
    EXPECT_EQ(h.count(), 0x11223344u);
    EXPECT_TRUE(h.Verify(0xF010F9AAu));
    EXPECT_FALSE(h.Verify(0x9D76FA61u));
    // Bytes 4 to 7 hold the version; with 2 there, Verify refuses the header although the magic
    // still matches.
    byteorder::StoreLE32(h.bytes() + 4, 2);
    EXPECT_FALSE(h.Verify(0xF010F9AAu));
  }
}

TEST(ColumnFileHeader, DescriptionIsTruncatedAndZeroPadded) {
  struct Case {
    const char* text;
    // The answer counts the terminator and stops at the field size: "Sistema" gives 7 + 1 = 8, 40
    // characters give 32, and null counts as empty text.
    int32_t answer;
    std::string stored;
  };
  const std::string longText(40, 'x');
  const Case cases[] = {
      {nullptr, 1, ""},
      {"", 1, ""},
      {"Sistema", 8, "Sistema"},
      {longText.c_str(), 32, std::string(31, 'x')},
  };
  for (const auto& c : cases) {
    ColumnFileHeader h(kLayoutA);
    h.Init(1);
    // An earlier text, longer than "Sistema", would leave its tail behind if the setter did not
    // zero the rest.
    h.SetDescription("previous description text");
    EXPECT_EQ(h.SetDescription(c.text), c.answer);
    EXPECT_EQ(std::string(h.description()), c.stored);
    const uint8_t* field = h.bytes() + ColumnFileHeader::kDescriptionOffset;
    EXPECT_TRUE(
        AllZero(field + c.stored.size(), ColumnFileHeader::kDescriptionSize - c.stored.size()));
    EXPECT_TRUE(AllZero(h.bytes() + 52, 76));  // nothing spills into the user field
  }
}

TEST(ColumnFileHeader, UserDataCopiesAtMost48Bytes) {
  ColumnFileHeader h(kLayoutA);
  h.Init(1);
  uint8_t data[64];
  for (int i = 0; i < 64; ++i)
    data[i] = static_cast<uint8_t>(i + 1);
  h.SetUserData(data, sizeof data);
  EXPECT_EQ(std::memcmp(h.userData(), data, 48), 0);
  // The user field takes bytes 52 to 99, so byte 100 is the first that must stay untouched.
  EXPECT_TRUE(AllZero(h.bytes() + 100, 28));
  h.SetUserData(nullptr, 10);  // ignored
  EXPECT_EQ(h.userData()[0], 1);
  const uint8_t two[2] = {0xEE, 0xFF};
  h.SetUserData(two, 2);
  EXPECT_EQ(h.userData()[0], 0xEE);
  // Unlike the description, shorter user data does not clear the rest: byte 2 keeps its earlier 3.
  EXPECT_EQ(h.userData()[2], 3);
}

}  // namespace
