// The result set held in memory.
#ifndef QUINTCORE_COLSET_MEM_H
#define QUINTCORE_COLSET_MEM_H

#include "colset.h"

namespace quintcore {

// The set in one reserved block of 7-byte records that never moves.
class CColSetMem : public CColSet {
 public:
  explicit CColSetMem(const char* name = nullptr);
  ~CColSetMem() override = default;

  int32_t Load() override;
  int32_t Save() override;
  int32_t Open() override;
  int32_t AddColumn(const TotogolColRec& record) override { return AddRecord(record); }
  int32_t GetNumbersAt(int32_t index, uint8_t* buffer) override;
  int32_t KeepMarked(int32_t n) override;
  int32_t RemoveDuplicates() override;
  void Sort(int32_t mode) override;
  int32_t Expand(int32_t k) override;
  void SortByNumbers(int32_t n) override;
  int32_t Find(const TotogolColRec& record, int32_t n) override;
  int32_t CloseFile() override { return 1; }
  int32_t Clear() override;
  int32_t GetColRecord(TotogolColRec& record, int32_t i) override;
  void ResetColMarks() override;

  // Appends one record; 0 when the block cannot grow.
  int32_t AddRecord(const TotogolColRec& record);
  int32_t capacity() const { return capacity_.load(); }

 protected:
  TotogolColRec* RecordAt(int32_t i) override;

 private:
  TotogolColRec* Records() const { return reinterpret_cast<TotogolColRec*>(block_.data()); }

  enginecommon::ReservedBlock block_{kRecordSize, kResultReserve};
  std::atomic<int32_t> capacity_{0};  // the second counter of this form
  uint64_t random_;
};

}  // namespace quintcore

#endif
