// Result column sets: the ordered list of columns that a calculation fills
// on its worker thread and the host reads on its user-interface thread.
//
// Threads: the worker adds, sorts, marks and rewrites; readers go through
// GetNumbersAt / FetchColAt / FetchNextCol, which answer -1 while the set
// is busy and -2 at or past the end. The stored count is published with
// release/acquire after its record is written; every rearrangement runs
// inside a busy window (the worker's own, or one that the operation opens
// for itself), and a per-record change outside one takes the lock, so a
// reader never sees a torn or half-sorted record.
#ifndef QUINTCORE_COLSET_H
#define QUINTCORE_COLSET_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "colrec.h"
#include "colonnare.h"
#include "enginecommon/reserved_block.h"
#include "enginecommon/calc_words.h"
#include "enginecommon/result_set.h"

namespace quintcore {

using enginecommon::calc::kColBusy;
using enginecommon::calc::kColNoSet;
using enginecommon::calc::kColNotThere;

// C(30, 8) rounded up to whole steps of 1024 records.
constexpr size_t kResultReserve = 5853184;
// The readers' column buffer: numbers and a 0.
constexpr int kColumnBufferSize = 16;

// Ordering of records (negative, 0, positive).
int CompareKindValue(const TotogolColRec& a, const TotogolColRec& b);
int CompareKindRank(const TotogolColRec& a, const TotogolColRec& b);
// Numbers of word in ascending order and a 0, at most the readers' buffer.
void DecodeForReader(uint32_t word, uint8_t* buffer);

class CColSet : public enginecommon::ResultSet {
 public:
  virtual ~CColSet() = default;

  virtual int32_t Reset();
  // The set's file name, or null when it has none.
  virtual const char* GetName() const;
  virtual int32_t Load() = 0;
  virtual int32_t Save() = 0;
  virtual int32_t Open() = 0;
  virtual int32_t Init(int32_t mode);
  virtual int32_t StoreCounters();
  virtual int32_t AddColumn(const TotogolColRec& record) = 0;
  // At most 14 numbers (a 0 ends them), value byte 0.
  int32_t AddNumbers(const uint8_t* numbers);
  // Numbers of record index and a 0 into buffer (kColumnBufferSize bytes;
  // at most 15 numbers); the stored count, or -1 busy, -2 past the end.
  virtual int32_t GetNumbersAt(int32_t index, uint8_t* buffer) = 0;
  int32_t GetNextNumbers(uint8_t* buffer);
  virtual int32_t KeepMarked(int32_t n) = 0;
  virtual int32_t RemoveDuplicates() = 0;
  virtual void Sort(int32_t mode) = 0;
  virtual int32_t Expand(int32_t k);
  virtual void SortByNumbers(int32_t n) = 0;
  virtual int32_t Find(const TotogolColRec& record, int32_t n);
  virtual int32_t CloseFile() = 0;
  virtual int32_t Clear() = 0;

  int32_t GetColumns() const { return GetTotalCount(); }
  void SetColumns(int32_t n) { SetTotalCount(n); }
  int32_t FetchColAt(int32_t index, uint8_t* buffer);
  int32_t FetchNextCol(uint8_t* buffer);

  // Per-record access, 0 <= i < stored count (others answer the failure).
  virtual int32_t GetColKind(int32_t i);
  virtual int32_t GetColValue(int32_t i);
  virtual int32_t SetColValue(int32_t i, int32_t value);
  virtual int32_t IncColValue(int32_t i);
  virtual int32_t SetColKind(int32_t i, int32_t kind);
  virtual int32_t AddColNumber(int32_t i, int32_t number);
  int32_t GetColExtra(int32_t i);
  int32_t SetColExtra(int32_t i, int32_t value);
  int32_t DecColExtra(int32_t i);
  // Record i into record (bytes 5 and 6 zero in the file form); 1/0.
  virtual int32_t GetColRecord(TotogolColRec& record, int32_t i) = 0;
  virtual void ResetColMarks();
  void ClearColKinds();

  // Every record expanded into its k-number columns, as a column file.
  int32_t SaveExpanded(const char* path, const char* description, int32_t k);
  // The set as a system item of a results-check file.
  int32_t WritePrintFile(const char* documentPath, const char* itemPath, const char* description,
                         const SpoglioHeaderRec* header, uint32_t numbers);

 protected:
  explicit CColSet(const char* name);

  // The memory record i, or null (file form, or i out of range).
  virtual TotogolColRec* RecordAt(int32_t) { return nullptr; }
  // Runs change on record i: directly inside a busy window, else under the
  // lock, so that a reader never sees the record half changed.
  template <class Change>
  int32_t ChangeRecord(int32_t i, Change change);

  void SetStoredCount(int32_t n) { guard_.PublishCount(n); }

  std::string name_;
  std::atomic<int32_t> secondCounter_{0};
};

// Bare 5-byte columns for the development's own bookkeeping; one thread.
class CColonneBuffer {
 public:
  CColonneBuffer() = default;
  int32_t GetCount() const { return shown_ != -1 ? shown_ : stored_; }
  void SetCount(int32_t n) { shown_ = n; }
  int32_t GetStoredCount() const { return stored_; }
  int32_t Add(uint32_t word, uint8_t byte);
  // The first n records (all when n < 0) ascending by word as a signed
  // 32-bit number.
  void Sort(int32_t n);
  int32_t GetAt(TotogolColRec& record, int32_t i) const;
  // Binary search under the order of Sort; index or -1.
  int32_t Find(uint32_t word, int32_t n) const;

 private:
  enginecommon::ReservedBlock block_{kDiskRecordSize, kResultReserve};
  int32_t stored_ = 0;
  int32_t shown_ = -1;
};

}  // namespace quintcore

#endif
