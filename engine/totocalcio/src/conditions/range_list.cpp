/*
 * Turns range text such as "3-5,7" into coded ranges and formats stored ranges back as text for a
 * cell. Parse scans for a number, reads it with ReadNumber and hands each value or pair to
 * AddWithLetter, which turns the letter into a code before adding to the inherited list. RangeText
 * reads that list by index.
 */
#include "conditions/range_list.h"

#include "conditions/cond_codes.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace ternacore {

namespace {

bool Starts(char c) { return (c >= '0' && c <= '9') || c == '-'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads a number the way the C library's atol does (blanks, a sign, digits),
// saturating at the 32-bit bounds. Answers where the digits end, or `none`
// when there were none.
size_t ReadNumber(const char* text, size_t end, size_t pos, size_t none, int32_t* value) {
  while (pos < end && IsSpace(text[pos])) ++pos;
  bool negative = false;
  if (pos < end && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
  int64_t v = 0;
  const size_t digits = pos;
  // Digits past the 32-bit range are still consumed but no longer added, so a long run of them
  // cannot overflow the 64-bit sum.
  for (; pos < end && IsDigit(text[pos]); ++pos)
    if (v <= INT32_MAX) v = v * 10 + (text[pos] - '0');
  if (negative) v = -v;
  *value = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
  return pos == digits ? none : pos;
}

}  // namespace

bool CRangeList::AddWithLetter(uint8_t letter, int32_t from, int32_t to) {
  return Add(ParseRecoveryCode(letter), from, to);
}

bool CRangeList::Parse(uint8_t letter, const char* text, size_t length) {
  if (!text) return false;
  const size_t end = strnlen(text, length);
  bool added = false;
  size_t i = 0;
  for (;;) {
    while (i < end && !Starts(text[i])) ++i;
    if (i >= end) break;
    int32_t from = 0;
    // A lone '-' has no digits, so the fallback i + 1 is what moves the scan forward and keeps the
    // loop from repeating.
    i = ReadNumber(text, end, i, i + 1, &from);
    size_t j = i;
    while (j < end && !Starts(text[j])) ++j;
    int32_t to = from;
    // The next number start decides: in "3-5" the dash after 3 makes 5 the upper end, while in
    // "3,7" the 7 is left for the next round and 3 stands as 3 to 3.
    if (j < end && text[j] == '-') i = ReadNumber(text, end, j + 1, j + 1, &to);
    // A refused range ends the parse, but those added before it stay in the list.
    if (!AddWithLetter(letter, from, to)) break;
    added = true;
  }
  return added;
}

bool CRangeList::RangeText(int index, char* cell) const {
  cell[0] = '\0';
  if (index < 0 || index >= Count() || At(index).code == kCodeRefused) return false;
  const Range& r = At(index);
  char text[48];
  int n = r.from != r.to ? std::snprintf(text, sizeof text, " %ld-%ld", long{r.from}, long{r.to})
                         : std::snprintf(text, sizeof text, " %ld", long{r.from});
  if (r.code != kCodePlain && n > 0)
    std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "/%c", 'A' + r.code);
  std::strcpy(cell, text);
  return true;
}

}  // namespace ternacore
