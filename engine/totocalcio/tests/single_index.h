// Single columns numbered 0..3^13-1: the base-3 digits, match 13 lowest,
// pick the signs 1, X, 2. Shared by the tests and the benchmark.
#ifndef TERNACORE_SINGLE_INDEX_H
#define TERNACORE_SINGLE_INDEX_H

#include "colrec.h"

namespace ternacore::test {

inline TotocalcioColRec NthSingle(int32_t n) {
  uint8_t signs[kMatches];
  for (int m = kMatches - 1; m >= 0; --m) {
    signs[m] = static_cast<uint8_t>(1u << (n % 3));
    n /= 3;
  }
  TotocalcioColRec c;
  PackSigns(signs, c);
  return c;
}

// The inverse of NthSingle for 13 single masks; -1 for any other column.
inline int32_t SingleIndex(const uint8_t* signs) {
  int32_t n = 0;
  for (int m = 0; m < kMatches; ++m) {
    const int digit = signs[m] == 1 ? 0 : signs[m] == 2 ? 1 : signs[m] == 4 ? 2 : -1;
    if (digit < 0) return -1;
    n = n * 3 + digit;
  }
  return n;
}

}  // namespace ternacore::test

#endif
