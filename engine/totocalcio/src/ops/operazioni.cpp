/*
 * Runs one operation at a time on a worker thread and records whether it succeeded. Start copies
 * the gathered inputs into a job, and Work runs it, then publishes or discards the output. mutex_
 * guards the inputs and the thread's lifecycle, while outcome_ settles the race between a stop and
 * the publish.
 */
#include "ops/operazioni.h"

#include "temp_name.h"

#include <cstring>

namespace ternacore {

COperazioni::~COperazioni() { End(); }

int32_t COperazioni::AddFile(const char* path) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (path) {
    try {
      inputs_.emplace_back(path);
    } catch (...) {
    }
  }
  return static_cast<int32_t>(inputs_.size());
}

void COperazioni::ClearFiles() {
  std::lock_guard<std::mutex> lock(mutex_);
  inputs_.clear();
}

int32_t COperazioni::Start(OperationKind kind, const char* output, const int32_t* points) {
  if (!output || !output[0] || std::strlen(output) >= kMaxPath) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  // A run in progress is refused rather than cancelled. Otherwise EndLocked joins a finished
  // thread and frees its job before both are reused.
  if (thread_.running()) return 0;
  EndLocked();
  try {
    OperationRequest request;
    request.kind = kind;
    request.inputs = inputs_;
    if (points) std::memcpy(request.points.data(), points, sizeof request.points);
    job_ = std::make_unique<Job>(std::move(request), output, &stopped_);
    job_->stop.SetProbe(probe_, probeContext_);
  } catch (...) {
    success_.store(0, std::memory_order_release);
    return 0;
  }
  {
    std::lock_guard<std::mutex> outcome(outcome_);
    decided_ = false;
  }
  // Cleared before the worker exists, or a stop left from the last run would cancel this one.
  stopped_.store(0, std::memory_order_release);
  success_.store(1, std::memory_order_release);
  Job* job = job_.get();
  if (!thread_.Start([this, job] { Work(*job); })) {
    job_.reset();
    success_.store(0, std::memory_order_release);
    return 0;
  }
  return 1;
}

void COperazioni::Work(Job& job) {
  const bool done =
      job.output.Create() && RunOperation(job.request, job.output.path().c_str(), job.stop);
  // Held through Publish, so a stop either lands before the decision and the output is discarded,
  // or finds decided_ set and changes nothing.
  std::lock_guard<std::mutex> lock(outcome_);
  decided_ = true;
  const bool ok = done && stopped_.load(std::memory_order_acquire) == 0 && job.output.Publish();
  if (!ok) job.output.Discard();
  success_.store(ok ? 1 : 0, std::memory_order_release);
}

void COperazioni::RequestStop() {
  std::lock_guard<std::mutex> lock(outcome_);
  if (thread_.running() && !decided_) stopped_.store(1, std::memory_order_release);
}

void COperazioni::End() {
  std::lock_guard<std::mutex> lock(mutex_);
  EndLocked();
}

void COperazioni::EndLocked() {
  if (!thread_.started()) return;
  RequestStop();
  // Work itself takes only outcome_, which RequestStop has released by now, so joining with mutex_
  // held does not block it.
  thread_.Join();
  // A staged file that was not renamed over the target goes with the job.
  job_.reset();
}

void COperazioni::SetProbe(StopSignal::Probe probe, void* context) {
  std::lock_guard<std::mutex> lock(mutex_);
  probe_ = probe;
  probeContext_ = context;
}

}  // namespace ternacore
