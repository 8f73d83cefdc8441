// Grouping of a result set: columns that differ in one match, with disjoint
// signs there, merge into one column with a double or triple. Columns are
// taken in the order of their signs; in one sweep a column absorbs at most
// two later columns, and sweeps go on while anything merges.
//
// Marks: ColKind 1 merged into another column, 2 grouped.
#ifndef TERNACORE_PASSES_RAGGRUPPAMENTO_H
#define TERNACORE_PASSES_RAGGRUPPAMENTO_H

#include <atomic>
#include <cstdint>

#include "colset.h"

namespace ternacore {

// Groups the visible columns of set; unless stopped, leaves the grouped
// columns first and visible only. Answers their number.
// plainScan compares each column with every later one instead of looking
// its partners up; it is what runs when there is no room for the lookup,
// and gives the same result.
uint32_t GroupColumns(CColSet& set, const std::atomic<uint32_t>& stop, bool plainScan = false);

}  // namespace ternacore

#endif
