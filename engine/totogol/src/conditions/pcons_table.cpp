#include "conditions/pcons_table.h"

#include <cstdio>
#include <cstring>

namespace quintcore {

int CPConsTable::SetRow(int score, const int8_t* codes) {
  if (score < 0 || score >= kScores)
    return 0;
  Row& row = rows_[score];
  if (row.present)
    return 1;
  row.present = true;
  row.hasEntries = codes != nullptr;
  if (codes)
    std::memcpy(row.entries, codes, kEntries);
  ++rowCount_;
  return 1;
}

void CPConsTable::Load(std::span<const records::PConsRec> rows,
                       std::span<const int8_t> scoreCodes) {
  for (const records::PConsRec& rec : rows) {
    int8_t indexes[kEntries];
    for (int j = 0; j < kEntries; ++j)
      indexes[j] = records::RecCodeIndex(rec.codes[j]);
    SetRow(records::PConsScoreWord(rec), indexes);
  }
  for (size_t s = 0; s < scoreCodes.size(); ++s) {
    if (scoreCodes[s] != records::kRecIndexNone)
      SetRow(static_cast<int>(s), nullptr);
  }
}

int8_t CPConsTable::Lookup(int score, int value) const {
  if (score < 0 || score >= kScores || !rows_[score].present)
    return records::kRecIndexNone;
  const Row& row = rows_[score];
  if (!row.hasEntries)
    return records::kRecIndexStar;
  if (value < 1 || value > kEntries)
    return records::kRecIndexNone;
  return row.entries[value - 1];
}

int CPConsTable::RowText(int score, std::string& text) const {
  text.assign(1, ' ');
  if (score < 0 || score >= kScores || !rows_[score].present || !rows_[score].hasEntries)
    return 0;
  const Row& row = rows_[score];
  char buffer[16];
  for (int j = 0; j < kEntries; ++j) {
    const int8_t e = row.entries[j];
    if (e == records::kRecIndexNone)
      continue;
    if (e == records::kRecIndexStar)
      std::snprintf(buffer, sizeof buffer, "%d,", j + 1);
    else
      std::snprintf(buffer, sizeof buffer, "%d/%c,", j + 1, 'A' + e);
    text += buffer;
  }
  if (text.size() < 2) {
    text.clear();
    return 0;
  }
  text.pop_back();
  return 1;
}

int CPConsTable::MaxRun() const {
  int m = 0;
  for (int s = 0; s < kScores; ++s) {
    const Row& row = rows_[s];
    if (!row.present)
      continue;
    if (!row.hasEntries) {
      if (s - 1 > m)
        m = s - 1;
      continue;
    }
    int highest = -1;
    for (int j = 0; j <= s - 1 && j < kEntries; ++j) {
      if (row.entries[j] != records::kRecIndexNone)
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
    const Row& row = rows_[s];
    if (!row.present)
      continue;
    if (!row.hasEntries)
      return 0;
    int lowest = -1;
    for (int j = 0; j < kEntries; ++j) {
      if (row.entries[j] != records::kRecIndexNone) {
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
