// Statistics of a run: how many accepted columns hold each match number,
// the conditions' score classes and delays, and the items a run writes into
// the system document ("Quote\StatCaselle" and each condition's pair).
#ifndef QUINTCORE_PASSES_STATISTICHE_H
#define QUINTCORE_PASSES_STATISTICHE_H

#include <cstddef>
#include <cstdint>

#include "colset.h"
#include "conditions/cond_lista.h"

namespace quintcore::passes {

// Per match number 1..30 (entries 0..29); entry 30 takes the column total
// when the table is written.
constexpr int kNumberCountSlots = 31;

inline constexpr char kItemStatCaselle[] = "Quote\\StatCaselle";

// "Quote\StatCaselle": hits per match number 1..30 and the column total.
struct StatCaselleRec {
  static constexpr size_t kSize = 124;
  int32_t hits[30] = {};
  int32_t total = 0;
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.hits);
    f(r.total);
  }
};

// weight added to the count of each match number of mask.
void AddNumberCounts(uint32_t* counts, uint32_t mask, uint32_t weight);
// counts cleared, then 1 for each number of each of the first reducedCount
// columns of the ordered set.
void CountReducedNumbers(CColSet& set, int32_t reducedCount, uint32_t* counts);

// Every condition of the list, in order: StatCount, StatCountResetDelay,
// StatAdvanceDelay, StatCloseDelay.
void StatCountAll(const CCondLista& list);
void StatResetAll(const CCondLista& list);
void StatAdvanceAll(const CCondLista& list);
void StatCloseAll(const CCondLista& list);

// Each condition's statistics pair into the open system document file (0:
// it could not be opened, kErrSystemFile); an item that cannot be
// written sets kErrStatistics and the next condition is still
// written. 1 when calcErrors is 0.
int32_t WriteConditionStats(uint32_t file, const CCondLista& list, uint32_t calcFlags,
                            uint32_t& calcErrors);

// With kFlagStatSystem, "Quote\StatCaselle" from reducedCounts and
// reducedCount after a reduction, else from numberCounts and acceptedCount;
// without it nothing is written. Failures as above. 1 when calcErrors is 0.
struct StatCaselleSource {
  const uint32_t* numberCounts = nullptr;  // kNumberCountSlots each
  const uint32_t* reducedCounts = nullptr;
  uint32_t acceptedCount = 0;
  int32_t reducedCount = 0;
};
int32_t WriteStatCaselle(uint32_t file, uint32_t calcFlags, const StatCaselleSource& source,
                         uint32_t& calcErrors);

}  // namespace quintcore::passes

#endif
