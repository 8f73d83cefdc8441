#include "riduzione.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "conditions/cond_records.h"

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

namespace {

// The sign bits sit in fixed places of the key; mix them all into the top.
uint64_t HashKey(uint64_t key) {
  key ^= key >> 31;
  key *= 0x7FB5D329728EA185ull;
  key ^= key >> 27;
  key *= 0x81DADEF4BC2DD44Dull;
  return key ^ (key >> 33);
}

}  // namespace

int64_t CRiduzione::Rank(const TotocalcioColRec& c) const {
  int64_t rank = 0;
  for (int m = 0; m < kMatches; ++m) {
    const int8_t at = slotOf_[m][GetSign(c, m)];
    if (at < 0) return -1;
    rank = rank * radix_[m] + at;
  }
  return rank;
}

bool CRiduzione::RankIndex(int32_t count) {
  // Every column of the prognosis has a place of its own: its signs' slots
  // read as digits. Worth it only while the space is not much bigger than
  // the set.
  int64_t space = 1;
  for (int m = 0; m < kMatches; ++m) {
    for (int s = 0; s < 8; ++s) slotOf_[m][s] = -1;
    radix_[m] = 0;
    for (int k = 0; k < 3; ++k) {
      const uint8_t slot = slots_[3 * m + k];
      if (slot == 0) break;
      if (slot != 1 && slot != 2 && slot != 4) return false;
      if (slotOf_[m][slot] < 0) slotOf_[m][slot] = static_cast<int8_t>(radix_[m]++);
    }
    if (radix_[m] == 0) return false;
    space *= radix_[m];
  }
  for (int m = kMatches - 1, w = 1; m >= 0; w *= radix_[m], --m) weight_[m] = w;
  // At most 3^13 places: 6.4 MB for the whole space, so a set of an eighth
  // of its prognosis (as conditions leave it) is still indexed by place.
  if (space > 8 * int64_t{count} + 4096) return false;
  try {
    byRank_.assign(static_cast<size_t>(space), -1);
    rankOf_.assign(static_cast<size_t>(count), -1);
  } catch (const std::bad_alloc&) {
    byRank_ = std::vector<int32_t>();
    return false;
  }
  copies_ = false;
  for (int32_t i = 0; i < count; ++i) {
    const int64_t r = Rank(set_.GetCol(i));
    if (r < 0) {
      byRank_ = std::vector<int32_t>();
      rankOf_ = std::vector<int32_t>();
      return false;
    }
    rankOf_[static_cast<size_t>(i)] = static_cast<int32_t>(r);
    if (byRank_[static_cast<size_t>(r)] < 0)
      byRank_[static_cast<size_t>(r)] = i;
    else
      copies_ = true;
  }
  return true;
}

