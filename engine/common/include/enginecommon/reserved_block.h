// A block of fixed-size records that never moves: the whole address range
// for maxRecords records is reserved at the first Grow (no memory behind
// it), and every Grow makes `step` more records (1024 by default) usable;
// the range is opened ahead in doubling steps, memory coming only with the
// first touch. A pointer to a usable record stays valid until the block is
// released.
//
// Not synchronised: the owner serialises Grow and Release. Records below
// capacity() may be written and read without any call into the block.
#ifndef ENGINECOMMON_RESERVED_BLOCK_H
#define ENGINECOMMON_RESERVED_BLOCK_H

#include <cstddef>
#include <cstdint>

namespace enginecommon {

class ReservedBlock {
 public:
  // maxRecords is rounded up to a multiple of step.
  ReservedBlock(size_t recordSize, size_t maxRecords, size_t step = 1024);
  ~ReservedBlock() { Release(); }
  ReservedBlock(const ReservedBlock&) = delete;
  ReservedBlock& operator=(const ReservedBlock&) = delete;

  // Reserves the range when not yet done and commits step more records.
  // False, with nothing changed, when the range cannot be reserved, the
  // memory cannot be committed or the block is full.
  bool Grow();
  // Gives the whole range back; the block may be grown again afterwards.
  void Release();

  uint8_t* data() const { return base_; }
  uint8_t* record(size_t i) const { return base_ + i * recordSize_; }
  size_t capacity() const { return capacity_; }
  size_t maxRecords() const { return maxRecords_; }
  size_t recordSize() const { return recordSize_; }

 private:
  size_t recordSize_;
  size_t maxRecords_;
  size_t step_;
  size_t reservedBytes_ = 0;
  size_t committedBytes_ = 0;
  uint8_t* base_ = nullptr;
  size_t capacity_ = 0;
};

}  // namespace enginecommon

#endif
