/*
 * Judges a score by a list of ranges and keeps the counts that follow from it. SetRanges fills the
 * list and the accepted bounds; CountInRanges and CountStat then take the current score from
 * GetScore and test it against that list.
 */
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
  // The bounds are taken once all entries are in, so they span the whole list.
  minAccepted_ = ranges_.MinFrom();
  maxAccepted_ = ranges_.MaxTo();
}

int CCondIntervalli::CountInRanges(uint32_t* counters) {
  const int32_t v = GetScore();
  bool held = false;
  // The loop does not stop at the first match: with ranges 2-5 and 4-8, a score of 4 adds a hit to
  // both.
  for (int k = 0; k < ranges_.Count(); ++k) {
    if (!ranges_.Holds(k, v))
      continue;
    held = true;
    ranges_.AddHit(k);
    // A range stored without code holds the score but has no letter.
    const int8_t code = ranges_.At(k).code;
    if (counters && code >= 0)
      ++counters[code];
  }
  return held ? 1 : 0;
}

int32_t CCondIntervalli::CountStat(bool resetDelay) {
  const int32_t v = GetScore();
  // Passing null keeps currentDelay_ out of the count, which is the difference between StatCount
  // and StatCountResetDelay.
  ranges_.CountClasses(v, classCount_, resetDelay ? currentDelay_ : nullptr);
  return ranges_.FindRange(v);
}

std::vector<records::StatRec> CCondIntervalli::GetStatClasses() const {
  std::vector<records::StatRec> entries;
  for (int k = 0; k < ranges_.Count(); ++k) {
    const CRangeList::Range& e = ranges_.At(k);
    // The class number is the range's position in the list.
    entries.push_back(ClassRec<records::StatRec>(k, e.from, e.to));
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
