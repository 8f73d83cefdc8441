// The accepted score ranges of the conditions whose classes are ranges.
#ifndef TERNACORE_RANGE_LIST_H
#define TERNACORE_RANGE_LIST_H

#include <cstddef>
#include <cstdint>

#include <enginecommon/range_list.h>

namespace ternacore {

// Codes as cond_codes.h has them; an empty list's bounds are 0, so it
// accepts nothing.
class CRangeList : public enginecommon::RangeList<uint8_t, 14, 0> {
 public:
  bool AddWithLetter(uint8_t letter, int32_t from, int32_t to);
  // Reads the numbers and pairs of text ("3-5,7"), all with the letter's
  // code; length bounds a text that may lack its terminating zero. True
  // when any range was added.
  bool Parse(uint8_t letter, const char* text, size_t length);
  // The display text (a 255-byte cell); false and an empty cell for an index
  // past the list or a refusing range.
  bool RangeText(int index, char* cell) const;
};

}  // namespace ternacore

#endif
