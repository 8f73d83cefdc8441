// A worker thread that is always joined: the destructor asks the work to
// stop and waits for it, so a global object holding one never leaves a
// joinable std::thread behind when the library unloads.
//
// The work function polls stopRequested() (an atomic flag) and returns when
// it sees it set. Start and Join come from one controlling thread.
#ifndef ENGINECOMMON_WORKER_THREAD_H
#define ENGINECOMMON_WORKER_THREAD_H

#include <atomic>
#include <thread>
#include <utility>

namespace enginecommon {

class WorkerThread {
 public:
  WorkerThread() = default;
  ~WorkerThread() { Stop(); }
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Starts fn on a new thread; false when one was started and not joined,
  // or the thread cannot be made.
  template <class Fn>
  bool Start(Fn&& fn) {
    if (thread_.joinable())
      return false;
    stop_.store(false, std::memory_order_relaxed);
    running_.store(true, std::memory_order_release);
    try {
      thread_ = std::thread([this, f = std::forward<Fn>(fn)]() mutable {
        f();
        running_.store(false, std::memory_order_release);
      });
    } catch (...) {
      running_.store(false, std::memory_order_release);
      return false;
    }
    return true;
  }

  void RequestStop() { stop_.store(true, std::memory_order_release); }
  bool stopRequested() const { return stop_.load(std::memory_order_acquire); }
  // True from Start until the work function has returned.
  bool running() const { return running_.load(std::memory_order_acquire); }
  // True from Start until Join.
  bool started() const { return thread_.joinable(); }

  // Waits for the work without a time limit; nothing when none was started.
  void Join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
      thread_.join();
  }
  // RequestStop, then Join.
  void Stop() {
    RequestStop();
    Join();
  }

 private:
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
};

}  // namespace enginecommon

#endif