bool CRiduzione::TableSteps() {
  // The last matches whose places span at most 4096 values, and the rest;
  // two tables of about the same size for a small space.
  int64_t space = 1;
  for (int m = 0; m < kMatches; ++m) space *= radix_[m];
  int low = kMatches;
  lowSpan_ = 1;
  for (; low > 0; --low) {
    const int64_t wider = int64_t{lowSpan_} * radix_[low - 1];
    if (wider > 4096 || wider * wider > 4 * space) break;
    lowSpan_ = static_cast<int32_t>(wider);
  }
  // Places stay below 2^21 and the span at most 4096: with the reciprocal
  // rounded up to 40 bits, its error times a place stays below 2^40, so
  // the product's top bits are the exact quotient.
  lowReciprocal_ = ((uint64_t{1} << 40) + static_cast<uint64_t>(lowSpan_) - 1) /
                   static_cast<uint64_t>(lowSpan_);
  auto table = [&](int from, int to, Steps& out) {
    int32_t span = 1;
    for (int m = from; m < to; ++m) span *= radix_[m];
    out.start.assign(static_cast<size_t>(span) + 1, 0);
    out.delta.clear();
    int8_t signOf[kMatches][3] = {};
    for (int m = from; m < to; ++m)
      for (int s = 1; s < 8; ++s)
        if (slotOf_[m][s] >= 0) signOf[m][slotOf_[m][s]] = static_cast<int8_t>(s);
    int8_t digit[kMatches] = {};
    for (int32_t v = 0; v < span; ++v) {
      for (int32_t m = to - 1, rest = v; m >= from; --m) {
        digit[m] = static_cast<int8_t>(rest % radix_[m]);
        rest /= radix_[m];
      }
      out.start[static_cast<size_t>(v)] = static_cast<int32_t>(out.delta.size());
      // The order of Neighbours: match by match, slot by slot.
      for (int m = from; m < to; ++m) {
        const int own = signOf[m][digit[m]];
        for (int s = 0; s < 3; ++s) {
          const uint8_t slot = slots_[3 * m + s];
          if (slot == 0) break;
          if (slot == own) continue;
          out.delta.push_back((slotOf_[m][slot] - digit[m]) * weight_[m]);
        }
      }
    }
    out.start[static_cast<size_t>(span)] = static_cast<int32_t>(out.delta.size());
  };
  try {
    table(0, low, highSteps_);
    table(low, kMatches, lowSteps_);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

int CRiduzione::AroundRank(int32_t rank, int32_t* out) const {
  const uint32_t place = static_cast<uint32_t>(rank);
  const size_t high = static_cast<size_t>((place * lowReciprocal_) >> 40);
  const size_t low = place - high * static_cast<size_t>(lowSpan_);
  out[0] = rank;
  int n = 1;
  for (int32_t k = highSteps_.start[high]; k < highSteps_.start[high + 1]; ++k)
    out[n++] = rank + highSteps_.delta[static_cast<size_t>(k)];
  for (int32_t k = lowSteps_.start[low]; k < lowSteps_.start[low + 1]; ++k)
    out[n++] = rank + lowSteps_.delta[static_cast<size_t>(k)];
  return n;
}

int CRiduzione::Around(int32_t index, int32_t* out) const {
  const int n = AroundRank(rankOf_[static_cast<size_t>(index)], out);
  const int32_t* byRank = byRank_.data();
  out[0] = index;
  for (int k = 1; k < n; ++k) out[k] = byRank[out[k]];
  return n;
}

bool CRiduzione::Ranked() const {
  // The marks start from the threshold's low byte: a byte below the
  // threshold would hide columns the counts alone would not.
  return stepped_ && indexed_ == set_.GetStoredCount() &&
         static_cast<int8_t>(params_.threshold & 0xFF) >= params_.threshold;
}

bool CRiduzione::ReduceRanked(bool outside) {
  if (!Ranked()) return false;
  const int32_t total = set_.GetStoredCount();
  const size_t n = static_cast<size_t>(total), space = byRank_.size();
  const int32_t* byRank = byRank_.data();
  const int32_t* rankOf = rankOf_.data();
  // Kind and covers by place (kAbsent where the set has no column), and for
  // every place of the prognosis 1 + its undecided neighbours in the set
  // (the count of a column, or of one the n-2 reduction may add). Held by
  // place, a step to a neighbour needs no look-up of its column.
  constexpr uint8_t kAbsent = 3;
  std::vector<uint8_t> kindOf, valueOf, countOf;
  std::vector<uint64_t> next;
  try {
    kindOf.assign(space, kAbsent);
    valueOf.assign(space, 0);
    countOf.resize(space);
    next.resize((n + 63) / 64);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint8_t* kind = kindOf.data();
  uint8_t* value = valueOf.data();
  uint8_t* count = countOf.data();
  int32_t undecided = 0;
  for (int32_t i = 0; i < total; ++i) {
    const TotocalcioColRec c = set_.GetCol(i);
    const size_t r = static_cast<size_t>(rankOf[i]);
    kind[r] = static_cast<uint8_t>(GetColKind(c));
    value[r] = static_cast<uint8_t>(GetColValue(c));
    undecided += kind[r] == 0;
  }
  int32_t ids[kMaxNeighbours], around[kMaxNeighbours];
  for (size_t r = 0; r < space; ++r) {
    if (kind[r] == kAbsent && !outside) continue;
    const int m = AroundRank(static_cast<int32_t>(r), around);
    int c = 1;
    for (int k = 1; k < m; ++k) c += kind[around[k]] == 0;
    count[r] = static_cast<uint8_t>(c);
  }
  // A place the reduction may keep: a column not kept yet or, for the n-2
  // reduction, one outside the set.
  auto open = [&](int32_t r) { return kind[r] < 2 || (outside && kind[r] == kAbsent); };
  auto leave = [&](int32_t r) {
    --undecided;
    const int m = AroundRank(r, around);
    for (int k = 1; k < m; ++k) --count[around[k]];
  };
  // The column at place at.
  auto visit = [&](int32_t at, int64_t threshold) {
    int m = AroundRank(at, ids);
    int64_t best = threshold - 1;
    int chosen = -1;
    for (int k = 0; k < m; ++k) {
      if (count[ids[k]] <= best || !open(ids[k])) continue;
      best = count[ids[k]];
      chosen = k;
    }
    if (chosen < 0) return;
    const int32_t rank = ids[chosen];
    if (kind[rank] != kAbsent) {
      if (kind[rank] == 0) leave(rank);
      kind[rank] = 2;
    } else {
      // The neighbour of the visited column, with its marks, flagged.
      TotocalcioColRec list[kMaxNeighbours];
      TotocalcioColRec c = set_.GetCol(byRank[at]);
      SetColKind(c, kind[at]);
      SetColValue(c, value[at]);
      Neighbours(c, list);
      TotocalcioColRec added = list[chosen];
      SetXBit(added, true);
      SetColKind(added, 2);
      if (!set_.AddCol(added)) {
        errors_.fetch_or(kErrMemory, std::memory_order_relaxed);
        return;
      }
    }
    ++reduced_;
    m = AroundRank(rank, ids);
    for (int k = 1; k < m; ++k) {
      const int32_t r = ids[k];
      if (kind[r] >= 2) continue;
      const uint32_t v = value[r] + 1u;
      value[r] = static_cast<uint8_t>(v & 0x3Fu);
      if (v != params_.cover) continue;
      if (kind[r] == 0) leave(r);
      kind[r] = 1;
    }
  };
  // Counts only fall, so within a sweep only the columns next to a place
  // that reached the threshold when it began can keep one.
  for (int64_t threshold = params_.threshold; undecided > 0 && !Halted();
       threshold -= params_.step) {
    int32_t hot = 0;
    for (size_t r = 0; r < space; ++r)
      hot += count[r] >= threshold && open(static_cast<int32_t>(r));
    if (hot == 0) continue;
    if (int64_t{hot} * 2 >= undecided) {
      for (int32_t i = 0; i < total && ((i & 1023) != 0 || !Halted()); ++i)
        if (kind[rankOf[i]] == 0) visit(rankOf[i], threshold);
      continue;
    }
    std::fill(next.begin(), next.end(), 0);
    for (size_t r = 0; r < space; ++r) {
      if (count[r] < threshold || !open(static_cast<int32_t>(r))) continue;
      const int m = AroundRank(static_cast<int32_t>(r), around);
      for (int k = 0; k < m; ++k) {
        const int32_t at = byRank[around[k]];
        if (at >= 0) next[static_cast<size_t>(at) >> 6] |= uint64_t{1} << (at & 63);
      }
    }
    for (size_t w = 0; w < next.size() && !Halted(); ++w)
      for (uint64_t bits = next[w]; bits != 0; bits &= bits - 1) {
        const size_t i = w * 64 + static_cast<size_t>(__builtin_ctzll(bits));
        if (kind[rankOf[i]] == 0) visit(rankOf[i], threshold);
      }
  }
  if (!outside) {
    // Each kept column counts the kept ones around it.
    for (int32_t i = 0; i < total && !stop_.load(std::memory_order_relaxed); ++i) {
      const int32_t r = rankOf[i];
      if (kind[r] != 2) continue;
      const int m = AroundRank(r, around);
      uint32_t kept = 0;
      for (int k = 1; k < m; ++k) kept += kind[around[k]] == 2;
      value[r] = static_cast<uint8_t>(kept & 0x3Fu);
    }
  }
  for (int32_t i = 0; i < total; ++i) {
    TotocalcioColRec c = set_.GetCol(i);
    const size_t r = static_cast<size_t>(rankOf[i]);
    if (GetColKind(c) == kind[r] && GetColValue(c) == value[r]) continue;
    SetColKind(c, kind[r]);
    SetColValue(c, value[r]);
    set_.WriteCol(i, c);
  }
  return true;
}

int CRiduzione::NeighbourIndexes(int32_t index, int32_t* out) const {
  if (stepped_ && index >= 0 && index < indexed_) return Around(index, out);
  const TotocalcioColRec c = set_.GetCol(index);
  int8_t digit[kMatches];
  int64_t rank = 0;
  for (int m = 0; m < kMatches; ++m) {
    digit[m] = slotOf_[m][GetSign(c, m)];
    if (digit[m] < 0) return 0;
    rank = rank * radix_[m] + digit[m];
  }
  const int32_t* byRank = byRank_.data();
  out[0] = byRank[rank];
  int n = 1;
  // The order of Neighbours: match by match, slot by slot.
  for (int m = 0; m < kMatches; ++m) {
    const unsigned own = GetSign(c, m);
    for (int s = 0; s < 3; ++s) {
      const uint8_t slot = slots_[3 * m + s];
      if (slot == 0) break;
      if (slot == own) continue;
      out[n++] = byRank[rank + (slotOf_[m][slot] - digit[m]) * int64_t{weight_[m]}];
    }
  }
  return n;
}

int32_t CRiduzione::PickN1Indexed(const int32_t* ids, int n, int64_t threshold) {
  int64_t best = threshold - 1;
  int32_t chosen = -1;
  for (int k = 0; k < n; ++k) {
    const int32_t idx = ids[k];
    if (idx < 0 || marks_[idx] < threshold || set_.GetColKind(idx) == 2) continue;
    const int c = undecided_[static_cast<size_t>(idx)];
    marks_[idx] = static_cast<int8_t>(c);
    if (c > best) {
      best = c;
      chosen = idx;
    }
  }
  return chosen;
}

bool CRiduzione::Index(int32_t count) {
  stepped_ = false;
  if (RankIndex(count)) {
    indexed_ = count;
    stepped_ = !copies_ && TableSteps();
    return true;
  }
  index_.clear();
  indexed_ = -1;
  uint32_t bits = 1;
  // At most four columns in five slots.
  while ((uint64_t{1} << bits) * 4 < uint64_t(count) * 5) ++bits;
  try {
    index_.assign(size_t{1} << bits, -1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  shift_ = 64 - bits;
  const size_t wrap = index_.size() - 1;
  for (int32_t i = 0; i < count; ++i) {
    const uint64_t key = PackedKey(set_.GetCol(i));
    for (size_t k = HashKey(key) >> shift_;; k = (k + 1) & wrap) {
      const int32_t at = index_[k];
      if (at < 0) {
        index_[k] = i;
        break;
      }
      if (PackedKey(set_.GetCol(at)) == key) break;  // a copy: the first stays
    }
  }
  indexed_ = count;
  return true;
}

int32_t CRiduzione::FindColumn(const TotocalcioColRec& c, int32_t n) const {
  if (n != indexed_ || n < 1) {
    // The memory set searches the sign bits only and lands on the first of
    // equal columns, so a run of copies is always met at its start.
    return set_.FindCol(c, n);
  }
  if (!byRank_.empty()) {
    const int64_t r = Rank(c);
    return r < 0 ? -1 : byRank_[static_cast<size_t>(r)];
  }
  const uint64_t key = PackedKey(c);
  const size_t wrap = index_.size() - 1;
  for (size_t k = HashKey(key) >> shift_;; k = (k + 1) & wrap) {
    const int32_t at = index_[k];
    if (at < 0 || PackedKey(set_.GetCol(at)) == key) return at;
  }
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

int CRiduzione::UndecidedAround(const TotocalcioColRec& c, int32_t index, int32_t count) const {
  if (index >= 0 && count == indexed_ && !undecided_.empty())
    return undecided_[static_cast<size_t>(index)];
  return UndecidedAround(c, count);
}

void CRiduzione::CountUndecided() {
  undecided_.clear();
  if (indexed_ < 1) return;
  try {
    undecided_.assign(static_cast<size_t>(indexed_), 0);
  } catch (const std::bad_alloc&) {
    return;
  }
  if (stepped_) {
    // Kinds first, then each count from the tabled steps.
    std::vector<uint8_t> open;
    try {
      open.resize(static_cast<size_t>(indexed_));
    } catch (const std::bad_alloc&) {
      undecided_.clear();
      return;
    }
    for (int32_t i = 0; i < indexed_; ++i) open[static_cast<size_t>(i)] = set_.GetColKind(i) == 0;
    int32_t ids[kMaxNeighbours];
    for (int32_t i = 0; i < indexed_; ++i) {
      const int n = Around(i, ids);
      int count = 1;
      for (int k = 1; k < n; ++k) count += ids[k] >= 0 && open[static_cast<size_t>(ids[k])];
      undecided_[static_cast<size_t>(i)] = static_cast<uint8_t>(count);
    }
    return;
  }
  for (int32_t i = 0; i < indexed_; ++i) {
    if (!byRank_.empty()) {
      int32_t ids[kMaxNeighbours];
      const int n = NeighbourIndexes(i, ids);
      if (n == 0 || ids[0] != i) continue;
      int count = 1;
      for (int k = 1; k < n; ++k) count += ids[k] >= 0 && set_.GetColKind(ids[k]) == 0;
      undecided_[static_cast<size_t>(i)] = static_cast<uint8_t>(count);
      continue;
    }
    const TotocalcioColRec c = set_.GetCol(i);
    if (FindColumn(c, indexed_) == i)
      undecided_[static_cast<size_t>(i)] = static_cast<uint8_t>(UndecidedAround(c, indexed_));
  }
}

void CRiduzione::SetKind(int32_t index, int32_t kind) {
  const bool leaves = !undecided_.empty() && kind != 0 && index < indexed_ &&
                      set_.GetColKind(index) == 0;
  set_.SetColKind(index, kind);
  if (!leaves) return;
  // Only the first of equal columns counts as a neighbour.
  if (!byRank_.empty()) {
    int32_t ids[kMaxNeighbours];
    const int n = NeighbourIndexes(index, ids);
    if (n == 0 || ids[0] != index) return;
    for (int k = 1; k < n; ++k)
      if (ids[k] >= 0) --undecided_[static_cast<size_t>(ids[k])];
    return;
  }
  TotocalcioColRec list[kMaxNeighbours];
  list[0] = set_.GetCol(index);
  if (FindColumn(list[0], indexed_) != index) return;
  const int n = Neighbours(list[0], list);
  for (int k = 1; k < n; ++k) {
    const int32_t j = FindColumn(list[k], indexed_);
    if (j >= 0) --undecided_[static_cast<size_t>(j)];
  }
}

uint32_t CRiduzione::Reduce(uint32_t flags) {
  reduced_ = 0;
  const int32_t n = set_.GetStoredCount();
  if (n <= 0) return 0;
  marks_.reset(new (std::nothrow) int8_t[static_cast<size_t>(n)]);
  if (!marks_) return 0;
  set_.Sort(-1, nullptr);
  // The sweeps need the counts beforehand; the visits by place make their
  // own.
  const bool indexed = Index(n);
  if (indexed && !Ranked()) CountUndecided();
  switch (flags & 0x60u) {
    case 0x20:
      if (params_.firstSwitch == 0 && !ReduceRanked(false)) {
        if (indexed && undecided_.empty()) CountUndecided();
        reduced_ = ReduceN1();
        RecountKeptNeighbours();
      }
      break;
    case 0x40:
      if (!ReduceRanked(true)) {
        if (indexed && undecided_.empty()) CountUndecided();
        reduced_ = ReduceN2();
      }
      break;
    default:
      break;
  }
  marks_.reset();
  index_ = std::vector<int32_t>();
  byRank_ = std::vector<int32_t>();
  rankOf_ = std::vector<int32_t>();
  lowSteps_ = highSteps_ = Steps();
  stepped_ = false;
  undecided_ = std::vector<uint8_t>();
  indexed_ = -1;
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
  if (!byRank_.empty() && !undecided_.empty() &&
      indexed_ == set_.GetStoredCount()) {
    // The same choices from the neighbours' places and the kept counts.
    int32_t ids[kMaxNeighbours];
    Sweeps(set_.GetStoredCount(), [&](int32_t i, int64_t threshold) {
      const int32_t j = PickN1Indexed(ids, NeighbourIndexes(i, ids), threshold);
      if (j >= 0) TakeColumn(j, list, Neighbours(set_.GetCol(j), list));
    });
    return reduced_;
  }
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
    const int c = UndecidedAround(list[k], idx, total);
    marks_[idx] = static_cast<int8_t>(c);
    if (c > best) {
      best = c;
      chosen = idx;
    }
  }
  return chosen;
}

void CRiduzione::TakeColumn(int32_t index, const TotocalcioColRec* list, int n) {
  SetKind(index, 2);
  ++reduced_;
  const int32_t stored = set_.GetStoredCount();
  if (copiesAsOne_) DropCopies(index, stored);
  CoverNeighbours(list, 1, n, stored);
}

void CRiduzione::CoverNeighbours(const TotocalcioColRec* list, int from, int n, int32_t limit) {
  if (!byRank_.empty() && limit == indexed_) {
    int32_t ids[kMaxNeighbours];
    const int found = from < n ? NeighbourIndexes(FindColumn(list[0], limit), ids) : 0;
    if (found == n) {
      for (int k = from; k < n; ++k) CoverOne(ids[k], limit);
      return;
    }
  }
  for (int k = from; k < n; ++k) CoverOne(FindColumn(list[k], limit), limit);
}

void CRiduzione::CoverOne(int32_t idx, int32_t limit) {
  if (idx < 0 || set_.GetColKind(idx) == 2) return;
  const int32_t v = set_.IncColValue(idx);
  const bool covered = static_cast<uint32_t>(v) == params_.cover;
  if (covered) SetKind(idx, 1);
  if (!copiesAsOne_) return;
  // Copies share the count of the first of them.
  const TotocalcioColRec first = set_.GetCol(idx);
  for (int32_t k2 = idx + 1; k2 < limit; ++k2) {
    const TotocalcioColRec c = set_.GetCol(k2);
    if (!SameSigns(c, first)) break;
    if (GetColKind(c) == 2) continue;
    set_.SetColValue(k2, v);
    if (covered) SetKind(k2, 1);
  }
}

void CRiduzione::DropCopies(int32_t index, int32_t limit) {
  const TotocalcioColRec kept = set_.GetCol(index);
  for (int32_t k = index - 1; k >= 0 && SameSigns(set_.GetCol(k), kept); --k) {
    SetKind(k, 1);
    set_.SetColValue(k, 0);
  }
  for (int32_t k = index + 1; k < limit && SameSigns(set_.GetCol(k), kept); ++k) {
    SetKind(k, 1);
    set_.SetColValue(k, 0);
  }
}

void CRiduzione::RecountKeptNeighbours() {
  const int32_t total = set_.GetStoredCount();
  TotocalcioColRec list[kMaxNeighbours];
  for (int32_t i = 0; i < total && !stop_.load(std::memory_order_relaxed); ++i) {
    if (set_.GetColKind(i) != 2) continue;
    set_.SetColValue(i, 0);
    int32_t ids[kMaxNeighbours];
    int n = 0;
    if (!byRank_.empty() && total == indexed_) {
      n = NeighbourIndexes(i, ids);
    } else {
      n = Neighbours(set_.GetCol(i), list);
      for (int k = 1; k < n; ++k) ids[k] = FindColumn(list[k], total);
    }
    for (int k = 1; k < n; ++k)
      if (ids[k] >= 0 && set_.GetColKind(ids[k]) == 2) set_.IncColValue(i);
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
    const int c = UndecidedAround(list[k], idx, total);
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
    SetKind(idx, 2);
    if (copiesAsOne_) DropCopies(idx, total);
  }
  ++reduced_;
  // Entry 0 is the column just kept, or one that is not among the searched.
  CoverNeighbours(list, 1, n, total);
}

}  // namespace ternacore
