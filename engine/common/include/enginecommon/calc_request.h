// The request life cycle of a calculation manager: the host's current
// request, the kept one (often the same object), and the one worker that
// runs the current request.
//
// Every routine but StoreInfo comes from the host's thread. The requests
// change only while no worker runs; the worker writes only the info block
// of its own request, under the lock that CopyInfo takes too.
#ifndef ENGINECOMMON_CALC_REQUEST_H
#define ENGINECOMMON_CALC_REQUEST_H

#include <cstddef>
#include <cstring>
#include <functional>
#include <mutex>
#include <utility>

#include "enginecommon/worker_thread.h"

namespace enginecommon {

template <class Request>
class CalcRequests {
 public:
  // forget sees each request that Delete drops, while it is still whole.
  explicit CalcRequests(std::function<void(Request&)> forget = {}) : forget_(std::move(forget)) {}
  // The worker first: it may still read a request. What is left goes
  // without forget, as its owner is being destroyed.
  ~CalcRequests() {
    worker_.Join();
    forget_ = nullptr;
    DeleteCurrent();
    DeleteKept();
  }
  CalcRequests(const CalcRequests&) = delete;
  CalcRequests& operator=(const CalcRequests&) = delete;

  Request* current() const { return current_; }
  Request* kept() const { return kept_; }
  void SetCurrent(Request* r) { current_ = r; }
  void SetKept(Request* r) { kept_ = r; }

  // Forgets r in both places, then deletes it; r ends null.
  void Delete(Request*& r) {
    if (!r)
      return;
    if (forget_)
      forget_(*r);
    if (current_ == r)
      current_ = nullptr;
    if (kept_ == r)
      kept_ = nullptr;
    delete r;
    r = nullptr;
  }
  void DeleteCurrent() {
    Request* r = current_;
    Delete(r);
  }
  void DeleteKept() {
    Request* r = kept_;
    Delete(r);
  }

  // Runs fn on the worker; false when a worker was started and not joined,
  // or no thread can be made.
  template <class Fn>
  bool Start(Fn&& fn) {
    return worker_.Start(std::forward<Fn>(fn));
  }
  // True from Start until the work function has returned.
  bool running() const { return worker_.running(); }
  // Waits for the worker; nothing when none was started.
  void Join() { worker_.Join(); }
  // Calls stop() when the worker still runs, then waits for it.
  template <class Stop>
  void StopAndJoin(Stop&& stop) {
    if (worker_.running())
      stop();
    worker_.Join();
  }

  // The worker's info words into the request's block.
  template <class Word, size_t N>
  void StoreInfo(Word (&block)[N], const Word (&words)[N]) {
    std::lock_guard<std::mutex> lock(infoLock_);
    std::memcpy(block, words, sizeof block);
  }
  // The request's info block as its worker left it.
  template <class Word, size_t N>
  void CopyInfo(const Word (&block)[N], Word* out) {
    std::lock_guard<std::mutex> lock(infoLock_);
    std::memcpy(out, block, sizeof block);
  }

 private:
  std::function<void(Request&)> forget_;
  Request* current_ = nullptr;
  Request* kept_ = nullptr;
  std::mutex infoLock_;
  WorkerThread worker_;
};

}  // namespace enginecommon

#endif
