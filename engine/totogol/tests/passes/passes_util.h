// Column sets made by hand for the tests of the passes.
#ifndef QUINTCORE_TESTS_PASSES_UTIL_H
#define QUINTCORE_TESTS_PASSES_UTIL_H

#include <cstdint>
#include <vector>

#include "colrec.h"
#include "colset.h"
#include "test_util.h"

namespace quintcore::test {

// Every k-number column over the numbers, in rank order.
inline std::vector<uint32_t> AllColumns(const std::vector<uint8_t>& numbers, int k) {
  uint32_t system = 0;
  for (uint8_t n : numbers)
    system |= 1u << (n - 1);
  std::vector<uint32_t> out;
  CSviluppoColonna walk(system, k);
  uint32_t m;
  while (walk.NextNumbers(m))
    out.push_back(m);
  return out;
}

// Every other column, picked by a fixed xorshift sequence.
inline std::vector<uint32_t> Sample(const std::vector<uint32_t>& all, uint32_t seed, int percent) {
  std::vector<uint32_t> out;
  uint32_t x = seed ? seed : 1;
  for (uint32_t m : all) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    if (static_cast<int>(x % 100) < percent)
      out.push_back(m);
  }
  return out;
}

inline TotogolColRec Record(uint32_t mask) {
  TotogolColRec r;
  ClearCol(r);
  SetColWord(r, mask);
  return r;
}

inline void Fill(CColSet& set, const std::vector<uint32_t>& masks) {
  for (uint32_t m : masks)
    set.AddColumn(Record(m));
}

// Numbers of a that b lacks (the changed numbers between equal-size columns).
inline int Changed(uint32_t a, uint32_t b) { return CountNumbers(a & ~b); }

inline std::vector<TotogolColRec> Records(CColSet& set, int32_t count) {
  std::vector<TotogolColRec> out(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    set.GetColRecord(out[static_cast<size_t>(i)], i);
  return out;
}

}  // namespace quintcore::test

#endif
