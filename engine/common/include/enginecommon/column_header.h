// The 128-byte header of a column file, shared by both games:
//   0 magic, 4 version (1), two 32-bit counts and the numbers (or matches)
//   per column at offsets that depend on the game, 20..51 a zero-terminated
//   description of at most 31 characters, 52..99 a user field, 100..127 zero.
// The game gives the offsets through a ColumnHeaderLayout: Totogol
// {count 8, columns 12, numbers 16}, Totocalcio {count 16, columns 8,
// numbers 12}. The image is plain bytes, little-endian, so it is read and
// written whole. Header-only, so the engines and the hosts that bind them
// at run time read the same bytes the same way.
#ifndef ENGINECOMMON_COLUMN_HEADER_H
#define ENGINECOMMON_COLUMN_HEADER_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "byteorder/little_endian.h"

namespace enginecommon {

struct ColumnHeaderLayout {
  uint32_t countOffset;    // records that follow the header
  uint32_t columnsOffset;  // the second count (columns the file stands for)
  uint32_t numbersOffset;  // numbers (matches) per single column
};

inline constexpr ColumnHeaderLayout kTotogolColumnLayout{8, 12, 16};
inline constexpr ColumnHeaderLayout kTotocalcioColumnLayout{16, 8, 12};

class ColumnFileHeader {
 public:
  static constexpr size_t kSize = 128;
  static constexpr uint32_t kVersion = 1;
  static constexpr size_t kDescriptionOffset = 20;
  static constexpr size_t kDescriptionSize = 32;  // 31 characters and a zero
  static constexpr size_t kUserOffset = 52;
  static constexpr size_t kUserSize = 48;

  explicit ColumnFileHeader(const ColumnHeaderLayout& layout) : layout_(layout) {}

  // All zero, then the magic and version 1.
  void Init(uint32_t magic) {
    std::memset(bytes_, 0, kSize);
    Set(0, magic);
    Set(4, kVersion);
  }
  // True when the image carries this magic and version 1.
  bool Verify(uint32_t expectedMagic) const {
    return magic() == expectedMagic && version() == kVersion;
  }

  uint32_t magic() const { return Get(0); }
  uint32_t version() const { return Get(4); }
  uint32_t count() const { return Get(layout_.countOffset); }
  uint32_t columns() const { return Get(layout_.columnsOffset); }
  uint32_t numbers() const { return Get(layout_.numbersOffset); }
  void setCount(uint32_t v) { Set(layout_.countOffset, v); }
  void setColumns(uint32_t v) { Set(layout_.columnsOffset, v); }
  void setNumbers(uint32_t v) { Set(layout_.numbersOffset, v); }

  // Zeroes the field and copies text in (null = empty), truncated to 31
  // characters; answers the stored length plus 1.
  int32_t SetDescription(const char* text) {
    uint8_t* field = bytes_ + kDescriptionOffset;
    std::memset(field, 0, kDescriptionSize);
    const size_t n = text ? strnlen(text, kDescriptionSize - 1) : 0;
    std::memcpy(field, text ? text : "", n);
    return static_cast<int32_t>(n + 1);
  }
  const char* description() const {
    return reinterpret_cast<const char*>(bytes_ + kDescriptionOffset);
  }
  // Copies min(length, 48) bytes to the start of the user field.
  void SetUserData(const void* data, size_t length) {
    if (!data)
      return;
    std::memcpy(bytes_ + kUserOffset, data, std::min(length, kUserSize));
  }
  const uint8_t* userData() const { return bytes_ + kUserOffset; }
  uint8_t* userData() { return bytes_ + kUserOffset; }

  uint8_t* bytes() { return bytes_; }
  const uint8_t* bytes() const { return bytes_; }

 private:
  uint32_t Get(uint32_t offset) const { return byteorder::LoadLE32(bytes_ + offset); }
  void Set(uint32_t offset, uint32_t v) { byteorder::StoreLE32(bytes_ + offset, v); }

  ColumnHeaderLayout layout_;
  uint8_t bytes_[kSize] = {};
};

static_assert(ColumnFileHeader::kDescriptionOffset + ColumnFileHeader::kDescriptionSize ==
              ColumnFileHeader::kUserOffset);
static_assert(ColumnFileHeader::kUserOffset + ColumnFileHeader::kUserSize + 28 ==
              ColumnFileHeader::kSize);

}  // namespace enginecommon

#endif
