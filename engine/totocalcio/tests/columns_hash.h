// Columns with their marks in sorted order, folded into one FNV-1a hash: a
// set's outcome whatever order the columns were left in. Shared by the
// tests and the benchmarks.
#ifndef TERNACORE_COLUMNS_HASH_H
#define TERNACORE_COLUMNS_HASH_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "colrec.h"

namespace ternacore::test {

inline uint64_t SortedColumnsHash(std::vector<TotocalcioColRec> columns) {
  std::sort(columns.begin(), columns.end(), [](const auto& a, const auto& b) {
    return std::memcmp(&a, &b, sizeof a) < 0;
  });
  uint64_t h = 1469598103934665603ull;
  for (const TotocalcioColRec& c : columns) {
    uint8_t bytes[sizeof c];
    std::memcpy(bytes, &c, sizeof c);
    for (uint8_t b : bytes) {
      h ^= b;
      h *= 1099511628211ull;
    }
  }
  return h;
}

}  // namespace ternacore::test

#endif
