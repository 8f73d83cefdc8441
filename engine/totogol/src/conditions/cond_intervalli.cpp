#include "conditions/cond_intervalli.h"

#include <algorithm>

namespace quintcore {

CCondIntervalli::CCondIntervalli(CondContext& context, std::string_view elementName)
    : CCondizione(context, elementName) {}

int CCondIntervalli::ReadRangeItem(uint32_t file, EnumContext* ctx, int count,
                                   std::vector<records::RangeRec>& out) const {
  const int n = std::clamp(count, 0, static_cast<int>(CRangeList::kMaxRanges));
  return ReadRecordArray(file, records::kItemRange, static_cast<size_t>(n), out, ctx);
}

void CCondIntervalli::SetRanges(std::span<const records::RangeRec> entries, uint8_t forcedCode) {
  for (const records::RangeRec& e : entries)
    ranges_.AddRanges(forcedCode ? forcedCode : e.code, records::FieldText(e.text));
  minAccepted_ = ranges_.LowestBound();
  maxAccepted_ = ranges_.HighestBound();
}

int CCondIntervalli::CountInRanges(uint32_t* counters) {
  const int32_t v = GetScore();
  bool held = false;
  for (int k = 0; k < ranges_.count(); ++k) {
    const CRangeList::RangeEntry& e = ranges_.entry(k);
    if (v < e.low || v > e.high)
      continue;
    held = true;
    ranges_.AddHit(k);
    // A range stored without code holds the score but has no letter.
    if (counters && e.recIndex >= 0)
      ++counters[e.recIndex];
  }
  return held ? 1 : 0;
}

int32_t CCondIntervalli::CountStat(bool resetDelay) {
  const int32_t v = GetScore();
  for (int k = 0; k < ranges_.count(); ++k) {
    if (ranges_.entry(k).low <= v && v <= ranges_.entry(k).high) {
      ++classCount_[k];
      if (resetDelay)
        currentDelay_[k] = 0;
    }
  }
  return ranges_.FindRange(v);
}

std::vector<records::StatRec> CCondIntervalli::GetStatClasses() const {
  std::vector<records::StatRec> entries;
  for (int k = 0; k < ranges_.count(); ++k) {
    const CRangeList::RangeEntry& e = ranges_.entry(k);
    entries.push_back(ClassRec<records::StatRec>(k, e.low, e.high));
  }
  return entries;
}

int CCondIntervalli::FillBoxRow(BoxRowRec& row, int index, int /*page*/) {
  switch (index) {
    case 0: return BoxAzione(row);
    case 1: return BoxPunti2(row, ranges_, true);
    case 2: return BoxStat(row);
    default: return 0;
  }
}

}  // namespace quintcore
