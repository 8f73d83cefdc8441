// Interruzioni (104): the places along the selected matches where the sign
// breaks a continuity, by variant: 0 leaves a match's reference sign after
// the previous match showed its own, 1 changes from the previous involved
// match, 2 changes from the match just before (involved or not). The second
// level is the longest streak of interruptions at consecutive involved
// matches.
#ifndef TERNACORE_KINDS_COND_INTERRUZIONI_H
#define TERNACORE_KINDS_COND_INTERRUZIONI_H

#include "conditions/cond_tabella.h"

namespace ternacore {

class CCondInterruzioni : public CCondTabella {
 public:
  static constexpr uint32_t kDataSize = 33;
  enum Variant { kRiferimento = 0, kSegni = 1, kPrecedente = 2 };

  CCondInterruzioni(CondContext& ctx, const char* elementName, int variant);
  ~CCondInterruzioni() override;

  const char* GetKindName() const override;
  bool ReadData(uint32_t file, EnumContext* ectx) override;
  // matches: 13 bytes, 0 = not selected; for variant 0 the reference sign
  // mask (1, 2 or 4), any other byte refused.
  bool SetParameters(const uint8_t* recCodes, const uint8_t* matches, const uint8_t* pcons, int n);
  int32_t StepLevel(int sign, int level) override;
  int32_t TestColumn() override;
  int32_t GetScoreClass() override { return count_[lastLevel_]; }
  int32_t LongestStreak() const { return longest_[lastLevel_]; }

 protected:
  void FillOwnRow(CondBoxRowRec& row, int32_t index) override;

 private:
  int variant_;
  int8_t reference_[kCondLevels] = {};
  uint8_t streak_[kCondLevels] = {};
  uint8_t longest_[kCondLevels] = {};
  uint8_t agrees_[kCondLevels] = {};
};

}  // namespace ternacore

#endif
