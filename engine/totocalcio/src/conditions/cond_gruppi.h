// Conditioned columns: a column of one or more signs per match against
// which a developed column is scored by the matches whose sign it hits.
// Kind 101 keeps one such column in its "Data"; kind 123 takes every column
// of a column file. GenerateFromFile writes a kind-101 condition for each
// column of a column file.
#ifndef TERNACORE_COND_GRUPPI_H
#define TERNACORE_COND_GRUPPI_H

#include "colrec.h"
#include "conditions/cond_tabella.h"

#include <cstdint>
#include <vector>

namespace ternacore {

// Score, run and longest run of one conditioned column, level by level.
struct ConditionedBounds {
  int highest;
  int lowest;
  int maxRun;
  int minRun;
  bool runs;
};

// Carries the state of level L from level p = chain[L] after a hit or a
// miss and answers whether the bounds can still be met; rem is the number
// of asked levels after L.
bool StepConditioned(bool hit, int p, int level, int rem, const ConditionedBounds& b,
                     uint16_t* count, uint8_t* run, uint8_t* longest);

class CCondGruppiCondizionati : public CCondTabella {
 public:
  enum Variant { kWithRuns, kPlain };
  static constexpr uint32_t kDataSize = 57;

  CCondGruppiCondizionati(CondContext& ctx, const char* elementName, Variant variant);

  const char* GetKindName() const override;
  bool ReadData(uint32_t file, EnumContext* ectx) override;
  // recCodes: 14 RecCode bytes; column: 13 x 3 sign values; pcons: n
  // entries. False (nothing changed) when a "PCons" entry names a
  // score outside 0..13.
  bool SetParameters(const uint8_t* recCodes, const uint8_t* column, const uint8_t* pcons, int n);
  int32_t StepLevel(int sign, int level) override;
  int32_t TestColumn() override;
  int32_t GetScoreClass() override { return count_[lastLevel_]; }
  Variant GetVariant() const { return variant_; }
  int32_t LongestRun() const { return longest_[lastLevel_]; }

 protected:
  void FillOwnRow(CondBoxRowRec& row, int32_t index) override;

 private:
  Variant variant_;
  uint8_t run_[kCondLevels] = {};
  bool hit_[kCondLevels][3] = {};
  uint8_t longest_[kCondLevels] = {};
  int maxRun_ = 1;
  int minRun_ = 0;
};

class CCondGruppiMultipli : public CCondTabella {
 public:
  static constexpr uint32_t kDataSize = 278;
  static constexpr size_t kPathSize = 256;

  CCondGruppiMultipli(CondContext& ctx, const char* elementName);

  const char* GetKindName() const override;
  bool ReadData(uint32_t file, EnumContext* ectx) override;
  bool LoadColumnFile(const char* path);
  bool AllocColumnState();
  bool SetParameters(const uint8_t* recCodes, const uint8_t* pcons, int n);
  int32_t StepLevel(int sign, int level) override;
  int32_t TestColumn() override;
  int32_t GetScoreClass() override;
  StatClasses GetStatClasses() override { return StatClasses(); }
  int32_t GetBoxPages() const override { return 0; }
  int32_t ColumnCount() const { return static_cast<int32_t>(cols_.size()); }
  const char* BaseName() const { return baseName_; }

 protected:
  void FillOwnRow(CondBoxRowRec& row, int32_t index) override;

 private:
  // Whether every file column passes; count adds the recovery codes used.
  bool Judge(bool count);

  char path_[kPathSize] = {};
  char baseName_[kPathSize] = {};
  std::vector<TotocalcioColRec> cols_;
  std::vector<uint16_t> counts_;
  std::vector<uint8_t> runs_;
  std::vector<uint8_t> longest_;
  ConditionedBounds bounds_{-1, -1, 1, 0, true};
};

// Writes a kind-101 condition into the system document for every column of
// the column file at path, numbered after the elements already there, so
// none is replaced. 0 when the column file cannot be read or any folder or
// item cannot be written.
int32_t GenerateConditionsFromFile(uint32_t file, const char* path);

}  // namespace ternacore

#endif
