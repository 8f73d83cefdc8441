/*
 * Three conditions that score a column by the order of its signs. CCondPari carries run length and
 * count from level to level and can prune early, while CCondSequenze and CCondPuntoAttrazione do
 * nothing until the last involved level, then read the whole column back from the context. In all
 * three, SetParameters must build the chain before StepLevel is used, and TestColumn judges what
 * the last level left behind.
 */
#include "conditions/kinds/cond_ordine.h"

#include "conditions/kinds.h"
#include "conditions/kinds/kind_util.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace ternacore {

namespace {

// The signs of the levels the chain asks, in match order, as the context
// holds them; the number of them.
int ChainSigns(const CondContext& ctx, const int8_t* chain, int lastLevel, int* signs) {
  int levels[kCondMatches];
  int n = 0;
  // The chain only links backwards, so the levels are gathered last to first and reversed below. A
  // last level of 0 yields no signs.
  for (int l = lastLevel; l > 0 && n < kCondMatches; l = chain[l]) levels[n++] = l;
  for (int i = 0; i < n; ++i) signs[i] = ctx.LevelSign(levels[n - 1 - i]);
  return n;
}

}  // namespace

// ------------------------------------------------------------------ CCondPari

CCondPari::CCondPari(CondContext& ctx, const char* elementName)
    : CCondTabella(ctx, elementName, 1, false) {}
CCondPari::~CCondPari() = default;

const char* CCondPari::GetKindName() const { return KindName(kKindPari); }

bool CCondPari::ReadData(uint32_t file, EnumContext* ectx) {
  return ReadKindData<PariData>(*this, file, ectx, [&](const PariData& data) {
    return SetParameters(data.recCodes, data.type, data.selected);
  });
}

bool CCondPari::SetParameters(const uint8_t* recCodes, int type, const uint8_t* selected) {
  codes_.Parse(recCodes);
  // A negative limit becomes 255, beyond any count of 13 matches: the upper check then never
  // fires, while the lower one fails the first match that extends a run.
  highest_ = codes_.highest < 0 ? 255 : codes_.highest;
  lowest_ = codes_.lowest < 0 ? 255 : codes_.lowest;
  parity_ = type == 0 ? 0 : 1;
  bool sel[kCondMatches];
  SelectedMatches(selected, sel);
  SetChain(sel);
  // The most target runs the matches after a level can still end: each odd
  // run needs one match, each even run two.
  for (int l = 0; l <= kCondMatches; ++l) {
    const int k = remaining_[l] < 0 ? 0 : remaining_[l];
    // The extra 1 is for the run still open at this level. With 3 matches left, up to 4 odd runs
    // or 2 even ones can still end.
    bound_[l] = static_cast<uint8_t>(parity_ ? k + 1 : k / 2 + 1);
  }
  std::memset(count_, 0, sizeof count_);
  std::memset(run_, 0, sizeof run_);
  return true;
}

int32_t CCondPari::StepLevel(int sign, int level) {
  const int p = level >= 1 && level <= kCondMatches ? chain_[level] : -1;
  if (p < 0) return 1;
  bool broke = false;
  if (p == 0) {
    run_[level] = 1;
    count_[level] = 0;
  } else if (sign != ctx_.LevelSign(p)) {
    // A change of sign closes the previous run, and only now is its length final, so it is counted
    // here. Counting even runs, signs 1 1 X 2 2 score 1 at the X and reach 2 when the last run is
    // closed below.
    count_[level] = static_cast<uint16_t>(count_[p] + (Target(run_[p]) ? 1 : 0));
    broke = count_[level] > highest_;
    run_[level] = 1;
  } else {
    run_[level] = static_cast<uint8_t>(run_[p] + 1);
    count_[level] = count_[p];
    // Counting odd runs with 3 matches left, count 1 and lowest 6, at most 4 + 1 = 5 can be
    // reached, so the level fails.
    broke = bound_[level] + count_[level] < lowest_;
  }
  // The last run ends at the last level, a single match's run included.
  if (level == lastLevel_ && Target(run_[level])) {
    // No later change of sign will close this run. The count was assigned afresh above, so
    // stepping the last level repeatedly does not accumulate.
    ++count_[level];
    broke = broke || count_[level] > highest_;
  }
  return broke ? Fail(level) : 1;
}

