/*
 * Turns a test column into a bit mask once, counts the bits each result column shares with it into
 * a table of hits, and hands that table out when the run was not stopped and its flags asked for
 * the yield.
 */
#include "passes/hit_test.h"

#include <cstring>

#include "colrec.h"
#include "passes/riduzione.h"

namespace quintcore::passes {

uint32_t WinningMask(const uint8_t testColumn[8]) {
  uint32_t mask = 0;
  // Bit n - 1 stands for number n, and a number above kMatches is skipped without ending the scan:
  // 3, 31, 5, 0 gives 0b10100.
  for (int i = 0; i < kSingleNumbers && testColumn[i] != 0; ++i)
    if (testColumn[i] <= kMatches)
      mask |= 1u << (testColumn[i] - 1);
  return mask;
}

void CountHits(CColSet& set, const uint8_t testColumn[8], bool grouped, StopCheck stop,
               uint32_t* hitCounts) {
  // Cleared before the loop, so an empty set or an early stop still leaves valid counts.
  std::memset(hitCounts, 0, kHitSlots * sizeof *hitCounts);
  const uint32_t winning = WinningMask(testColumn);
  const int32_t n = set.GetCount();
  TotogolColRec record;
  for (int32_t i = 0; i < n && !stop(); ++i) {
    if (!set.GetColRecord(record, i))
      break;
    const uint32_t numbers = ColNumbers(record);
    if (grouped) {
      // Counted by combinations rather than walked: a wide record stands
      // for up to C(30, 8) columns.
      uint32_t points[9];
      ColumnPoints(numbers, winning, points);
      for (int h = 0; h <= kSingleNumbers; ++h)
        hitCounts[h] += points[h];
    } else {
      const int h = CountNumbers(numbers & winning);
      hitCounts[h > kSingleNumbers ? kSingleNumbers : h] += 1;
    }
  }
}

int32_t GetAnalysisData(const uint32_t* hitCounts, uint32_t calcFlags, bool stopped,
                        uint32_t* out) {
  if (!out || !hitCounts || stopped || !(calcFlags & kFlagYield))
    return 0;
  std::memcpy(out, hitCounts, kHitSlots * sizeof *hitCounts);
  return 1;
}

}  // namespace quintcore::passes
