// Sequele: windows of the parity sequence of the tested numbers that match
// a pattern of even, odd and any; the windows end every `step` tested
// numbers, or (step N) wherever a non-overlapping occurrence can end.
#ifndef QUINTCORE_CONDITIONS_KINDS_COND_SEQUELE_H
#define QUINTCORE_CONDITIONS_KINDS_COND_SEQUELE_H

#include <cstdint>
#include <span>
#include <string_view>

#include "conditions/cond_tabella.h"

namespace quintcore {

class CCondSequele : public CCondTabella {
 public:
  static constexpr int kMaxPattern = 8;
  static constexpr int kMaxStep = 7;

  CCondSequele(CondContext& context, std::string_view elementName)
      : CCondTabella(context, elementName, 9) {}
  const char* GetKindName() const override { return "Sequele"; }
  int ReadData(uint32_t file, EnumContext* ctx) override;
  int StepLevel(int level) override;

  // pattern: 'P'/'p' even, 'D'/'d' odd, '*' any, up to the first zero byte
  // and at most 8. stepIndex 0 is the step N. 0 (nothing set) for an empty
  // pattern, another character, or a step outside 0..7.
  int SetParameters(std::span<const uint8_t> azione, std::span<const uint8_t> scores,
                    std::span<const uint8_t> pattern, int stepIndex);
  int patternLength() const { return patternLen_; }

 protected:
  int FillBoxRow(BoxRowRec& row, int index, int page) override;

 private:
  void BuildWindows();
  bool Matches(uint8_t bits) const { return ((bits ^ matchValue_) & matchMask_) == 0; }

  int8_t pattern_[kMaxPattern] = {};
  int16_t patternLen_ = 1;
  int16_t step_ = 1;
  // The pattern as bits of parityBits: which to compare and their values.
  uint8_t matchMask_ = 0;
  uint8_t matchValue_ = 0;
  int8_t windowPrev_[kCondLevels] = {};
  int8_t nextSlot_[kCondLevels + 1] = {};
  int8_t blockCount_[kCondLevels] = {};
  uint8_t parityBits_[kCondLevels + 1] = {};
};

}  // namespace quintcore

#endif
