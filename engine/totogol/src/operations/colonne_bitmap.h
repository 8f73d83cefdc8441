// One bit for every possible column of k numbers (k 1..8), addressed by
// ColumnRank: C(30, 8) = 5,852,925 bits fit in 731,616 bytes, and for
// k < 8 only the low ranks are used. Union, intersection, difference and
// fusion of column files pass once over each input's expanded columns and
// once over the bitmap to write the result, so their outputs hold single
// columns, each once, in rank order.
//
// The bits live in memory: the whole bitmap is smaller than one input of a
// few hundred thousand columns. One object belongs to one worker thread;
// the stop flag is the manager's, polled after every record.
#ifndef QUINTCORE_OPERATIONS_COLONNE_BITMAP_H
#define QUINTCORE_OPERATIONS_COLONNE_BITMAP_H

#include <atomic>
#include <cstdint>
#include <string>

#include "colrec.h"
#include "enginecommon/operations_bitmap.h"
#include "operations/column_io.h"

namespace quintcore {

// The k-number column that follows numbers (k numbers, 1..30) in rank
// order, 0 after the last: the highest number moves up by one; when it is
// 30 already, the next lower number that can move does, and the run of
// numbers that ended at 30 follows it closely.
inline uint32_t NextInRankOrder(uint32_t numbers) {
  constexpr uint32_t kTop = 1u << (kMatches - 1);
  numbers &= kNumbersMask;
  if (numbers == 0)
    return 0;
  const uint32_t high = 1u << (31 - __builtin_clz(numbers));
  if (high != kTop)
    return numbers ^ high ^ (high << 1);
  const uint32_t gaps = ~numbers & (kTop - 1);
  if (gaps == 0)
    return 0;
  const int z = 31 - __builtin_clz(gaps);  // the highest number not taken
  const uint32_t rest = numbers & ((1u << z) - 1);
  if (rest == 0)
    return 0;
  const int b = 31 - __builtin_clz(rest);
  const int run = kMatches - 1 - z;
  return (rest ^ (1u << b)) | (((1u << (run + 1)) - 1) << (b + 1));
}

class CColonneBitmap {
 public:
  static constexpr size_t kBytes = 731616;
  static constexpr size_t kWords = kBytes / 8;
  static_assert(kBytes * 8 >= kSingleColumns && kBytes % 8 == 0);

  // stopped: null for never stopped.
  CColonneBitmap(int k, const std::atomic<int32_t>* stopped) : k_(k), stopped_(stopped) {}
  CColonneBitmap(const CColonneBitmap&) = delete;
  CColonneBitmap& operator=(const CColonneBitmap&) = delete;

  // Every bit clear; false when k is outside 1..8 or the memory cannot be
  // had. Every other operation needs it done first.
  bool CreateBitmap();
  bool created() const { return bits_.allocated(); }

  void SetBit(uint32_t rank, bool on) { bits_.Set(rank, on); }
  bool GetBit(uint32_t rank) const { return bits_.Get(rank); }
  // numbers: exactly k of them.
  void SetColumn(uint32_t numbers) {
    usedNumbers_ |= numbers;
    SetBit(ColumnRank(numbers, k_), true);
  }
  bool HasColumn(uint32_t numbers) const { return GetBit(ColumnRank(numbers, k_)); }
  // The OR of every column set through SetColumn.
  uint32_t usedNumbers() const { return usedNumbers_; }
  int k() const { return k_; }
  bool stopped() const {
    return stopped_ && stopped_->load(std::memory_order_acquire) != 0;
  }

  // The passes over a column file (the ordinary magic), each expanding
  // every record into its k-number columns; each stops after the record
  // at which the stop flag is seen, answering true (the caller asks
  // stopped()). False when the file does not open as a column file of
  // version 1 or a read fails.
  //   FillFrom: the bitmap holds the file's columns (created here).
  //   AddFrom: adds them. IntersectWith: keeps those that are in the file.
  //   SubtractFrom: clears them. FuseWith: this bitmap gains the file's
  //   columns and common keeps those of its own that are in the file.
  bool FillFrom(const std::string& path);
  bool AddFrom(const std::string& path);
  bool IntersectWith(const std::string& path);
  bool SubtractFrom(const std::string& path);
  bool FuseWith(CColonneBitmap& common, const std::string& path);
  // A created bitmap with the same bits and used numbers.
  bool CopyFrom(const CColonneBitmap& other);

  // Appends to out (open for writing) the columns set here, or set here and
  // clear in except, in rank order (numbers only, byte 4 clear), checking
  // the stop flag every 64 ranks; counts them into written. False when an
  // append fails.
  bool WriteColumns(ColumnFileStream& out, uint32_t& written) const;
  bool WriteDifference(const CColonneBitmap& except, ColumnFileStream& out,
                       uint32_t& written) const;

 private:
  bool WriteMasked(const CColonneBitmap* except, ColumnFileStream& out, uint32_t& written) const;

  int k_;
  const std::atomic<int32_t>* stopped_;
  enginecommon::OperationsBitmap<uint64_t, kWords> bits_;
  uint32_t usedNumbers_ = 0;
};

}  // namespace quintcore

#endif
