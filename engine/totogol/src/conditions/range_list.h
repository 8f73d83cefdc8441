// CRangeList: the accepted values of a range kind as up to ten inclusive
// ranges, each with the recovery index of its code (-1 none, 26 the star).
#ifndef QUINTCORE_CONDITIONS_RANGE_LIST_H
#define QUINTCORE_CONDITIONS_RANGE_LIST_H

#include <cstdint>
#include <string>
#include <string_view>

#include "enginecommon/range_list.h"

namespace quintcore {

class CRangeList : public enginecommon::RangeList<int8_t, 10, -1> {
 public:
  // Reads the ranges of a range text leniently ("3-5,7" gives 3..5 and
  // 7..7; "5-3" a range that holds nothing) and adds each with the code's
  // recovery index. Every step moves on through the text, so any text ends.
  // 1 when the list holds more ranges than before.
  int AddRanges(uint8_t code, std::string_view text);
  // 0 when ten ranges are held or the index is none of -1..26.
  int AddRange(int8_t recIndex, int32_t low, int32_t high);

  // " %d" for a single value, " %d-%d " for a range, then "/%c " with the
  // letter (upper or lower case) unless the code is the star; "" and 0 for
  // an index past the list or a range without code.
  int RangeText(int i, std::string& text, bool upperCase) const;
};

}  // namespace quintcore

#endif
