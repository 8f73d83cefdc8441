/*
 * Checks that the little-endian helpers put the low byte first, and read back what was stored, at
 * eight successive offsets.
 */
#include "byteorder/little_endian.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// The low byte first at any offset, whatever the machine's own order.
TEST(ByteOrder, LowByteFirstAtAnyAlignment) {
  for (size_t at = 0; at < 8; ++at) {
    SCOPED_TRACE(at);
    // Sixteen bytes leave room for the 8-byte store at the last offset, 7, which ends at index 14.
    std::array<uint8_t, 16> b{};
    byteorder::StoreLE64(b.data() + at, 0x0807060504030201ull);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(b[at + i], i + 1);
    EXPECT_EQ(byteorder::LoadLE16(b.data() + at), 0x0201u);
    EXPECT_EQ(byteorder::LoadLE32(b.data() + at), 0x04030201u);
    EXPECT_EQ(byteorder::LoadLE64(b.data() + at), 0x0807060504030201ull);
    byteorder::StoreLE32(b.data() + at, 0xFFFFFFFEu);
    EXPECT_EQ(byteorder::LoadLE32(b.data() + at), 0xFFFFFFFEu);
    byteorder::StoreLE16(b.data() + at, 0x8001u);
    EXPECT_EQ(b[at], 0x01u);
    EXPECT_EQ(b[at + 1], 0x80u);
  }
}

}  // namespace
