// Formule Derivate (105): the formula of a column is how many involved
// matches show 1, X and 2. A column scores 1 when its formula is listed (an
// empty list lists every one), and each sign's longest run must have an
// accepted length. Statistics are kept per formula.
#ifndef TERNACORE_KINDS_COND_FORMULE_H
#define TERNACORE_KINDS_COND_FORMULE_H

#include "conditions/condizione.h"

#include <array>
#include <vector>

namespace ternacore {

class CCondFormuleDerivate : public CCondizione {
 public:
  static constexpr uint32_t kDataSize = 45;
  static constexpr uint32_t kItemSize = 3;
  static constexpr int kMaxFormulas = kMaxStatClasses;

  CCondFormuleDerivate(CondContext& ctx, const char* elementName);
  ~CCondFormuleDerivate() override;

  const char* GetKindName() const override;
  bool ReadData(uint32_t file, EnumContext* ectx) override;
  // scoreCodes: 2 RecCode bytes (formula not listed, listed); runCodes: 39
  // (13 run lengths for each of 1, X, 2); items: n entries of c1, cX, c2.
  bool Apply(const uint8_t* scoreCodes, const uint8_t* runCodes, const uint8_t* items, int n);
  int32_t StepLevel(int sign, int level) override;
  int32_t TestColumn() override;
  int32_t GetScoreClass() override { return listed_[FormulaAt(lastLevel_)] ? 1 : 0; }
  int32_t StatCount() override;
  int32_t StatCountResetDelay() override;
  void StatAdvanceDelay() override;
  void StatCloseDelay() override;
  StatClasses GetStatClasses() override;
  int32_t GetBoxPages() const override;
  int32_t GetBoxLines() const override { return 6; }

  // The number 1..F of (c1, cX, c2) for the involved matches, 0 for a
  // triple that is no formula of them.
  int Formula(int c1, int cX, int c2) const;
  int FormulaCount() const { return formulas_; }
  uint32_t FormulaHits(int f) const { return f >= 1 && f <= formulas_ ? hits_[f] : 0; }

 protected:
  void FillBoxRow(CondBoxRowRec& row, int32_t index, int32_t page) override;

 private:
  int FormulaAt(int level) const { return Formula(cnt_[0][level], cnt_[1][level], cnt_[2][level]); }
  uint8_t RunCode(int sign, int run) const {
    return run >= 1 && run <= kCondMatches ? runCodes_[sign][run - 1] : kCodeRefused;
  }

  int n_ = 0;
  int formulas_ = 0;
  uint8_t number_[kCondLevels][kCondLevels][kCondLevels] = {};
  bool listed_[kMaxFormulas + 1] = {};
  // c1, cX, c2 and whether they form a formula.
  std::vector<std::array<uint8_t, 4>> items_;
  int lowest_[3] = {};
  int highest_[3] = {};
  uint8_t scoreCode_[2] = {kCodeRefused, kCodeRefused};
  uint8_t runCodes_[3][kCondMatches] = {};
  uint8_t cnt_[3][kCondLevels] = {};
  uint8_t run_[3][kCondLevels] = {};
  uint8_t longest_[3][kCondLevels] = {};
  uint32_t hits_[kMaxFormulas + 1] = {};
  uint16_t maxDelay_[kMaxFormulas + 1] = {};
  uint16_t curDelay_[kMaxFormulas + 1] = {};
};

}  // namespace ternacore

#endif
