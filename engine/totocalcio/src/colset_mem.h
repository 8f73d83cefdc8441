// A result set held in memory: one block reserved at the first column for
// every single column of the game and committed 1024 records at a time. The
// block never moves, so the host copies records while the worker appends.
#ifndef TERNACORE_COLSET_MEM_H
#define TERNACORE_COLSET_MEM_H

#include "colset.h"

#include <enginecommon/reserved_block.h>

namespace ternacore {

// 1557 x 1024: the first multiple of 1024 not below 3^13.
constexpr int32_t kMemSetMaxRecords = 1594368;
constexpr int32_t kMemSetStep = 1024;

class CColSetMem : public CColSet {
 public:
  explicit CColSetMem(const char* path);
  ~CColSetMem() override = default;

  bool LoadFromFile() override;
  bool SaveToFile() override;
  bool BeginRun() override {
    SetColCursor(-1);
    return true;
  }
  bool CreateStore(int32_t) override { return true; }
  bool CommitStore() override { return true; }
  bool AddCol(const TotocalcioColRec& rec) override { return AppendCol(rec); }
  bool AddColSigns(const uint8_t* signs) override;
  int32_t FetchSigns(int32_t index, uint8_t* signs) override;
  void Shuffle(int32_t n) override;
  bool ExpandToSingles() override;
  void Sort(int32_t n, ColCompare compare) override;
  // Binary search by the packed order: the set must be sorted by it.
  int32_t FindCol(const TotocalcioColRec& rec, int32_t n) override;
  bool CloseStore() override { return true; }
  bool ClearSet() override;
  void ClearMarks() override;
  bool ReadCol(int32_t index, TotocalcioColRec& rec) override;
  bool WriteCol(int32_t index, const TotocalcioColRec& rec) override;

  // Called by the worker only.
  bool AppendCol(const TotocalcioColRec& rec);
  int32_t GetCapacity() const { return capacity_.load(); }

 private:
  TotocalcioColRec* Records() const {
    return reinterpret_cast<TotocalcioColRec*>(block_.data());
  }
  // The first n stored records; all of them for a negative n.
  int32_t Span(int32_t n) const;

  enginecommon::ReservedBlock block_{sizeof(TotocalcioColRec), kMemSetMaxRecords, kMemSetStep};
  std::atomic<int32_t> capacity_{0};
};

}  // namespace ternacore

#endif
