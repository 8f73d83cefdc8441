// The statistics of the kinds whose classes are the ranges of a CRangeList:
// a score counts in every range that holds it.
#ifndef TERNACORE_KINDS_RANGE_STATS_H
#define TERNACORE_KINDS_RANGE_STATS_H

#include "conditions/cond_codes.h"
#include "conditions/cond_context.h"
#include "conditions/range_list.h"
#include "conditions/cond_records.h"

#include <cstdint>

namespace ternacore {

// Adds one to the class counter of every range holding v; with
// currentDelay, also starts their delays again.
inline void CountInRanges(const CRangeList& ranges, int64_t v, uint32_t* classCount,
                          uint16_t* currentDelay) {
  static_assert(CRangeList::kMaxRanges <= kCondScores, "a class counter for every range");
  ranges.CountClasses(v, classCount, currentDelay);
}

// m RangeRec entries with their own letters.
inline void LoadRanges(const uint8_t* entries, int m, CRangeList& out) {
  CRangeList ranges;
  for (int j = 0; j < m; ++j) {
    const uint8_t* r = entries + size_t(j) * kRangeRecSize;
    ranges.Parse(r[0], reinterpret_cast<const char*>(r + 1), kRangeRecSize - 1);
  }
  out = ranges;
}

// The complete-column test of a score against accepting ranges: every range
// holding v counts its recovery and a hit; the number of them.
inline int32_t AcceptInRanges(CRangeList& ranges, int64_t v, CondContext& ctx) {
  int32_t n = 0;
  for (int i = 0; i < ranges.Count(); ++i) {
    const uint8_t code = ranges.At(i).code;
    if (code == kCodeRefused || !ranges.Holds(i, v)) continue;
    ranges.AddHit(i);
    ctx.CountRecovery(code);
    ++n;
  }
  return n;
}

inline StatClasses RangeStatClasses(const CRangeList& ranges, const uint32_t* classCount,
                                    const uint16_t* longestDelay, const uint16_t* currentDelay) {
  StatClasses out;
  for (int i = 0; i < ranges.Count() && i < kCondScores; ++i) {
    const CRangeList::Range& r = ranges.At(i);
    out.recs[out.count++] = StatRec{r.from, r.to, classCount[i], longestDelay[i], currentDelay[i]};
  }
  return out;
}

}  // namespace ternacore

#endif
