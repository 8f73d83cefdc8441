/*
 * Copies text into and out of fixed-width fields by length; a null or zero-width field is left
 * alone or reads as empty.
 */
#include "text/field.h"

#include <cstring>

namespace text {

void writeField(void* field, size_t width, std::string_view s) {
  if (!field || width == 0) return;
  const size_t n = s.size() < width ? s.size() : width;
  // An empty view may hold a null pointer, which memcpy must not be given.
  if (n) std::memcpy(field, s.data(), n);
  std::memset(static_cast<char*>(field) + n, 0, width - n);
}

std::string readField(const void* field, size_t width) {
  if (!field || width == 0) return {};
  const auto* p = static_cast<const char*>(field);
  const void* zero = std::memchr(p, 0, width);
  return std::string(p, zero ? static_cast<const char*>(zero) - p : width);
}

}  // namespace text
