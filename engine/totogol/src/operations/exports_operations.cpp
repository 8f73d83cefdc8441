// Exported routines of the operations between column files.
#include "engine_app.h"
#include "quintcore.h"

using namespace quintcore;

namespace {

// An answer of 1 means that the worker has started, not that the output is ready. Until
// operationEnd has been called, a further start answers 0.
int32_t StartOperation(OperationKind kind, const char* output) {
  return App().operations.Start(kind, output);
}

}  // namespace

extern "C" {

// The order of the calls matters: the differences subtract from the first path added, and the
// shuffle reads only that one.
QUINTCORE_API int32_t addFile(const char* path) { return App().operations.AddFile(path); }

// Ending an operation does not empty the list, so without this call the next one works on the old
// inputs too.
QUINTCORE_API int32_t clearFiles(void) { return App().operations.ClearFiles(); }

QUINTCORE_API int32_t doUnion(const char* output) {
  return StartOperation(OperationKind::kUnion, output);
}

QUINTCORE_API int32_t doIntersection(const char* output) {
  return StartOperation(OperationKind::kIntersection, output);
}

QUINTCORE_API int32_t doDifference(const char* output) {
  return StartOperation(OperationKind::kDifference, output);
}

QUINTCORE_API int32_t doFusion(const char* output) {
  return StartOperation(OperationKind::kFusion, output);
}

// Needs exactly two inputs; with another number the operation still starts, but ends without
// success.
QUINTCORE_API int32_t doDifferenceN1(const char* output) {
  return StartOperation(OperationKind::kDifferenceN1, output);
}

QUINTCORE_API int32_t doDifferenceN2(const char* output) {
  return StartOperation(OperationKind::kDifferenceN2, output);
}

QUINTCORE_API int32_t doSum(const char* output) {
  return StartOperation(OperationKind::kSum, output);
}

QUINTCORE_API int32_t doShuffle(const char* output) {
  return StartOperation(OperationKind::kShuffle, output);
}

QUINTCORE_API int32_t operationIsRunning(void) { return App().operations.IsRunning(); }

QUINTCORE_API int32_t operationSuccessfull(void) { return App().operations.Successfull(); }

QUINTCORE_API int32_t operationStopped(void) { return App().operations.Stopped(); }

// Blocks until the worker has returned, then frees the manager for the next start.
QUINTCORE_API int32_t operationEnd(void) { return App().operations.End(); }

}  // extern "C"
