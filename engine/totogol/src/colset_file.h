// The result set kept in a temporary column file.
#ifndef QUINTCORE_COLSET_FILE_H
#define QUINTCORE_COLSET_FILE_H

#include <memory>

#include "colonnare.h"
#include "colset.h"

namespace quintcore {

// The set in a temporary column file (MagicRisultato) whose user field
// begins with the counters {stored, second, shown, columns}.
class CColSetFile : public CColSet {
 public:
  explicit CColSetFile(const char* name = nullptr);
  ~CColSetFile() override;

  int32_t Reset() override { return Init(0); }
  int32_t Load() override { return 1; }
  int32_t Save() override;
  int32_t Open() override;
  int32_t Init(int32_t mode) override;
  int32_t StoreCounters() override;
  int32_t AddColumn(const TotogolColRec& record) override;
  int32_t GetNumbersAt(int32_t index, uint8_t* buffer) override;
  int32_t KeepMarked(int32_t) override { return 0; }
  int32_t RemoveDuplicates() override { return 0; }
  void Sort(int32_t) override {}
  void SortByNumbers(int32_t) override {}
  int32_t CloseFile() override;
  int32_t Clear() override;
  int32_t GetColKind(int32_t i) override;
  int32_t GetColValue(int32_t i) override;
  int32_t SetColValue(int32_t i, int32_t value) override;
  int32_t IncColValue(int32_t i) override;
  int32_t SetColKind(int32_t i, int32_t kind) override;
  int32_t AddColNumber(int32_t i, int32_t number) override;
  int32_t GetColRecord(TotogolColRec& record, int32_t i) override;
  void ResetColMarks() override;

 private:
  void CountersToHeader();
  // Reads or rewrites record i under the lock (the file has one position).
  bool ReadRecordLocked(int32_t i, TotogolColRec& record);
  template <class Change>
  bool RewriteRecord(int32_t i, Change change);

  std::unique_ptr<CColonnareDisco> file_;
};

}  // namespace quintcore

#endif
