/*
 * Scores a column by the smallest or largest gap between its tested numbers, or by the span
 * between two positions, and rejects it once a bound is broken for good. CreateDistanze reads the
 * stored type to fix the variant, and ReadData loads the rest through SetParameters. StepLevel
 * derives each slot from the previous tested one, so a level can be stepped again without undoing
 * anything.
 */
#include "conditions/kinds/distanze.h"

#include <new>
#include <vector>

#include "conditions/kinds/kind_util.h"

namespace quintcore {

void CCondDistanze::SetParameters(std::span<const uint8_t> azione,
                                  std::span<const records::RangeRec> ranges) {
  azioneMask_ = AzioneMaskOf(azione);
  ranges_.Clear();
  SetRanges(ranges);
  ResetLevels();
  BuildPositions();
  BuildLevelMap();
  // The first tested level reads slot 0, so the seed must be a value that the first real gap
  // replaces.
  if (variant_ == Variant::kMinima) {
    for (int32_t& s : levelScore_)
      s = kNoGap;
  }
  // Only positions the column has: with fewer numbers a ticked last
  // position past them would never be stepped.
  bool any = false;
  for (int i = 0; i < ctx_.numbersPerColumn(); ++i) {
    if (!(azioneMask_ & (1u << i)))
      continue;
    if (!any)
      firstPos_ = static_cast<int16_t>(i);
    lastPos_ = static_cast<int16_t>(i);
    any = true;
  }
}

int CCondDistanze::ReadData(uint32_t file, EnumContext* ctx) {
  records::DistanzeRec rec;
  std::vector<records::RangeRec> ranges;
  if (!ReadRecord(file, records::kItemData, rec, ctx, KindDataBytes(records::kKindDistanze)) ||
      !ReadRangeItem(file, ctx, rec.rangeCount, ranges))
    return 0;
  SetParameters(rec.azione, ranges);
  SetCondState(rec.state);
  return 1;
}

int CCondDistanze::StepLevel(int level) {
  if (!TestedAt(*this, level))
    return 1;
  const int p = prevSlot_[level];
  const int n = ctx_.currentColumn[level];
  int32_t& score = levelScore_[level + 1];
  switch (variant_) {
    // Numbers 3, 7, 9 score kNoGap, 4, 2. The minimum can only fall, so one below minAccepted_ is
    // final, while one that is too large may still drop.
    case Variant::kMinima: {
      score = levelScore_[p];
      const int32_t d = p > 0 ? n - ctx_.currentColumn[p - 1] : kNoGap;
      if (d < score)
        score = d;
      return minAccepted_ <= score ? 1 : 0;
    }
    // The maximum can only grow, so here just the upper bound can reject early.
    case Variant::kMassima: {
      score = levelScore_[p];
      const int32_t d = p > 0 ? n - ctx_.currentColumn[p - 1] : 0;
      if (d > score)
        score = d;
      return score <= maxAccepted_ ? 1 : 0;
    }
    // The span is known only at lastPos_: 4 at firstPos_ and 19 there give 15.
    case Variant::kPosizioni:
      score = level == lastPos_ ? n - ctx_.currentColumn[firstPos_] : 0;
      return score <= maxAccepted_ ? 1 : 0;
  }
  return 1;
}

int CCondDistanze::FillBoxRow(BoxRowRec& row, int index, int page) {
  const int r = CCondIntervalli::FillBoxRow(row, index, page);
  if (index == 0) {
    static const char* const kLabels[] = {" Min ", " Max ", " Pos "};
    SetBoxCell(row, 9, kLabels[static_cast<int>(variant_)]);
  }
  return r;
}

CCondizione* CreateDistanze(CondContext& context, std::string_view elementName, uint32_t file,
                            EnumContext* ctx) {
  // Only the type is used from this read; it is range-checked before the cast to Variant.
  records::DistanzeRec rec;
  if (!ReadElementRecord(context, records::kKindDistanze, elementName, file, ctx, rec,
                         KindDataBytes(records::kKindDistanze)) ||
      rec.type < 0 || rec.type > 2)
    return nullptr;
  return new (std::nothrow)
      CCondDistanze(context, elementName, static_cast<CCondDistanze::Variant>(rec.type));
}

}  // namespace quintcore
