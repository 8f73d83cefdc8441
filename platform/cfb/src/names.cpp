#include <bit>
#include <cstdint>
#include <cstring>

#include "cfb/cfb.h"
#include "document.h"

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
  for (char16_t c : name)
    if (c == u'/' || c == u'\\' || c == u':' || c == u'!' || c == 0) return false;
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

namespace detail {

uint32_t nameHash(const std::u16string& name) {
  const char16_t* p = name.data();
  const size_t n = name.size();
  // Four characters to a word, each as upcase leaves it.
  auto folded = [p](size_t i, size_t k) {
    uint64_t x = 0;
    for (size_t j = 0; j < k; ++j) x |= uint64_t(upcase(p[i + j])) << (16 * j);
    return x;
  };
  uint64_t h = 0xCBF29CE484222325ull ^ n;
  size_t i = 0;
  for (; n - i >= 4; i += 4) {
    uint64_t x;
    std::memcpy(&x, p + i, 8);
    if constexpr (std::endian::native == std::endian::little) {
      if ((x & 0xFF80FF80FF80FF80ull) == 0) {
        // ASCII: the lanes from 'a' to 'z' lose 0x20 together.
        const uint64_t lower =
            (x + 0x001F001F001F001Full) & ~(x + 0x0005000500050005ull) & 0x0080008000800080ull;
        x -= lower >> 2;
      } else {
        x = folded(i, 4);
      }
    } else {
      x = folded(i, 4);
    }
    h = (h ^ x) * 0x100000001B3ull;
  }
  if (i < n) h = (h ^ folded(i, n - i)) * 0x100000001B3ull;
  // The table takes the low bits: the high ones have to reach them.
  h ^= h >> 32;
  return uint32_t((h * 0x9E3779B97F4A7C15ull) >> 32);
}

}  // namespace detail

}  // namespace cfb
