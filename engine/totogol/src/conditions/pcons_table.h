// CPConsTable: the second-level recoveries of a score kind. Row s refines
// the score s (0..8); entry j of a row is the recovery index given to the
// second-level value j + 1 (-1 not accepted). A row may be present without
// entries: its score then accepts every second-level value with the star.
// The value 0 has no entry: a row with entries does not accept it.
#ifndef QUINTCORE_CONDITIONS_PCONS_TABLE_H
#define QUINTCORE_CONDITIONS_PCONS_TABLE_H

#include <cstdint>
#include <span>
#include <string>

#include "enginecommon/cond_pcons.h"
#include "qcrecords/records.h"

namespace quintcore {

class CPConsTable : public enginecommon::PConsTable<int8_t, records::kRecIndexNone, 9, 8, false> {
 public:
  static constexpr int kScores = 9;
  static constexpr int kEntries = 8;

  // The stored rows in item order (each score the word of its first two
  // bytes; rows outside 0..8 are ignored), then a row without entries for
  // every accepted class that has none.
  void Load(std::span<const records::PConsRec> rows, std::span<const int8_t> scoreCodes);

  // The "Cons." text of a row: " 1,3/B" and the like; 0 (text " ") for a
  // missing row or one without entries, 0 and "" when no entry is set.
  int RowText(int score, std::string& text) const;
  // The longest second-level value an accepted score can still be accepted
  // with, and the shortest (0: no lower bound), as the per-level tests use
  // them.
  int MaxRun() const;
  int MinRun() const;
};

}  // namespace quintcore

#endif
