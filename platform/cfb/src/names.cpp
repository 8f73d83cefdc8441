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
  for (char16_t c : name)
    if (c == u'/' || c == u'\\' || c == u':' || c == u'!' || c == 0) return false;
  return true;
}

int compareNames(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    char16_t x = upcase(a[i]), y = upcase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace cfb
