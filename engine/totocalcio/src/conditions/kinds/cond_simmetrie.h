// The kinds that compare the selected matches with each other: Simmetrie e
// Paralleli (106) pairs them from the outside in or half against half and
// counts the equal pairs; Accoppiate Simmetriche (110) matches pairs of
// different consecutive signs with later reversed pairs.
#ifndef TERNACORE_KINDS_COND_SIMMETRIE_H
#define TERNACORE_KINDS_COND_SIMMETRIE_H

#include "conditions/cond_tabella.h"

namespace ternacore {

class CCondSimmetrie : public CCondTabella {
 public:
  static constexpr uint32_t kDataSize = 33;

  CCondSimmetrie(CondContext& ctx, const char* elementName);
  ~CCondSimmetrie() override;

  const char* GetKindName() const override;
  bool ReadData(uint32_t file, EnumContext* ectx) override;
  bool SetParameters(const uint8_t* recCodes, bool symmetries, const uint8_t* selected,
                     const uint8_t* pcons, int n);
  // Asked at the later match of each pair only.
  int32_t StepLevel(int sign, int level) override;
  int32_t TestColumn() override;
  int32_t GetScoreClass() override { return count_[lastLevel_]; }
  int32_t LongestRun() const { return longest_[lastLevel_]; }

 protected:
  void FillOwnRow(CondBoxRowRec& row, int32_t index) override;

 private:
  bool symmetries_ = true;
  // The previous taking-part level of each; -1 for the others.
  int8_t prev_[kCondLevels];
  uint8_t run_[kCondLevels] = {};
  uint8_t longest_[kCondLevels] = {};
};

class CCondAccoppiateSimmetriche : public CCondTabella {
 public:
  static constexpr uint32_t kDataSize = 33;
  static constexpr int kCoupleKinds = 7;

  CCondAccoppiateSimmetriche(CondContext& ctx, const char* elementName);
  ~CCondAccoppiateSimmetriche() override;

  const char* GetKindName() const override;
  bool ReadData(uint32_t file, EnumContext* ectx) override;
  // couple: 0 any, 1..6 as (1,X) (1,2) (X,1) (X,2) (2,1) (2,X); step: 1, 2
  // or any other. False for a couple kind past 6.
  bool SetParameters(const uint8_t* recCodes, int couple, int step, const uint8_t* selected);
  int32_t StepLevel(int sign, int level) override;
  int32_t TestColumn() override;
  int32_t GetScoreClass() override { return score_; }

  // The couples of sign masks s[0..n-1] (1, 2, 4) counted for the couple
  // kind and step.
  static int CountCouples(const uint8_t* s, int n, int couple, int step);

 protected:
  void FillOwnRow(CondBoxRowRec& row, int32_t index) override;

 private:
  int couple_ = 0;
  int step_ = 1;
  uint16_t score_ = 0;
};

}  // namespace ternacore

#endif
