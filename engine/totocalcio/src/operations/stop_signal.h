// The stop request that the long loops of a worker look at.
#ifndef TERNACORE_OPS_STOP_SIGNAL_H
#define TERNACORE_OPS_STOP_SIGNAL_H

#include <atomic>
#include <cstdint>

namespace ternacore {

class StopSignal {
 public:
  using Probe = void (*)(void* context);

  StopSignal() = default;
  explicit StopSignal(const std::atomic<int32_t>* flag) : flag_(flag) {}

  // A function called at every check, before the flag is read: it lets a
  // test stop a worker at a point it chose.
  void SetProbe(Probe probe, void* context) {
    probe_ = probe;
    context_ = context;
  }

  bool Requested() const {
    if (probe_) probe_(context_);
    return flag_ && flag_->load(std::memory_order_acquire) != 0;
  }

 private:
  const std::atomic<int32_t>* flag_ = nullptr;
  Probe probe_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace ternacore

#endif
