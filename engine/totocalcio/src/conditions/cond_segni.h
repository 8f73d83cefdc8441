// The conditions on one sign over a chosen set of matches: Segni (102)
// counts the chosen matches that carry it and judges the longest run of
// them; Distanza Segni (118) scores the longest distance, in chosen matches,
// between two that carry it.
#ifndef TERNACORE_COND_SEGNI_H
#define TERNACORE_COND_SEGNI_H

#include "conditions/cond_tabella.h"

namespace ternacore {

class CCondSegni : public CCondTabella {
 public:
  static constexpr uint32_t kDataSize = 33;

  CCondSegni(CondContext& ctx, const char* elementName);

  const char* GetKindName() const override;
  bool ReadData(uint32_t file, EnumContext* ectx) override;
  // sign: 0..2; chosen: 13 bytes, non-zero = chosen. False (nothing
  // changed) for a sign above 2 or a "PCons" entry outside
  // 0..13.
  bool SetParameters(const uint8_t* recCodes, int sign, const uint8_t* chosen,
                     const uint8_t* pcons, int n);
  int32_t StepLevel(int sign, int level) override;
  int32_t TestColumn() override;
  int32_t GetScoreClass() override { return count_[lastLevel_]; }
  int32_t LongestRun() const { return longest_[lastLevel_]; }
  // Whether the condition only counts its sign: no Link or Tra includes
  // it, it is not statistical, and the runs of its sign judge no column
  // that its count accepts. Then a development may ask it by the count
  // alone: sign(), the levels its chain asks, codes().
  bool PlainCount() const;
  int sign() const { return sign_; }
  const ScoreCodes& codes() const { return codes_; }

 protected:
  void FillOwnRow(CondBoxRowRec& row, int32_t index) override;

 private:
  int8_t sign_ = 0;
  uint8_t run_[kCondLevels] = {};
  uint8_t longest_[kCondLevels] = {};
  int maxRun_ = 1;
  int minRun_ = 0;
  bool chosen_[kCondMatches] = {};
};

class CCondDistanzaSegni : public CCondTabella {
 public:
  static constexpr uint32_t kDataSize = 31;
  static constexpr uint8_t kNone = 255;

  CCondDistanzaSegni(CondContext& ctx, const char* elementName);

  const char* GetKindName() const override;
  bool ReadData(uint32_t file, EnumContext* ectx) override;
  bool SetParameters(const uint8_t* recCodes, int sign, const uint8_t* chosen);
  int32_t StepLevel(int sign, int level) override;
  int32_t TestColumn() override;
  int32_t GetScoreClass() override;

 protected:
  void FillOwnRow(CondBoxRowRec& row, int32_t index) override;

 private:
  int8_t sign_ = 0;
  uint8_t gap_[kCondLevels];
  uint8_t longest_[kCondLevels];
  bool chosen_[kCondMatches] = {};
};

}  // namespace ternacore

#endif
