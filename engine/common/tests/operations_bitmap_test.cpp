/*
 * Runs the same check on bitmaps of four words, 32 and 64 bits wide. Clear must come first, as it
 * provides the words; Release gives them up.
 */
#include "enginecommon/operations_bitmap.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace {

template <class Bits>
void Exercise() {
  Bits a, b;
  EXPECT_FALSE(a.allocated());
  ASSERT_TRUE(a.Clear());
  ASSERT_TRUE(b.Clear());
  // The chosen bits sit at word borders: 0, 31, 32 and 127 with 32-bit words.
  const size_t last = Bits::kWordBits * 4 - 1;
  for (size_t i : {size_t{0}, Bits::kWordBits - 1, Bits::kWordBits, last})
    a.Set(i, true);
  EXPECT_TRUE(a.Get(Bits::kWordBits - 1));
  EXPECT_TRUE(a.Get(Bits::kWordBits));
  EXPECT_FALSE(a.Get(1));
  EXPECT_EQ(a.word(1), 1u);
  EXPECT_EQ(a.word(3) >> (Bits::kWordBits - 1), 1u);  // the top bit
  a.Set(0, false);
  EXPECT_EQ(a.word(0) & 1u, 0u);
  b.CopyFrom(a);
  EXPECT_TRUE(b.Get(last));
  // Both hold equal bits here, so clearing b afterwards shows that they share no words.
  a.Swap(b);
  ASSERT_TRUE(b.Clear());  // reuses the words, all clear again
  EXPECT_FALSE(b.Get(last));
  EXPECT_TRUE(a.Get(last));
  a.Release();
  EXPECT_FALSE(a.allocated());
}

TEST(OperationsBitmap, BitsOfBothWordSizes) {
  Exercise<enginecommon::OperationsBitmap<uint32_t, 4>>();
  Exercise<enginecommon::OperationsBitmap<uint64_t, 4>>();
}

}  // namespace
