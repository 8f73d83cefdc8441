/*
 * Keeps the current and the longest run of each sign for each level of the column being developed,
 * and derives the score from them. ReadData passes the codes and the type to the SetParameters of
 * the concrete class, which uses SetCommon to parse the codes, clear the tables and build the
 * chain. StepLevel then fills one level from the level before it in the chain, so earlier chained
 * levels must be stepped first. TestColumn reads the score at the last level and gives the final
 * verdict.
 */
#include "conditions/kinds/cond_consecutivi.h"

#include "conditions/kinds.h"
#include "conditions/kinds/kind_util.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ternacore {

CCondConsecutivi::CCondConsecutivi(CondContext& ctx, const char* elementName)
    : CCondTabella(ctx, elementName, 1, false) {}

CCondConsecutivi::~CCondConsecutivi() = default;
CCondConsecutiviSegno::~CCondConsecutiviSegno() = default;
CCondConsecutiviMassimo::~CCondConsecutiviMassimo() = default;
CCondConsecutiviSomma::~CCondConsecutiviSomma() = default;

const char* CCondConsecutivi::GetKindName() const { return KindName(kKindConsecutivi); }

bool CCondConsecutivi::ReadData(uint32_t file, EnumContext* ectx) {
  return ReadKindData<ConsecutiviData>(*this, file, ectx, [&](const ConsecutiviData& data) {
    return SetParameters(data.recCodes, data.type);
  });
}

// The base takes no type at all; a derived class that does not override this cannot be read.
bool CCondConsecutivi::SetParameters(const uint8_t*, int) { return false; }

bool CCondConsecutivi::SetCommon(const uint8_t* recCodes) {
  codes_.Parse(recCodes);
  // A negative highest means that no score is accepted. It becomes 0 here, and the one-sign class
  // replaces it afterwards with the full range.
  highest_ = std::max<int>(codes_.highest, 0);
  // Level 0 is not written by any step, so these zeros remain the starting point for the levels
  // that follow.
  std::memset(run_, 0, sizeof run_);
  std::memset(longest_, 0, sizeof longest_);
  bool all[kCondMatches];
  std::fill(std::begin(all), std::end(all), true);
  SetChain(all);
  return true;
}

// Signs 0, 0, 1 on three chained levels leave sign 0 with run 0 and longest 2, and sign 1 with run
// 1 and longest 1. Since each level has its own entries, trying another sign at a level just
// overwrites them and nothing has to be undone.
void CCondConsecutivi::StepAll(int sign, int level, int prev) {
  for (int t = 0; t < 3; ++t) {
    if (t == sign) {
      run_[t][level] = static_cast<uint8_t>(run_[t][prev] + 1);
      longest_[t][level] = std::max(longest_[t][prev], run_[t][level]);
    } else {
      run_[t][level] = 0;
      longest_[t][level] = longest_[t][prev];
    }
  }
}

// GetScoreClass is the one of the concrete class and reads the last level, which must have been
// stepped for this column.
int32_t CCondConsecutivi::TestColumn() {
  return AcceptScore(ctx_, codes_, GetScoreClass());
}

void CCondConsecutivi::FillOwnRow(CondBoxRowRec& row, int32_t) {
  char text[4];
  FillChainCells(row, chain_, CellText(text));
}

// ------------------------------------------------------------------- one sign

bool CCondConsecutiviSegno::SetParameters(const uint8_t* recCodes, int type) {
  // Only the low byte names the sign; past "2" there is none to show or count.
  const int sign = type & 0xFF;
  // The sign is tested first, so a refused type leaves the codes and tables as they were.
  if (sign > 2 || !SetCommon(recCodes)) return false;
  sign_ = sign;
  if (codes_.highest < 0) {
    // With no accepted score to give bounds, the range is opened to all scores and the decision is
    // left to TestColumn.
    lowest_ = 0;
    highest_ = kCondScores - 1;
  } else {
    lowest_ = codes_.lowest;
  }
  return true;
}

int32_t CCondConsecutiviSegno::StepLevel(int sign, int level) {
  const int p = level >= 1 && level <= kCondMatches ? chain_[level] : -1;
  if (p < 0) return 1;
  StepAll(sign, level, p);
  // The condition's own sign can only break the upper bound, by making the run too long. Any other
  // sign ends the run, so the lower bound is tested: with lowest 5, longest 2 and 2 matches
  // remaining, 4 is too few. The sum is generous, as a new run cannot join the old one, so no
  // column that could still reach the bound is cut.
  if (sign == sign_) {
    if (run_[sign_][level] <= highest_) return 1;
  } else if (remaining_[level] + longest_[sign_][p] >= lowest_) {
    return 1;
  }
  return Fail(level);
}

const char* CCondConsecutiviSegno::CellText(char* buffer) const {
  std::snprintf(buffer, 4, " %c", kSignLetters[sign_]);
  return buffer;
}

// -------------------------------------------------------------- any one sign

bool CCondConsecutiviMassimo::SetParameters(const uint8_t* recCodes, int type) {
  // The whole type is compared here, not its low byte, and SetCommon does not run for another
  // type.
  return type == kTypeMassimo && SetCommon(recCodes);
}

int CCondConsecutiviMassimo::Score(int level) const {
  return std::max({LongestAt(0, level), LongestAt(1, level), LongestAt(2, level)});
}

int32_t CCondConsecutiviMassimo::StepLevel(int sign, int level) {
  const int p = level >= 1 && level <= kCondMatches ? chain_[level] : -1;
  if (p < 0) return 1;
  StepAll(sign, level, p);
  // The longest run never shrinks along a branch, so a score above the highest cannot recover.
  // Scores that stay too low are left to TestColumn.
  return Score(level) <= highest_ ? 1 : Fail(level);
}

const char* CCondConsecutiviMassimo::CellText(char* buffer) const {
  std::snprintf(buffer, 4, " G");
  return buffer;
}

// ---------------------------------------------------------------- the sum

bool CCondConsecutiviSomma::SetParameters(const uint8_t* recCodes, int type) {
  return type == kTypeSomma && SetCommon(recCodes);
}

// Signs 0, 0, 1, 0 give 2 + 1 + 0 = 3: the second run of sign 0 is shorter than its first and adds
// nothing.
int CCondConsecutiviSomma::Score(int level) const {
  return LongestAt(0, level) + LongestAt(1, level) + LongestAt(2, level);
}

int32_t CCondConsecutiviSomma::StepLevel(int sign, int level) {
  const int p = level >= 1 && level <= kCondMatches ? chain_[level] : -1;
  if (p < 0) return 1;
  StepAll(sign, level, p);
  // None of the three terms can fall at later levels, so a sum that is too high is final.
  return Score(level) <= highest_ ? 1 : Fail(level);
}

const char* CCondConsecutiviSomma::CellText(char* buffer) const {
  std::snprintf(buffer, 4, " S");
  return buffer;
}

}  // namespace ternacore
