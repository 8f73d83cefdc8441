// Consecutivi, Interruzioni and Presenza distanze: score-table kinds that
// compare each tested number with the one before it.
#ifndef QUINTCORE_CONDITIONS_KINDS_RUNS_H
#define QUINTCORE_CONDITIONS_KINDS_RUNS_H

#include <cstdint>
#include <span>

#include "conditions/cond_tabella.h"

namespace quintcore {

// The longest run of numerically consecutive numbers at successive tested
// levels (1..8); class 0 is never accepted.
class CCondConsecutivi : public CCondTabella {
 public:
  CCondConsecutivi(CondContext& context, std::string_view elementName)
      : CCondTabella(context, elementName, 9) {}
  const char* GetKindName() const override { return "Consecutivi"; }
  int ReadData(uint32_t file, EnumContext* ctx) override;
  int StepLevel(int level) override;
  // scores: the codes of the run lengths 1..8.
  void SetParameters(std::span<const uint8_t> azione, std::span<const uint8_t> scores);

 private:
  uint8_t runLen_[kCondLevels + 1] = {};
};

// The breaks between successive tested numbers: a number that does not
// follow the previous one ("Tipo N"), or a change of parity ("Tipo PD").
class CCondInterruzioni : public CCondTabella {
 public:
  CCondInterruzioni(CondContext& context, std::string_view elementName, bool parity)
      : CCondTabella(context, elementName, 8), parity_(parity) {}
  const char* GetKindName() const override { return "Interruzioni"; }
  int ReadData(uint32_t file, EnumContext* ctx) override;
  int StepLevel(int level) override;
  void SetParameters(std::span<const uint8_t> azione, std::span<const uint8_t> scores);
  bool parity() const { return parity_; }

 protected:
  const char* VariantLabel() const override { return parity_ ? "Tipo PD" : "Tipo N"; }

 private:
  bool parity_;
};

// Variant creator: null for a type other than 0 and 1.
CCondizione* CreateInterruzioni(CondContext& context, std::string_view elementName,
                                uint32_t file, EnumContext* ctx);

// The adjacent pairs of the column (whatever Azione says) that lie exactly
// `distance` apart; every level but the first is tested.
class CCondPresenzaDistanze : public CCondTabella {
 public:
  static constexpr int kMaxDistance = 23;

  CCondPresenzaDistanze(CondContext& context, std::string_view elementName);
  const char* GetKindName() const override { return "Presenza distanze"; }
  // A distance outside 1..23 is refused.
  int ReadData(uint32_t file, EnumContext* ctx) override;
  int StepLevel(int level) override;
  // 0 for a distIndex outside 0..22.
  int SetParameters(int distIndex, std::span<const uint8_t> scores);
  int distance() const { return distance_; }

 protected:
  int FillBoxRow(BoxRowRec& row, int index, int page) override;

 private:
  int distance_ = 1;
};

}  // namespace quintcore

#endif
