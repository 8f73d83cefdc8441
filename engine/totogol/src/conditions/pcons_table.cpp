/*
 * Holds a table of score rows that narrows which second-level values each score accepts. Load
 * fills it from stored records and then from the accepted classes; MaxRun and MinRun scan it to
 * give the bounds that per-level tests can use. Entry index j stands for value j + 1, hence the
 * final + 1 in both scans.
 */
#include "conditions/pcons_table.h"

#include "conditions/cond_box.h"

namespace quintcore {

static_assert(CPConsTable::kPlain == records::kRecIndexStar);

void CPConsTable::Load(std::span<const records::PConsRec> rows,
                       std::span<const int8_t> scoreCodes) {
  for (const records::PConsRec& rec : rows) {
    int8_t indexes[kEntries];
    for (int j = 0; j < kEntries; ++j)
      indexes[j] = records::RecCodeIndex(rec.codes[j]);
    Add(records::PConsScoreWord(rec), indexes);
  }
  for (size_t s = 0; s < scoreCodes.size(); ++s) {
    if (scoreCodes[s] != records::kRecIndexNone)
      Add(static_cast<int>(s), nullptr);
  }
}

int CPConsTable::RowText(int score, std::string& text) const {
  char cell[kBoxText];
  const bool listed = CellText(score, cell, sizeof cell);
  text = cell;
  return listed ? 1 : 0;
}

int CPConsTable::MaxRun() const {
  int m = 0;
  for (int s = 0; s < kScores; ++s) {
    if (!Present(s))
      continue;
    if (!HasCodes(s)) {
      if (s - 1 > m)
        m = s - 1;
      continue;
    }
    int highest = -1;
    // The scan stops at s - 1, so an entry above the score itself cannot raise the bound: score 5
    // with entries at values 2 and 7 gives 2.
    for (int j = 0; j <= s - 1 && j < kEntries; ++j) {
      if (CodeOfRun(s, j + 1) != records::kRecIndexNone)
        highest = j;
    }
    if (highest < 0)
      m = s - 1;
    else if (highest > m)
      m = highest;
  }
  return m + 1;
}

int CPConsTable::MinRun() const {
  int m = kEntries - 1;
  for (int s = 0; s < kScores; ++s) {
    if (!Present(s))
      continue;
    // A score without entries sets no lower limit, so it decides the result for the whole table.
    if (!HasCodes(s))
      return 0;
    int lowest = -1;
    for (int j = 0; j < kEntries; ++j) {
      if (CodeOfRun(s, j + 1) != records::kRecIndexNone) {
        lowest = j;
        break;
      }
    }
    if (lowest < 0)
      return 0;
    if (lowest < m)
      m = lowest;
  }
  return m + 1;
}

}  // namespace quintcore
