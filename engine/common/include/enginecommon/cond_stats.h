// The statistics counters of a condition, one set per class: how many
// columns fell in the class, the longest run of columns that missed it and
// the run still open. A condition base takes them as a base so that its
// kinds count in the arrays directly, without a call per column.
#ifndef ENGINECOMMON_COND_STATS_H
#define ENGINECOMMON_COND_STATS_H

#include <cstdint>

namespace enginecommon {

template <int N>
class CondStats {
 public:
  static constexpr int kStatClasses = N;

  static constexpr bool IsStatClass(int64_t c) { return c >= 0 && c < N; }
  uint32_t ClassCount(int c) const { return IsStatClass(c) ? classCount_[c] : 0; }
  uint16_t LongestDelay(int c) const { return IsStatClass(c) ? longestDelay_[c] : 0; }
  uint16_t CurrentDelay(int c) const { return IsStatClass(c) ? currentDelay_[c] : 0; }

  void ResetCounters() {
    for (int c = 0; c < N; ++c) {
      classCount_[c] = 0;
      longestDelay_[c] = 0;
      currentDelay_[c] = 0;
    }
  }

 protected:
  // A value that is no class (none, or past the table) counts nothing and
  // passes through.
  int32_t CountClass(int32_t c) {
    if (IsStatClass(c))
      ++classCount_[c];
    return c;
  }
  void ResetDelay(int32_t c) {
    if (IsStatClass(c))
      currentDelay_[c] = 0;
  }
  // One more column for every class; the open run stops at the 16-bit
  // bound instead of wrapping to a short one.
  void AdvanceDelays() {
    CloseDelays();
    for (int c = 0; c < N; ++c) {
      if (currentDelay_[c] < UINT16_MAX)
        ++currentDelay_[c];
    }
  }
  void CloseDelays() {
    for (int c = 0; c < N; ++c) {
      if (currentDelay_[c] > longestDelay_[c])
        longestDelay_[c] = currentDelay_[c];
    }
  }
  // The stored record of class c over the values from..to.
  template <class Rec>
  Rec ClassRec(int c, int32_t from, int32_t to) const {
    return Rec{from, to, classCount_[c], longestDelay_[c], currentDelay_[c]};
  }

  uint32_t classCount_[N] = {};
  uint16_t longestDelay_[N] = {};
  uint16_t currentDelay_[N] = {};
};

}  // namespace enginecommon

#endif
