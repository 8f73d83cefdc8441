// The exported routines of the operations between column files.
#include "engine_app.h"
#include "ternacore.h"

using ternacore::OperationKind;

extern "C" {

// Inputs keep the order of these calls, which matters to every operation that treats the first
// file differently.
int32_t addFile(const char* path) { return ternacore::App().operations.AddFile(path); }
void clearFiles(void) { ternacore::App().operations.ClearFiles(); }

// An answer of 1 means only that the work has begun; whether it succeeded is asked later through
// operationSuccessfull.
int32_t doUnion(const char* output) {
  return ternacore::App().operations.Start(OperationKind::kUnion, output);
}
int32_t doIntersection(const char* output) {
  return ternacore::App().operations.Start(OperationKind::kIntersection, output);
}
// The first input is the base, and the columns of each later one are removed from it.
int32_t doDifference(const char* output) {
  return ternacore::App().operations.Start(OperationKind::kDifference, output);
}
// Keeps the columns found in some input but not in all, so a single input gives an empty result.
int32_t doFusion(const char* output) {
  return ternacore::App().operations.Start(OperationKind::kFusion, output);
}
// Takes exactly two inputs and drops a column of the first when the second holds it or one
// differing in a single match.
int32_t doDifferenceN1(const char* output) {
  return ternacore::App().operations.Start(OperationKind::kDifferenceN1, output);
}
int32_t doDifferenceN2(const char* output) {
  return ternacore::App().operations.Start(OperationKind::kDifferenceN2, output);
}
// Copies records without expanding them, so duplicates stay.
int32_t doSum(const char* output) {
  return ternacore::App().operations.Start(OperationKind::kSum, output);
}
int32_t doShuffle(const char* output) {
  return ternacore::App().operations.Start(OperationKind::kShuffle, output);
}
int32_t doPoints(const int32_t* points, const char* output) {
  if (!points) return 0;
  return ternacore::App().operations.Start(OperationKind::kPoints, output, points);
}

int32_t operationIsRunning(void) { return ternacore::App().operations.IsRunning(); }
int32_t operationSuccessfull(void) { return ternacore::App().operations.Successfull(); }
int32_t operationStopped(void) { return ternacore::App().operations.Stopped(); }
void operationEnd(void) { ternacore::App().operations.End(); }

}  // extern "C"
