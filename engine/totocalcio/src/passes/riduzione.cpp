#include "riduzione.h"

#include <cstring>
#include <new>

#include "cond_records.h"

namespace ternacore {

namespace {

// ColValue counts modulo 64, so no column can be counted as covered more
// often than that.
constexpr uint32_t kMaxCover = 64;

}  // namespace

CRiduzione::CRiduzione(CColSet& set, const uint8_t* slots, const ReductionParams& params,
                       const std::atomic<uint32_t>& stop, std::atomic<uint32_t>& errors,
                       bool copiesAsOne)
    : set_(set),
      slots_(slots),
      params_(params),
      stop_(stop),
      errors_(errors),
      copiesAsOne_(copiesAsOne) {
  // A step below 1 would never lower the threshold, so the sweeps would not
  // end. A multiplicity of 0, or one above what ColValue counts, would never
  // leave a column out: everything would be kept, and the n-2 reduction
  // would add columns until the set is full.
  if (params_.step < 1) params_.step = 1;
  if (params_.cover < 1) params_.cover = 1;
  if (params_.cover > kMaxCover) params_.cover = kMaxCover;
}

int CRiduzione::Neighbours(const TotocalcioColRec& c, TotocalcioColRec* out) const {
  out[0] = c;
  int n = 1;
  for (int m = 0; m < kMatches; ++m) {
    if (stop_.load(std::memory_order_relaxed)) break;
    const unsigned own = GetSign(c, m);
    for (int s = 0; s < 3; ++s) {
      const uint8_t slot = slots_[3 * m + s];
      if (slot == 0) break;
      if (slot == own) continue;
      out[n] = c;
      SetSign(out[n], m, slot);
      ++n;
    }
  }
  return n;
}

int32_t CRiduzione::FindColumn(const TotocalcioColRec& c, int32_t n) const {
  // The memory set searches the sign bits only and lands on the first of
  // equal columns, so a run of copies is always met at its start.
  return set_.FindCol(c, n);
}

int CRiduzione::CompactNeighbours(TotocalcioColRec* list, int n, int32_t count) const {
  for (int k = 1; k < n;) {
    const int32_t idx = FindColumn(list[k], count);
    if (idx < 0 || set_.GetColKind(idx) != 0) {
      list[k] = list[n - 1];
      --n;
    } else {
      ++k;
    }
  }
  return n;
}

int CRiduzione::UndecidedAround(const TotocalcioColRec& c, int32_t count) const {
  TotocalcioColRec list[kMaxNeighbours];
  return CompactNeighbours(list, Neighbours(c, list), count);
}

uint32_t CRiduzione::Reduce(uint32_t flags) {
  reduced_ = 0;
  const int32_t n = set_.GetStoredCount();
  if (n <= 0) return 0;
  marks_.reset(new (std::nothrow) int8_t[static_cast<size_t>(n)]);
  if (!marks_) return 0;
  set_.Sort(-1, nullptr);
  switch (flags & 0x60u) {
    case 0x20:
      if (params_.firstSwitch == 0) {
        reduced_ = ReduceN1();
        RecountKeptNeighbours();
      }
      break;
    case 0x40:
      reduced_ = ReduceN2();
      break;
    default:
      break;
  }
  marks_.reset();
  if (!stop_.load(std::memory_order_relaxed)) {
    set_.Shuffle(-1);
    set_.SetCount(static_cast<int32_t>(reduced_));
    set_.SetTotalCount(-1);
  }
  return reduced_;
}

template <class Visit>
void CRiduzione::Sweeps(int32_t total, Visit visit) {
  int64_t threshold = params_.threshold;
  // The marks are bytes: they start from the threshold's low byte.
  std::memset(marks_.get(), params_.threshold & 0xFF, static_cast<size_t>(total));
  for (;;) {
    bool done = true;
    for (int32_t i = 0; i < total && !Halted(); ++i) {
      if (set_.GetColKind(i) != 0) continue;
      done = false;
      visit(i, threshold);
    }
    threshold -= params_.step;
    if (done || Halted()) break;
  }
}

uint32_t CRiduzione::ReduceN1() {
  TotocalcioColRec list[kMaxNeighbours];
  Sweeps(set_.GetStoredCount(), [&](int32_t i, int64_t threshold) {
    const int32_t j = PickN1(list, Neighbours(set_.GetCol(i), list), threshold);
    if (j >= 0) TakeColumn(j, list, Neighbours(set_.GetCol(j), list));
  });
  return reduced_;
}

int32_t CRiduzione::PickN1(const TotocalcioColRec* list, int n, int64_t threshold) {
  const int32_t total = set_.GetStoredCount();
  int64_t best = threshold - 1;
  int32_t chosen = -1;
  for (int k = 0; k < n; ++k) {
    const int32_t idx = FindColumn(list[k], total);
    if (idx < 0 || marks_[idx] < threshold || set_.GetColKind(idx) == 2) continue;
    const int c = UndecidedAround(list[k], total);
    marks_[idx] = static_cast<int8_t>(c);
    if (c > best) {
      best = c;
      chosen = idx;
    }
  }
  return chosen;
}

void CRiduzione::TakeColumn(int32_t index, const TotocalcioColRec* list, int n) {
  set_.SetColKind(index, 2);
  ++reduced_;
  const int32_t stored = set_.GetStoredCount();
  if (copiesAsOne_) DropCopies(index, stored);
  CoverNeighbours(list, 1, n, stored);
}

void CRiduzione::CoverNeighbours(const TotocalcioColRec* list, int from, int n, int32_t limit) {
  for (int k = from; k < n; ++k) {
    const int32_t idx = FindColumn(list[k], limit);
    if (idx < 0 || set_.GetColKind(idx) == 2) continue;
    const int32_t v = set_.IncColValue(idx);
    const bool covered = static_cast<uint32_t>(v) == params_.cover;
    if (covered) set_.SetColKind(idx, 1);
    if (!copiesAsOne_) continue;
    // Copies share the count of the first of them.
    for (int32_t k2 = idx + 1; k2 < limit; ++k2) {
      const TotocalcioColRec c = set_.GetCol(k2);
      if (!SameSigns(c, list[k])) break;
      if (GetColKind(c) == 2) continue;
      set_.SetColValue(k2, v);
      if (covered) set_.SetColKind(k2, 1);
    }
  }
}

void CRiduzione::DropCopies(int32_t index, int32_t limit) {
  const TotocalcioColRec kept = set_.GetCol(index);
  for (int32_t k = index - 1; k >= 0 && SameSigns(set_.GetCol(k), kept); --k) {
    set_.SetColKind(k, 1);
    set_.SetColValue(k, 0);
  }
  for (int32_t k = index + 1; k < limit && SameSigns(set_.GetCol(k), kept); ++k) {
    set_.SetColKind(k, 1);
    set_.SetColValue(k, 0);
  }
}

void CRiduzione::RecountKeptNeighbours() {
  const int32_t total = set_.GetStoredCount();
  TotocalcioColRec list[kMaxNeighbours];
  for (int32_t i = 0; i < total && !stop_.load(std::memory_order_relaxed); ++i) {
    if (set_.GetColKind(i) != 2) continue;
    set_.SetColValue(i, 0);
    const int n = Neighbours(set_.GetCol(i), list);
    for (int k = 1; k < n; ++k) {
      const int32_t idx = FindColumn(list[k], total);
      if (idx >= 0 && set_.GetColKind(idx) == 2) set_.IncColValue(i);
    }
  }
}

uint32_t CRiduzione::ReduceN2() {
  // Columns that AddColumn appends stay out of every search.
  const int32_t total = set_.GetStoredCount();
  TotocalcioColRec list[kMaxNeighbours];
  Sweeps(total, [&](int32_t i, int64_t threshold) {
    TotocalcioColRec best;
    if (PickN2(list, Neighbours(set_.GetCol(i), list), best, threshold, total))
      AddColumn(best, list, Neighbours(best, list), total);
  });
  return reduced_;
}

bool CRiduzione::PickN2(const TotocalcioColRec* list, int n, TotocalcioColRec& out,
                        int64_t threshold, int32_t total) {
  int64_t best = threshold - 1;
  bool found = false;
  for (int k = 0; k < n; ++k) {
    const int32_t idx = FindColumn(list[k], total);
    if (idx >= 0 && (marks_[idx] < threshold || set_.GetColKind(idx) == 2)) continue;
    const int c = UndecidedAround(list[k], total);
    if (idx >= 0) marks_[idx] = static_cast<int8_t>(c);
    if (c > best) {
      best = c;
      found = true;
      out = list[k];
    }
  }
  return found;
}

void CRiduzione::AddColumn(const TotocalcioColRec& c, const TotocalcioColRec* list, int n,
                           int32_t total) {
  const int32_t idx = FindColumn(c, total);
  if (idx < 0) {
    TotocalcioColRec added = c;
    SetXBit(added, true);
    SetColKind(added, 2);
    if (!set_.AddCol(added)) {
      errors_.fetch_or(kErrMemory, std::memory_order_relaxed);
      return;
    }
  } else {
    set_.SetColKind(idx, 2);
    if (copiesAsOne_) DropCopies(idx, total);
  }
  ++reduced_;
  // Entry 0 is the column just kept, or one that is not among the searched.
  CoverNeighbours(list, 1, n, total);
}

}  // namespace ternacore
