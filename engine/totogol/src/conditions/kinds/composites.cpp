/*
 * Implements the stepwise failure count of Link and the letter-based score of Recuperi and X-Link.
 * Link adds up its members' failures level by level and gives up once too few members can still
 * hold. Recuperi and X-Link share one class: a flag selects the letter case, the record size and
 * the set of context counters, and a 26-bit mask holds the chosen letters. Their score is read
 * from those counters at the moment of the call, so the counting must be done before it.
 */
#include "conditions/kinds/composites.h"

#include <cstdio>
#include <string>
#include <vector>

#include "conditions/kinds/kind_util.h"

namespace quintcore {

int CCondLink::StepLevel(int level) {
  if (level < 0 || level >= kCondLevels)
    return 1;
  // Each slot extends the one directly before it, tested or not, so the total arrives at the slot
  // GetScore reads. With 5 members and a minimum of 3, two failures still pass and the third
  // returns 0.
  levelScore_[level + 1] = levelScore_[level] + ctx_.TakeLinkFailures(compositeIndex());
  return levelScore_[level + 1] <= memberCount() - minAccepted_ ? 1 : 0;
}

void CCondRecuperi::SetParameters(std::span<const uint8_t> letters,
                                  std::span<const records::RangeRec> ranges) {
  letterMask_ = 0;
  ranges_.Clear();
  SetRanges(ranges, records::kRecCodeStar);
  const uint8_t first = linkLetters_ ? 'a' : 'A';
  for (size_t i = 0; i < letters.size() && i < static_cast<size_t>(kLetters); ++i) {
    const uint8_t c = letters[i];
    if (c == records::RecuperiRec::kEndOfLetters)
      break;
    // Bit 0 is the first letter of the case, so 'C' sets bit 2. A repeated letter sets the same
    // bit and is counted once.
    if (c >= first && c < first + kLetters)
      letterMask_ |= 1u << (c - first);
  }
  ResetLevels();
  BuildPositions();
  BuildLevelMap();
}

int CCondRecuperi::ReadData(uint32_t file, EnumContext* ctx) {
  records::RecuperiRec rec;
  std::vector<records::RangeRec> ranges;
  const int code = linkLetters_ ? records::kKindXLink : records::kKindRecuperi;
  if (!ReadRecord(file, records::kItemData, rec, ctx, KindDataBytes(code)) ||
      !ReadRangeItem(file, ctx, rec.rangeCount, ranges))
    return 0;
  // Only the letters the engine reads of the record.
  const size_t stored = KindDataBytes(code) > 4 ? KindDataBytes(code) - 4 : 0;
  // The length is limited to the array itself, so a larger stored size cannot make the span run
  // past rec.letters.
  SetParameters(std::span<const uint8_t>(rec.letters, stored < sizeof rec.letters ? stored
                                                                                   : sizeof rec.letters),
                ranges);
  SetCondState(rec.state);
  return 1;
}

int32_t CCondRecuperi::GetScore() const {
  const uint32_t* counters = linkLetters_ ? ctx_.linkRecoveryCounters : ctx_.recoveryCounters;
  // Up to 26 unsigned 32-bit counters fit in 64 bits without overflow; the result is then held at
  // INT32_MAX.
  int64_t sum = 0;
  for (int i = 0; i < kLetters; ++i) {
    if (letterMask_ & (1u << i))
      sum += counters[i];
  }
  return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

int CCondRecuperi::FillBoxRow(BoxRowRec& row, int index, int page) {
  if (index != 0)
    return CCondIntervalli::FillBoxRow(row, index, page);
  row.style = kBoxStyleOther;
  char letters[kLetters];
  int count = 0;
  for (int i = 0; i < kLetters; ++i) {
    if (letterMask_ & (1u << i))
      letters[count++] = static_cast<char>((linkLetters_ ? 'a' : 'A') + i);
  }
  char text[16];
  // Up to 11 letters get a cell each; from 12 on they go in pairs, so all 26 need 13 cells. With
  // 13 letters, six pairs keep their final "+" and the last letter stands alone in the seventh
  // cell.
  if (count < 12) {
    for (int k = 0; k < count; ++k) {
      std::snprintf(text, sizeof text, k + 1 < count ? " %c+" : " %c", letters[k]);
      SetBoxCell(row, k, text);
    }
    return 1;
  }
  int cell = 0;
  for (int k = 0; k + 1 < count; k += 2, ++cell) {
    std::snprintf(text, sizeof text, " %c+%c+", letters[k], letters[k + 1]);
    if (k + 2 == count)
      text[4] = 0;  // the last pair: no "+" after it
    SetBoxCell(row, cell, text);
  }
  if (count % 2 != 0) {
    std::snprintf(text, sizeof text, " %c", letters[count - 1]);
    SetBoxCell(row, cell, text);
  }
  return 1;
}

}  // namespace quintcore
