// A result set kept in a result file: a column file whose user field holds
// the set's counts, so a later run or load finds the set as it was left.
#ifndef TERNACORE_COLSET_FILE_H
#define TERNACORE_COLSET_FILE_H

#include "colonnare.h"
#include "colset.h"

#include <memory>
#include <mutex>

namespace ternacore {

class CColSetFile : public CColSet {
 public:
  explicit CColSetFile(const char* path);
  ~CColSetFile() override;

  bool LoadFromFile() override { return true; }
  bool SaveToFile() override;
  bool BeginRun() override;
  bool CreateStore(int32_t keep) override;
  bool CommitStore() override;
  bool AddCol(const TotocalcioColRec& rec) override;
  bool AddColSigns(const uint8_t* signs) override;
  int32_t FetchSigns(int32_t index, uint8_t* signs) override;
  void Shuffle(int32_t) override {}
  bool ExpandToSingles() override { return true; }
  void Sort(int32_t, ColCompare) override {}
  int32_t FindCol(const TotocalcioColRec& rec, int32_t n) override;
  bool CloseStore() override;
  bool ClearSet() override;
  void ClearMarks() override;
  bool ReadCol(int32_t index, TotocalcioColRec& rec) override;
  bool WriteCol(int32_t index, const TotocalcioColRec& rec) override;

  // Columns added since the file was created.
  int32_t GetAddedCount() const { return added_.load(); }

 private:
  void ResetCounts();

  std::unique_ptr<CColonnareDisco> file_;
  // A seek and its transfer belong together: the host reads while the
  // worker writes through the same stream.
  std::mutex fileLock_;
  std::atomic<int32_t> added_{0};
};

}  // namespace ternacore

#endif
