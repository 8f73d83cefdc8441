#include <bit>
#include <cstdint>
#include <cstring>

#include "cfb/cfb.h"

namespace cfb {

namespace {

// Simple Unicode upper-casing for the characters that Windows-1252 names
// widen to.
char16_t upcase(char16_t c) {
  if (c >= u'a' && c <= u'z') return char16_t(c - 0x20);
  if (c < 0xB5) return c;
  if (c == 0xB5) return 0x039C;  // micro sign -> Greek capital mu
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 0x20);
  if (c == 0xFF) return 0x0178;
  // The lower-case letters of Windows-1252 beyond Latin-1.
  if (c == 0x0161 || c == 0x0153 || c == 0x017E) return char16_t(c - 1);
  return c;
}

}  // namespace

bool isValidName(const std::u16string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  // The forbidden characters below 64 as bits, so that a character takes
  // one test.
  constexpr uint64_t kBelow64 = uint64_t(1) << 0 | uint64_t(1) << '!' | uint64_t(1) << '/' |
                                uint64_t(1) << ':';
  for (char16_t c : name)
    if (c < 64 ? (kBelow64 >> c & 1) != 0 : c == u'\\') return false;
  return true;
}

int compareNames(const std::u16string& a, const std::u16string& b) {
  const size_t n = a.size();
  if (n != b.size()) return n < b.size() ? -1 : 1;
  const char16_t* p = a.data();
  const char16_t* q = b.data();
  for (size_t i = 0;; ++i) {
    // Names met in one storage mostly share a long prefix: equal characters
    // are passed four at a time, and the first that differs is found in
    // the word that holds it.
    for (; n - i >= 4; i += 4) {
      uint64_t x, y;
      std::memcpy(&x, p + i, 8);
      std::memcpy(&y, q + i, 8);
      if (x != y) {
        if constexpr (std::endian::native == std::endian::little) i += size_t(std::countr_zero(x ^ y) >> 4);
        break;
      }
    }
    while (i < n && p[i] == q[i]) ++i;
    if (i == n) return 0;
    // Below 'a' every character is its own upper case.
    if ((p[i] | q[i]) < u'a') return p[i] < q[i] ? -1 : 1;
    const char16_t x = upcase(p[i]), y = upcase(q[i]);
    if (x != y) return x < y ? -1 : 1;
  }
}

}  // namespace cfb
