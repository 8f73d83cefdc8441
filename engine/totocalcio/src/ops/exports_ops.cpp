// The exported routines of the operations between column files.
#include "ternacore.h"

#include "ops/operazioni.h"

using ternacore::COperazioni;
using ternacore::OperationKind;

namespace {

// Built when the library loads; its destructor waits for a worker that the
// host left running.
COperazioni gOperazioni;

}  // namespace

extern "C" {

// The list survives an operation, so clearFiles must come before an unrelated set of inputs is
// added.
int32_t addFile(const char* path) { return gOperazioni.AddFile(path); }
void clearFiles(void) { gOperazioni.ClearFiles(); }

int32_t doUnion(const char* output) { return gOperazioni.Start(OperationKind::kUnion, output); }
// Works on sets of single columns: with one input the result is that file expanded, sorted by
// index and without duplicates.
int32_t doIntersection(const char* output) {
  return gOperazioni.Start(OperationKind::kIntersection, output);
}
int32_t doDifference(const char* output) {
  return gOperazioni.Start(OperationKind::kDifference, output);
}
int32_t doFusion(const char* output) { return gOperazioni.Start(OperationKind::kFusion, output); }
int32_t doDifferenceN1(const char* output) {
  return gOperazioni.Start(OperationKind::kDifferenceN1, output);
}
// Like doDifferenceN1, but a column also goes when the second input holds one differing in two
// matches.
int32_t doDifferenceN2(const char* output) {
  return gOperazioni.Start(OperationKind::kDifferenceN2, output);
}
int32_t doSum(const char* output) { return gOperazioni.Start(OperationKind::kSum, output); }
// Reads only the first input; further ones are ignored.
int32_t doShuffle(const char* output) { return gOperazioni.Start(OperationKind::kShuffle, output); }
int32_t doPoints(const int32_t* points, const char* output) {
  // Start accepts a null table and would run with all bounds zero, so null is refused here. With
  // points[6] = 0 and points[7] = 2, a column that meets three columns at exactly 3 points is
  // dropped.
  if (!points) return 0;
  return gOperazioni.Start(OperationKind::kPoints, output, points);
}

int32_t operationIsRunning(void) { return gOperazioni.IsRunning(); }
int32_t operationSuccessfull(void) { return gOperazioni.Successfull(); }
int32_t operationStopped(void) { return gOperazioni.Stopped(); }
// Blocks until the worker has returned, after asking it to stop if it still runs.
void operationEnd(void) { gOperazioni.End(); }

}  // extern "C"
