// The state that the hosts poll of an engine's background work (the
// operations between column files, the results-check export): the worker
// thread, the stop and success flags, and two progress names. Each engine
// keeps its own policy of when a job may start and what End answers; the
// flags and their order against the worker are here once.
//
// Start sets stop 0 and success 1 before the thread runs; the worker's
// answer becomes the success flag before running() turns false, so a host
// that sees the work ended reads its outcome. Control calls come from one
// thread at a time (the engine's own lock); the flags and names may be
// read from any thread.
#ifndef ENGINECOMMON_BACKGROUND_JOB_H
#define ENGINECOMMON_BACKGROUND_JOB_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>

#include "enginecommon/bounded_text.h"
#include "enginecommon/worker_thread.h"

namespace enginecommon {

class BackgroundJob {
 public:
  static constexpr size_t kNameSize = 260;

  // success: what Success answers before the first job.
  explicit BackgroundJob(int32_t success = 0) : success_(success) {}
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  // Starts work (a callable answering bool: succeeded) on the worker; false
  // when one was started and not joined or no thread can be made; the
  // flags are then stop 0, success 1, and the caller sets what a failed
  // start leaves.
  template <class Work>
  bool Start(Work&& work) {
    if (thread_.started())
      return false;
    stop_.store(0, std::memory_order_release);
    success_.store(1, std::memory_order_release);
    return thread_.Start([this, w = std::forward<Work>(work)]() mutable {
      const bool ok = w();
      success_.store(ok ? 1 : 0, std::memory_order_release);
    });
  }

  bool running() const { return thread_.running(); }
  // True from Start until Join.
  bool started() const { return thread_.started(); }
  void Join() { thread_.Join(); }

  void RequestStop() { stop_.store(1, std::memory_order_release); }
  int32_t stopped() const { return stop_.load(std::memory_order_acquire); }
  // What the worker's loops look at.
  const std::atomic<int32_t>* stopFlag() const { return &stop_; }

  int32_t success() const { return success_.load(std::memory_order_acquire); }
  void SetSuccess(int32_t value) { success_.store(value, std::memory_order_release); }
  void SetStopped(int32_t value) { stop_.store(value, std::memory_order_release); }

  // Progress name 0 or 1: at most kNameSize - 1 characters, zero-padded.
  void SetName(size_t which, const char* name) {
    std::lock_guard<std::mutex> lock(names_);
    char* to = text_[which & 1];
    std::memset(to, 0, kNameSize);
    if (name)
      std::memcpy(to, name, strnlen(name, kNameSize - 1));
  }
  // Both names into kNameSize-byte buffers (either may be null): whole,
  // padding included, or (asText) up to the terminator only.
  void GetNames(char* first, char* second, bool asText = false) const {
    std::lock_guard<std::mutex> lock(names_);
    char* out[2] = {first, second};
    for (size_t i = 0; i < 2; ++i) {
      if (!out[i])
        continue;
      if (asText)
        CopyCutText(out[i], kNameSize, text_[i]);
      else
        std::memcpy(out[i], text_[i], kNameSize);
    }
  }

 private:
  mutable std::mutex names_;
  char text_[2][kNameSize] = {};
  std::atomic<int32_t> stop_{0};
  std::atomic<int32_t> success_;
  // Last: joined before the members it uses go away.
  WorkerThread thread_;
};

}  // namespace enginecommon

#endif
