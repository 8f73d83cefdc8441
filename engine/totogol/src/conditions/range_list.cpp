/*
 * Turns free text into inclusive ranges and turns stored ranges back into text. AddRanges walks
 * the text with FindInSet and ParseNumber, passing each pair of bounds to AddRange, which checks
 * the recovery index before storing it. The position moves forward at each turn, even past a dash
 * that has no digits.
 */
#include "conditions/range_list.h"

#include <cstdio>
#include <limits>

#include "qcrecords/records.h"

namespace quintcore {

namespace {

bool InSet(char c) { return (c >= '0' && c <= '9') || c == '-'; }

size_t FindInSet(std::string_view text, size_t from) {
  while (from < text.size() && !InSet(text[from]))
    ++from;
  return from;
}

// A signed decimal at pos, saturated to 32 bits; false when there is no
// digit (a lone "-"), and then nothing is consumed.
bool ParseNumber(std::string_view text, size_t& pos, int32_t& value) {
  size_t i = pos;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative)
    ++i;
  if (i >= text.size() || text[i] < '0' || text[i] > '9')
    return false;
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Accumulation stops once v passes the 32-bit maximum, which keeps it well inside 64 bits
    // while the remaining digits are still consumed. The text 99999999999 thus ends as 2147483647.
    if (v <= std::numeric_limits<int32_t>::max())
      v = v * 10 + (text[i] - '0');
  }
  if (negative)
    v = -v;
  if (v > std::numeric_limits<int32_t>::max())
    v = std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min())
    v = std::numeric_limits<int32_t>::min();
  value = static_cast<int32_t>(v);
  pos = i;
  return true;
}

}  // namespace

int CRangeList::AddRanges(uint8_t code, std::string_view text) {
  const int before = Count();
  const int8_t recIndex = records::RecCodeIndex(code);
  size_t pos = FindInSet(text, 0);
  while (pos < text.size()) {
    int32_t low = 0;
    if (!ParseNumber(text, pos, low)) {
      pos = FindInSet(text, pos + 1);  // a "-" with no number: step over it
      continue;
    }
    int32_t high = low;
    const size_t next = FindInSet(text, pos);
    // Separators before the dash were already skipped, so "3 -5" also reads as 3..5. A second dash
    // belongs to the high bound: "3--5" gives low 3 and high -5.
    if (next < text.size() && text[next] == '-') {
      size_t after = next + 1;
      while (after < text.size() && (text[after] == ' ' || text[after] == '\t'))
        ++after;  // "3 - 5" is 3..5
      if (ParseNumber(text, after, high))
        pos = after;
      else
        pos = next + 1;  // "3-" with no high bound reads as 3
    }
    // A refusal ends the reading, since the same code or a full list would refuse the next range
    // too; ranges added earlier stay.
    if (!AddRange(recIndex, low, high))
      break;
    pos = FindInSet(text, pos);
  }
  return Count() > before ? 1 : 0;
}

int CRangeList::AddRange(int8_t recIndex, int32_t low, int32_t high) {
  if (recIndex < records::kRecIndexNone || recIndex > records::kRecIndexStar)
    return 0;
  return Add(recIndex, low, high) ? 1 : 0;
}

int CRangeList::RangeText(int i, std::string& text, bool upperCase) const {
  text.clear();
  if (i < 0 || i >= Count() || At(i).code < 0)
    return 0;
  const Range& e = At(i);
  char buffer[64];
  if (e.from == e.to)
    std::snprintf(buffer, sizeof buffer, " %ld", static_cast<long>(e.from));
  else
    std::snprintf(buffer, sizeof buffer, " %ld-%ld ", static_cast<long>(e.from),
                  static_cast<long>(e.to));
  text = buffer;
  if (e.code != records::kRecIndexStar) {
    // The index is an offset from the letter a: range 3..5 with index 1 in upper case gives " 3-5
    // /B ".
    std::snprintf(buffer, sizeof buffer, "/%c ", (upperCase ? 'A' : 'a') + e.code);
    text += buffer;
  }
  return 1;
}

}  // namespace quintcore
