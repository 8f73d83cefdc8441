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

// The hash of n characters taken four to a word, each folded as upcase
// folds it; false when only ASCII was to be met and another character was.
template <bool kAsciiOnly>
[[gnu::always_inline]] inline bool hashWords(const char16_t* p, size_t n, uint32_t& out) {
  uint64_t h = 0xCBF29CE484222325ull ^ n;
  auto take = [&h](uint64_t x) {
    if constexpr (kAsciiOnly) {
      if (x & 0xFF80FF80FF80FF80ull) return false;
      // The lanes from 'a' to 'z' lose 0x20 together.
      const uint64_t lower =
          (x + 0x001F001F001F001Full) & ~(x + 0x0005000500050005ull) & 0x0080008000800080ull;
      x -= lower >> 2;
    } else {
      uint64_t y = 0;
      for (int j = 0; j < 64; j += 16) y |= uint64_t(upcase(char16_t(x >> j))) << j;
      x = y;
    }
    h = (h ^ x) * 0x100000001B3ull;
    return true;
  };
  size_t i = 0;
  for (; n - i >= 4; i += 4) {
    uint64_t x;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&x, p + i, 8);
    } else {
      x = uint64_t(p[i]) | uint64_t(p[i + 1]) << 16 | uint64_t(p[i + 2]) << 32 |
          uint64_t(p[i + 3]) << 48;
    }
    if (!take(x)) return false;
  }
  if (i < n) {
    uint64_t x = p[i];
    if (n - i > 1) x |= uint64_t(p[i + 1]) << 16;
    if (n - i > 2) x |= uint64_t(p[i + 2]) << 32;
    if (!take(x)) return false;
  }
  // The table takes the low bits: the high ones have to reach them.
  h ^= h >> 32;
  out = uint32_t((h * 0x9E3779B97F4A7C15ull) >> 32);
  return true;
}

[[gnu::noinline]] uint32_t hashAnyName(const char16_t* p, size_t n) {
  uint32_t h = 0;
  hashWords<false>(p, n, h);
  return h;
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

namespace detail {

uint32_t nameHash(const std::u16string& name) {
  uint32_t h;
  if (hashWords<true>(name.data(), name.size(), h)) [[likely]]
    return h;
  return hashAnyName(name.data(), name.size());
}

}  // namespace detail

}  // namespace cfb
