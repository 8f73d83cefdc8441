// CCondIntervalli: the base of the kinds that accept a column by ranges of
// their score (the "range" item). The final test, the statistics classes
// and the score class all go by the ranges holding the score.
#ifndef QUINTCORE_CONDITIONS_COND_INTERVALLI_H
#define QUINTCORE_CONDITIONS_COND_INTERVALLI_H

#include <cstdint>
#include <span>
#include <vector>

#include "conditions/condizione.h"
#include "conditions/range_list.h"

namespace quintcore {

class CCondIntervalli : public CCondizione {
 public:
  const CRangeList& ranges() const { return ranges_; }

  int32_t GetScoreClass() const override { return ranges_.FindRange(GetScore()); }
  // Every range holding the score counts its letter and a hit; the
  // condition holds when one does.
  int CountRecovery() override { return CountInRanges(ctx_.recoveryCounters); }
  // Every range holding the score counts it.
  int32_t StatCount() override { return CountStat(false); }
  int32_t StatCountResetDelay() override { return CountStat(true); }
  std::vector<records::StatRec> GetStatClasses() const override;
  int HasRanges() const override { return 1; }
  int16_t GetBoxLines() const override { return 3; }

 protected:
  CCondIntervalli(CondContext& context, std::string_view elementName);

  // The "range" item by the count a record gives: at most the ten ranges a
  // list keeps are read, a count below 1 reads none, and the item must
  // exist in every case.
  int ReadRangeItem(uint32_t file, EnumContext* ctx, int count,
                    std::vector<records::RangeRec>& out) const;
  // Each entry's text with its own code, or with forcedCode when that is
  // not 0; then minAccepted / maxAccepted are the ranges' bounds.
  void SetRanges(std::span<const records::RangeRec> entries, uint8_t forcedCode = 0);
  // counters: where letters are counted; null counts none.
  int CountInRanges(uint32_t* counters);

  // Row 0 "Azione", row 1 the ranges (upper-case letters), row 2 "Stat".
  int FillBoxRow(BoxRowRec& row, int index, int page) override;

  CRangeList ranges_;

 private:
  int32_t CountStat(bool resetDelay);
};

}  // namespace quintcore

#endif
