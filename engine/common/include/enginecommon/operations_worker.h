// What the operations between column files keep alike in both games: their
// kinds, the manager's list of inputs under a lock, the job of the operation
// started last, the worker thread with the flags that the host polls, and
// the byte copy that the shuffles work on (the input stays as it was until
// the result replaces it). Each game starts, ends and judges its operations
// itself.
#ifndef ENGINECOMMON_OPERATIONS_WORKER_H
#define ENGINECOMMON_OPERATIONS_WORKER_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "enginecommon/background_job.h"

namespace enginecommon {

// The points filter is Totocalcio's only.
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

// Copies the file at from into the file at to (made or emptied); false on
// any failure, or when stopped() answers true between two pieces.
template <class Stopped>
bool CopyFileBytes(const char* from, const char* to, Stopped&& stopped) {
  FILE* in = std::fopen(from, "rb");
  if (!in)
    return false;
  FILE* out = std::fopen(to, "wb");
  if (!out) {
    std::fclose(in);
    return false;
  }
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  for (;;) {
    const size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
    if (n > 0 && std::fwrite(buffer.data(), 1, n, out) != n) {
      ok = false;
      break;
    }
    if (n < buffer.size()) {
      ok = !std::ferror(in);
      break;
    }
    if (stopped()) {
      ok = false;
      break;
    }
  }
  std::fclose(in);
  if (std::fclose(out) != 0)
    ok = false;
  return ok;
}

template <class Job>
class OperationsWorker {
 public:
  OperationsWorker(const OperationsWorker&) = delete;
  OperationsWorker& operator=(const OperationsWorker&) = delete;

  int32_t IsRunning() const { return worker_.running() ? 1 : 0; }
  int32_t Successfull() const { return worker_.success(); }
  int32_t Stopped() const { return worker_.stopped(); }

 protected:
  OperationsWorker() = default;
  // The game's manager joins its worker before its own members go.
  ~OperationsWorker() = default;

  // Appends a copy of the path (a null path is not added) and calls
  // added(path) under the lock; answers the number of inputs.
  template <class Added>
  int32_t AddInput(const char* path, Added&& added) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (path) {
      try {
        inputs_.emplace_back(path);
        added(path);
      } catch (...) {
      }
    }
    return static_cast<int32_t>(inputs_.size());
  }
  // Not null, not empty, shorter than maxPath.
  static bool AcceptedOutput(const char* output, size_t maxPath) {
    return output && output[0] && strnlen(output, maxPath) < maxPath;
  }

  mutable std::mutex mutex_;  // the list and the control calls
  std::vector<std::string> inputs_;
  // The operation started last, until it is ended; the worker uses it
  // while it runs, the control calls only after joining.
  std::unique_ptr<Job> job_;
  BackgroundJob worker_{1};
};

}  // namespace enginecommon

#endif
