// The accepted score ranges of the conditions whose classes are ranges.
#ifndef TERNACORE_COND_RANGE_H
#define TERNACORE_COND_RANGE_H

#include <cstddef>
#include <cstdint>

namespace ternacore {

class CRangeList {
 public:
  static constexpr int kMaxRanges = 14;

  struct Range {
    int32_t from;
    int32_t to;
    uint8_t code;
    uint32_t hits;
  };

  bool Add(uint8_t code, int32_t from, int32_t to);
  bool AddWithLetter(uint8_t letter, int32_t from, int32_t to);
  // Reads the numbers and pairs of text ("3-5,7"), all with the letter's
  // code; length bounds a text that may lack its terminating zero. True
  // when any range was added.
  bool Parse(uint8_t letter, const char* text, size_t length);
  int32_t FindRange(int64_t value) const;
  bool Holds(int index, int64_t value) const {
    return index >= 0 && index < count_ && ranges_[index].from <= value && value <= ranges_[index].to;
  }
  bool GetRange(int index, uint8_t* code, int32_t* from, int32_t* to, uint32_t* hits) const;
  const Range& At(int index) const { return ranges_[index]; }
  void AddHit(int index) { ++ranges_[index].hits; }
  int Count() const { return count_; }
  // Bounds over every range; 0 for an empty list, which accepts nothing.
  int32_t MinFrom() const;
  int32_t MaxTo() const;
  // The display text (a 255-byte cell); false and an empty cell for an index
  // past the list or a refusing range.
  bool RangeText(int index, char* cell) const;

 private:
  int16_t count_ = 0;
  Range ranges_[kMaxRanges] = {};
};

}  // namespace ternacore

#endif
