// Somme, Resti and Cadenza: the sum of the tested numbers (or of a value
// per number), accepted by ranges or by its remainder.
#ifndef QUINTCORE_CONDITIONS_KINDS_ARITH_H
#define QUINTCORE_CONDITIONS_KINDS_ARITH_H

#include <cstdint>
#include <span>

#include "conditions/cond_intervalli.h"
#include "conditions/cond_tabella.h"

namespace quintcore {

class CCondSomme : public CCondIntervalli {
 public:
  static constexpr int kNumbers = 30;

  CCondSomme(CondContext& context, std::string_view elementName)
      : CCondIntervalli(context, elementName) {}
  const char* GetKindName() const override { return "Somme"; }
  int ReadData(uint32_t file, EnumContext* ctx) override;
  int StepLevel(int level) override;
  int16_t GetBoxLines() const override { return byOdds_ ? 4 : 3; }

  // type 0 adds the numbers, any other the values (as signed bytes, none
  // below 1).
  void SetParameters(std::span<const uint8_t> azione, int type,
                     std::span<const records::RangeRec> ranges, std::span<const uint8_t> values);
  int8_t addend(int number) const { return addend_[number - 1]; }

 protected:
  int FillBoxRow(BoxRowRec& row, int index, int page) override;

 private:
  int8_t addend_[kNumbers] = {};
  bool byOdds_ = false;
};

// The remainder of the sum of the tested numbers by a modulus of 2..9
// (Resti) or 10 (Cadenza).
class CCondResti : public CCondTabella {
 public:
  CCondResti(CondContext& context, std::string_view elementName)
      : CCondTabella(context, elementName, 9) {}
  const char* GetKindName() const override { return "Resti"; }
  int ReadData(uint32_t file, EnumContext* ctx) override;
  int StepLevel(int level) override;
  int32_t GetScoreClass() const override { return levelScore_[lastSlot_] % modulus_; }
  int32_t GetScore() const override { return GetScoreClass(); }
  // 0 for a modIndex outside 0..7, which names no modulus of the kind.
  int SetParameters(std::span<const uint8_t> azione, std::span<const uint8_t> scores,
                    int modIndex);
  int modulus() const { return modulus_; }

 protected:
  CCondResti(CondContext& context, std::string_view elementName, int classes, int modulus)
      : CCondTabella(context, elementName, classes), modulus_(modulus) {}
  int FillBoxRow(BoxRowRec& row, int index, int page) override;
  const char* VariantLabel() const override { return "resto"; }
  void SetTable(std::span<const uint8_t> azione, std::span<const uint8_t> scores);

  int modulus_ = 2;
};

class CCondCadenza : public CCondResti {
 public:
  CCondCadenza(CondContext& context, std::string_view elementName)
      : CCondResti(context, elementName, 10, 10) {}
  const char* GetKindName() const override { return "Cadenza"; }
  int ReadData(uint32_t file, EnumContext* ctx) override;
  void SetParameters(std::span<const uint8_t> azione, std::span<const uint8_t> scores) {
    SetTable(azione, scores);
  }

 protected:
  int FillBoxRow(BoxRowRec& row, int index, int page) override {
    return CCondTabella::FillBoxRow(row, index, page);
  }
  const char* VariantLabel() const override { return nullptr; }
};

}  // namespace quintcore

#endif
