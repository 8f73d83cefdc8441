// Tra and Link, which judge a column through their members, and Recuperi
// and X-Link, which judge it by the recovery letters the final tests
// before them counted.
#ifndef QUINTCORE_CONDITIONS_KINDS_COMPOSITES_H
#define QUINTCORE_CONDITIONS_KINDS_COMPOSITES_H

#include <cstdint>
#include <span>

#include "conditions/composita.h"
#include "conditions/cond_intervalli.h"

namespace quintcore {

// The sum of the scores of the members that held.
class CCondTra : public CCondComposita {
 public:
  CCondTra(CondContext& context, std::string_view elementName)
      : CCondComposita(context, elementName, CompositeKind::kTra) {}
  int32_t GetScore() const override { return ctx_.TraSum(compositeIndex()); }
};

// The number of members that held; a member's failure counts here instead
// of pruning or rejecting the column.
class CCondLink : public CCondComposita {
 public:
  CCondLink(CondContext& context, std::string_view elementName)
      : CCondComposita(context, elementName, CompositeKind::kLink) {}
  int StepLevel(int level) override;
  // The failures are kept at the slot of the complete column, where the
  // final failures are added too.
  int32_t GetScore() const override {
    return memberCount() - levelScore_[ctx_.numbersPerColumn()];
  }
  int CountRecovery() override { return CountInRanges(ctx_.linkRecoveryCounters); }
};

// The letters counted on the column: upper case from the ordinary
// conditions (Recuperi), lower case from the Link conditions (X-Link).
class CCondRecuperi : public CCondIntervalli {
 public:
  static constexpr int kLetters = 26;

  CCondRecuperi(CondContext& context, std::string_view elementName, bool linkLetters)
      : CCondIntervalli(context, elementName), linkLetters_(linkLetters) {}
  const char* GetKindName() const override { return linkLetters_ ? "X-Link" : "Recuperi"; }
  int ReadData(uint32_t file, EnumContext* ctx) override;
  int32_t GetScore() const override;
  // Holds by the ranges and counts no letter itself.
  int CountRecovery() override { return CountInRanges(nullptr); }
  // letters: up to 26, ending at the first 255; a byte that is no letter of
  // the kind's case is ignored. The ranges count no letter.
  void SetParameters(std::span<const uint8_t> letters, std::span<const records::RangeRec> ranges);
  uint32_t letterMask() const { return letterMask_; }

 protected:
  int FillBoxRow(BoxRowRec& row, int index, int page) override;

 private:
  bool linkLetters_;
  uint32_t letterMask_ = 0;
};

template <bool kLinkLetters>
class CCondRecuperiOf : public CCondRecuperi {
 public:
  CCondRecuperiOf(CondContext& context, std::string_view elementName)
      : CCondRecuperi(context, elementName, kLinkLetters) {}
};

}  // namespace quintcore

#endif
