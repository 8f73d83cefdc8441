/*
 * Checks a block of fixed-size records that commits 1024 more with each Grow, up to its maximum,
 * without moving those already there. Before the first Grow and after Release it has no capacity
 * and a null data pointer.
 */
#include "enginecommon/reserved_block.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

using enginecommon::ReservedBlock;

TEST(ReservedBlock, GrowsInStepsWithoutMoving) {
  ReservedBlock block(7, 5852925);
  // 5852925 is 5715 steps of 1024 and 765 more, so 5716 steps make 5853184.
  EXPECT_EQ(block.maxRecords(), 5853184u);  // rounded up to whole steps
  EXPECT_EQ(block.capacity(), 0u);
  EXPECT_EQ(block.data(), nullptr);

  ASSERT_TRUE(block.Grow());
  uint8_t* base = block.data();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(block.capacity(), 1024u);
  std::memset(block.record(0), 0x5A, 1024 * 7);  // every committed byte is usable

  for (int i = 0; i < 9; ++i)
    ASSERT_TRUE(block.Grow());
  EXPECT_EQ(block.capacity(), 10240u);
  EXPECT_EQ(block.data(), base);
  // The last byte of the first step must survive nine more.
  EXPECT_EQ(block.record(0)[1023 * 7 + 6], 0x5A);
  std::memset(block.record(1024), 0, (10240 - 1024) * 7);
  EXPECT_EQ(block.record(10239), base + 10239 * 7);
}

TEST(ReservedBlock, RefusesToGrowPastItsMaximum) {
  ReservedBlock block(5, 2048);
  EXPECT_TRUE(block.Grow());
  EXPECT_TRUE(block.Grow());
  EXPECT_FALSE(block.Grow());
  EXPECT_EQ(block.capacity(), 2048u);
  // Touches the last byte of the maximum, offset 2048 * 5 - 1.
  block.record(2047)[4] = 1;

  block.Release();
  EXPECT_EQ(block.capacity(), 0u);
  EXPECT_EQ(block.data(), nullptr);
  EXPECT_TRUE(block.Grow());  // usable again after a release
  EXPECT_EQ(block.record(0)[0], 0);
}

TEST(ReservedBlock, HugeReservationIsRefusedCleanly) {
  ReservedBlock block(1u << 20, size_t{1} << 40);  // 2^60 bytes of address space
  EXPECT_FALSE(block.Grow());
  EXPECT_EQ(block.capacity(), 0u);
  EXPECT_EQ(block.data(), nullptr);
}

}  // namespace
