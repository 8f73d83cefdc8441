// CalcCore: what the engine object of every calculation holds, whatever
// the game: the system document it reads (by path or by the host's open
// handle), the stop flag, the error bits, the column counters and the
// run's flags, and the info block made of them.
//
// Threads: the host's thread may stop a run and read the info block at any
// moment, so every word it touches is atomic; the calculation thread writes
// them. Each game's engine object derives from it and keeps its
// development loop, its kinds and its passes.
#ifndef ENGINECOMMON_CALC_CORE_H
#define ENGINECOMMON_CALC_CORE_H

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "enginecommon/calc_words.h"

namespace enginecommon {

class CalcCore {
 public:
  static constexpr size_t kPathSize = 260;

  CalcCore(const char* systemPath, uint32_t file);
  CalcCore(const CalcCore&) = delete;
  CalcCore& operator=(const CalcCore&) = delete;

  // The path's length plus 1; a path of kPathSize characters or more is
  // cut to fit.
  int32_t SetFileName(const char* path);
  const char* GetFileName() const { return systemPath_; }

  void Stop() { stop_.store(1, std::memory_order_relaxed); }
  bool Stopped() const { return stop_.load(std::memory_order_relaxed) != 0; }
  // Puts back the stop flag a run ended with, for a stop that came too late.
  void SetStopFlag(uint32_t v) { stop_.store(v, std::memory_order_relaxed); }
  uint32_t ErrorBits() const { return errors_.load(std::memory_order_relaxed); }
  void AddError(uint32_t bits) { errors_.fetch_or(bits, std::memory_order_relaxed); }

  uint32_t calcFlags() const { return flags_.load(std::memory_order_relaxed); }
  uint32_t acceptedCount() const { return accepted_.load(std::memory_order_relaxed); }
  uint32_t examinedCount() const { return examined_.load(std::memory_order_relaxed); }
  int32_t reducedCount() const {
    return static_cast<int32_t>(reduced_.load(std::memory_order_relaxed));
  }
  void SetReducedCount(int32_t n) {
    reduced_.store(static_cast<uint32_t>(n), std::memory_order_relaxed);
  }
  int32_t groupedCount() const {
    return static_cast<int32_t>(grouped_.load(std::memory_order_relaxed));
  }

  // The document: the host's handle when it gave one, else the path opened
  // for the caller; 0 when it cannot be opened.
  uint32_t OpenSystemFile();
  // The same, with kErrSystemFile added when it cannot be opened.
  uint32_t OpenSystemFileChecked();
  // Closes what OpenSystemFile opened, never the host's handle.
  void CloseSystemFile(uint32_t file);

 protected:
  ~CalcCore() = default;

  // load(file) reads the conditions and answers their error bits; false
  // (with the error added) when the document or a condition fails.
  template <class Load>
  bool LoadConditionsWith(Load&& load) {
    const uint32_t file = OpenSystemFileChecked();
    if (!file)
      return false;
    AddError(load(file));
    CloseSystemFile(file);
    return ErrorBits() == 0;
  }

  // The eight words every game's info block starts with. The column
  // counters stand for factor columns each; the final count is the count
  // of stored columns. reduction: the flags that make a reduced count.
  template <class Word>
  void FillInfo(Word* info, uint32_t reduction, uint32_t factor, uint32_t total) const {
    const uint32_t flags = calcFlags();
    const uint32_t accepted = acceptedCount();
    const uint32_t reduced = reduced_.load(std::memory_order_relaxed);
    const bool reduces = (flags & reduction) != 0;
    uint32_t final = reduces ? reduced : accepted;
    if (flags & calc::kFlagGroup)
      final = grouped_.load(std::memory_order_relaxed);
    info[calc::kInfoAccepted] = static_cast<Word>(accepted * factor);
    info[calc::kInfoExamined] = static_cast<Word>(examinedCount() * factor);
    info[calc::kInfoReduced] = static_cast<Word>(reduces ? reduced * factor : 0);
    info[calc::kInfoFinal] = static_cast<Word>(final);
    info[calc::kInfoTotal] = static_cast<Word>(total);
    info[calc::kInfoFlags] = static_cast<Word>(flags);
    info[calc::kInfoErrors] = static_cast<Word>(ErrorBits());
    info[calc::kInfoStopped] = static_cast<Word>(stop_.load(std::memory_order_relaxed));
  }
  // The counters, flags, errors and stop flag back from an info block; the
  // reduced and grouped counts only where the flags before it made them.
  template <class Word>
  void RestoreInfo(const Word* info, uint32_t reduction) {
    const uint32_t flags = calcFlags();
    const auto word = [info](int i) { return static_cast<uint32_t>(info[i]); };
    accepted_.store(word(calc::kInfoAccepted), std::memory_order_relaxed);
    examined_.store(word(calc::kInfoExamined), std::memory_order_relaxed);
    reduced_.store((flags & reduction) ? word(calc::kInfoReduced) : 0, std::memory_order_relaxed);
    grouped_.store((flags & calc::kFlagGroup) ? word(calc::kInfoFinal) : 0,
                   std::memory_order_relaxed);
    flags_.store(word(calc::kInfoFlags), std::memory_order_relaxed);
    errors_.store(word(calc::kInfoErrors), std::memory_order_relaxed);
    stop_.store(word(calc::kInfoStopped), std::memory_order_relaxed);
  }

  // Read by the host's thread while a run goes on.
  std::atomic<uint32_t> flags_{0};
  std::atomic<uint32_t> stop_{0};
  std::atomic<uint32_t> errors_{0};
  std::atomic<uint32_t> examined_{0};
  std::atomic<uint32_t> accepted_{0};
  std::atomic<uint32_t> reduced_{0};
  std::atomic<uint32_t> grouped_{0};

 private:
  char systemPath_[kPathSize] = {};
  uint32_t file_ = 0;
};

}  // namespace enginecommon

#endif
