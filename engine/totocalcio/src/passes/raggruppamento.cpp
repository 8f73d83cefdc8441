#include "raggruppamento.h"

#include <algorithm>
#include <memory>
#include <new>

namespace ternacore {

namespace {

// The signs of a column as one number, match 1 in the highest bits.
uint64_t KeyOf(const TotocalcioColRec& c) {
  uint64_t key = 0;
  for (int m = 0; m < kMatches; ++m) key = (key << 3) | GetSign(c, m);
  return key;
}

unsigned KeyShift(int match) { return 3u * static_cast<unsigned>(kMatches - 1 - match); }

struct Entry {
  uint64_t key;
  int32_t index;
};

bool EntryBefore(const Entry& a, const Entry& b) {
  return a.key != b.key ? a.key < b.key : a.index < b.index;
}

void MergePair(CColSet& set, int32_t i, int32_t j, int32_t match) {
  const int32_t a = set.GetColSign(i, match), b = set.GetColSign(j, match);
  set.SetColKind(j, 1);
  set.SetColSign(i, match, a | b);
  set.SetColKind(i, 2);
}

// Finds, for a column, the first later column it can absorb. Scanning every
// later column for each column costs the square of the set; instead the
// columns still in play are indexed by their signs at the start of a sweep.
// That index stays exact through the sweep: only the column being worked on
// changes its signs, and it lies before every column it looks for.
class PartnerIndex {
 public:
  explicit PartnerIndex(int32_t n) : entries_(new (std::nothrow) Entry[static_cast<size_t>(n)]) {}
  bool ok() const { return entries_ != nullptr; }

  void Build(CColSet& set, int32_t n) {
    count_ = 0;
    for (int32_t i = 0; i < n; ++i) {
      const TotocalcioColRec c = set.GetCol(i);
      if (GetColKind(c) != 1) entries_[count_++] = Entry{KeyOf(c), i};
    }
    std::sort(entries_.get(), entries_.get() + count_, EntryBefore);
  }

  // The first column from index `from` on, not merged away, that differs
  // from c in exactly one match with signs disjoint from c's there; -1 when
  // there is none. match receives that match.
  int32_t Next(CColSet& set, const TotocalcioColRec& c, int32_t from, int32_t& match) const {
    const uint64_t key = KeyOf(c);
    const Entry* const begin = entries_.get();
    const Entry* const end = begin + count_;
    int32_t best = -1;
    for (int m = 0; m < kMatches; ++m) {
      const unsigned shift = KeyShift(m);
      const unsigned own = GetSign(c, m);
      const uint64_t base = key & ~(uint64_t{7} << shift);
      for (unsigned other = 0; other < 8; ++other) {
        if (other == own || (other & own)) continue;
        const Entry probe{base | (uint64_t{other} << shift), from};
        for (const Entry* e = std::lower_bound(begin, end, probe, EntryBefore);
             e != end && e->key == probe.key && (best < 0 || e->index < best); ++e) {
          if (set.GetColKind(e->index) == 1) continue;
          best = e->index;
          match = m;
          break;
        }
      }
    }
    return best;
  }

 private:
  std::unique_ptr<Entry[]> entries_;
  int32_t count_ = 0;
};

bool Stopped(const std::atomic<uint32_t>& stop) {
  return stop.load(std::memory_order_relaxed) != 0;
}

// One sweep over the first n columns; answers whether anything merged.
bool Sweep(CColSet& set, int32_t n, PartnerIndex* index, const std::atomic<uint32_t>& stop) {
  if (index) index->Build(set, n);
  bool merged = false;
  for (int32_t i = 0; i < n && !Stopped(stop); ++i) {
    if (set.GetColKind(i) == 1) continue;
    int merges = 0;
    if (index) {
      for (int32_t from = i + 1; merges < 2;) {
        int32_t match = -1;
        const int32_t j = index->Next(set, set.GetCol(i), from, match);
        if (j < 0) break;
        MergePair(set, i, j, match);
        ++merges;
        from = j + 1;
      }
    } else {
      for (int32_t j = i + 1; j < n && merges < 2; ++j) {
        if (set.GetColKind(j) == 1) continue;
        const int32_t match = set.FindSingleDifference(i, j);
        if (match < 0) continue;
        MergePair(set, i, j, match);
        ++merges;
      }
    }
    merged |= merges != 0;
  }
  return merged;
}

}  // namespace

uint32_t GroupColumns(CColSet& set, const std::atomic<uint32_t>& stop, bool plainScan) {
  set.ClearColKinds();
  const int32_t n = set.GetCount();
  set.Sort(n, CompareColSigns);
  PartnerIndex index(plainScan ? 0 : std::max(n, 1));
  PartnerIndex* fast = !plainScan && index.ok() ? &index : nullptr;
  while (!Stopped(stop) && Sweep(set, n, fast, stop)) {
  }
  if (Stopped(stop)) return 0;
  uint32_t grouped = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t kind = set.GetColKind(i);
    if (kind != 0 && kind != 2) continue;
    set.SetColKind(i, 2);
    ++grouped;
  }
  set.Shuffle(n);
  set.SetCount(static_cast<int32_t>(grouped));
  set.SetTotalCount(n);
  return grouped;
}

}  // namespace ternacore
