// The counts that a result set kept in a column file (a result file)
// carries in the first 16 bytes of the file's user field, so that a later
// run or load finds the set as it was left: four little-endian 32-bit
// words, stored, added since creation, shown (-1: none set) and total
// (-1: none set).
#ifndef ENGINECOMMON_RESULT_SET_FILE_H
#define ENGINECOMMON_RESULT_SET_FILE_H

#include <cstddef>
#include <cstdint>

#include "enginecommon/byte_order.h"

namespace enginecommon {

struct ResultFileCounts {
  static constexpr size_t kSize = 16;

  int32_t stored = 0;
  int32_t added = 0;
  int32_t shown = -1;
  int32_t total = -1;

  static ResultFileCounts Load(const uint8_t* user) {
    return {static_cast<int32_t>(LoadLE32(user)), static_cast<int32_t>(LoadLE32(user + 4)),
            static_cast<int32_t>(LoadLE32(user + 8)), static_cast<int32_t>(LoadLE32(user + 12))};
  }
  void Store(uint8_t* user) const {
    StoreLE32(user, static_cast<uint32_t>(stored));
    StoreLE32(user + 4, static_cast<uint32_t>(added));
    StoreLE32(user + 8, static_cast<uint32_t>(shown));
    StoreLE32(user + 12, static_cast<uint32_t>(total));
  }
};

}  // namespace enginecommon

#endif
