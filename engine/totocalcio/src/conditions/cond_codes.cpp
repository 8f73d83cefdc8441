/*
 * Turns the recovery bytes of a document into codes and derives from them the score and run limits
 * with which conditions can drop a column early. LoadScoreTables parses the scores first, because
 * the run table also needs them to mark accepted scores as present.
 */
#include "conditions/cond_codes.h"

#include <byteorder/little_endian.h>

#include <cstdio>
#include <cstring>

namespace ternacore {

uint8_t ParseRecoveryCode(uint8_t byte) {
  if (byte == 1 || byte == '*') return kCodePlain;
  // Both cases give the same code: "C" and "c" are 2.
  if (byte >= 'A' && byte <= 'Z') return static_cast<uint8_t>(byte - 'A');
  if (byte >= 'a' && byte <= 'z') return static_cast<uint8_t>(byte - 'a');
  return kCodeRefused;
}

ScoreCodes::ScoreCodes() { std::memset(code, kCodeRefused, sizeof code); }

void ScoreCodes::Parse(const uint8_t* bytes) {
  highest = -1;
  lowest = -1;
  for (int s = 0; s < kCondScores; ++s) {
    code[s] = ParseRecoveryCode(bytes[s]);
    if (code[s] == kCodeRefused) continue;
    // The two limits only enclose the accepted scores: with 4 and 9 accepted they are 4 and 9,
    // while 5 to 8 stay refused. Both stay -1 when nothing is accepted.
    highest = static_cast<int8_t>(s);
    if (lowest < 0) lowest = static_cast<int8_t>(s);
  }
}

// ---------------------------------------------------------------- CPConsTable

static_assert(CPConsTable::kPlain == kCodePlain);

// Gives the longest run worth following. A run cannot exceed its score, so the search starts at s:
// score 5 with codes for runs 2 and 4 yields 4.
int CPConsTable::MaxRun() const {
  int best = -1;
  for (int s = 0; s < kCondScores; ++s) {
    if (!Present(s)) continue;
    int bound = s;
    if (HasCodes(s)) {
      for (int i = s - 1; i >= 0; --i) {
        if (i < kCondMatches && CodeOfRun(s, i + 1) != kCodeRefused) {
          bound = i + 1;
          break;
        }
      }
    }
    if (bound > best) best = bound;
  }
  return best < 0 ? 1 : best;
}

// Takes the smallest first accepted run over all scores: first runs of 3 and 4 give 3.
int CPConsTable::MinRun() const {
  if (Count() == 0) return kCondMatches;
  int least = kCondMatches;
  for (int s = 0; s < kCondScores; ++s) {
    if (!Present(s)) continue;
    // A score without codes, and score 0 (whose column has no run at all),
    // take any run.
    if (!HasCodes(s) || s == 0) return 0;
    int first = -1;
    for (int i = 0; i < kCondMatches; ++i) {
      if (CodeOfRun(s, i + 1) != kCodeRefused) {
        first = i;
        break;
      }
    }
    if (first < 0) return 0;
    if (first + 1 < least) least = first + 1;
  }
  return least;
}

bool CPConsTable::Load(const uint8_t* entries, int n, const ScoreCodes& codes) {
  for (int i = 0; i < n; ++i) {
    const uint8_t* e = entries + static_cast<size_t>(i) * kPConsSize;
    const int16_t score = static_cast<int16_t>(byteorder::LoadLE16(e));
    if (score < 0 || score >= kCondScores) return false;
  }
  Clear();
  for (int i = 0; i < n; ++i) {
    const uint8_t* e = entries + static_cast<size_t>(i) * kPConsSize;
    uint8_t runCodes[kCondMatches];
    for (int k = 0; k < kCondMatches; ++k) runCodes[k] = ParseRecoveryCode(e[2 + k]);
    Add(static_cast<int16_t>(byteorder::LoadLE16(e)), runCodes);
  }
  for (int s = 0; s < kCondScores; ++s)
    if (codes.Accepts(s)) Add(s, nullptr);
  return true;
}

bool LoadScoreTables(const uint8_t* recBytes, const uint8_t* pcons, int n, ScoreCodes& codes,
                     CPConsTable& table) {
  // Parsing into locals leaves the caller's tables as they were when an entry is refused.
  ScoreCodes parsed;
  parsed.Parse(recBytes);
  CPConsTable loaded;
  if (!loaded.Load(pcons, n < 0 ? 0 : n, parsed)) return false;
  codes = parsed;
  table = loaded;
  return true;
}

}  // namespace ternacore
