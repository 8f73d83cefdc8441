/*
 * Judges a column by how its N involved matches divide among the three signs, and by the longest
 * run of each sign. Apply numbers all divisions from 1, marks those the document lists and resets
 * the counters. StepLevel carries counts and runs from level to level and prunes by bounds per
 * sign, while TestColumn makes the exact decision on the complete column. The statistics are kept
 * by formula number, and both GetStatClasses and the display box go through the formulas by c1 and
 * then cX.
 */
#include "conditions/kinds/cond_formule.h"

#include "conditions/kinds.h"
#include "conditions/kinds/kind_util.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace ternacore {

CCondFormuleDerivate::CCondFormuleDerivate(CondContext& ctx, const char* elementName)
    : CCondizione(ctx, elementName) {}
CCondFormuleDerivate::~CCondFormuleDerivate() = default;

const char* CCondFormuleDerivate::GetKindName() const { return KindName(kKindFormuleDerivate); }

bool CCondFormuleDerivate::ReadData(uint32_t file, EnumContext* ectx) {
  return ReadKindData<FormuleData>(*this, file, ectx, "FDItems", kItemSize, &FormuleData::itemCount,
                                   [&](const FormuleData& data, const uint8_t* items, int n) {
                                     return Apply(data.scoreCodes, data.runCodes, items, n);
                                   });
}

int CCondFormuleDerivate::Formula(int c1, int cX, int c2) const {
  // Counts come from the document: only those that index the table do.
  if (c1 < 0 || cX < 0 || c2 < 0 || c1 > kCondMatches || cX > kCondMatches || c2 > kCondMatches)
    return 0;
  // A triple whose sum is not N was left at 0 when the table was built, so 0 stands for no
  // formula.
  return number_[c1][cX][c2];
}

// The order matters: the chain gives N, N gives the numbering, and the items can be looked up only
// after that.
bool CCondFormuleDerivate::Apply(const uint8_t* scoreCodes, const uint8_t* runCodes,
                                 const uint8_t* items, int n) {
  std::vector<std::array<uint8_t, 4>> list;
  try {
    list.resize(size_t(n));
  } catch (const std::bad_alloc&) {
    // Without memory the condition lists no formula.
    list.clear();
    // The zero count also takes the path of an empty list below, where all formulas count as
    // listed.
    n = 0;
  }
  for (int i = 0; i < 2; ++i) scoreCode_[i] = ParseRecoveryCode(scoreCodes[i]);
  bool all[kCondMatches];
  std::fill(std::begin(all), std::end(all), true);
  SetChain(all);
  n_ = 0;
  for (int l = 1; l <= kCondMatches; ++l) n_ += chain_[l] != -1;
  // c2 outer, cX inner: 1 = (N, 0, 0), 2 = (N - 1, 1, 0), N + 2 = (N - 1, 0, 1).
  std::memset(number_, 0, sizeof number_);
  // With N = 3, number 4 is (0, 3, 0), 5 is (2, 0, 1) and the last, 10, is (0, 0, 3). For N = 14
  // the last is 15 * 16 / 2 = 120, which still fits a byte.
  int f = 0;
  for (int c2 = 0; c2 <= n_; ++c2)
    for (int cX = 0; cX <= n_ - c2; ++cX) number_[n_ - cX - c2][cX][c2] = static_cast<uint8_t>(++f);
  formulas_ = f;
  std::fill(std::begin(listed_), std::end(listed_), n == 0);
  // Entry 0 belongs to no formula and must stay unlisted even when the list is empty.
  listed_[0] = false;
  for (int t = 0; t < 3; ++t) {
    // With a list, the bounds start inverted so that the first valid item sets both. If no item is
    // valid they stay inverted and no count can satisfy them.
    lowest_[t] = n == 0 ? 0 : kCondMatches + 1;
    highest_[t] = n == 0 ? kCondMatches : 0;
  }
  for (int i = 0; i < n; ++i) {
    const uint8_t* e = items + size_t(i) * kItemSize;
    const int number = Formula(e[0], e[1], e[2]);
    // An item that does not add up to N is kept for display with flag 0, but it neither lists a
    // formula nor widens the bounds.
    list[size_t(i)] = {e[0], e[1], e[2], static_cast<uint8_t>(number != 0)};
    if (number == 0) continue;
    listed_[number] = true;
    // The bounds are looser than the list. With N = 3, items (2, 1, 0) and (0, 1, 2) also let (1,
    // 1, 1) through, and only the listed flag tells it apart.
    for (int t = 0; t < 3; ++t) {
      lowest_[t] = std::min<int>(lowest_[t], e[t]);
      highest_[t] = std::max<int>(highest_[t], e[t]);
    }
  }
  items_.swap(list);
  for (int t = 0; t < 3; ++t) {
    bool any = false;
    for (int k = 0; k < kCondMatches; ++k) {
      // The codes lie sign after sign, and index k holds the code for a longest run of k + 1.
      runCodes_[t][k] = ParseRecoveryCode(runCodes[t * kCondMatches + k]);
      any = any || runCodes_[t][k] != kCodeRefused;
    }
    // A sign whose run lengths are all refused counts as having no run limit; otherwise no column
    // containing that sign could pass.
    if (!any) std::fill(std::begin(runCodes_[t]), std::end(runCodes_[t]), kCodePlain);
  }
  std::memset(hits_, 0, sizeof hits_);
  std::memset(maxDelay_, 0, sizeof maxDelay_);
  std::memset(curDelay_, 0, sizeof curDelay_);
  std::memset(cnt_, 0, sizeof cnt_);
  std::memset(run_, 0, sizeof run_);
  std::memset(longest_, 0, sizeof longest_);
  return true;
}

