/*
 * Scores two kinds by comparing pairs of signs within the column. The first ties each match to a
 * partner, mirrored or half against half, and counts equal pairs; there chain_ names the partner
 * and prev_ the preceding level, so StepLevel can add a pair as soon as its later match is set.
 * The second keeps no totals per level: at the last taking-part level it collects the signs, and
 * CountCouples looks for couples that return in reverse order. Both hand their score to the code
 * tables in TestColumn.
 */
#include "conditions/kinds/cond_simmetrie.h"

#include "conditions/kinds.h"
#include "conditions/kinds/kind_util.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ternacore {

namespace {

// The (first, second) sign masks of the couple kinds 1..6.
constexpr uint8_t kCouples[7][2] = {{0, 0}, {1, 2}, {1, 4}, {2, 1}, {2, 4}, {4, 1}, {4, 2}};

char SignOfMaskChar(uint8_t mask) {
  // A mask of 0 is no single sign, so couple kind 0, which accepts any couple, is shown as G-G.
  const int s = SignOfMask(mask);
  return s < 0 ? 'G' : kSignLetters[s];
}

}  // namespace

// ------------------------------------------------------------- CCondSimmetrie

CCondSimmetrie::CCondSimmetrie(CondContext& ctx, const char* elementName)
    : CCondTabella(ctx, elementName, 1, true) {
  std::memset(prev_, -1, sizeof prev_);
}
CCondSimmetrie::~CCondSimmetrie() = default;

const char* CCondSimmetrie::GetKindName() const { return KindName(kKindSimmetrie); }

bool CCondSimmetrie::ReadData(uint32_t file, EnumContext* ectx) {
  return ReadKindData<SimmetrieData>(
      *this, file, ectx, "PCons", kPConsSize, &SimmetrieData::pconsCount,
      [&](const SimmetrieData& data, const uint8_t* pcons, int n) {
        return SetParameters(data.recCodes, data.paralleli == 0, data.selected, pcons, n);
      });
}

bool CCondSimmetrie::SetParameters(const uint8_t* recCodes, bool symmetries,
                                   const uint8_t* selected, const uint8_t* pcons, int n) {
  ScoreCodes codes;
  CPConsTable table;
  if (!LoadScoreTables(recCodes, pcons, n, codes, table)) return false;
  codes_ = codes;
  table_ = table;
  symmetries_ = symmetries;
  bool sel[kCondMatches];
  SelectedMatches(selected, sel);
  // This chain serves just to find the taking-part levels and their order. It is copied to prev_
  // below and then cleared, as chain_ is refilled with partners.
  SetChain(sel);
  // The taking-part levels in order, then each pair's later level asked
  // with the level of its earlier one.
  int levels[kCondMatches];
  int t = 0;
  std::memset(prev_, -1, sizeof prev_);
  for (int l = 1; l <= kCondMatches; ++l) {
    if (chain_[l] == -1) continue;
    prev_[l] = chain_[l];
    levels[t++] = l;
  }
  ClearChain();
  const int h = t / 2;
  for (int k = 0; k < h; ++k) {
    const int first = k;
    // With five levels, numbered from 0, symmetries pair 0-4 and 1-3, parallels 0-3 and 1-4;
    // either way the middle one stays alone. With four, parallels pair 0-2 and 1-3.
    const int second = symmetries_ ? t - 1 - k : (t % 2 ? h + 1 + k : h + k);
    chain_[levels[second]] = static_cast<int8_t>(levels[first]);
  }
  lastLevel_ = static_cast<int8_t>(t > 0 ? levels[t - 1] : 0);
  // The pairs still to come after each later level.
  BuildLevelMap();
  std::memset(count_, 0, sizeof count_);
  std::memset(run_, 0, sizeof run_);
  std::memset(longest_, 0, sizeof longest_);
  return true;
}

int32_t CCondSimmetrie::StepLevel(int sign, int level) {
  // Earlier partners and an unpaired middle match write no totals. The later partners follow one
  // another without a gap, so the first of them reads the zeros set by SetParameters and the rest
  // read real totals.
  if (level < 1 || level > kCondMatches || chain_[level] < 1) return 1;
  const int p = prev_[level];
  if (p < 0) return 1;
  if (sign != ctx_.LevelSign(chain_[level])) {
    count_[level] = count_[p];
    run_[level] = 0;
    longest_[level] = longest_[p];
    // Checked on a mismatch alone: a match uses up one pair to come but adds one to the count, so
    // the reachable total stays the same.
    return remaining_[level] + count_[level] < codes_.lowest ? Fail(level) : 1;
  }
  count_[level] = static_cast<uint16_t>(count_[p] + 1);
  run_[level] = static_cast<uint8_t>(run_[p] + 1);
  longest_[level] = std::max(longest_[p], run_[level]);
  return count_[level] > codes_.highest ? Fail(level) : 1;
}

int32_t CCondSimmetrie::TestColumn() {
  return AcceptScoreAndRun(ctx_, codes_, table_, GetScoreClass(), longest_[lastLevel_]);
}

void CCondSimmetrie::FillOwnRow(CondBoxRowRec& row, int32_t) {
  // The row is drawn from prev_, because chain_ would leave out the earlier partners.
  FillChainCells(row, prev_, symmetries_ ? " S" : " P");
}

// ------------------------------------------------- CCondAccoppiateSimmetriche

CCondAccoppiateSimmetriche::CCondAccoppiateSimmetriche(CondContext& ctx, const char* elementName)
    : CCondTabella(ctx, elementName, 1, false) {}
CCondAccoppiateSimmetriche::~CCondAccoppiateSimmetriche() = default;

