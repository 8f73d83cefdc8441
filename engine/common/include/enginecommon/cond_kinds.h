// A game's table of condition kinds is an array of rows, each with its kind
// code; the rest of a row (its data size, its creator, its folder) is the
// game's own.
#ifndef ENGINECOMMON_COND_KINDS_H
#define ENGINECOMMON_COND_KINDS_H

#include <cstdint>
#include <span>

namespace enginecommon {

// The row of a kind code, null when the code names no kind.
template <class Row>
const Row* FindKindRow(std::span<const Row> rows, int32_t code) {
  for (const Row& row : rows) {
    if (row.code == code)
      return &row;
  }
  return nullptr;
}

}  // namespace enginecommon

#endif
