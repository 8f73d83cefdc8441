#include "colset_mem.h"

#include "colset_file.h"
#include "random.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace ternacore {

static_assert(sizeof(TotocalcioColRec) == 6, "records lie 6 bytes apart in the block");

CColSetMem::CColSetMem(const char* path) : CColSet(path) {}

int32_t CColSetMem::Span(int32_t n) const {
  const int32_t stored = GetStoredCount();
  return n < 0 || n > stored ? stored : n;
}

bool CColSetMem::AppendCol(const TotocalcioColRec& rec) {
  const int32_t n = GetStoredCount();
  if (n == capacity_.load()) {
    // Growing commits more of the reservation; a reader inside its locked
    // copy never meets a block that is being committed.
    std::lock_guard<std::mutex> lock(guard_.mutex());
    if (!block_.Grow()) return false;
    capacity_.store(static_cast<int32_t>(block_.capacity()));
    Records()[n] = rec;
    guard_.PublishCount(n + 1);
    return true;
  }
  // The record is in place before the count that shows it.
  Records()[n] = rec;
  guard_.PublishCount(n + 1);
  return true;
}

bool CColSetMem::AddColSigns(const uint8_t* signs) {
  TotocalcioColRec c;
  PackSigns(signs, c);
  return AppendCol(c);
}

int32_t CColSetMem::FetchSigns(int32_t index, uint8_t* signs) {
  TotocalcioColRec c;
  {
    auto lock = guard_.ReadLock();
    if (guard_.Busy()) return kColBusy;
    if (index < 0 || index >= guard_.Count()) return kColNotThere;
    c = Records()[index];
  }
  UnpackSigns(c, signs);
  return GetStoredCount();
}

bool CColSetMem::ReadCol(int32_t index, TotocalcioColRec& rec) {
  if (!Stored(index)) return false;
  rec = Records()[index];
  return true;
}

bool CColSetMem::WriteCol(int32_t index, const TotocalcioColRec& rec) {
  if (!Stored(index)) return false;
  Records()[index] = rec;
  return true;
}

