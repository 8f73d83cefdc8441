// Floating fields in stored records: their IEEE 754 bits, little-endian,
// read back exactly and only where the bytes hold them.
#include "enginecommon/record_layout.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace enginecommon {
namespace {

struct PlaceRec {
  static constexpr size_t kSize = 14;
  int16_t slot = 0;
  double left = 0;
  float scale = 0;
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.slot);
    f(r.left);
    f(r.scale);
  }
};
static_assert(LayoutSize<PlaceRec>() == PlaceRec::kSize);

TEST(RecordLayoutTest, FloatingFieldsAreStoredAsTheirLittleEndianBits) {
  PlaceRec r;
  r.slot = -1;
  r.left = 1234.5;
  r.scale = 1.5f;
  const RecordBytes<PlaceRec> b = Encode(r);
  const std::vector<uint8_t> want = {0xff, 0xff, 0, 0, 0, 0, 0, 0x4a, 0x93, 0x40, 0, 0, 0xc0, 0x3f};
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.end()), want);

  PlaceRec back;
  Decode(b.data(), b.size(), back);
  EXPECT_EQ(back.slot, -1);
  EXPECT_EQ(back.left, 1234.5);
  EXPECT_EQ(back.scale, 1.5f);

  // The bits travel untouched, whatever they stand for.
  for (double v : {-0.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min()}) {
    r.left = v;
    Decode(Encode(r).data(), PlaceRec::kSize, back);
    EXPECT_EQ(std::signbit(back.left), std::signbit(v));
    EXPECT_EQ(back.left, v);
  }
  r.left = std::numeric_limits<double>::quiet_NaN();
  Decode(Encode(r).data(), PlaceRec::kSize, back);
  EXPECT_TRUE(std::isnan(back.left));

  // A prefix that ends inside a double leaves it as it was.
  PlaceRec partial;
  partial.left = 7;
  partial.scale = 2;
  Decode(b.data(), 9, partial);
  EXPECT_EQ(partial.slot, -1);
  EXPECT_EQ(partial.left, 7);
  EXPECT_EQ(partial.scale, 2);
}

}  // namespace
}  // namespace enginecommon
