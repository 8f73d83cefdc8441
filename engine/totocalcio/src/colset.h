// Result column sets: what a calculation accepts, read by the host while the
// worker may still be adding columns.
//
// Two threads use a set at once: the worker adds and rearranges columns, the
// host fetches them. Rearranging happens only while the set is busy, and
// every fetch answers -1 meanwhile; -2 means no such column (or not yet).
#ifndef TERNACORE_COLSET_H
#define TERNACORE_COLSET_H

#include "colrec.h"
#include "temp_name.h"

#include <enginecommon/result_set.h>

#include <atomic>
#include <cstdint>

#include "enginecommon/calc_words.h"

namespace ternacore {

using enginecommon::calc::kColBusy;
using enginecommon::calc::kColNoSet;
using enginecommon::calc::kColNotThere;

class CColSet : public enginecommon::ResultSet {
 public:
  // A missing or empty path names a new temporary file ("buf").
  explicit CColSet(const char* path);
  virtual ~CColSet() = default;

  // The set's file, or null when it has none.
  const char* GetName() const { return name_[0] ? name_ : nullptr; }

  virtual bool LoadFromFile() = 0;
  virtual bool SaveToFile() = 0;
  virtual bool BeginRun() = 0;
  virtual bool CreateStore(int32_t keep) = 0;
  virtual bool CommitStore() = 0;
  virtual bool AddCol(const TotocalcioColRec& rec) = 0;
  // 13 masks, match 1 first; every other field of the column is 0.
  virtual bool AddColSigns(const uint8_t* signs) = 0;
  // The column's 13 masks and the stored count, kColBusy, kColNotThere, or
  // 0 when the column could not be read.
  virtual int32_t FetchSigns(int32_t index, uint8_t* signs) = 0;
  int32_t FetchNextSigns(uint8_t* signs);
  virtual void Shuffle(int32_t n) = 0;
  // False when not every single column could be stored.
  virtual bool ExpandToSingles() = 0;
  // The first n columns (all for a negative n); null compares packed.
  virtual void Sort(int32_t n, ColCompare compare) = 0;
  virtual int32_t FindCol(const TotocalcioColRec& rec, int32_t n) = 0;
  int32_t CountCopies(const TotocalcioColRec& rec);
  virtual bool CloseStore() = 0;
  virtual bool ClearSet() = 0;
  virtual void ClearMarks() = 0;

  int32_t FetchColAt(int32_t index, uint8_t* signs);
  int32_t FetchNextCol(uint8_t* signs);

  // Operations on one stored column. An index outside the stored columns
  // reads as nothing and changes nothing.
  int32_t GetColSign(int32_t index, int32_t match);
  int32_t GetColKind(int32_t index);
  int32_t GetColValue(int32_t index);
  int32_t SetColKind(int32_t index, int32_t kind);
  int32_t SetColSign(int32_t index, int32_t match, int32_t mask);
  int32_t SetColValue(int32_t index, int32_t value);
  int32_t IncColValue(int32_t index);
  int32_t FindSingleDifference(int32_t i, int32_t j);
  TotocalcioColRec GetCol(int32_t index);
  void ClearColKinds();
  bool SaveAsColumnFile(const char* path, const char* description);

  // The column as stored; false when it cannot be read.
  virtual bool ReadCol(int32_t index, TotocalcioColRec& rec) = 0;
  virtual bool WriteCol(int32_t index, const TotocalcioColRec& rec) = 0;

 protected:
  bool Stored(int32_t index) const { return index >= 0 && index < GetStoredCount(); }

  char name_[kMaxPath] = {};
};

}  // namespace ternacore

#endif
