// Distanze: the smallest or largest gap between successive tested numbers,
// or the span between the first and last tested positions, by ranges.
#ifndef QUINTCORE_CONDITIONS_KINDS_DISTANZE_H
#define QUINTCORE_CONDITIONS_KINDS_DISTANZE_H

#include <cstdint>
#include <span>

#include "conditions/cond_intervalli.h"

namespace quintcore {

class CCondDistanze : public CCondIntervalli {
 public:
  enum class Variant { kMinima = 0, kMassima = 1, kPosizioni = 2 };
  // No gap measured yet.
  static constexpr int32_t kNoGap = 0x7FFFFFFF;

  CCondDistanze(CondContext& context, std::string_view elementName, Variant variant)
      : CCondIntervalli(context, elementName), variant_(variant) {}
  const char* GetKindName() const override { return "Distanze"; }
  int ReadData(uint32_t file, EnumContext* ctx) override;
  int StepLevel(int level) override;
  void SetParameters(std::span<const uint8_t> azione, std::span<const records::RangeRec> ranges);
  Variant variant() const { return variant_; }

 protected:
  int FillBoxRow(BoxRowRec& row, int index, int page) override;

 private:
  Variant variant_;
  int16_t firstPos_ = 0;
  int16_t lastPos_ = 0;
};

// Variant creator: null for a type other than 0..2.
CCondizione* CreateDistanze(CondContext& context, std::string_view elementName, uint32_t file,
                            EnumContext* ctx);

}  // namespace quintcore

#endif
