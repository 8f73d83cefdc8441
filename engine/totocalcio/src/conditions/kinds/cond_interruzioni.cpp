/*
 * Counts sign breaks along a chain of selected matches and tracks their longest streak, one level
 * at a time. SetParameters must run first: it links the chain and clears the per-level state.
 * StepLevel then derives a level's count, streak and longest streak from the previous involved
 * level alone, so stepping a level again with another sign simply overwrites it. It prunes on the
 * count, and TestColumn judges the final count and longest streak together.
 */
#include "conditions/kinds/cond_interruzioni.h"

#include "conditions/kinds.h"
#include "conditions/kinds/kind_util.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ternacore {

CCondInterruzioni::CCondInterruzioni(CondContext& ctx, const char* elementName, int variant)
    : CCondTabella(ctx, elementName, 1, true), variant_(variant) {}
CCondInterruzioni::~CCondInterruzioni() = default;

const char* CCondInterruzioni::GetKindName() const { return KindName(kKindInterruzioni); }

bool CCondInterruzioni::ReadData(uint32_t file, EnumContext* ectx) {
  return ReadKindData<InterruzioniData>(
      *this, file, ectx, "PCons", kPConsSize, &InterruzioniData::pconsCount,
      [&](const InterruzioniData& data, const uint8_t* pcons, int n) {
        return SetParameters(data.recCodes, data.matches, pcons, n);
      });
}

// All refusals come before the first member is written, so a false return leaves the earlier
// parameters in force.
bool CCondInterruzioni::SetParameters(const uint8_t* recCodes, const uint8_t* matches,
                                      const uint8_t* pcons, int n) {
  int8_t reference[kCondLevels] = {};
  bool selected[kCondMatches];
  for (int m = 0; m < kCondMatches; ++m) {
    selected[m] = matches[m] != 0;
    if (!selected[m] || variant_ != kRiferimento) continue;
    // The reference becomes a sign index: only a single sign has one.
    const int sign = SignOfMask(matches[m]);
    if (sign < 0) return false;
    // Matches are numbered from 0 in the input but levels from 1; slot 0 stays free as the state
    // before the first match.
    reference[m + 1] = static_cast<int8_t>(sign);
  }
  ScoreCodes codes;
  CPConsTable table;
  if (!LoadScoreTables(recCodes, pcons, n, codes, table)) return false;
  codes_ = codes;
  table_ = table;
  std::memcpy(reference_, reference, sizeof reference_);
  SetChain(selected);
  std::memset(count_, 0, sizeof count_);
  std::memset(streak_, 0, sizeof streak_);
  std::memset(longest_, 0, sizeof longest_);
  std::memset(agrees_, 0, sizeof agrees_);
  return true;
}

int32_t CCondInterruzioni::StepLevel(int sign, int level) {
  // chain_ gives the previous involved level, 0 for the first one and -1 for a match outside the
  // chain, which leaves the state alone.
  const int p = level >= 1 && level <= kCondMatches ? chain_[level] : -1;
  if (p < 0) return 1;
  bool interruption;
  switch (variant_) {
    case kRiferimento:
      // agrees_[0] stays 0, so the first involved match can never interrupt.
      interruption = agrees_[p] && sign != reference_[level];
      agrees_[level] = sign == reference_[level];
      break;
    case kSegni:
      // The first involved match has nothing to differ from. Signs 1 X 2 2 give count 2 and
      // longest streak 2.
      interruption = p > 0 && ctx_.LevelSign(p) != sign;
      break;
    default: {
      // Before match 1 stands the sign "1".
      const int before = level > 1 ? ctx_.LevelSign(level - 1) : 0;
      interruption = before != sign;
      break;
    }
  }
  if (interruption) {
    count_[level] = static_cast<uint16_t>(count_[p] + 1);
    streak_[level] = static_cast<uint8_t>(streak_[p] + 1);
    longest_[level] = std::max(longest_[p], streak_[level]);
    // The count never falls along the chain, so a column above the highest accepted score cannot
    // recover.
    return count_[level] > codes_.highest ? Fail(level) : 1;
  }
  // A quiet match uses up one chance to score: with 2 matches left, count 1 and lowest 4, at most
  // 3 can be reached and the level fails.
  count_[level] = count_[p];
  streak_[level] = 0;
  longest_[level] = longest_[p];
  // Only variants 0 and 2 prune on the lowest score.
  if (variant_ != kSegni && remaining_[level] + count_[level] < codes_.lowest) return Fail(level);
  return 1;
}

int32_t CCondInterruzioni::TestColumn() {
  return AcceptScoreAndRun(ctx_, codes_, table_, GetScoreClass(), longest_[lastLevel_]);
}

void CCondInterruzioni::FillOwnRow(CondBoxRowRec& row, int32_t) {
  for (int m = 1; m <= kCondMatches; ++m) {
    if (chain_[m] == -1) continue;
    char text[4];
    if (variant_ == kRiferimento) std::snprintf(text, sizeof text, " %c", kSignLetters[reference_[m]]);
    else std::snprintf(text, sizeof text, variant_ == kSegni ? " G" : " P");
    SetCell(row, m, text);
    row.empty = 0;
  }
}

}  // namespace ternacore
