// The operations between column files, each a plain function that the
// manager's worker thread runs: it reads the inputs in list order,
// expands their records into k-number columns, writes the result into the
// staged output (creating it) and answers 1, or 0 when anything failed. A
// stop (the flag set) makes the current step return at its next check;
// the answer then does not matter, the result is never published.
#ifndef QUINTCORE_OPERATIONS_OPERATIONS_H
#define QUINTCORE_OPERATIONS_OPERATIONS_H

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "enginecommon/operations_worker.h"
#include "operations/staged_output.h"

namespace quintcore {

using enginecommon::OperationKind;

struct OperationArgs {
  const std::vector<std::string>& inputs;
  int32_t k;  // numbers per column; outside 1..8 all but the shuffle answer 0
  const std::atomic<int32_t>* stopped;
};

int32_t RunOperation(OperationKind kind, const OperationArgs& args, StagedOutput& output);

// The Difference n-1 (d = 1) and n-2 (d = 2) test: true when the bitmap
// holds c itself, or a column made from c by replacing d of its numbers
// with numbers of used (those outside c). Candidates are looked up in
// order - c; then for each number i of c, c without i with each other
// number, and for d = 2 after those, c without i and each later j with
// each pair of other numbers - so the common near-misses are found first.
class CColonneBitmap;
bool HasNeighbour(const CColonneBitmap& bitmap, uint32_t c, uint32_t used, int d);

}  // namespace quintcore

#endif
