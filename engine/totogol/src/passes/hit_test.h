// The test of a result against a winning column: how many result columns
// reach each number of hits.
#ifndef QUINTCORE_PASSES_HIT_TEST_H
#define QUINTCORE_PASSES_HIT_TEST_H

#include <atomic>
#include <cstdint>

#include "colset.h"
#include "passes/riduzione.h"

namespace quintcore::passes {

constexpr int kHitSlots = 10;  // 0..8 hits; the last one stays 0

// The winning column's mask: its match numbers up to the first 0 (at most
// 8); numbers outside 1..30 are not matches and are left out.
uint32_t WinningMask(const uint8_t testColumn[8]);

// hitCounts[h] (kHitSlots words) = result columns with h hits, over the
// set's shown count in set order. With grouped columns each record stands
// for its 8-number columns. Ends early, as far as it got, on a stop.
void CountHits(CColSet& set, const uint8_t testColumn[8], bool grouped, StopCheck stop,
               uint32_t* hitCounts);

// The table for the host: 0, and out untouched, after a stop or without a
// column test in calcFlags; else the ten words and 1.
int32_t GetAnalysisData(const uint32_t* hitCounts, uint32_t calcFlags, bool stopped,
                        uint32_t* out);

}  // namespace quintcore::passes

#endif
