// Small pieces the condition kinds share.
#ifndef TERNACORE_KINDS_KIND_UTIL_H
#define TERNACORE_KINDS_KIND_UTIL_H

#include "conditions/cond_codes.h"
#include "conditions/cond_context.h"
#include "conditions/cond_records.h"

#include <cstdint>
#include <cstdio>

namespace ternacore {

inline constexpr char kSignLetters[] = "1X2";

// 13 selection bytes, non-zero = selected.
inline void SelectedMatches(const uint8_t* bytes, bool* selected) {
  for (int m = 0; m < kCondMatches; ++m) selected[m] = bytes[m] != 0;
}

// text in cell m of every level m that the chain asks (chain[m] != -1).
inline void FillChainCells(CondBoxRowRec& row, const int8_t* chain, const char* text) {
  for (int m = 1; m <= kCondMatches && m < kBoxCells; ++m) {
    if (chain[m] == -1) continue;
    std::snprintf(row.cells[m], kBoxText, "%s", text);
    row.empty = 0;
  }
}

// The "Picchetto" row: style 1170 and in cell m of every match the three
// values of its signs; values[m] for match m, 1..13.
inline void FillPicchetto(CondBoxRowRec& row, const int8_t (*values)[3]) {
  row.style = kBoxStyleFirst;
  std::snprintf(row.title, kBoxText, "Picchetto");
  for (int m = 1; m <= kCondMatches && m < kBoxCells; ++m)
    std::snprintf(row.cells[m], kBoxText, " %02d %02d %02d ", values[m][0], values[m][1],
                  values[m][2]);
  row.empty = 0;
}

// The sign index of a mask byte 1, 2 or 4; -1 for any other byte.
inline int SignOfMask(uint8_t mask) {
  return mask == 1 ? 0 : mask == 2 ? 1 : mask == 4 ? 2 : -1;
}

// The complete-column test of a score by its code: refused, or accepted
// counting the code's recovery.
inline int32_t AcceptScore(CondContext& ctx, const ScoreCodes& codes, int score) {
  const uint8_t code = codes.Code(score);
  if (code == kCodeRefused) return 0;
  ctx.CountRecovery(code);
  return 1;
}

// The same with the second level: both the score's code and the table's
// code of (score, value) must accept; both recoveries count.
inline int32_t AcceptScoreAndRun(CondContext& ctx, const ScoreCodes& codes,
                                 const CPConsTable& table, int score, int value) {
  const uint8_t code = codes.Code(score);
  const uint8_t second = table.Lookup(score, value);
  if (code == kCodeRefused || second == kCodeRefused) return 0;
  ctx.CountRecovery(second);
  ctx.CountRecovery(code);
  return 1;
}

}  // namespace ternacore

#endif