namespace {

// The orders of CompareColPacked and CompareColKindValue as one number,
// the larger first: the same comparisons, so the same order of equal ones.
uint64_t KindValueKey(const TotocalcioColRec& c) {
  return uint64_t{GetColKind(c)} << 54 | uint64_t{GetColValue(c)} << 48 | PackedKey(c);
}

// Puts a set in strict order, or in strict reverse order, in order and
// answers true; such an order is the only one a sort could give, as no two
// columns compare equal.
template <class Key>
bool InOrder(TotocalcioColRec* r, int32_t n, Key key) {
  bool strict = true;
  for (int32_t i = 1; i < n && strict; ++i) strict = key(r[i - 1]) > key(r[i]);
  if (strict) return true;
  bool reverse = true;
  for (int32_t i = 1; i < n && reverse; ++i) reverse = key(r[i - 1]) < key(r[i]);
  if (reverse) std::reverse(r, r + n);
  return reverse;
}

template <class Key>
void SortByKey(TotocalcioColRec* r, int32_t n, Key key) {
  std::sort(r, r + n, [key](const TotocalcioColRec& a, const TotocalcioColRec& b) {
    return key(a) > key(b);
  });
}


// The 39 sign bits of the packed order.
uint64_t SignBits(const TotocalcioColRec& c) {
  return static_cast<uint64_t>((c.words[0] & kSignMask0) >> 7u) << 30 |
         uint64_t{static_cast<uint16_t>(c.words[1] & kSignMask12)} << 15 |
         static_cast<uint16_t>(c.words[2] & kSignMask12);
}

// The packed order by three passes of 13 bits, when no two columns have the
// same signs (the order is then the only one std::sort could give); false,
// with nothing moved, when two have or there is no memory.
bool RadixSortPacked(TotocalcioColRec* r, int32_t n) {
  constexpr int kBits = 13;
  constexpr uint32_t kMask = (1u << kBits) - 1;
  std::vector<TotocalcioColRec> a, b;
  std::vector<int32_t> start;
  try {
    a.resize(static_cast<size_t>(n));
    b.resize(static_cast<size_t>(n));
    start.resize(kMask + 2);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const TotocalcioColRec* from = r;
  TotocalcioColRec* to = a.data();
  for (int pass = 0; pass < 3; ++pass) {
    const int shift = pass * kBits;
    // The larger signs first.
    auto digit = [shift](const TotocalcioColRec& c) {
      return kMask - static_cast<uint32_t>((SignBits(c) >> shift) & kMask);
    };
    std::fill(start.begin(), start.end(), 0);
    for (int32_t i = 0; i < n; ++i) ++start[digit(from[i]) + 1];
    for (uint32_t d = 0; d <= kMask; ++d) start[d + 1] += start[d];
    for (int32_t i = 0; i < n; ++i) to[start[digit(from[i])]++] = from[i];
    from = to;
    to = to == a.data() ? b.data() : a.data();
  }
  for (int32_t i = 1; i < n; ++i)
    if (SignBits(from[i - 1]) == SignBits(from[i])) return false;
  std::copy(from, from + n, r);
  return true;
}

}  // namespace

void CColSetMem::Sort(int32_t n, ColCompare compare) {
  n = Span(n);
  if (n < 2) return;
  TotocalcioColRec* r = Records();
  if (!compare || compare == CompareColPacked) {
    const auto key = [](const TotocalcioColRec& c) { return PackedKey(c); };
    if (InOrder(r, n, key) || (n >= 4096 && RadixSortPacked(r, n))) return;
    SortByKey(r, n, key);
  } else if (compare == CompareColKindValue) {
    if (!InOrder(r, n, KindValueKey)) SortByKey(r, n, KindValueKey);
  } else {
    std::sort(r, r + n, [compare](const TotocalcioColRec& a, const TotocalcioColRec& b) {
      return compare(&a, &b) < 0;
    });
  }
}

int32_t CColSetMem::FindCol(const TotocalcioColRec& rec, int32_t n) {
  n = Span(n);
  if (n < 1) return -1;
  const TotocalcioColRec* r = Records();
  const uint64_t key = PackedKey(rec);
  const TotocalcioColRec* it = std::lower_bound(
      r, r + n, key, [](const TotocalcioColRec& a, uint64_t k) { return PackedKey(a) > k; });
  if (it == r + n || PackedKey(*it) != key) return -1;
  return static_cast<int32_t>(it - r);
}

void CColSetMem::Shuffle(int32_t n) {
  n = Span(n);
  TotocalcioColRec* r = Records();
  // Columns in strict packed order have no two alike, so the order after
  // the shuffle and the sort is that order grouped by kind and value: the
  // same draws are made, and the groups laid out without the swaps.
  bool strict = n > 1;
  for (int32_t i = 1; i < n && strict; ++i) strict = PackedKey(r[i - 1]) > PackedKey(r[i]);
  std::vector<TotocalcioColRec> copy;
  if (strict) {
    try {
      copy.assign(r, r + n);
    } catch (const std::bad_alloc&) {
      strict = false;
    }
  }
  if (!strict) {
    for (int32_t k = 0; k < n; ++k) std::swap(r[k], r[EngineRand() % n]);
    Sort(n, CompareColKindValue);
    return;
  }
  for (int32_t k = 0; k < n; ++k) static_cast<void>(EngineRand());
  // Kind and value as one byte, the larger first.
  auto group = [](const TotocalcioColRec& c) {
    return 255u - (ternacore::GetColKind(c) << 6 | ternacore::GetColValue(c));
  };
  int32_t start[257] = {};
  for (const TotocalcioColRec& c : copy) ++start[group(c) + 1];
  for (int g = 0; g < 256; ++g) start[g + 1] += start[g];
  for (const TotocalcioColRec& c : copy) r[start[group(c)]++] = c;
}

bool CColSetMem::ExpandToSingles() {
  const int32_t visible = shown_.load();
  if (visible < 0) return true;
  const int32_t n = std::min(visible, GetStoredCount());
  guard_.PublishCount(n);
  int32_t k = 0;
  bool complete = true;
  TotocalcioColRec single{};
  for (int32_t i = 0; i < n && complete; ++i) {
    // The source stays where it is while the block grows behind it.
    CSviluppoColonna walk(Records()[i]);
    while (walk.Next(single)) {
      if (!AppendCol(single)) {
        complete = false;
        break;
      }
      ++k;
    }
  }
  // Move the singles to the front; the order does not matter, the sort
  // below fixes it.
  TotocalcioColRec* r = Records();
  const int32_t moved = std::min(n, k);
  for (int32_t i = 0; i < moved; ++i) r[i] = r[n + k - 1 - i];
  guard_.PublishCount(k);
  shown_.store(-1);
  Sort(k, CompareColSigns);
  return complete;
}

bool CColSetMem::ClearSet() {
  guard_.PublishCount(0);
  SetColCursor(-1);
  ClearBusy();
  return true;
}

void CColSetMem::ClearMarks() {
  TotocalcioColRec* r = Records();
  int32_t n = GetStoredCount();
  for (int32_t i = 0; i < n;) {
    if (GetXBit(r[i])) {
      r[i] = r[n - 1];
      --n;
    } else {
      ClearColMarks(r[i]);
      ++i;
    }
  }
  guard_.PublishCount(n);
  shown_.store(-1);
}

bool CColSetMem::SaveToFile() {
  if (!GetName()) return false;
  CColSetFile file(name_);
  if (!file.CreateStore(0) || !file.BeginRun()) return false;
  const int32_t n = GetStoredCount();
  const TotocalcioColRec* r = Records();
  bool all = true;
  for (int32_t i = 0; i < n && all; ++i) all = file.AddCol(r[i]);
  file.SetCount(shown_.load());
  file.SetTotalCount(total_.load());
  // A column or a header that did not reach the file is a failed save.
  return file.CloseStore() && all;
}

bool CColSetMem::LoadFromFile() {
  if (!GetName()) return false;
  CColSetFile file(name_);
  if (!file.BeginRun()) return false;
  const int32_t m = file.GetStoredCount();
  ClearSet();
  SetBusy();
  const int32_t visible = file.GetCount();
  shown_.store(visible);
  const int32_t total = file.GetTotalCount();
  total_.store(total);
  int32_t added = 0;
  TotocalcioColRec c;
  while (added < m && file.ReadCol(added, c) && AppendCol(c)) ++added;
  ClearBusy();
  file.CloseStore();
  return added == m;
}

}  // namespace ternacore
