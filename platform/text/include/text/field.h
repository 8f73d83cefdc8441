// Fixed-width 8-bit text fields of binary records: zero-padded, with no
// terminator when the text fills the field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// Copies at most width bytes of s and zero-fills the rest of the field.
void writeField(void* field, size_t width, std::string_view s);
// The bytes up to the first zero, or the whole field when it has none.
std::string readField(const void* field, size_t width);

template <typename Byte, size_t N>
void writeField(Byte (&field)[N], std::string_view s) {
  static_assert(sizeof(Byte) == 1, "8-bit fields only");
  writeField(static_cast<void*>(field), N, s);
}
template <typename Byte, size_t N>
std::string readField(const Byte (&field)[N]) {
  static_assert(sizeof(Byte) == 1, "8-bit fields only");
  return readField(static_cast<const void*>(field), N);
}

}  // namespace text