int32_t CCondFormuleDerivate::StepLevel(int sign, int level) {
  const int p = level >= 1 && level <= kCondMatches ? chain_[level] : -1;
  // A level outside the chain or a sign outside 0 to 2 passes without touching the tables.
  if (p < 0 || sign < 0 || sign > 2) return 1;
  for (int t = 0; t < 3; ++t) {
    if (t == sign) {
      cnt_[t][level] = static_cast<uint8_t>(cnt_[t][p] + 1);
      run_[t][level] = static_cast<uint8_t>(run_[t][p] + 1);
      longest_[t][level] = std::max(longest_[t][p], run_[t][level]);
    } else {
      cnt_[t][level] = cnt_[t][p];
      run_[t][level] = 0;
      longest_[t][level] = longest_[t][p];
    }
  }
  // A column outside the list can still pass: no bound holds.
  if (scoreCode_[0] != kCodeRefused) return 1;
  for (int t = 0; t < 3; ++t) {
    const int c = cnt_[t][level];
    // The count must not be above the highest, and must still be able to reach the lowest: with
    // count 1, 1 match remaining and lowest 3, at most 2 is possible, so the branch fails.
    if (c <= highest_[t] && c + remaining_[level] >= lowest_[t]) continue;
    const int32_t r = Fail(level);
    // A Link member returns after its first failure, so a level calls Fail once for it. Other
    // conditions that were let through go on to the next sign.
    if (r == 0 || LinkCount() > 0) return r;
  }
  return 1;
}

int32_t CCondFormuleDerivate::TestColumn() {
  const uint8_t code = scoreCode_[GetScoreClass()];
  if (code == kCodeRefused) return 0;
  // A sign that does not occur has longest run 0, for which there is no code, so it is passed
  // over.
  for (int t = 0; t < 3; ++t)
    if (cnt_[t][lastLevel_] > 0 && RunCode(t, longest_[t][lastLevel_]) == kCodeRefused) return 0;
  // Recoveries are counted after all the refusals, so a refused column adds none.
  ctx_.CountRecovery(code);
  for (int t = 0; t < 3; ++t)
    if (cnt_[t][lastLevel_] > 0) ctx_.CountRecovery(RunCode(t, longest_[t][lastLevel_]));
  return 1;
}

int32_t CCondFormuleDerivate::StatCount() {
  const int f = FormulaAt(lastLevel_);
  // Unlisted formulas are counted too; GetStatClasses leaves them out when it builds the records.
  if (f > 0) ++hits_[f];
  return GetScore();
}

int32_t CCondFormuleDerivate::StatCountResetDelay() {
  const int f = FormulaAt(lastLevel_);
  if (f > 0) {
    ++hits_[f];
    // The delay is cleared without being compared with the maximum, which StatAdvanceDelay does
    // before it adds one.
    curDelay_[f] = 0;
  }
  return GetScore();
}

