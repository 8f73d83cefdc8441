#include "operations/operazioni.h"

#include <cstring>

#include "colonnare.h"
#include "frame.h"

namespace quintcore {

COperazioni::~COperazioni() {
  std::lock_guard<std::mutex> lock(mutex_);
  EndLocked();
}

int32_t COperazioni::AddFile(const char* path) {
  return AddInput(path, [this](const char* added) {
    // GetNumbers opens and verifies the file, and answers 0 when it cannot.
    CColonnareDisco file(added, MagicColonnare);
    const uint32_t numbers = file.GetNumbers();
    if (numbers <= k_)
      k_ = numbers;
  });
}

int32_t COperazioni::ClearFiles() {
  std::lock_guard<std::mutex> lock(mutex_);
  inputs_.clear();
  k_ = 30;
  return 0;
}

int32_t COperazioni::Start(OperationKind kind, const char* output) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (worker_.started() || !AcceptedOutput(output, kMaxPath))
    return 0;
  auto job = std::make_unique<Job>(kind, inputs_, static_cast<int32_t>(k_), output);
  // A job that cannot start leaves the flags of the one before.
  const int32_t oldSuccess = worker_.success();
  const int32_t oldStopped = worker_.stopped();
  Job* work = job.get();
  if (!worker_.Start([this, work] { return Work(*work); })) {
    worker_.SetSuccess(oldSuccess);
    worker_.SetStopped(oldStopped);
    return 0;
  }
  job_ = std::move(job);
  return 1;
}

bool COperazioni::Work(Job& job) {
  const OperationArgs args{job.inputs, job.k, worker_.stopFlag()};
  const int32_t result = RunOperation(job.kind, args, job.output);
  // A stop seen here cancels the result; one that comes after the rename
  // is too late to undo it, and the operation counts as done.
  return result == 1 && worker_.stopped() == 0 && job.output.Publish();
}

int32_t COperazioni::End() {
  std::lock_guard<std::mutex> lock(mutex_);
  return EndLocked();
}

int32_t COperazioni::EndLocked() {
  if (!worker_.started())
    return 0;
  if (worker_.running())
    worker_.RequestStop();
  worker_.Join();
  std::unique_ptr<Job> job = std::move(job_);
  if (worker_.success() == 1)
    return 1;
  return job ? job->output.Discard() : -1;
}

int32_t COperazioni::k() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int32_t>(k_);
}

}  // namespace quintcore
