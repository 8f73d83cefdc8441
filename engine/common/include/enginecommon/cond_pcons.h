// The second-level recoveries of a score condition ("PCons"): for a score,
// a row with the recovery code of each second-level value 1..kRuns. A row
// present without codes accepts every value of its score plainly. Code is
// the game's recovery code type, kNone its refusing code; whether a value
// of 0 (no second level at all) is taken plainly is the game's own too.
#ifndef ENGINECOMMON_COND_PCONS_H
#define ENGINECOMMON_COND_PCONS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace enginecommon {

template <class Code, Code kNone, int kScores, int kRuns, bool kZeroRunPlain>
class PConsTable {
 public:
  // Accepted without a letter (the star).
  static constexpr Code kPlain = 26;

  // codes: kRuns codes, or null for a row without codes. False for a score
  // outside the table; a row already present stays as it is.
  bool Add(int score, const Code* codes) {
    if (score < 0 || score >= kScores)
      return false;
    if (present_[score])
      return true;
    present_[score] = true;
    hasCodes_[score] = codes != nullptr;
    if (codes)
      std::memcpy(codes_[score], codes, sizeof codes_[score]);
    ++count_;
    return true;
  }
  void Clear() { *this = PConsTable(); }

  int Count() const { return count_; }
  bool Present(int score) const { return score >= 0 && score < kScores && present_[score]; }

  Code Lookup(int score, int run) const {
    if (!Present(score))
      return kNone;
    if (!hasCodes_[score] || (kZeroRunPlain && run == 0))
      return kPlain;
    if (run < 1 || run > kRuns)
      return kNone;
    return codes_[score][run - 1];
  }

  // The "Cons." cell of a score (cell: size bytes): " 1,3/B" and the like.
  // False with " " for a score without row or codes, false with "" when
  // the row sets no code.
  bool CellText(int score, char* cell, size_t size) const {
    if (!Present(score) || !hasCodes_[score]) {
      std::snprintf(cell, size, " ");
      return false;
    }
    // Every run as "nn/Z," after the blank stays far below a cell.
    char text[8 * kRuns + 2] = " ";
    size_t len = 1;
    for (int k = 1; k <= kRuns; ++k) {
      const Code c = codes_[score][k - 1];
      if (c == kNone)
        continue;
      const int n = c == kPlain
                        ? std::snprintf(text + len, sizeof text - len, "%d,", k)
                        : std::snprintf(text + len, sizeof text - len, "%d/%c,", k, 'A' + c);
      if (n > 0)
        len += static_cast<size_t>(n);
    }
    if (len < 2) {
      cell[0] = '\0';
      return false;
    }
    text[len - 1] = '\0';  // the last comma
    std::snprintf(cell, size, "%s", text);
    return true;
  }

 protected:
  bool HasCodes(int score) const { return hasCodes_[score]; }
  Code CodeOfRun(int score, int run) const { return codes_[score][run - 1]; }

 private:
  uint16_t count_ = 0;
  bool present_[kScores] = {};
  bool hasCodes_[kScores] = {};
  Code codes_[kScores][kRuns] = {};
};

}  // namespace enginecommon

#endif
