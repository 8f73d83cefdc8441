// The operations between column files, as the exported routines start
// them. The points filter is Totocalcio's only.
#ifndef ENGINECOMMON_OPERATIONS_KIND_H
#define ENGINECOMMON_OPERATIONS_KIND_H

#include <cstdint>

namespace enginecommon {

enum class OperationKind : int32_t {
  kUnion,
  kIntersection,
  kDifference,
  kFusion,
  kDifferenceN1,
  kDifferenceN2,
  kSum,
  kShuffle,
  kPoints,
};

}  // namespace enginecommon

#endif
