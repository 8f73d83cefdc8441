/*
 * Runs one operation at a time on a worker thread and publishes its staged output only on success.
 * mutex_ covers the input list, the probe, starting and ending; outcome_ covers the race between a
 * stop request and the worker's decision. Where both are held, mutex_ is taken first. Work takes
 * only outcome_, so End can join the thread while holding mutex_.
 */
#include "operations/operazioni.h"

#include "temp_name.h"

#include <cstring>

namespace ternacore {

COperazioni::~COperazioni() { End(); }

int32_t COperazioni::AddFile(const char* path) {
  return AddInput(path, [](const char*) {});
}

void COperazioni::ClearFiles() {
  std::lock_guard<std::mutex> lock(mutex_);
  inputs_.clear();
}

int32_t COperazioni::Start(OperationKind kind, const char* output, const int32_t* points) {
  if (!AcceptedOutput(output, kMaxPath)) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  if (worker_.running()) return 0;
  EndLocked();
  try {
    OperationRequest request;
    request.kind = kind;
    request.inputs = inputs_;
    if (points) std::memcpy(request.points.data(), points, sizeof request.points);
    job_ = std::make_unique<Job>(std::move(request), output, worker_.stopFlag());
    job_->stop.SetProbe(probe_, probeContext_);
  } catch (...) {
    worker_.SetSuccess(0);
    return 0;
  }
  {
    std::lock_guard<std::mutex> outcome(outcome_);
    // Reset before the thread starts: a true left by the previous job would make RequestStop
    // ignore this one.
    decided_ = false;
  }
  // The thread borrows this pointer; job_ keeps the object alive until EndLocked has joined.
  Job* job = job_.get();
  if (!worker_.Start([this, job] { return Work(*job); })) {
    job_.reset();
    worker_.SetSuccess(0);
    return 0;
  }
  return 1;
}

bool COperazioni::Work(Job& job) {
  const bool done =
      job.output.Create() && RunOperation(job.request, job.output.path().c_str(), job.stop);
  // Held through Publish, so a stop comes either before the decision and discards the output, or
  // after it and is ignored.
  std::lock_guard<std::mutex> lock(outcome_);
  decided_ = true;
  const bool ok = done && worker_.stopped() == 0 && job.output.Publish();
  if (!ok) job.output.Discard();
  return ok;
}

void COperazioni::RequestStop() {
  std::lock_guard<std::mutex> lock(outcome_);
  if (worker_.running() && !decided_) worker_.RequestStop();
}

void COperazioni::End() {
  std::lock_guard<std::mutex> lock(mutex_);
  EndLocked();
}

// The caller holds mutex_; RequestStop locks only outcome_, so it can be called from here.
void COperazioni::EndLocked() {
  if (!worker_.started()) return;
  RequestStop();
  worker_.Join();
  // A staged file that was not renamed over the target goes with the job.
  job_.reset();
}

void COperazioni::SetProbe(StopSignal::Probe probe, void* context) {
  std::lock_guard<std::mutex> lock(mutex_);
  probe_ = probe;
  probeContext_ = context;
}

}  // namespace ternacore
