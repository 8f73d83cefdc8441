/*
 * Keeps the result set as an array of 7-byte records in one block that grows on demand. Adding
 * writes the record behind the last one and then publishes the new count, which is what makes it
 * visible to readers. Operations that move records open a busy window first, so readers are
 * answered "busy" until the order is whole again. Find and RemoveDuplicates expect the order made
 * by SortByNumbers, not that of Sort. Load and Save pass the records through a temporary
 * CColSetFile of the same name.
 */
#include "colset_mem.h"

#include "colset_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame.h"

namespace quintcore {

namespace {

// Moves on with every set built, so a set created at the address of an earlier one still gets
// another seed.
std::atomic<uint64_t> g_seedCounter{0x9E3779B97F4A7C15ull};

}  // namespace

CColSetMem::CColSetMem(const char* name)
    : CColSet(name),
      random_(g_seedCounter.fetch_add(0x9E3779B97F4A7C15ull) ^ reinterpret_cast<uintptr_t>(this)) {
  // The shift-and-xor steps in Sort turn 0 into 0 for ever, so the state must not start there.
  if (random_ == 0)
    random_ = 1;
}

TotogolColRec* CColSetMem::RecordAt(int32_t i) {
  if (i < 0 || i >= GetStoredCount())
    return nullptr;
  return Records() + i;
}

int32_t CColSetMem::AddRecord(const TotogolColRec& record) {
  const int32_t n = GetStoredCount();
  // The lock is taken only to grow the block. Writing the record itself needs none, because
  // readers stop at the published count and slot n lies just past it.
  if (n >= capacity_.load()) {
    auto lock = guard_.ReadLock();
    if (!block_.Grow())
      return 0;
    capacity_.store(static_cast<int32_t>(block_.capacity()));
  }
  TotogolColRec* target = Records() + n;
  std::memcpy(target->bytes, record.bytes, kRecordSize);
  SetStoredCount(n + 1);  // publishes the record written above
  return 1;
}

int32_t CColSetMem::GetNumbersAt(int32_t index, uint8_t* buffer) {
  // Held until the word is decoded, so a change made outside a busy window cannot fall in the
  // middle of it.
  auto lock = guard_.ReadLock();
  if (guard_.Busy())
    return kColBusy;
  const int32_t stored = GetStoredCount();
  if (index < 0 || index >= stored)
    return kColNotThere;
  DecodeForReader(ColWord(Records()[index]), buffer);
  return stored;
}

int32_t CColSetMem::GetColRecord(TotogolColRec& record, int32_t i) {
  const TotogolColRec* r = RecordAt(i);
  if (!r)
    return 0;
  record = *r;
  return 1;
}

int32_t CColSetMem::Open() {
  cursor_.store(0);
  return 1;
}

// Only the count goes to 0; block and capacity stay, so refilling needs no growth up to the old
// size. It also ends the busy state, which callers must allow for.
int32_t CColSetMem::Clear() {
  SetStoredCount(0);
  cursor_.store(0);
  ClearBusy();
  return 1;
}

int32_t CColSetMem::Load() {
  if (name_.empty())
    return 0;
  CColSetFile file(name_.c_str());
  if (!file.Open())
    return 0;
  // Clear has to come before SetBusy: it ends with ClearBusy, and in the other order readers would
  // see the set while it fills.
  Clear();
  SetBusy();
  shown_.store(file.GetCount());
  total_.store(file.GetColumns());
  bool ok = true;
  TotogolColRec record;
  const int32_t stored = file.GetStoredCount();
  for (int32_t i = 0; i < stored; ++i) {
    if (!file.GetColRecord(record, i))
      break;
    if (!AddColumn(record)) {
      ok = false;  // out of memory
      break;
    }
  }
  ClearBusy();
  file.CloseFile();
  return ok ? 1 : 0;
}

// Init(0) replaces any earlier file of that name. The extra counters are not saved, as a record on
// disk has only 5 bytes.
int32_t CColSetMem::Save() {
  if (name_.empty())
    return 0;
  CColSetFile file(name_.c_str());
  if (!file.Init(0) || !file.Open())
    return 0;
  bool ok = true;
  const int32_t stored = GetStoredCount();
  for (int32_t i = 0; i < stored; ++i)
    if (!file.AddColumn(Records()[i])) {
      ok = false;
      break;
    }
  if (!file.CloseFile())
    ok = false;
  return ok ? 1 : 0;
}

// Mode 0 sorts by kind and rank, any other mode by kind and value. Neither the shuffle nor
// std::sort keeps the order of records that compare as equal.
void CColSetMem::Sort(int32_t mode) {
  BusyWindow window(*this);
  const int32_t n = GetStoredCount();
  if (n < 2)
    return;
  TotogolColRec* records = Records();
  // Some random order first, so that presorted input costs no more.
  for (int32_t i = 0; i < n; ++i) {
    random_ ^= random_ >> 12;
    random_ ^= random_ << 25;
    random_ ^= random_ >> 27;
    // The upper 32 bits of the product, taken modulo n, give an index from 0 to n - 1.
    const uint64_t r = (random_ * 0x2545F4914F6CDD1Dull) >> 32;
    std::swap(records[i], records[r % static_cast<uint64_t>(n)]);
  }
  if (mode != 0) {
    std::sort(records, records + n, [](const TotogolColRec& a, const TotogolColRec& b) {
      return CompareKindValue(a, b) < 0;
    });
    return;
  }
  // Single columns only (the usual case): rank order is the order of the
  // lowest differing number, with no rank to compute.
  bool singles = true;
  // One record with another count of numbers is enough to send the whole set to the slower
  // comparison, as RankLess is valid only between equal counts.
  for (int32_t i = 0; singles && i < n; ++i)
    singles = CountNumbers(ColNumbers(records[i])) == kSingleNumbers;
  if (singles)
    std::sort(records, records + n, [](const TotogolColRec& a, const TotogolColRec& b) {
      const uint32_t ka = ColKind(a), kb = ColKind(b);
      return ka != kb ? ka > kb : RankLess(ColNumbers(a), ColNumbers(b));
    });
  else
    std::sort(records, records + n, [](const TotogolColRec& a, const TotogolColRec& b) {
      return CompareKindRank(a, b) < 0;
    });
}

// Orders by the numbers field as an integer and ignores the kind: matches 1 and 2 (word 3) come
// before 1 and 3 (word 5).
void CColSetMem::SortByNumbers(int32_t n) {
  BusyWindow window(*this);
  const int32_t stored = GetStoredCount();
  const int32_t limit = (n < 0 || n > stored) ? stored : n;
  if (limit < 2)
    return;
  std::sort(Records(), Records() + limit, [](const TotogolColRec& a, const TotogolColRec& b) {
    return ColNumbers(a) < ColNumbers(b);
  });
}

// A binary search, unlike the scan in the base class: the first n records must be in the order of
// SortByNumbers. Among equal numbers the first record is found.
int32_t CColSetMem::Find(const TotogolColRec& record, int32_t n) {
  const int32_t stored = GetStoredCount();
  const int32_t limit = (n < 0 || n > stored) ? stored : n;
  if (limit <= 0)
    return -1;
  const TotogolColRec* begin = Records();
  const TotogolColRec* end = begin + limit;
  const uint32_t wanted = ColNumbers(record);
  const TotogolColRec* it = std::lower_bound(
      begin, end, wanted, [](const TotogolColRec& r, uint32_t w) { return ColNumbers(r) < w; });
  return (it != end && ColNumbers(*it) == wanted) ? static_cast<int32_t>(it - begin) : -1;
}

int32_t CColSetMem::RemoveDuplicates() {
  BusyWindow window(*this);
  const int32_t n = GetStoredCount();
  TotogolColRec* records = Records();
  // Of each run of equal numbers the last record survives.
  int32_t kept = 0;
  // Only neighbours are compared, so equal numbers must already stand together. For A, A, B the
  // first A is skipped, the second moves to place 0 and B to place 1, and 2 is answered.
  for (int32_t i = 0; i < n; ++i) {
    if (i + 1 < n && ColNumbers(records[i]) == ColNumbers(records[i + 1]))
      continue;
    if (kept != i)
      records[kept] = records[i];
    ++kept;
  }
  SetStoredCount(kept);
  return kept;
}

// Moves marked records, those of kind 2 or 3, to the front and cuts off the rest, keeping at most
// n. With records 1 and 3 of four marked and n = 4, the loop swaps 0 with 1, then 1 with 3, finds
// no more and answers 2.
int32_t CColSetMem::KeepMarked(int32_t n) {
  BusyWindow window(*this);
  const int32_t stored = GetStoredCount();
  const int32_t limit = std::min(n, stored);
  TotogolColRec* records = Records();
  auto marked = [records](int32_t i) { return (ColKind(records[i]) & 2u) != 0; };
  int32_t p = 0, q = 0;
  for (;;) {
    while (p < limit && marked(p))
      ++p;
    if (p >= limit)
      break;
    // q never goes back, because everything between p and the old q is already known to be
    // unmarked.
    q = std::max(q + 1, p + 1);
    while (q < stored && !marked(q))
      ++q;
    if (q >= stored)
      break;
    std::swap(records[p], records[q]);
    ++p;
  }
  SetStoredCount(p);
  return p;
}

int32_t CColSetMem::Expand(int32_t k) {
  const int32_t shown = shown_.load();
  if (shown == -1)
    return -1;
  BusyWindow window(*this);
  // The shown count says how many leading records are systems to expand; whatever is stored behind
  // them is dropped.
  const int32_t originals = std::clamp(shown, 0, GetStoredCount());
  SetStoredCount(originals);
  int32_t added = 0;
  TotogolColRec column;
  for (int32_t i = 0; i < originals; ++i) {
    CSviluppoColonna walk(Records()[i], k);
    // The new columns are added behind the systems, which must stay readable until the last walk.
    // Two systems of 9 numbers with k = 8 give 9 columns each, at places 2 to 19, moved afterwards
    // to 0 to 17.
    while (walk.NextColumn(column)) {
      if (!AddRecord(column)) {
        SetStoredCount(originals);  // out of memory: keep the systems
        return 0;
      }
      ++added;
    }
  }
  // Source and target usually overlap, which memmove allows and memcpy does not.
  std::memmove(Records(), Records() + originals, static_cast<size_t>(added) * kRecordSize);
  SetStoredCount(added);
  shown_.store(-1);
  Sort(0);
  return added;
}

// Besides clearing marks, this removes annulled records, and it does not keep the order of the
// others.
void CColSetMem::ResetColMarks() {
  BusyWindow window(*this);
  int32_t n = GetStoredCount();
  TotogolColRec* records = Records();
  int32_t i = 0;
  while (i < n) {
    if (ColXBit(records[i])) {
      records[i] = records[n - 1];  // annulled: the last record takes its place
      --n;
      // i stays where it is, because the record just moved in may be annulled too. With the second
      // and fourth of A, B, C, D annulled, D replaces B, then C replaces D, leaving A, C.
      continue;
    }
    SetColKindBits(records[i], 0);
    records[i].bytes[4] = records[i].bytes[5] = records[i].bytes[6] = 0;
    ++i;
  }
  SetStoredCount(n);
  shown_.store(-1);
}

}  // namespace quintcore
