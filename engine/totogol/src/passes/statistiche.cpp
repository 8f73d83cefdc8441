/*
 * Tallies how often each number occurs in columns, passes statistics steps on to the conditions of
 * a list, and writes the results to a file. The per-number counts gathered here are the kind of
 * array the final record takes through its source. Both writers add their failures to the caller's
 * calcErrors and derive their answer from it, so an error already set there also makes them answer
 * 0.
 */
#include "passes/statistiche.h"

#include <cstring>

#include "conditions/condizione.h"
#include "passes/riduzione.h"
#include "qcrecords/layout.h"
#include "qcrecords/store.h"

namespace quintcore::passes {

static_assert(records::LayoutSize<StatCaselleRec>() == StatCaselleRec::kSize);

// Each round takes the lowest set bit and clears it: mask 0b101 adds weight to counts[0] and
// counts[2]. The slot is the bit position, one less than the match number.
void AddNumberCounts(uint32_t* counts, uint32_t mask, uint32_t weight) {
  for (uint32_t m = mask & kNumbersMask; m != 0; m &= m - 1)
    counts[__builtin_ctz(m)] += weight;
}

// Reads only the front of the set, so the kept columns must already be ordered first; a stopped
// reduction leaves them unordered. A reducedCount of zero or less leaves all counts zero.
void CountReducedNumbers(CColSet& set, int32_t reducedCount, uint32_t* counts) {
  std::memset(counts, 0, kNumberCountSlots * sizeof *counts);
  const int32_t n = reducedCount < set.GetStoredCount() ? reducedCount : set.GetStoredCount();
  TotogolColRec record;
  for (int32_t i = 0; i < n; ++i)
    if (set.GetColRecord(record, i))
      AddNumberCounts(counts, ColNumbers(record), 1);
}

namespace {

// Null entries of the list are skipped.
template <class F>
void ForEachCondition(const CCondLista& list, F&& f) {
  for (int32_t i = 0; i < list.count(); ++i)
    if (CCondizione* c = list.GetAt(i))
      f(*c);
}

}  // namespace

void StatCountAll(const CCondLista& list) {
  ForEachCondition(list, [](CCondizione& c) { c.StatCount(); });
}

void StatResetAll(const CCondLista& list) {
  ForEachCondition(list, [](CCondizione& c) { c.StatCountResetDelay(); });
}

void StatAdvanceAll(const CCondLista& list) {
  ForEachCondition(list, [](CCondizione& c) { c.StatAdvanceDelay(); });
}

void StatCloseAll(const CCondLista& list) {
  ForEachCondition(list, [](CCondizione& c) { c.StatCloseDelay(); });
}

int32_t WriteConditionStats(uint32_t file, const CCondLista& list, uint32_t calcFlags,
                            uint32_t& calcErrors) {
  if (!file) {
    calcErrors |= kErrSystemFile;
    return 0;
  }
  const uint32_t kinds = calcFlags & (kFlagStatSystem | kFlagStatArchive);
  // A failed write is recorded but does not keep the remaining conditions from being written.
  ForEachCondition(list, [&](CCondizione& c) {
    if (!c.WriteStat(file, kinds))
      calcErrors |= kErrStatistics;
  });
  return calcErrors == 0 ? 1 : 0;
}

int32_t WriteStatCaselle(uint32_t file, uint32_t calcFlags, const StatCaselleSource& source,
                         uint32_t& calcErrors) {
  if (!file) {
    calcErrors |= kErrSystemFile;
    return 0;
  }
  if (calcFlags & kFlagStatSystem) {
    const bool reduced = (calcFlags & kFlagsReduction) != 0;
    // Counts and total must come from the same side, reduced or accepted, or the hits would not
    // match the total.
    const uint32_t* counts = reduced ? source.reducedCounts : source.numberCounts;
    StatCaselleRec rec;
    if (counts)
      for (int i = 0; i < 30; ++i)
        rec.hits[i] = static_cast<int32_t>(counts[i]);
    rec.total = reduced ? source.reducedCount : static_cast<int32_t>(source.acceptedCount);
    const records::RecordBytes<StatCaselleRec> bytes = records::Encode(rec);
    if (!records::WriteItemBytes(file, kItemStatCaselle, bytes.data(), bytes.size()))
      calcErrors |= kErrStatistics;
  }
  return calcErrors == 0 ? 1 : 0;
}

}  // namespace quintcore::passes
