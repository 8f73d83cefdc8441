/*
 * Sums the use counters of a chosen set of letters and judges the sum against ranges. Nothing is
 * gathered while a column is built: GetScore reads the counters from the context at each call, so
 * its result holds only after the other conditions have counted their letters. SetParameters
 * reduces the letters to a bit mask, and X-Link reuses all of this by overriding the first letter
 * and the counter source.
 */
#include "conditions/kinds/cond_recuperi.h"

#include "conditions/kinds.h"
#include "conditions/kinds/range_stats.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ternacore {

namespace {
constexpr int kLetters = 26;
constexpr uint8_t kEndOfLetters = 255;
}  // namespace

CCondRecuperi::CCondRecuperi(CondContext& ctx, const char* elementName)
    : CCondizione(ctx, elementName) {}

const char* CCondRecuperi::GetKindName() const { return KindName(kKindRecuperi); }
const char* CCondXLink::GetKindName() const { return KindName(kKindXLink); }

bool CCondRecuperi::ReadData(uint32_t file, EnumContext* ectx) {
  return ReadKindData<RecuperiData>(*this, file, ectx, "Range", kRangeRecSize,
                                    &RecuperiData::rangeCount,
                                    [&](const RecuperiData& data, const uint8_t* ranges, int m) {
                                      return SetParameters(data.letters, ranges, m);
                                    });
}

bool CCondRecuperi::SetParameters(const uint8_t* letters, const uint8_t* ranges, int m) {
  ranges_ = CRangeList();
  // The ranges' own letters play no part: every range accepts plainly.
  for (int j = 0; j < m; ++j) {
    const uint8_t* r = ranges + size_t(j) * kRangeRecSize;
    // Starting at r + 1 skips the record's leading letter byte; the 1 passed to Parse takes its
    // place.
    ranges_.Parse(1, reinterpret_cast<const char*>(r + 1), kRangeRecSize - 1);
  }
  // Only the kind's own letters choose a counter; any other byte (the other
  // case, or past "Z") would read a counter that no letter fills.
  mask_ = 0;
  const uint8_t first = static_cast<uint8_t>(FirstLetter());
  // Bit k stands for the letter first + k, so "C" sets bit 2 for Recuperi. A letter listed twice
  // sets the same bit and is counted once.
  for (int i = 0; i < kLetters && letters[i] != kEndOfLetters; ++i) {
    if (letters[i] >= first && letters[i] < first + kLetters) mask_ |= 1u << (letters[i] - first);
  }
  // Any value but -1 keeps a level from reading as left out.
  std::memset(chain_, 1, sizeof chain_);
  return true;
}

int32_t CCondRecuperi::GetScore() {
  // Up to 26 unsigned 32-bit counters are added, which can exceed 32 bits; the sum is therefore 64
  // bits wide and capped at INT32_MAX.
  int64_t sum = 0;
  for (int k = 0; k < kLetters; ++k)
    if (mask_ & (1u << k)) sum += Use(k);
  return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

int32_t CCondRecuperi::TestColumn() { return ranges_.FindRange(GetScore()) >= 0 ? 1 : 0; }

int32_t CCondRecuperi::StatCount() {
  const int32_t v = GetScore();
  CountInRanges(ranges_, v, classCount_, nullptr);
  return v;
}

int32_t CCondRecuperi::StatCountResetDelay() {
  const int32_t v = GetScore();
  CountInRanges(ranges_, v, classCount_, currentDelay_);
  return v;
}

StatClasses CCondRecuperi::GetStatClasses() {
  return RangeStatClasses(ranges_, classCount_, longestDelay_, currentDelay_);
}

void CCondRecuperi::FillBoxRow(CondBoxRowRec& row, int32_t index, int32_t) {
  if (index == 0) {
    row.style = kBoxStyleOther;
    char letters[kLetters];
    int n = 0;
    for (int k = 0; k < kLetters; ++k)
      if (mask_ & (1u << k)) letters[n++] = static_cast<char>(FirstLetter() + k);
    if (n > 0) row.empty = 0;
    char text[8];
    if (n <= kBoxCells) {
      for (int i = 0; i < n; ++i) {
        std::snprintf(text, sizeof text, i + 1 < n ? " %c+" : " %c", letters[i]);
        SetCell(row, i, text);
      }
      return;
    }
    // Too many letters for one per cell, so they go in pairs: A to E become " A+B+", " C+D+" and "
    // E". The plus sign is left off after the last letter.
    int cell = 0;
    for (int i = 0; i + 1 < n; i += 2) {
      std::snprintf(text, sizeof text, i + 2 < n ? " %c+%c+" : " %c+%c", letters[i],
                    letters[i + 1]);
      SetCell(row, cell++, text);
    }
    if (n % 2) {
      std::snprintf(text, sizeof text, " %c", letters[n - 1]);
      SetCell(row, cell, text);
    }
    return;
  }
  if (index == 1) {
    BoxRanges(row, ranges_);
    return;
  }
  BoxStat(row);
}

}  // namespace ternacore
