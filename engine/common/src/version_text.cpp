/*
 * Reads the text from left to right with one pointer that the two helpers move forward, and gives
 * up at the first piece that does not fit.
 */
#include "enginecommon/version_text.h"

namespace enginecommon {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads one decimal number (kept modulo 2^32) after optional blanks.
bool ReadNumber(const char*& p, uint32_t& value) {
  while (IsBlank(*p))
    ++p;
  if (*p < '0' || *p > '9')
    return false;
  value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10u + static_cast<uint32_t>(*p - '0');
    ++p;
  }
  return true;
}

bool SkipSeparator(const char*& p) {
  while (IsBlank(*p))
    ++p;
  if (*p != ',' && *p != '.')
    return false;
  ++p;
  return true;
}

}  // namespace

uint32_t ParseVersionText(const char* text) {
  if (!text)
    return 0;
  const char* p = text;
  uint32_t a = 0, b = 0, c = 0;
  if (!ReadNumber(p, a) || !SkipSeparator(p) || !ReadNumber(p, b) || !SkipSeparator(p) ||
      !ReadNumber(p, c))
    return 0;
  // "1, 5, 2, 0" gives 16777216 + 327680 + 2 = 17104898. The first number's bits above the low 8
  // are shifted out, so 257 counts as 1.
  return (a << 24) + ((b % 256u) << 16) + (c % 65536u);
}

}  // namespace enginecommon
