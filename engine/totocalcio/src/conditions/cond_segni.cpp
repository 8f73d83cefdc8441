/*
 * Judges a column by one sign on the chosen matches: CCondSegni by how many carry it and the runs
 * they form, CCondDistanzaSegni by the longest distance between two of them. SetParameters comes
 * first, as it loads the codes and sets the chain of levels to ask. StepLevel then reads the state
 * at the chained level before and writes only that of its own level, so another sign can be tried
 * on a level with no undo. TestColumn reads the state at lastLevel_, which holds the totals once
 * the chain has been stepped through.
 */
#include "conditions/cond_segni.h"

#include "conditions/kinds.h"
#include "conditions/kinds/kind_util.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ternacore {

namespace {

}  // namespace

// ----------------------------------------------------------------- CCondSegni

CCondSegni::CCondSegni(CondContext& ctx, const char* elementName)
    : CCondTabella(ctx, elementName, 1, true) {}

const char* CCondSegni::GetKindName() const { return KindName(kKindSegni); }

bool CCondSegni::ReadData(uint32_t file, EnumContext* ectx) {
  return ReadKindData<SegniData>(*this, file, ectx, "PCons", kPConsSize, &SegniData::pconsCount,
                                 [&](const SegniData& data, const uint8_t* pcons, int n) {
                                   return SetParameters(data.recCodes, data.sign, data.chosen,
                                                        pcons, n);
                                 });
}

bool CCondSegni::SetParameters(const uint8_t* recCodes, int sign, const uint8_t* chosen,
                               const uint8_t* pcons, int n) {
  if (sign < 0 || sign > 2) return false;
  ScoreCodes codes;
  CPConsTable table;
  if (!LoadScoreTables(recCodes, pcons, n, codes, table)) return false;
  codes_ = codes;
  table_ = table;
  sign_ = static_cast<int8_t>(sign);
  SelectedMatches(chosen, chosen_);
  // Level 0 stands before the first chained match and has to hold zeros, since that match builds
  // on it.
  std::memset(count_, 0, sizeof count_);
  std::memset(run_, 0, sizeof run_);
  std::memset(longest_, 0, sizeof longest_);
  maxRun_ = table_.MaxRun();
  minRun_ = table_.MinRun();
  SetChain(chosen_);
  return true;
}

int32_t CCondSegni::StepLevel(int sign, int level) {
  // Here 0 is a valid predecessor, that of the first chained match; -1 means the level is not
  // asked.
  const int p = level >= 1 && level <= kCondMatches ? chain_[level] : -1;
  if (p < 0) return 1;
  if (sign == sign_) {
    count_[level] = static_cast<uint16_t>(count_[p] + 1);
    const bool countOk = count_[level] <= codes_.highest;
    // A Link member's breach leaves the rest of the level undone: the
    // condition is not asked again on this branch.
    if (!countOk && LinkCount() > 0) {
      RecordBreach(level);
      return 1;
    }
    // Unchosen matches in between do not break a run: with levels 2 and 5 chosen and both carrying
    // the sign, run_[5] is 2. For p 0 both arms give 1, as run_[0] is 0.
    run_[level] = static_cast<uint8_t>(ctx_.LevelSign(p) == sign_ ? run_[p] + 1 : 1);
    longest_[level] = std::max(longest_[p], run_[level]);
    if (countOk && run_[level] <= maxRun_) return 1;
    return Fail(level);
  }
  count_[level] = count_[p];
  longest_[level] = longest_[p];
  run_[level] = 0;
  const int rem = remaining_[level];
  // The sign missed this match, so only the minimums can fail: with count 2, 2 chosen matches left
  // and a lowest of 5, at most 4 can be reached and the level fails.
  if (count_[p] + rem >= codes_.lowest && longest_[p] + rem >= minRun_) return 1;
  return Fail(level);
}

bool CCondSegni::PlainCount() const {
  if (LinkCount() > 0 || TraCount() > 0 || Statistical() || breach_ != 0) return false;
  // A run never prunes a branch, and never refuses an accepted count.
  if (minRun_ > 0 || maxRun_ < codes_.highest) return false;
  for (int s = 0; s < kCondScores; ++s) {
    if (!codes_.Accepts(s)) continue;
    for (int run = 0; run <= s && run <= kCondMatches; ++run)
      if (table_.Lookup(s, run) == kCodeRefused) return false;
  }
  return true;
}

