/*
 * Fills the fixed fields of a column file's header; Init clears all of it, so it has to come
 * before the setters.
 */
#include "enginecommon/column_header.h"

#include <algorithm>
#include <cstring>

namespace enginecommon {

void ColumnFileHeader::Init(uint32_t magic) {
  std::memset(bytes_, 0, kSize);
  Set(0, magic);
  Set(4, kVersion);
}

int32_t ColumnFileHeader::SetDescription(const char* text) {
  uint8_t* field = bytes_ + kDescriptionOffset;
  std::memset(field, 0, kDescriptionSize);
  // One byte stays zero as the terminator, and the answer counts it: "abc" gives 4.
  size_t n = text ? strnlen(text, kDescriptionSize - 1) : 0;
  std::memcpy(field, text ? text : "", n);
  return static_cast<int32_t>(n + 1);
}

void ColumnFileHeader::SetUserData(const void* data, size_t length) {
  if (!data)
    return;
  std::memcpy(bytes_ + kUserOffset, data, std::min(length, kUserSize));
}

}  // namespace enginecommon
