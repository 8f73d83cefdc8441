#include "conditions/cond_codes.h"

#include <enginecommon/byte_order.h>

#include <cstdio>
#include <cstring>

namespace ternacore {

uint8_t ParseRecoveryCode(uint8_t byte) {
  if (byte == 1 || byte == '*') return kCodePlain;
  if (byte >= 'A' && byte <= 'Z') return static_cast<uint8_t>(byte - 'A');
  if (byte >= 'a' && byte <= 'z') return static_cast<uint8_t>(byte - 'a');
  return kCodeRefused;
}

bool IsValidRecCode(uint8_t byte) {
  return !((byte >= '[' && byte <= '`') || (byte >= '{' && byte <= 0x7F));
}

bool AreValidRecCodes(const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!IsValidRecCode(bytes[i])) return false;
  return true;
}

ScoreCodes::ScoreCodes() { std::memset(code, kCodeRefused, sizeof code); }

void ScoreCodes::Parse(const uint8_t* bytes) {
  highest = -1;
  lowest = -1;
  for (int s = 0; s < kCondScores; ++s) {
    code[s] = ParseRecoveryCode(bytes[s]);
    if (code[s] == kCodeRefused) continue;
    highest = static_cast<int8_t>(s);
    if (lowest < 0) lowest = static_cast<int8_t>(s);
  }
}

// ---------------------------------------------------------------- CPConsTable

void CPConsTable::Clear() { *this = CPConsTable(); }

bool CPConsTable::Add(int score, const uint8_t* codes) {
  if (score < 0 || score >= kCondScores) return false;
  if (present_[score]) return true;
  present_[score] = true;
  hasCodes_[score] = codes != nullptr;
  if (codes) std::memcpy(codes_[score], codes, kCondMatches);
  ++count_;
  return true;
}

uint8_t CPConsTable::Lookup(int score, int run) const {
  if (!Present(score)) return kCodeRefused;
  if (!hasCodes_[score] || run == 0) return kCodePlain;
  if (run < 1 || run > kCondMatches) return kCodeRefused;
  return codes_[score][run - 1];
}

bool CPConsTable::CellText(int score, char* cell) const {
  if (!Present(score) || !hasCodes_[score]) {
    std::strcpy(cell, " ");
    return false;
  }
  // At most 13 entries of "13/Z," after the blank: far below a cell.
  char text[80] = " ";
  size_t len = 1;
  for (int k = 1; k <= kCondMatches; ++k) {
    const uint8_t c = codes_[score][k - 1];
    if (c == kCodeRefused) continue;
    const int n = c == kCodePlain
                      ? std::snprintf(text + len, sizeof text - len, "%d,", k)
                      : std::snprintf(text + len, sizeof text - len, "%d/%c,", k, 'A' + c);
    if (n > 0) len += static_cast<size_t>(n);
  }
  if (len > 1) {
    text[len - 1] = '\0';
    std::strcpy(cell, text);
    return true;
  }
  cell[0] = '\0';
  return false;
}

int CPConsTable::MaxRun() const {
  int best = -1;
  for (int s = 0; s < kCondScores; ++s) {
    if (!present_[s]) continue;
    int bound = s;
    if (hasCodes_[s]) {
      for (int i = s - 1; i >= 0; --i) {
        if (i < kCondMatches && codes_[s][i] != kCodeRefused) {
          bound = i + 1;
          break;
        }
      }
    }
    if (bound > best) best = bound;
  }
  return best < 0 ? 1 : best;
}

int CPConsTable::MinRun() const {
  if (count_ == 0) return kCondMatches;
  int least = kCondMatches;
  for (int s = 0; s < kCondScores; ++s) {
    if (!present_[s]) continue;
    // A score without codes, and score 0 (whose column has no run at all),
    // take any run.
    if (!hasCodes_[s] || s == 0) return 0;
    int first = -1;
    for (int i = 0; i < kCondMatches; ++i) {
      if (codes_[s][i] != kCodeRefused) {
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
    const int16_t score = static_cast<int16_t>(enginecommon::LoadLE16(e));
    if (score < 0 || score >= kCondScores || !AreValidRecCodes(e + 2, kCondMatches)) return false;
  }
  Clear();
  for (int i = 0; i < n; ++i) {
    const uint8_t* e = entries + static_cast<size_t>(i) * kPConsSize;
    uint8_t runCodes[kCondMatches];
    for (int k = 0; k < kCondMatches; ++k) runCodes[k] = ParseRecoveryCode(e[2 + k]);
    Add(static_cast<int16_t>(enginecommon::LoadLE16(e)), runCodes);
  }
  for (int s = 0; s < kCondScores; ++s)
    if (codes.Accepts(s)) Add(s, nullptr);
  return true;
}

bool LoadScoreTables(const uint8_t* recBytes, const uint8_t* pcons, int n, ScoreCodes& codes,
                     CPConsTable& table) {
  if (!AreValidRecCodes(recBytes, kCondScores)) return false;
  ScoreCodes parsed;
  parsed.Parse(recBytes);
  CPConsTable loaded;
  if (!loaded.Load(pcons, n < 0 ? 0 : n, parsed)) return false;
  codes = parsed;
  table = loaded;
  return true;
}

}  // namespace ternacore
