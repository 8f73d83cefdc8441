// The yield table of a reduction: how many kept and how many left-out
// columns carry each cover count, built from the marks the reduction leaves
// on the result set, and handed to the host row by row.
#ifndef TERNACORE_PASSES_RENDIMENTO_H
#define TERNACORE_PASSES_RENDIMENTO_H

#include <atomic>
#include <cstdint>
#include <memory>

#include "colset.h"

namespace ternacore {

// A row as the host reads it.
struct RendimRec {
  int32_t kept;  // 1 kept columns, 0 left-out columns
  int32_t value;
  int32_t zero;
  int32_t count;
};
static_assert(sizeof(RendimRec) == 16);

class CRendimTable {
 public:
  // Rebuilds the table from set, whose first `reduced` columns are the
  // kept ones. copiesAsOne: equal columns of the set count as copies of one
  // (their number is counted per kept column, and left-out columns never
  // covered are not counted). Answers the set's stored count, or 0 without
  // a set, a reduction flag in flags, or memory for the table.
  int32_t Init(CColSet* set, uint32_t flags, uint32_t reduced, bool copiesAsOne,
               const std::atomic<uint32_t>& stop);
  // The next row, rows of the same kind and value taken together; false
  // when all are given.
  bool Next(RendimRec& row);

 private:
  bool NextRow(RendimRec& row);
  bool NextRowOfCopies(RendimRec& row);
  bool Append(const RendimRec& row);

  std::unique_ptr<RendimRec[]> rows_;
  int32_t rowCount_ = 0;
  int32_t capacity_ = 0;
  int32_t cursor_ = 0;
  CColSet* set_ = nullptr;
  int32_t reduced_ = 0;
  const std::atomic<uint32_t>* stop_ = nullptr;
};

}  // namespace ternacore

#endif
