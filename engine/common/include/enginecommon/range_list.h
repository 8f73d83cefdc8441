// The accepted values of a range condition: a few inclusive ranges, each
// with the recovery code it accepts with and the columns it held during the
// last calculation. How a range text is read and shown is each game's own;
// Code is its recovery code type, N how many ranges its documents keep and
// kEmptyBound the bounds of an empty list.
#ifndef ENGINECOMMON_RANGE_LIST_H
#define ENGINECOMMON_RANGE_LIST_H

#include <cstdint>

namespace enginecommon {

template <class Code, int N, int32_t kEmptyBound>
class RangeList {
 public:
  static constexpr int kMaxRanges = N;

  struct Range {
    int32_t from;
    int32_t to;
    Code code;
    uint32_t hits;
  };

  // False when the list is full.
  bool Add(Code code, int32_t from, int32_t to) {
    if (count_ >= N)
      return false;
    ranges_[count_++] = Range{from, to, code, 0};
    return true;
  }
  void Clear() { count_ = 0; }

  int Count() const { return count_; }
  const Range& At(int index) const { return ranges_[index]; }
  void AddHit(int index) { ++ranges_[index].hits; }
  bool Holds(int index, int64_t value) const {
    // index < N as well: the compiler cannot see that count_ never passes N.
    return index >= 0 && index < count_ && index < N && ranges_[index].from <= value &&
           value <= ranges_[index].to;
  }
  // The first range holding value, -1 when none.
  int32_t FindRange(int64_t value) const {
    for (int i = 0; i < count_; ++i) {
      if (Holds(i, value))
        return i;
    }
    return -1;
  }
  // False, and nothing written, for an index past the list; null fields
  // are not asked for.
  bool GetRange(int index, Code* code, int32_t* from, int32_t* to, uint32_t* hits) const {
    if (index < 0 || index >= count_ || index >= N)
      return false;
    const Range& r = ranges_[index];
    if (code)
      *code = r.code;
    if (from)
      *from = r.from;
    if (to)
      *to = r.to;
    if (hits)
      *hits = r.hits;
    return true;
  }
  // The lowest from and the highest to over every range.
  int32_t MinFrom() const {
    if (count_ == 0)
      return kEmptyBound;
    int32_t v = ranges_[0].from;
    for (int i = 1; i < count_; ++i)
      v = ranges_[i].from < v ? ranges_[i].from : v;
    return v;
  }
  int32_t MaxTo() const {
    if (count_ == 0)
      return kEmptyBound;
    int32_t v = ranges_[0].to;
    for (int i = 1; i < count_; ++i)
      v = ranges_[i].to > v ? ranges_[i].to : v;
    return v;
  }

  // The statistics of the kinds whose classes are the ranges: one more
  // column in the class of every range holding v, whose delay starts again
  // when currentDelay is given. The counters have a class per range.
  void CountClasses(int64_t v, uint32_t* classCount, uint16_t* currentDelay) const {
    for (int i = 0; i < count_; ++i) {
      if (!Holds(i, v))
        continue;
      ++classCount[i];
      if (currentDelay)
        currentDelay[i] = 0;
    }
  }

 private:
  int16_t count_ = 0;
  Range ranges_[N] = {};
};

}  // namespace enginecommon

#endif
