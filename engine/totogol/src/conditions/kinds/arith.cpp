/*
 * Judges a column by a sum built up one level at a time, each slot of levelScore_ extending the
 * slot of the previous tested level. Somme compares the sum with its ranges and can stop a column
 * early; Resti and Cadenza keep the plain sum and reduce it to a remainder when the score is asked
 * for. ReadData loads the stored record, hands it to the parameter setters and sets the state
 * last, so parameters must be in place before StepLevel runs.
 */
#include "conditions/kinds/arith.h"

#include <cstdio>
#include <vector>

#include "conditions/kinds/kind_util.h"

namespace quintcore {

// Callable again on the same object: the old ranges are cleared first and all 30 addends are
// rewritten. In value mode a missing value, or a byte that is negative when signed, becomes 0; 200
// reads as -56 and so adds nothing.
void CCondSomme::SetParameters(std::span<const uint8_t> azione, int type,
                               std::span<const records::RangeRec> ranges,
                               std::span<const uint8_t> values) {
  byOdds_ = type != 0;
  azioneMask_ = AzioneMaskOf(azione);
  ranges_.Clear();
  SetRanges(ranges);
  for (int i = 0; i < kNumbers; ++i) {
    if (!byOdds_) {
      addend_[i] = static_cast<int8_t>(i + 1);
      continue;
    }
    const int8_t v = static_cast<size_t>(i) < values.size()
                         ? static_cast<int8_t>(values[static_cast<size_t>(i)])
                         : int8_t{0};
    addend_[i] = v < 1 ? int8_t{0} : v;
  }
  ResetLevels();
  BuildPositions();
  BuildLevelMap();
}

int CCondSomme::ReadData(uint32_t file, EnumContext* ctx) {
  records::SommeRec rec;
  std::vector<records::RangeRec> ranges;
  // The record comes first because it holds the number of ranges to read. If either read fails,
  // the current parameters stay untouched.
  if (!ReadRecord(file, records::kItemData, rec, ctx, KindDataBytes(records::kKindSomme)) ||
      !ReadRangeItem(file, ctx, rec.rangeCount, ranges))
    return 0;
  SetParameters(rec.azione, rec.type, ranges, rec.values);
  SetCondState(rec.state);
  return 1;
}

int CCondSomme::StepLevel(int level) {
  if (!TestedAt(*this, level))
    return 1;
  const int n = ctx_.currentColumn[level];
  // Addends are never negative, so the partial sum cannot fall again and a column above
  // maxAccepted_ can be dropped at once. With a maximum of 20, the numbers 4, 9 and 15 give 4, 13
  // and 28, and the third step returns 0.
  levelScore_[level + 1] =
      levelScore_[prevSlot_[level]] + (n >= 1 && n <= kNumbers ? addend_[n - 1] : 0);
  return levelScore_[level + 1] <= maxAccepted_ ? 1 : 0;
}

int CCondSomme::FillBoxRow(BoxRowRec& row, int index, int page) {
  if (index == 0) {
    BoxAzione(row);
    SetBoxCell(row, 9, byOdds_ ? " Quote " : " Num. ");
    return 1;
  }
  if (!byOdds_)
    return CCondIntervalli::FillBoxRow(row, index, page);
  // Value mode inserts this extra row, three numbers to a cell (1, 11, 21 in the first), so rows 2
  // and 3 are the base class's rows 1 and 2.
  if (index == 1) {
    SetBoxText(row.title, "Quote");
    char text[64];
    for (int k = 1; k <= 10; ++k) {
      std::snprintf(text, sizeof text, " %02d/%02d %02d/%02d %02d/%02d", k, addend_[k - 1], k + 10,
                    addend_[k + 9], k + 20, addend_[k + 19]);
      SetBoxCell(row, k - 1, text);
    }
    row.empty = 0;
    return 1;
  }
  return index <= 3 ? CCondIntervalli::FillBoxRow(row, index - 1, page) : 0;
}

void CCondResti::SetTable(std::span<const uint8_t> azione, std::span<const uint8_t> scores) {
  SetAzione(azione);
  SetScoreTable(scores);
  FinishParameters();
}

// An index outside the range is refused before anything changes. Index 5 gives modulus 7.
int CCondResti::SetParameters(std::span<const uint8_t> azione, std::span<const uint8_t> scores,
                              int modIndex) {
  // Moduli 2..9: one class per remainder, nine classes at most.
  if (modIndex < 0 || modIndex > 7)
    return 0;
  modulus_ = modIndex + 2;
  SetTable(azione, scores);
  return 1;
}

int CCondResti::ReadData(uint32_t file, EnumContext* ctx) {
  records::RestiRec rec;
  if (!ReadRecord(file, records::kItemData, rec, ctx, KindDataBytes(records::kKindResti)) ||
      !SetParameters(rec.azione, rec.scores, rec.modIndex))
    return 0;
  SetCondState(rec.state);
  return 1;
}

int CCondResti::StepLevel(int level) {
  if (!TestedAt(*this, level))
    return 1;
  // The whole sum is kept and no column is dropped here, since later numbers can still move the
  // remainder anywhere: 7, 12 and 25 add up to 44, which is remainder 2 for modulus 7.
  levelScore_[level + 1] = levelScore_[prevSlot_[level]] + ctx_.currentColumn[level];
  return 1;
}

int CCondResti::FillBoxRow(BoxRowRec& row, int index, int page) {
  const int r = CCondTabella::FillBoxRow(row, index, page);
  if (index == 0) {
    char text[16];
    std::snprintf(text, sizeof text, " a %d ", modulus_);
    SetBoxCell(row, 10, text);
  }
  return r;
}

// The modulus is fixed at 10 by the constructor, so unlike Resti there is no index to refuse and
// only the read can fail.
int CCondCadenza::ReadData(uint32_t file, EnumContext* ctx) {
  records::CadenzaRec rec;
  if (!ReadRecord(file, records::kItemData, rec, ctx, KindDataBytes(records::kKindCadenza)))
    return 0;
  SetParameters(rec.azione, rec.scores);
  SetCondState(rec.state);
  return 1;
}

}  // namespace quintcore
