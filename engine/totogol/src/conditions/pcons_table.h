// CPConsTable: the second-level recoveries of a score kind. Row s refines
// the score s (0..8); entry j of a row is the recovery index given to the
// second-level value j + 1 (-1 not accepted). A row may be present without
// entries: its score then accepts every second-level value with the star.
#ifndef QUINTCORE_CONDITIONS_PCONS_TABLE_H
#define QUINTCORE_CONDITIONS_PCONS_TABLE_H

#include <cstdint>
#include <span>
#include <string>

#include "qcrecords/records.h"

namespace quintcore {

class CPConsTable {
 public:
  static constexpr int kScores = 9;
  static constexpr int kEntries = 8;

  // codes: 8 recovery indexes, or null for a row without entries. A row
  // already present stays as it is (1); a score outside 0..8 gives 0.
  int SetRow(int score, const int8_t* codes);
  // The stored rows in item order (each score the word of its first two
  // bytes; rows outside 0..8 are ignored), then a row without entries for
  // every accepted class that has none.
  void Load(std::span<const records::PConsRec> rows, std::span<const int8_t> scoreCodes);

  // The recovery index of value v (1..8) for a score: 26 when its row has
  // no entries, -1 when there is no row. The value 0 has no entry: it is
  // not accepted by a row with entries.
  int8_t Lookup(int score, int value) const;
  // The "Cons." text of a row: " 1,3/B" and the like; 0 (text " ") for a
  // missing row or one without entries, 0 and "" when no entry is set.
  int RowText(int score, std::string& text) const;
  // The longest second-level value an accepted score can still be accepted
  // with, and the shortest (0: no lower bound), as the per-level tests use
  // them.
  int MaxRun() const;
  int MinRun() const;

  int16_t rowCount() const { return rowCount_; }
  bool present(int score) const { return score >= 0 && score < kScores && rows_[score].present; }

 private:
  struct Row {
    bool present = false;
    bool hasEntries = false;
    int8_t entries[kEntries] = {};
  };
  Row rows_[kScores];
  int16_t rowCount_ = 0;
};

}  // namespace quintcore

#endif