int32_t CCondSegni::TestColumn() {
  return AcceptScoreAndRun(ctx_, codes_, table_, count_[lastLevel_], longest_[lastLevel_]);
}

void CCondSegni::FillOwnRow(CondBoxRowRec& row, int32_t) {
  const char text[2] = {kSignLetters[sign_], '\0'};
  for (int m = 0; m < kCondMatches; ++m)
    if (chosen_[m]) SetCell(row, m + 1, text);
  row.empty = 0;
}

// --------------------------------------------------------- CCondDistanzaSegni

CCondDistanzaSegni::CCondDistanzaSegni(CondContext& ctx, const char* elementName)
    : CCondTabella(ctx, elementName, 1, false) {
  // The header gives these arrays no initial value. kNone is 255, a single byte, so memset can
  // fill them with it.
  std::memset(gap_, kNone, sizeof gap_);
  std::memset(longest_, kNone, sizeof longest_);
}

const char* CCondDistanzaSegni::GetKindName() const { return KindName(kKindDistanzaSegni); }

bool CCondDistanzaSegni::ReadData(uint32_t file, EnumContext* ectx) {
  return ReadKindData<DistanzaSegniData>(*this, file, ectx, [&](const DistanzaSegniData& data) {
    return SetParameters(data.recCodes, data.sign, data.chosen);
  });
}

bool CCondDistanzaSegni::SetParameters(const uint8_t* recCodes, int sign, const uint8_t* chosen) {
  if (sign < 0 || sign > 2) return false;
  codes_.Parse(recCodes);
  sign_ = static_cast<int8_t>(sign);
  SelectedMatches(chosen, chosen_);
  std::memset(gap_, kNone, sizeof gap_);
  std::memset(longest_, kNone, sizeof longest_);
  SetChain(chosen_);
  return true;
}

int32_t CCondDistanzaSegni::StepLevel(int sign, int level) {
  const int p = level >= 1 && level <= kCondMatches ? chain_[level] : -1;
  if (p < 0) return 1;
  auto value = [](uint8_t v) { return v == kNone ? -1 : int{v}; };
  // Neighbouring chosen matches are at distance 1. With the sign on the first and fourth, the gap
  // goes 0, 1, 2, and the fourth stores 2 + 1 = 3.
  if (sign == sign_) {
    gap_[level] = 0;
    longest_[level] = gap_[p] == kNone
                          ? kNone
                          : static_cast<uint8_t>(std::max(value(longest_[p]), gap_[p] + 1));
  } else {
    gap_[level] = gap_[p] == kNone ? kNone : static_cast<uint8_t>(gap_[p] + 1);
    longest_[level] = longest_[p];
  }
  // The longest distance still possible: the gap carried on to the last
  // chosen match.
  const int reach = std::max(0, lastLevel_ + value(gap_[level]) - level);
  const int longest = value(longest_[level]);
  // Reach counts levels, chosen or not, so it is an upper bound: gap 1 at level 5 with lastLevel_
  // 9 gives 5. A longest above the highest score fails at once, since it cannot shrink.
  if (longest <= codes_.highest && std::max(longest, reach) >= codes_.lowest) return 1;
  return Fail(level);
}

// A column with fewer than two of the sign has no distance and scores 0.
int32_t CCondDistanzaSegni::GetScoreClass() {
  const uint8_t v = longest_[lastLevel_];
  return v != kNone && v > 0 ? v : 0;
}

int32_t CCondDistanzaSegni::TestColumn() { return AcceptScore(ctx_, codes_, GetScoreClass()); }

void CCondDistanzaSegni::FillOwnRow(CondBoxRowRec& row, int32_t) {
  char text[4];
  std::snprintf(text, sizeof text, " %c", kSignLetters[sign_]);
  for (int m = 0; m < kCondMatches; ++m) {
    if (!chosen_[m]) continue;
    SetCell(row, m + 1, text);
    row.empty = 0;
  }
}

}  // namespace ternacore
