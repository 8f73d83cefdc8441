/*
 * Holds a set of single columns as one bit per column index and combines it with the columns of
 * files. The file operations share ScanFile, which turns each column into its index, and they fail
 * unless the bitmap has been allocated. BeginWalk followed by repeated NextColumn calls gives the
 * members in rising index order.
 */
#include "operations/colonne_bitmap.h"

#include "operations/column_io.h"

#include <bit>

namespace ternacore {

bool CColonneBitmap::Alloc() { return bits_.Clear(); }

void CColonneBitmap::SetColumn(const TotocalcioColRec& single) { SetBit(IndexOfSingle(single), true); }

bool CColonneBitmap::BeginWalk() {
  walkWord_ = 0;
  walkBit_ = 0;
  return bits_.allocated();
}

bool CColonneBitmap::NextColumn(TotocalcioColRec& single) {
  if (!bits_.allocated()) return false;
  while (walkWord_ < kWords) {
    // Shifting right and back clears the bits already visited: with walkBit_ 2, binary 1010
    // becomes 1000 and bit 3 is next. A shift by 32 is undefined, hence the separate case after
    // bit 31.
    const uint32_t rest = walkBit_ < 32 ? Word(walkWord_) >> walkBit_ << walkBit_ : 0;
    if (rest == 0) {
      ++walkWord_;
      walkBit_ = 0;
      continue;
    }
    const int bit = std::countr_zero(rest);
    single = SingleOfIndex(walkWord_ * 32 + bit);
    walkBit_ = bit + 1;
    return true;
  }
  return false;
}

namespace {

// Hands fn the index of every single column of the file at path.
template <class Fn>
bool ScanFile(const char* path, const StopSignal* stop, Fn&& fn) {
  CColonnareLettura file(path);
  return OpenInput(file) &&
         ForEachSingle(file, stop, [&](const TotocalcioColRec& s) { fn(IndexOfSingle(s)); });
}

}  // namespace

bool CColonneBitmap::LoadFile(const char* path) {
  if (!Alloc()) return false;
  if (!OrFile(path)) {
    bits_.Release();
    return false;
  }
  return true;
}

// Bits are set while the file is read, so a failed scan leaves those already added; LoadFile
// releases the bitmap then.
bool CColonneBitmap::OrFile(const char* path) {
  return bits_.allocated() && ScanFile(path, stop_, [this](int32_t i) { SetBit(i, true); });
}

bool CColonneBitmap::SubtractFile(const char* path) {
  return bits_.allocated() && ScanFile(path, stop_, [this](int32_t i) { SetBit(i, false); });
}

bool CColonneBitmap::AndFile(const char* path) { return IntersectFile(*this, path, nullptr); }

bool CColonneBitmap::OrAndFile(CColonneBitmap& inter, const char* path) {
  return bits_.allocated() && IntersectFile(inter, path, this);
}

// Hits gather in a bitmap of their own and replace kept only after a successful scan, so a failure
// leaves kept unchanged, though all may already have gained bits.
bool CColonneBitmap::IntersectFile(CColonneBitmap& kept, const char* path, CColonneBitmap* all) {
  if (!kept.bits_.allocated()) return false;
  CColonneBitmap hits;
  if (!hits.Alloc()) return false;
  const bool ok = ScanFile(path, stop_, [&](int32_t i) {
    if (kept.GetBit(i)) hits.SetBit(i, true);
    if (all) all->SetBit(i, true);
  });
  if (ok) kept.Swap(hits);
  return ok;
}

}  // namespace ternacore
