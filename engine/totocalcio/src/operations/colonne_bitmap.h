// A set of single columns: one bit for each of the 3^13 single columns, bit
// (index mod 32) of word (index / 32). The file steps read a column file,
// expand every record into its single columns and combine them with the set.
#ifndef TERNACORE_OPS_COLONNE_BITMAP_H
#define TERNACORE_OPS_COLONNE_BITMAP_H

#include "colrec.h"
#include "operations/stop_signal.h"

#include <enginecommon/operations_bitmap.h>

#include <cstdint>

namespace ternacore {

class CColonneBitmap {
 public:
  static constexpr int32_t kWords = (kAllSingles + 31) / 32;
  static_assert(kWords == 49823);

  // stop: checked once for every record a file step reads; null for a
  // scratch set.
  explicit CColonneBitmap(const StopSignal* stop = nullptr) : stop_(stop) {}
  CColonneBitmap(const CColonneBitmap&) = delete;
  CColonneBitmap& operator=(const CColonneBitmap&) = delete;

  // Allocates the words, all clear; false when the memory cannot be had.
  bool Alloc();
  bool Allocated() const { return bits_.allocated(); }

  bool GetBit(int32_t index) const { return bits_.Get(static_cast<uint32_t>(index)); }
  void SetBit(int32_t index, bool on) { bits_.Set(static_cast<uint32_t>(index), on); }
  void SetColumn(const TotocalcioColRec& single);
  uint32_t Word(int32_t w) const { return bits_.word(static_cast<uint32_t>(w)); }

  // The set columns in ascending index order: BeginWalk (false without
  // words), then NextColumn until it answers false.
  bool BeginWalk();
  bool NextColumn(TotocalcioColRec& single);

  void Swap(CColonneBitmap& other) { bits_.Swap(other.bits_); }

  // The file steps. Each answers false when the file cannot be opened or
  // read as a plain column file, or memory is short; a step that finds the
  // stop requested ends at once answering true, and its caller looks at the
  // stop itself.
  // this = file.
  bool LoadFile(const char* path);
  // this = this OR file.
  bool OrFile(const char* path);
  // this = this AND file.
  bool AndFile(const char* path);
  // this = this AND NOT file.
  bool SubtractFile(const char* path);
  // this = this OR file, and at once inter = inter AND file.
  bool OrAndFile(CColonneBitmap& inter, const char* path);

 private:
  // kept = kept AND file, through a scratch set; every column of the file
  // is also set in all, when given.
  bool IntersectFile(CColonneBitmap& kept, const char* path, CColonneBitmap* all);

  const StopSignal* stop_;
  enginecommon::OperationsBitmap<uint32_t, kWords> bits_;
  int32_t walkWord_ = 0;
  int32_t walkBit_ = 0;
};

}  // namespace ternacore

#endif
