// The operations between column files, each run to completion on the
// calling thread: they read their inputs and write one new plain column
// file.
#ifndef TERNACORE_OPS_OPERATIONS_H
#define TERNACORE_OPS_OPERATIONS_H

#include "operations/stop_signal.h"

#include <enginecommon/operations_worker.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ternacore {

using enginecommon::OperationKind;

// For k = 0..13: word 2k the least and word 2k + 1 the greatest number of
// single columns of the second input that may score exactly k points
// against a column of the first.
using PointsTable = std::array<int32_t, 28>;

struct OperationRequest {
  OperationKind kind = OperationKind::kUnion;
  std::vector<std::string> inputs;
  PointsTable points{};
};

// Runs the operation and writes its result at output, replacing whatever
// file is there; the inputs are only read, and output must name none of
// them. False when the inputs are too few or too many, an input is not a
// plain column file, memory is short, a write fails or the stop was
// requested (the file at output is then incomplete).
bool RunOperation(const OperationRequest& request, const char* output, const StopSignal& stop);

}  // namespace ternacore

#endif