const char* CCondAccoppiateSimmetriche::GetKindName() const { return KindName(kKindAccoppiate); }

bool CCondAccoppiateSimmetriche::ReadData(uint32_t file, EnumContext* ectx) {
  return ReadKindData<AccoppiateData>(*this, file, ectx, [&](const AccoppiateData& data) {
    return SetParameters(data.recCodes, data.couple, data.step, data.selected);
  });
}

bool CCondAccoppiateSimmetriche::SetParameters(const uint8_t* recCodes, int couple, int step,
                                               const uint8_t* selected) {
  // The couple kind indexes kCouples and must be in range. The step needs no such test, since
  // anything but 1 and 2 takes the general scan.
  if (couple < 0 || couple >= kCoupleKinds) return false;
  codes_.Parse(recCodes);
  couple_ = couple;
  step_ = step;
  bool sel[kCondMatches];
  SelectedMatches(selected, sel);
  SetChain(sel);
  score_ = 0;
  return true;
}

// Finds a couple of unlike neighbours, then the first later couple that holds the same signs
// reversed. A find scores if its first couple is of the wanted kind, but it uses up its elements
// either way.
int CCondAccoppiateSimmetriche::CountCouples(const uint8_t* sIn, int n, int couple, int step) {
  // 1-based, as the positions are counted.
  uint8_t s[kCondMatches + 2] = {};
  bool used[kCondMatches + 2] = {};
  n = std::min(n, kCondMatches);
  for (int i = 0; i < n; ++i) s[i + 1] = sIn[i];
  int score = 0;
  auto counts = [&](int p) {
    return couple == 0 || (s[p] == kCouples[couple][0] && s[p + 1] == kCouples[couple][1]);
  };
  if (step == 1) {
    if (n < 3) return 0;
    for (int i = 1; i <= n - 2;) {
      int p = i;
      while (p <= n - 2 && s[p] == s[p + 1] && used[p] == used[p + 1]) ++p;
      if (p > n - 2) break;
      i = p + 1;
      // A pair holding a used element has no reverse.
      if (used[p] || used[p + 1]) continue;
      // The reverse may start on the couple's second element, so the three signs 1, X, 1 already
      // score one.
      for (int q = p + 1; q <= n - 1; ++q) {
        if (!used[q] && s[q] == s[p + 1] && s[q + 1] == s[p]) {
          used[q] = true;
          score += counts(p);
          break;
        }
      }
    }
  } else if (step == 2) {
    for (int i = 1; i <= n;) {
      // Couples lie on the fixed grid 1-2, 3-4 and so on, and both couples of a find are used up.
      // The signs 1, X, X, 1 score one; a single sign left at the end is ignored.
      int p = i;
      while (p <= n - 1 && (used[p] || used[p + 1] || s[p] == s[p + 1])) p += 2;
      if (p > n - 1) break;
      for (int q = p + 2; q <= n - 1; q += 2) {
        if (!used[q] && !used[q + 1] && s[q] == s[p + 1] && s[q + 1] == s[p]) {
          used[p] = used[p + 1] = used[q] = used[q + 1] = true;
          score += counts(p);
          break;
        }
      }
      i = p + 2;
    }
  } else {
    if (n < 4) return 0;
    for (int i = 1; i <= n - 3;) {
      int p = i;
      while (p <= n - 1 && (used[p] || used[p + 1] || s[p] == s[p + 1])) ++p;
      if (p > n - 1) break;
      bool found = false;
      // Couples may start anywhere here, but the reverse has to lie clear of the first couple,
      // hence p + 2.
      for (int q = p + 2; q <= n - 1; ++q) {
        if (!used[q] && !used[q + 1] && s[q] == s[p + 1] && s[q + 1] == s[p]) {
          used[q] = used[q + 1] = true;
          score += counts(p);
          found = true;
          break;
        }
      }
      // After a find the scan jumps past the couple, so its elements need no used mark; otherwise
      // the next couple may overlap this one.
      i = found ? p + 2 : p + 1;
    }
  }
  return score;
}

int32_t CCondAccoppiateSimmetriche::StepLevel(int, int level) {
  // Earlier levels pass untested. The score needs the whole set of signs and is worked out afresh
  // each time the last level is stepped, so no state has to be undone.
  if (level != lastLevel_) return 1;
  uint8_t s[kCondMatches];
  int n = 0;
  for (int l = 1; l <= kCondMatches; ++l) {
    if (chain_[l] == -1) continue;
    const int sign = ctx_.LevelSign(l);
    // Turns the sign index into the mask form of kCouples; a sign that is not set becomes 0.
    s[n++] = static_cast<uint8_t>(sign >= 0 && sign <= 2 ? 1 << sign : 0);
  }
  score_ = static_cast<uint16_t>(CountCouples(s, n, couple_, step_));
  return 1;
}

int32_t CCondAccoppiateSimmetriche::TestColumn() {
  return AcceptScore(ctx_, codes_, score_);
}

void CCondAccoppiateSimmetriche::FillOwnRow(CondBoxRowRec& row, int32_t) {
  // Steps past 3 show as "N" too, as every step other than 1 and 2 acts.
  char title[16];
  std::snprintf(title, sizeof title, "Passo %c", "012N"[std::min(std::max(step_, 0), 3)]);
  SetTitle(row, title);
  char text[8];
  std::snprintf(text, sizeof text, " %c-%c", SignOfMaskChar(kCouples[couple_][0]),
                SignOfMaskChar(kCouples[couple_][1]));
  FillChainCells(row, chain_, text);
}

}  // namespace ternacore
