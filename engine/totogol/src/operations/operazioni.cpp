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
  std::lock_guard<std::mutex> lock(mutex_);
  if (!path)
    return static_cast<int32_t>(inputs_.size());
  inputs_.emplace_back(path);
  // GetNumbers opens and verifies the file, and answers 0 when it cannot.
  CColonnareDisco file(path, MagicColonnare);
  const uint32_t numbers = file.GetNumbers();
  if (numbers <= k_)
    k_ = numbers;
  return static_cast<int32_t>(inputs_.size());
}

int32_t COperazioni::ClearFiles() {
  std::lock_guard<std::mutex> lock(mutex_);
  inputs_.clear();
  k_ = 30;
  return 0;
}

int32_t COperazioni::Start(OperationKind kind, const char* output) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (thread_.started() || !output || !*output || strnlen(output, kMaxPath) >= kMaxPath)
    return 0;
  auto job = std::make_unique<Job>(kind, inputs_, static_cast<int32_t>(k_), output);
  const int32_t oldSuccess = success_.load(std::memory_order_relaxed);
  const int32_t oldStopped = stopped_.load(std::memory_order_relaxed);
  success_.store(1, std::memory_order_release);
  stopped_.store(0, std::memory_order_release);
  Job* work = job.get();
  if (!thread_.Start([this, work] { Work(*work); })) {
    success_.store(oldSuccess, std::memory_order_release);
    stopped_.store(oldStopped, std::memory_order_release);
    return 0;
  }
  job_ = std::move(job);
  return 1;
}

void COperazioni::Work(Job& job) {
  const OperationArgs args{job.inputs, job.k, &stopped_};
  const int32_t result = RunOperation(job.kind, args, job.output);
  // A stop seen here cancels the result; one that comes after the rename
  // is too late to undo it, and the operation counts as done.
  const bool done = result == 1 && stopped_.load(std::memory_order_acquire) == 0 &&
                    job.output.Publish();
  success_.store(done ? 1 : 0, std::memory_order_release);
}

int32_t COperazioni::End() {
  std::lock_guard<std::mutex> lock(mutex_);
  return EndLocked();
}

int32_t COperazioni::EndLocked() {
  if (!thread_.started())
    return 0;
  if (thread_.running())
    stopped_.store(1, std::memory_order_release);
  thread_.Join();
  std::unique_ptr<Job> job = std::move(job_);
  if (success_.load(std::memory_order_acquire) == 1)
    return 1;
  return job ? job->output.Discard() : -1;
}

int32_t COperazioni::k() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int32_t>(k_);
}

}  // namespace quintcore
