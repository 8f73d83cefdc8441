// Recovery codes, the accepted scores of a condition and its second-level
// recovery table ("PCons").
#ifndef TERNACORE_COND_CODES_H
#define TERNACORE_COND_CODES_H

#include "conditions/cond_records.h"

#include <enginecommon/cond_pcons.h>

#include <cstddef>
#include <cstdint>

namespace ternacore {

// A RecCode byte as a recovery code: 0 refuses, 1 or "*" accepts plainly, a
// letter of either case accepts with that recovery; every other byte refuses,
// also "[" to "`" and "{" to 0x7F, which upper-casing would take for codes
// past "Z": only that score or run is refused, never the whole condition.
uint8_t ParseRecoveryCode(uint8_t byte);

// The accepted scores 0..13 of a condition and their recovery codes.
struct ScoreCodes {
  uint8_t code[kCondScores];
  int8_t highest = -1;
  int8_t lowest = -1;

  ScoreCodes();
  // bytes: 14 RecCode bytes, score 0 first.
  void Parse(const uint8_t* bytes);
  bool Accepts(int score) const {
    return score >= 0 && score < kCondScores && code[score] != kCodeRefused;
  }
  uint8_t Code(int score) const {
    return score >= 0 && score < kCondScores ? code[score] : kCodeRefused;
  }
};

// For each score 0..13 present, the recovery codes of a longest run of
// 1..13 events; a score present without codes accepts every run plainly,
// and so does a run of 0 (a column without events) of a present score.
class CPConsTable
    : public enginecommon::PConsTable<uint8_t, kCodeRefused, kCondScores, kCondMatches, true> {
 public:
  // The cell text of a score's run codes (255 bytes); true when it got a list.
  bool CellText(int score, char* cell) const { return PConsTable::CellText(score, cell, kBoxText); }
  int MaxRun() const;
  int MinRun() const;

  // Adds n PConsRec entries (their RecCode bytes turned into codes), then
  // marks every score that codes accepts plainly present. False, with the
  // table unchanged, when an entry names a score outside 0..13.
  bool Load(const uint8_t* entries, int n, const ScoreCodes& codes);
};

// Loads what the kinds with second-level recoveries read: the
// 14 score RecCode bytes and n "PCons" entries.
bool LoadScoreTables(const uint8_t* recBytes, const uint8_t* pcons, int n, ScoreCodes& codes,
                     CPConsTable& table);

}  // namespace ternacore

#endif