void CCondFormuleDerivate::StatAdvanceDelay() {
  for (int f = 1; f <= formulas_; ++f) {
    maxDelay_[f] = std::max(maxDelay_[f], curDelay_[f]);
    // The counter stops at its largest value, since wrapping to 0 would look like a fresh hit.
    if (curDelay_[f] < UINT16_MAX) ++curDelay_[f];
  }
}

void CCondFormuleDerivate::StatCloseDelay() {
  // Takes in the delays still running at the end, without lengthening them.
  for (int f = 1; f <= formulas_; ++f) maxDelay_[f] = std::max(maxDelay_[f], curDelay_[f]);
}

StatClasses CCondFormuleDerivate::GetStatClasses() {
  StatClasses out;
  for (int c1 = 0; c1 <= n_; ++c1) {
    for (int cX = 0; cX <= n_ - c1; ++cX) {
      const int f = Formula(c1, cX, n_ - c1 - cX);
      if (f == 0 || !listed_[f] || out.count >= kMaxStatClasses) continue;
      // A record holds just c1 and cX, as c2 is what remains of N. Classes past the table's
      // capacity are dropped.
      out.recs[out.count++] = StatRec{c1, cX, hits_[f], maxDelay_[f], curDelay_[f]};
    }
  }
  return out;
}

int32_t CCondFormuleDerivate::GetBoxPages() const {
  // Rounds up, so a partly filled last page counts; without items there are 0 pages.
  return static_cast<int32_t>((items_.size() + kBoxCells - 1) / kBoxCells);
}

void CCondFormuleDerivate::FillBoxRow(CondBoxRowRec& row, int32_t index, int32_t page) {
  // A negative page is shown as the first one, and the 64-bit product cannot overflow for a large
  // page number.
  const int64_t first = int64_t{page < 0 ? 0 : page} * kBoxCells;
  switch (index) {
    case 0:
      row.style = kBoxStyleOther;
      for (int k = 0; k < kBoxCells && first + k < int64_t(items_.size()); ++k) {
        const auto& e = items_[size_t(first + k)];
        char text[24];
        // The star marks an item whose counts do not add up to N.
        std::snprintf(text, sizeof text, "%c%02d-%02d-%02d", e[3] ? ' ' : '*', e[0], e[1], e[2]);
        SetCell(row, k, text);
        row.empty = 0;
      }
      break;
    case 1: {
      row.style = kBoxStyleOther;
      SetTitle(row, "Stat");
      if (items_.empty()) break;
      // Passes over as many listed formulas as earlier pages have cells. The order is by c1 and
      // cX, not that of the items in the row above.
      int64_t skip = first;
      int cell = 0;
      for (int c1 = 0; c1 <= n_ && cell < kBoxCells; ++c1) {
        for (int cX = 0; cX <= n_ - c1 && cell < kBoxCells; ++cX) {
          const int f = Formula(c1, cX, n_ - c1 - cX);
          if (f == 0 || !listed_[f]) continue;
          if (skip > 0) {
            --skip;
            continue;
          }
          for (int i = 0; i < StoredStatCount(); ++i) {
            const StatRec& r = StoredStats()[i];
            // Stored records are matched by their counts, not by position.
            if (r.from != c1 || r.to != cX) continue;
            char text[24];
            std::snprintf(text, sizeof text, " %ld ", static_cast<long>(r.count));
            SetCell(row, cell++, text);
            row.empty = 0;
            break;
          }
        }
      }
      break;
    }
    case 2:
      BoxPunti(row, scoreCode_, 1);
      break;
    default: {
      // Rows 3 to 5 belong to signs 0 to 2; any other index leaves the row as prepared.
      const int t = index - 3;
      if (t < 0 || t > 2) break;
      SetTitle(row, "Cns.");
      row.style = 2;
      char text[8];
      std::snprintf(text, sizeof text, " %c ", kSignLetters[t]);
      SetCell(row, 0, text);
      // Cell 0 holds the sign letter, so the code for run length len goes into cell len although
      // it is stored at len - 1.
      for (int len = 1; len <= kCondMatches; ++len) GetRefText(len, runCodes_[t][len - 1], row.cells[len]);
      row.empty = 0;
      break;
    }
  }
}

}  // namespace ternacore