int32_t CCondPari::TestColumn() { return AcceptScore(ctx_, codes_, GetScoreClass()); }

void CCondPari::FillOwnRow(CondBoxRowRec& row, int32_t) {
  FillChainCells(row, chain_, parity_ ? " D" : " P");
}

// -------------------------------------------------------------- CCondSequenze

CCondSequenze::CCondSequenze(CondContext& ctx, const char* elementName)
    : CCondTabella(ctx, elementName, 1, false) {}
CCondSequenze::~CCondSequenze() = default;

const char* CCondSequenze::GetKindName() const { return KindName(kKindSequenze); }

bool CCondSequenze::ReadData(uint32_t file, EnumContext* ectx) {
  return ReadKindData<SequenzeData>(*this, file, ectx, [&](const SequenzeData& data) {
    return SetParameters(data.recCodes, data.type, data.selected);
  });
}

bool CCondSequenze::SetParameters(const uint8_t* recCodes, int type, const uint8_t* selected) {
  codes_.Parse(recCodes);
  type_ = type == 0 ? kM : type == 1 ? kB : kT;
  bool sel[kCondMatches];
  SelectedMatches(selected, sel);
  SetChain(sel);
  score_ = 0;
  return true;
}

int32_t CCondSequenze::StepLevel(int, int level) {
  // The sign argument is ignored: the context must already hold the last level's sign when this is
  // called.
  if (level != lastLevel_) return 1;
  int signs[kCondMatches];
  const int n = ChainSigns(ctx_, chain_, lastLevel_, signs);
  int score = 0;
  if (type_ == kM) {
    for (int i = 0, run = 1; i < n; ++i) {
      const bool ends = i + 1 == n || signs[i + 1] != signs[i];
      if (ends) {
        // A run scores once however long it is, and single signs do not score: 1 1 X 2 2 2 gives
        // 2.
        if (run >= 2) ++score;
        run = 1;
      } else {
        ++run;
      }
    }
  } else if (type_ == kB) {
    int changes = 0;
    for (int i = 1; i < n; ++i) changes += signs[i] != signs[i - 1];
    // Every second change adds a point, starting with the first: 0 changes give 0, 1 or 2 give 1,
    // 3 or 4 give 2.
    score = (1 + changes) / 2;
  } else if (n > 0) {
    unsigned set = 1u << signs[0];
    for (int i = 1; i < n; ++i) {
      if (signs[i] == signs[i - 1]) continue;
      set |= 1u << signs[i];
      // A point needs all three signs, and the set then restarts empty, without the sign that
      // completed it. So 1 X 2 X 1 scores 1, and 1 X 2 1 X 2 scores 2.
      if (set == 7u) {
        ++score;
        set = 0;
      }
    }
  }
  score_ = static_cast<uint8_t>(score);
  return 1;
}

int32_t CCondSequenze::TestColumn() { return AcceptScore(ctx_, codes_, score_); }

void CCondSequenze::FillOwnRow(CondBoxRowRec& row, int32_t) {
  FillChainCells(row, chain_, type_ == kM ? " M" : type_ == kB ? " B" : " T");
}

// ------------------------------------------------------- CCondPuntoAttrazione

CCondPuntoAttrazione::CCondPuntoAttrazione(CondContext& ctx, const char* elementName)
    : CCondizione(ctx, elementName) {}
CCondPuntoAttrazione::~CCondPuntoAttrazione() = default;

const char* CCondPuntoAttrazione::GetKindName() const { return KindName(kKindPuntoAttrazione); }

bool CCondPuntoAttrazione::ReadData(uint32_t file, EnumContext* ectx) {
  return ReadKindData<PuntoAttrazioneData>(
      *this, file, ectx, "PCons", kPConsSize, &PuntoAttrazioneData::pconsCount,
      [&](const PuntoAttrazioneData& data, const uint8_t* pcons, int n) {
        // The record counts the centre from 0, SetParameters from 1.
        return SetParameters(data.recCodes, data.diretto != 0, data.centre + 1, pcons, n);
      });
}

