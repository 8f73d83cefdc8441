// The shared state of a result set that one worker thread fills while the
// user-interface thread reads it: a lock, the busy flag and the published
// record count.
//
// Protocol:
//  - the writer stores a record at index Count() and then PublishCount
//    (Count() + 1): the release store makes the record visible to any reader
//    that loads the count (acquire) and sees the index below it;
//  - rewriting the stored records (sorts, removals) happens only between
//    SetBusy and ClearBusy; both take the lock, so SetBusy waits for a reader
//    that is inside its locked read;
//  - a reader takes the lock (ReadLock), answers "busy" when BusyLocked(),
//    checks its index against Count(), copies the record, drops the lock.
#ifndef ENGINECOMMON_RESULT_GUARD_H
#define ENGINECOMMON_RESULT_GUARD_H

#include <atomic>
#include <cstdint>
#include <mutex>

namespace enginecommon {

class ResultSetGuard {
 public:
  std::unique_lock<std::mutex> ReadLock() { return std::unique_lock<std::mutex>(mutex_); }
  std::mutex& mutex() { return mutex_; }

  void SetBusy() {
    std::lock_guard<std::mutex> lock(mutex_);
    busy_.store(1, std::memory_order_release);
  }
  void ClearBusy() {
    std::lock_guard<std::mutex> lock(mutex_);
    busy_.store(0, std::memory_order_release);
  }
  // With or without the lock; a reader that must not race a SetBusy holds
  // the lock while it reads.
  bool Busy() const { return busy_.load(std::memory_order_acquire) != 0; }

  int32_t Count() const { return count_.load(std::memory_order_acquire); }
  void PublishCount(int32_t n) { count_.store(n, std::memory_order_release); }

 private:
  std::mutex mutex_;
  std::atomic<int32_t> busy_{0};
  std::atomic<int32_t> count_{0};
};

}  // namespace enginecommon

#endif
