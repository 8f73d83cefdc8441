// Sequele (103): the signs of the selected matches cut into windows of p
// consecutive ones. The pattern variants count the windows that fit a sign
// pattern (0: every step-th window; 2: every window, never two overlapping
// fitting ones); the repetition variants count how often the most frequent
// sequence of p signs occurs (1: every step-th window; 3: every window,
// overlapping repeats not counted). The second level is the longest run of
// consecutive counted windows.
#ifndef TERNACORE_KINDS_COND_SEQUELE_H
#define TERNACORE_KINDS_COND_SEQUELE_H

#include "conditions/cond_tabella.h"

#include <vector>

namespace ternacore {

class CCondSequele : public CCondTabella {
 public:
  static constexpr uint32_t kDataSize = 55;
  static constexpr int kPositions = 6;
  static constexpr int kMaxPattern = 600;
  enum Variant { kSchemaPasso = 0, kRipetizioniPasso = 1, kSchema = 2, kRipetizioni = 3 };

  CCondSequele(CondContext& ctx, const char* elementName, int variant);
  ~CCondSequele() override;

  const char* GetKindName() const override;
  bool ReadData(uint32_t file, EnumContext* ectx) override;
  // pattern: 6 positions of 3 bytes; selected: 13 bytes. False for a step
  // of 0 (variant 0), a pattern holding both B and T positions, or a bad
  // "PCons" entry.
  bool SetParameters(const uint8_t* recCodes, int step, int r, const uint8_t* pattern,
                     const uint8_t* selected, const uint8_t* pcons, int n);
  int32_t StepLevel(int sign, int level) override;
  int32_t TestColumn() override;
  int32_t GetScoreClass() override { return count_[lastLevel_]; }
  int32_t LongestRun() const { return longest_[lastLevel_]; }
  int PatternLength() const { return p_; }
  int PatternEntries() const { return entries_; }
  // Whether p signs (sign indexes, oldest first) fit the pattern.
  bool Fits(const int* signs) const;

 protected:
  void FillOwnRow(CondBoxRowRec& row, int32_t index) override;

 private:
  bool Repeats() const { return variant_ == kRipetizioniPasso || variant_ == kRipetizioni; }
  bool ExpandPattern();
  int32_t StepPattern(int level, int w);
  int32_t StepRepeat(int level, int w);
  // The window ending at level as a base-3 number, its end the highest digit.
  int SequenceAt(int level) const;
  void Drop(int level);
  bool Lookup(uint32_t window) const;
  int32_t Counted(int level, int w);

  int variant_;
  int maxRun_ = 0;
  int step_ = 1;
  int p_ = 0;
  // Pattern elements: sign bits 0..7, or one of the letters M N O B T.
  uint8_t element_[kPositions] = {};
  uint32_t pattern_[kMaxPattern + 1] = {};
  int entries_ = 0;
  uint32_t windowMask_ = 0;
  // Per level: the previous window end (-1 for the levels that end none),
  // the next taking-part level and the window ends after the level.
  int8_t prevEnd_[kCondLevels];
  int8_t next_[kCondLevels];
  uint8_t endsAfter_[kCondLevels] = {};
  uint32_t code_[kCondLevels] = {};
  uint8_t run_[kCondLevels] = {};
  uint8_t longest_[kCondLevels] = {};
  uint8_t cover_[kCondLevels] = {};
  // Repetition variants: the sequence counted at each level (-1 none), the
  // sequence seen there even when not counted, and one counter per sequence.
  int16_t seq_[kCondLevels];
  int16_t seen_[kCondLevels];
  std::vector<uint8_t> occurrences_;
  int r_ = 0;
  bool rTest_ = false;
};

}  // namespace ternacore

#endif
