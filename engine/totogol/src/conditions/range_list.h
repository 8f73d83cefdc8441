// CRangeList: the accepted values of a range kind as up to ten inclusive
// ranges, each with the recovery index of its code and the columns it
// counted during the last calculation.
#ifndef QUINTCORE_CONDITIONS_RANGE_LIST_H
#define QUINTCORE_CONDITIONS_RANGE_LIST_H

#include <cstdint>
#include <string>
#include <string_view>

namespace quintcore {

class CRangeList {
 public:
  static constexpr int kMaxRanges = 10;

  struct RangeEntry {
    int32_t low = 0;
    int32_t high = 0;
    int8_t recIndex = -1;
    uint32_t hits = 0;
  };

  // Reads the ranges of a range text leniently ("3-5,7" gives 3..5 and
  // 7..7; "5-3" a range that holds nothing) and adds each with the code's
  // recovery index. Every step moves on through the text, so any text ends.
  // 1 when the list holds more ranges than before.
  int AddRanges(uint8_t code, std::string_view text);
  // 0 when ten ranges are held or the index is none of -1..26.
  int AddRange(int8_t recIndex, int32_t low, int32_t high);

  // The first range holding value, -1 when none.
  int FindRange(int32_t value) const;
  // -1 when the list is empty.
  int32_t LowestBound() const;
  int32_t HighestBound() const;
  // Nothing happens for an index past the list.
  void GetRange(int i, int8_t& recIndex, int32_t& low, int32_t& high, uint32_t& hits) const;
  // " %d" for a single value, " %d-%d " for a range, then "/%c " with the
  // letter (upper or lower case) unless the code is the star; "" and 0 for
  // an index past the list or a range without code.
  int RangeText(int i, std::string& text, bool upperCase) const;

  int16_t count() const { return count_; }
  const RangeEntry& entry(int i) const { return entries_[i]; }
  void AddHit(int i) { ++entries_[i].hits; }
  void Clear() { count_ = 0; }

 private:
  RangeEntry entries_[kMaxRanges];
  int16_t count_ = 0;
};

}  // namespace quintcore

#endif