bool CCondPuntoAttrazione::SetParameters(const uint8_t* recCodes, bool diretto, int centre,
                                         const uint8_t* pcons, int n) {
  // The centre indexes the list of matches: past 13 there is none.
  if (centre < 1 || centre > kCondMatches) return false;
  ScoreCodes codes;
  CPConsTable table;
  // Parsing goes into locals, so a refused table leaves the condition as it was.
  if (!LoadScoreTables(recCodes, pcons, n, codes, table)) return false;
  codes_ = codes;
  table_ = table;
  centre_ = centre;
  diretto_ = diretto;
  point_ = 0;
  steps_ = 0;
  bool all[kCondMatches];
  for (bool& b : all) b = true;
  SetChain(all);
  return true;
}

int32_t CCondPuntoAttrazione::StepLevel(int, int level) {
  if (level != lastLevel_) return 1;
  // a[1..n]: the taking-part matches in circular order from the centre.
  int a[kCondMatches + 1];
  int n = 0;
  for (int i = 0; i < kCondMatches; ++i) {
    // Wraps past match 13: from centre 12 the order is 12, 13, 1, 2 and so on.
    const int m = (centre_ - 1 + i) % kCondMatches + 1;
    if (chain_[m] != -1) a[++n] = ctx_.LevelSign(m);
  }
  int pos = diretto_ ? 1 : n;
  int end = diretto_ ? n : 1;
  int step = diretto_ ? 1 : -1;
  int32_t steps = 0;
  // pos and end bound the stretch still open. Each pass shortens it by at least one place, so the
  // walk ends within n - 1 steps.
  while (step > 0 ? pos < end : pos > end) {
    int found = 0;
    // The search starts at the far end, so the match furthest from pos with the same sign wins.
    for (int j = end; j != pos; j -= step) {
      if (a[j] == a[pos]) {
        found = j;
        break;
      }
    }
    ++steps;
    if (found) {
      // The jump turns the walk round: the place next to the old position becomes the new limit.
      // With 1 X 1 2 walked forwards, place 1 jumps to 3, then 3 finds no equal and moves to 2,
      // ending there after 2 steps.
      end = pos + step;
      step = -step;
      pos = found;
    } else {
      pos += step;
    }
  }
  // Turns the place in circular order back into a match number: with 13 matches, centre 12 and
  // place 4 give 15, which wraps to 2.
  int point = centre_ + pos - 1;
  if (point > n) point -= n;
  point_ = n > 0 ? point : 0;
  steps_ = steps;
  return 1;
}

int32_t CCondPuntoAttrazione::TestColumn() {
  return AcceptScoreAndRun(ctx_, codes_, table_, point_, steps_);
}

void CCondPuntoAttrazione::FillBoxRow(CondBoxRowRec& row, int32_t index, int32_t) {
  switch (index) {
    case 0: {
      row.style = kBoxStyleOther;
      const char* word = diretto_ ? "DIRETTO" : "INDIRETTO";
      // One letter per cell; the longer word fills cells 0 to 8, clear of the centre text in cell
      // 11.
      for (int i = 0; word[i]; ++i) {
        const char letter[2] = {word[i], '\0'};
        SetCell(row, i, letter);
      }
      char text[16];
      std::snprintf(text, sizeof text, "In = %d", centre_);
      SetCell(row, 11, text);
      row.empty = 0;
      break;
    }
    case 1:
      SetTitle(row, "Centro");
      for (int s = 0; s < kCondScores; ++s)
        if (GetRefText(s, codes_.code[s], row.cells[s])) row.empty = 0;
      break;
    case 2:
      SetTitle(row, "Spirali");
      for (int s = 0; s < kCondScores; ++s)
        if (table_.CellText(s, row.cells[s])) row.empty = 0;
      break;
    default:
      BoxStat(row);
      break;
  }
}

}  // namespace ternacore
