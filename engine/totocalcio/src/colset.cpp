/*
 * Carries out the column set operations that do not depend on where the columns are stored. An
 * operation that changes a stored column reads the whole record with ReadCol, alters that copy and
 * hands it back to WriteCol, both supplied by the derived class. The read and the write are
 * separate steps, so one column must be changed by one thread at a time. The host's fetches go
 * through FetchSigns instead, which can answer that the set is busy.
 */
#include "colset.h"

#include "colonnare.h"

#include <cstring>
#include <vector>

namespace ternacore {

namespace {

// A column that could not be read is not there: a host loop stops instead
// of taking the unfilled buffer as a column.
auto HostFetch(CColSet& set, uint8_t* signs) {
  return [&set, signs](int32_t i) {
    const int32_t r = set.FetchSigns(i, signs);
    return r == 0 ? kColNotThere : r;
  };
}

}  // namespace

CColSet::CColSet(const char* path) {
  if (path && path[0]) {
    const size_t n = std::strlen(path);
    // A name that does not fit leaves the set without a file.
    if (n < kMaxPath) std::memcpy(name_, path, n + 1);
  } else {
    MakeTempName("buf", name_);
  }
}

// The cursor moves on only after a column was delivered. After a busy, absent or unreadable answer
// it stays, so the next call asks for the same index again.
int32_t CColSet::FetchNextSigns(uint8_t* signs) {
  const int32_t cursor = cursor_.load();
  const int32_t r = FetchSigns(cursor, signs);
  if (r < 1) return r;
  cursor_.store(cursor + 1);
  return GetStoredCount();
}

int32_t CColSet::FetchColAt(int32_t index, uint8_t* signs) {
  return FetchAt(index, HostFetch(*this, signs));
}

int32_t CColSet::FetchNextCol(uint8_t* signs) { return FetchNext(HostFetch(*this, signs)); }

// Searches backwards through the stored columns from GetCount() up, and answers 1 plus the length
// of the run of columns with rec's signs. With 10 stored, GetCount() 6 and matches at 8 and 7
// only, index 9 is passed over, 8 sets copies to 2, 7 makes it 3 and 6 ends the run.
int32_t CColSet::CountCopies(const TotocalcioColRec& rec) {
  const int32_t stored = GetStoredCount();
  if (stored <= 0) return 0;
  int32_t i = stored - 1;
  const int32_t lo = GetCount();
  if (i < lo) return 1;
  TotocalcioColRec c;
  for (;; --i) {
    if (i < lo) return 1;
    if (!ReadCol(i, c)) return 1;
    // A column with a nonzero value ends the search before any match, and the answer is 1.
    if (ternacore::GetColValue(c) != 0) return 1;
    if (SameSigns(c, rec)) break;
  }
  int32_t copies = 2;
  for (--i; i >= lo; --i) {
    if (!ReadCol(i, c) || !SameSigns(c, rec)) break;
    ++copies;
  }
  return copies;
}

// Failure is -1 and not 0, because 0 is itself a possible mask.
int32_t CColSet::GetColSign(int32_t index, int32_t match) {
  TotocalcioColRec c;
  if (match < 0 || match >= kMatches || !ReadCol(index, c)) return -1;
  return static_cast<int32_t>(GetSign(c, match));
}

int32_t CColSet::GetColKind(int32_t index) {
  TotocalcioColRec c;
  return ReadCol(index, c) ? static_cast<int32_t>(ternacore::GetColKind(c)) : 0;
}

int32_t CColSet::GetColValue(int32_t index) {
  TotocalcioColRec c;
  return ReadCol(index, c) ? static_cast<int32_t>(ternacore::GetColValue(c)) : 0;
}

int32_t CColSet::SetColKind(int32_t index, int32_t kind) {
  TotocalcioColRec c;
  if (!ReadCol(index, c)) return 0;
  ternacore::SetColKind(c, static_cast<unsigned>(kind));
  return WriteCol(index, c) ? 1 : 0;
}

int32_t CColSet::SetColSign(int32_t index, int32_t match, int32_t mask) {
  TotocalcioColRec c;
  if (!ReadCol(index, c)) return 0;
  if (match >= 0 && match < kMatches) SetSign(c, match, static_cast<unsigned>(mask));
  return WriteCol(index, c) ? 1 : 0;
}

int32_t CColSet::SetColValue(int32_t index, int32_t value) {
  TotocalcioColRec c;
  if (!ReadCol(index, c)) return 0;
  ternacore::SetColValue(c, static_cast<unsigned>(value));
  return WriteCol(index, c) ? 1 : 0;
}

// The raised value is at least 1, so an answer of 0 can only mean that the read or the write
// failed.
int32_t CColSet::IncColValue(int32_t index) {
  TotocalcioColRec c;
  if (!ReadCol(index, c)) return 0;
  const int32_t next = static_cast<int32_t>(ternacore::GetColValue(c)) + 1;
  ternacore::SetColValue(c, static_cast<unsigned>(next));
  return WriteCol(index, c) ? next : 0;
}

// Answers the 0-based match where the two columns differ, if it is the only one and the masks
// there share no sign. Masks 1 and 2 qualify; 1 and 3 share bit 0 and give -1.
int32_t CColSet::FindSingleDifference(int32_t i, int32_t j) {
  TotocalcioColRec a, b;
  if (!ReadCol(i, a) || !ReadCol(j, b)) return -1;
  static constexpr uint16_t kWordMask[3] = {kSignMask0, kSignMask12, kSignMask12};
  static constexpr int kFirstMatch[4] = {0, 3, 8, 13};
  int word = -1;
  for (int w = 0; w < 3; ++w) {
    if (((a.words[w] ^ b.words[w]) & kWordMask[w]) == 0) continue;
    if (word >= 0) return -1;
    word = w;
  }
  if (word < 0) return -1;
  int match = -1;
  for (int m = kFirstMatch[word]; m < kFirstMatch[word + 1]; ++m) {
    if (GetSign(a, m) == GetSign(b, m)) continue;
    if (match >= 0) return -1;
    match = m;
  }
  // match is set by now: the differing word was compared under its sign mask, so one of its
  // matches must differ.
  if (GetSign(a, match) & GetSign(b, match)) return -1;
  return match;
}

TotocalcioColRec CColSet::GetCol(int32_t index) {
  TotocalcioColRec c{};
  if (!ReadCol(index, c)) c = TotocalcioColRec{};
  return c;
}

void CColSet::ClearColKinds() {
  const int32_t n = GetStoredCount();
  for (int32_t i = 0; i < n; ++i) SetColKind(i, 0);
}

bool CColSet::SaveAsColumnFile(const char* path, const char* description) {
  if (!path || !path[0]) return false;
  CColonnareDisco file(path, kMagicColonnare);
  if (!file.Create(nullptr, 0) || !file.Open()) return false;
  file.SetTotalCount(static_cast<uint32_t>(GetTotalCount()));
  file.SetDescription(description);
  const int32_t n = GetCount();
  bool all = true;
  // The records go to the file a run at a time.
  constexpr int32_t kRun = 8192;
  std::vector<TotocalcioColRec> run(kRun);
  for (int32_t i = 0; i < n && all;) {
    size_t got = 0;
    for (; got < run.size() && i < n; ++got, ++i) {
      all = ReadCol(i, run[got]);
      if (!all) break;
    }
    // After a failed read the got records before it are still written, and all then ends the outer
    // loop.
    if (!file.AppendRecords(run.data(), got)) all = false;
  }
  // Close comes first in the expression so that the file is closed even when a record failed.
  return file.Close() && all;
}

}  // namespace ternacore
