// The per-column counters of the composite conditions, kept in the context
// that a list's conditions share: the failures of each Link's members and
// the summed scores of each Tra's members, by the composite's ordinal. An
// ordinal past the arrays (a composite made after they were sized) reads 0
// and adds nothing. Sum is the game's type of a Tra sum; whether a Link's
// 16-bit failure count stops at its bound or wraps is the game's own too.
#ifndef ENGINECOMMON_COND_COMPOSITES_H
#define ENGINECOMMON_COND_COMPOSITES_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace enginecommon {

template <class Sum, bool kSaturateFailures>
class CompositeCounters {
 public:
  void AddLinkFailure(int32_t ordinal) {
    if (uint16_t* f = Slot(linkFailures_, ordinal); f && (!kSaturateFailures || *f < UINT16_MAX))
      ++*f;
  }
  uint16_t LinkFailures(int32_t ordinal) const { return Read(linkFailures_, ordinal); }
  // The failures counted since the last call, which starts them again.
  uint16_t TakeLinkFailures(int32_t ordinal) {
    uint16_t* f = Slot(linkFailures_, ordinal);
    if (!f)
      return 0;
    const uint16_t n = *f;
    *f = 0;
    return n;
  }
  void AddTraScore(int32_t ordinal, int32_t score) {
    if (Sum* s = Slot(traSums_, ordinal))
      *s += score;
  }
  Sum TraSum(int32_t ordinal) const { return Read(traSums_, ordinal); }

 protected:
  std::vector<uint16_t> linkFailures_;
  std::vector<Sum> traSums_;

 private:
  template <class T>
  static T* Slot(std::vector<T>& v, int32_t ordinal) {
    return ordinal >= 0 && static_cast<size_t>(ordinal) < v.size() ? &v[ordinal] : nullptr;
  }
  template <class T>
  static T Read(const std::vector<T>& v, int32_t ordinal) {
    return ordinal >= 0 && static_cast<size_t>(ordinal) < v.size() ? v[ordinal] : T{};
  }
};

}  // namespace enginecommon

#endif
