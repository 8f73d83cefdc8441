/*
 * Holds a set of k-number columns as one bit per column rank, and combines it with column files by
 * union, intersection and difference. CreateBitmap must succeed before the other operations, which
 * check created() first. Files are read through ForEachColumnInFile, which turns them into number
 * masks; ColumnRank maps a mask to its bit, and WriteMasked goes back from bits to records in rank
 * order.
 */
#include "operations/colonne_bitmap.h"

namespace quintcore {

bool CColonneBitmap::CreateBitmap() {
  if (k_ < 1 || k_ > kSingleNumbers)
    return false;
  if (!bits_.Clear())
    return false;
  usedNumbers_ = 0;
  return true;
}

bool CColonneBitmap::FillFrom(const std::string& path) {
  return CreateBitmap() && AddFrom(path);
}

bool CColonneBitmap::AddFrom(const std::string& path) {
  if (!created())
    return false;
  // Bits are set while the file is read, so a read that fails midway leaves the columns seen so
  // far in the set.
  return ForEachColumnInFile(path, k_, stopped_, [this](uint32_t numbers) {
    SetColumn(numbers);
    return true;
  });
}

bool CColonneBitmap::IntersectWith(const std::string& path) {
  if (!created())
    return false;
  // The result is gathered in a second bitmap and swapped in after a complete read; a failed read
  // leaves this set as it was.
  CColonneBitmap common(k_, nullptr);
  if (!common.CreateBitmap())
    return false;
  const bool read = ForEachColumnInFile(path, k_, stopped_, [&](uint32_t numbers) {
    const uint32_t rank = ColumnRank(numbers, k_);
    if (GetBit(rank))
      common.SetBit(rank, true);
    return true;
  });
  if (!read)
    return false;
  bits_.Swap(common.bits_);
  return true;
}

bool CColonneBitmap::SubtractFrom(const std::string& path) {
  if (!created())
    return false;
  return ForEachColumnInFile(path, k_, stopped_, [this](uint32_t numbers) {
    SetBit(ColumnRank(numbers, k_), false);
    return true;
  });
}

bool CColonneBitmap::FuseWith(CColonneBitmap& common, const std::string& path) {
  if (!created() || !common.created() || common.k_ != k_)
    return false;
  CColonneBitmap kept(k_, nullptr);
  if (!kept.CreateBitmap())
    return false;
  // One pass grows this set to the union and narrows common to the intersection. With both holding
  // {1, 2} and a file of {2, 3}, this becomes {1, 2, 3} and common {2}. After a failed read common
  // is unchanged, but this set keeps the additions.
  const bool read = ForEachColumnInFile(path, k_, stopped_, [&](uint32_t numbers) {
    const uint32_t rank = ColumnRank(numbers, k_);
    if (common.GetBit(rank))
      kept.SetBit(rank, true);
    usedNumbers_ |= numbers;
    SetBit(rank, true);
    return true;
  });
  if (!read)
    return false;
  common.bits_.Swap(kept.bits_);
  return true;
}

bool CColonneBitmap::CopyFrom(const CColonneBitmap& other) {
  // The checks come before CreateBitmap, which clears the bits, so a source of another k does not
  // cost this set its contents.
  if (!other.created() || other.k_ != k_ || !CreateBitmap())
    return false;
  bits_.CopyFrom(other.bits_);
  usedNumbers_ = other.usedNumbers_;
  return true;
}

bool CColonneBitmap::WriteMasked(const CColonneBitmap* except, ColumnFileStream& out,
                                 uint32_t& written) const {
  if (!created() || (except && (!except->created() || except->k_ != k_)))
    return false;
  // A column near the one before is a few steps from it; one far away is
  // computed from its rank.
  constexpr uint32_t kMaxSteps = 8;
  TotogolColRec record;
  uint32_t numbers = 0;
  uint32_t previous = 0;
  for (size_t w = 0; w < kWords; ++w) {
    // A stop also answers true, with written counting what was put so far; false is kept for bad
    // bitmaps and a refused Put.
    if (stopped())
      return true;
    uint64_t word = bits_.word(w);
    if (except)
      word &= ~except->bits_.word(w);
    while (word) {
      const uint32_t rank = static_cast<uint32_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(word)));
      // Clears the lowest set bit, so ranks come out in ascending order and rank - previous cannot
      // wrap. Bit 5 of word 2 is rank 133.
      word &= word - 1;
      // A zero mask means no column has been made yet. From rank 10, rank 13 takes three steps,
      // while rank 40 is computed directly.
      if (numbers != 0 && rank - previous <= kMaxSteps) {
        for (uint32_t step = previous; step < rank; ++step)
          numbers = NextInRankOrder(numbers);
      } else {
        numbers = ColumnFromRank(rank, k_);
      }
      previous = rank;
      ClearCol(record);
      SetColWord(record, numbers);
      if (!out.Put(record))
        return false;
      ++written;
    }
  }
  return true;
}

bool CColonneBitmap::WriteColumns(ColumnFileStream& out, uint32_t& written) const {
  return WriteMasked(nullptr, out, written);
}

bool CColonneBitmap::WriteDifference(const CColonneBitmap& except, ColumnFileStream& out,
                                     uint32_t& written) const {
  return WriteMasked(&except, out, written);
}

}  // namespace quintcore
