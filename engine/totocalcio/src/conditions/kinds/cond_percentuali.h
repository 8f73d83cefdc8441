// Percentuali (114): each match holds a percentage for each sign; variant 0
// scores the sum of the percentages of the column's signs, variant 1 how
// unlikely the column is, from the product of its percentages worked in
// fixed-point base-10 logarithms. Both judge the score against ranges.
#ifndef TERNACORE_KINDS_COND_PERCENTUALI_H
#define TERNACORE_KINDS_COND_PERCENTUALI_H

#include "conditions/condizione.h"

namespace ternacore {

// trunc(log10(x) * 10^7); x <= 0 is taken as 10^-7.
int32_t LogFix(double x);

class CCondPercentuali : public CCondizione {
 public:
  static constexpr uint32_t kDataSize = 58;
  enum Variant { kSomma = 0, kProdotto = 1 };
  static constexpr int32_t kBase = 60000000;  // LogFix(1,000,000)
  static constexpr int32_t kRef = 21415438;   // LogFix(138.53)
  static constexpr int32_t kCap = 36020599;   // LogFix(4000)
  // A raw bound from which a range has no upper limit.
  static constexpr int32_t kUnbounded = 4000;

  CCondPercentuali(CondContext& ctx, const char* elementName, int variant);
  ~CCondPercentuali() override;

  const char* GetKindName() const override;
  bool HasRanges() const override { return true; }
  bool ReadData(uint32_t file, EnumContext* ectx) override;
  // percentages: 13 x 3 signed bytes; selected: 13 bytes; ranges: m RangeRec.
  bool SetParameters(const uint8_t* percentages, const uint8_t* selected, const uint8_t* ranges,
                     int m);
  int32_t StepLevel(int sign, int level) override;
  int32_t TestColumn() override;
  // Variant 0 the sum; variant 1 R, saturated to the 32-bit range.
  int32_t GetScore() override;
  int32_t GetScoreClass() override { return Judged().FindRange(Measure()); }
  int32_t StatCount() override;
  int32_t StatCountResetDelay() override;
  StatClasses GetStatClasses() override;
  const CRangeList& Ranges() const { return ranges_; }
  const CRangeList& Converted() const { return converted_; }
  // Variant 0 the sum, variant 1 K_ref less the sum of logarithms: the
  // value the ranges judge.
  int64_t Measure() const;

 protected:
  void FillBoxRow(CondBoxRowRec& row, int32_t index, int32_t page) override;

 private:
  const CRangeList& Judged() const { return variant_ == kSomma ? ranges_ : converted_; }
  CRangeList& Judged() { return variant_ == kSomma ? ranges_ : converted_; }

  int variant_;
  int8_t percent_[kCondLevels][3] = {};
  int32_t log_[kCondLevels][3] = {};
  CRangeList ranges_;
  CRangeList converted_;
  int64_t ceiling_ = 0;
  int64_t sum_[kCondLevels] = {};
};

}  // namespace ternacore

#endif
