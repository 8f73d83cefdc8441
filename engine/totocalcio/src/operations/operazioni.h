// The manager of the operations between column files: the input list, one
// operation at a time on a worker thread of its own, and the flags the
// caller polls.
//
// Idle -> running (Start) -> ended (the work returned) -> idle (End). The
// worker takes its own copy of the inputs, so the list may change while it
// runs. Its output goes to a staged file beside the target, renamed over
// the target only when the operation succeeded: a failed or stopped
// operation leaves the target, and every input, as they were.
#ifndef TERNACORE_OPS_OPERAZIONI_H
#define TERNACORE_OPS_OPERAZIONI_H

#include "operations/column_io.h"
#include "operations/operations.h"
#include "operations/staged_output.h"
#include "operations/stop_signal.h"

#include <enginecommon/operations_worker.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ternacore {

// One started operation: the request with its own copy of the inputs.
struct OperationJob {
  OperationJob(OperationRequest request, const char* output, const std::atomic<int32_t>* stopped)
      : request(std::move(request)), output(output), stop(stopped) {}
  OperationRequest request;
  StagedOutput output;
  StopSignal stop;
};

class COperazioni : public enginecommon::OperationsWorker<OperationJob> {
 public:
  COperazioni() = default;
  // Stops and waits for a running operation, as End does.
  ~COperazioni();

  // Appends a copy of the path (a null path is not added); answers the
  // number of inputs.
  int32_t AddFile(const char* path);
  void ClearFiles();

  // Starts the operation and answers 1. Answers 0 and starts nothing while
  // an operation runs, for an output path that is null, empty or of
  // kMaxPath characters or more, or when no thread can be made. An earlier
  // operation that has ended is ended here first. points: 28 words, for
  // kPoints only.
  int32_t Start(OperationKind kind, const char* output, const int32_t* points = nullptr);

  // Asks a running operation to stop, unless it has already decided its
  // outcome, and does not wait.
  void RequestStop();
  // When an operation was started: asks it to stop while it runs, waits for
  // it and forgets it. Nothing otherwise.
  void End();

  // For tests: called at every stop check of the operations started later.
  void SetProbe(StopSignal::Probe probe, void* context);

 private:
  using Job = OperationJob;
  bool Work(Job& job);
  void EndLocked();

  StopSignal::Probe probe_ = nullptr;
  void* probeContext_ = nullptr;
  // Orders a stop request against the worker's decision: a stop that
  // arrives after the outcome is decided changes nothing, so Stopped() 1
  // always goes with Successfull() 0.
  std::mutex outcome_;
  bool decided_ = false;
};

}  // namespace ternacore

#endif
