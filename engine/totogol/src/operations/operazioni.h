// The manager of the operations between column files: the list of inputs
// with k (the smallest numbers per column among them), one operation at a
// time on a worker thread of its own, and the flags that the caller polls.
//
// Lifecycle: idle -> running (Start) -> ended (the work has returned) ->
// idle (End). The worker takes its own copy of the inputs and k, so the
// list may change while it runs. The calls come from the host's threads;
// the flags are read without the lock.
#ifndef QUINTCORE_OPERATIONS_OPERAZIONI_H
#define QUINTCORE_OPERATIONS_OPERAZIONI_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "enginecommon/operations_worker.h"
#include "operations/operations.h"
#include "operations/staged_output.h"

namespace quintcore {

// One started operation: its own copy of the inputs and k.
struct OperationJob {
  OperationJob(OperationKind kind, std::vector<std::string> inputs, int32_t k, const char* output)
      : kind(kind), inputs(std::move(inputs)), k(k), output(output) {}
  OperationKind kind;
  std::vector<std::string> inputs;
  int32_t k;
  StagedOutput output;
};

class COperazioni : public enginecommon::OperationsWorker<OperationJob> {
 public:
  COperazioni() = default;
  // Stops and joins a running operation and deletes what a failed one
  // left, as End would.
  ~COperazioni();

  // Appends the path; a file that does not open as a column file makes k
  // 0. Answers the number of inputs (a null path is not added).
  int32_t AddFile(const char* path);
  // Empties the list; k = 30. Answers 0.
  int32_t ClearFiles();
  // Starts the operation; 0 (nothing started) while an earlier one has not
  // been ended, for an output path that is null, empty or of 260
  // characters or more, or when the thread cannot be made.
  int32_t Start(OperationKind kind, const char* output);

  // 0 when no operation was started; otherwise stops a running one, waits
  // for it, and answers 1 when it succeeded, else deletes the output it
  // made and answers 0, or -1 when it made none or it cannot be deleted.
  int32_t End();

  int32_t k() const;

 private:
  using Job = OperationJob;
  bool Work(Job& job);
  int32_t EndLocked();

  uint32_t k_ = 30;  // only ever lowered
};

}  // namespace quintcore

#endif
