/*
 * Holds what the result sets share whatever they are stored in, the two record orderings, and a
 * compact buffer of 5-byte columns. The base class leaves storage to virtual calls: RecordAt gives
 * a direct pointer, GetColRecord a copy, GetNumbersAt the decoded numbers for a reader. Setters go
 * through ChangeRecord, which decides between lock and busy window, and the two exports pull
 * records out in runs and append them to a newly created file, completing its header before Close.
 * The buffer at the end has no lock, and its binary search depends on an earlier Sort.
 */
#include "colset.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame.h"

namespace quintcore {

namespace {

// Records handed to a column file at once.
constexpr size_t kWriteRun = 8192;

int32_t SignedValue(const TotogolColRec& r) {
  return ColValue(r);  // 127 reads as -1, the lowest
}

uint32_t Rank8(uint32_t numbers) { return ColumnRank(numbers, kSingleNumbers); }

}  // namespace

// Decodes into a scratch array first, because a word may carry up to 30 numbers while the reader's
// buffer takes 16 bytes. Numbers after the fifteenth, the highest ones, are dropped so that the
// closing 0 still fits.
void DecodeForReader(uint32_t word, uint8_t* buffer) {
  uint8_t all[kMatches + 1];
  const int count = std::min(DecodeNumbers(word, all), kColumnBufferSize - 1);
  std::memcpy(buffer, all, static_cast<size_t>(count));
  buffer[count] = 0;
}

// Puts the higher kind first, then the higher value, then the larger numbers field. A value of 0
// comes before "no value", which counts as -1. The annul mark and the extra counter take no part,
// so records that differ only there compare as equal.
int CompareKindValue(const TotogolColRec& a, const TotogolColRec& b) {
  const uint32_t ka = ColKind(a), kb = ColKind(b);
  if (ka != kb)
    return ka > kb ? -1 : 1;
  const int32_t va = SignedValue(a), vb = SignedValue(b);
  if (va != vb)
    return va > vb ? -1 : 1;
  // Compared as plain integers, so the highest match in which the two differ decides: matches 1
  // and 3 (word 5) come before 1 and 2 (word 3).
  const uint32_t na = ColNumbers(a), nb = ColNumbers(b);
  if (na != nb)
    return na > nb ? -1 : 1;
  return 0;
}

// Puts the higher kind first, then the numbers in ascending lexicographic order. Mode 0 of the
// memory set's Sort relies on this order when the set contains anything but 8-number columns.
int CompareKindRank(const TotogolColRec& a, const TotogolColRec& b) {
  const uint32_t ka = ColKind(a), kb = ColKind(b);
  if (ka != kb)
    return ka > kb ? -1 : 1;
  const uint32_t na = ColNumbers(a), nb = ColNumbers(b);
  if (na == nb)
    return 0;
  // RankLess holds only for equal counts of numbers, so the shortcut needs exactly 8 on both
  // sides; it saves computing two ranks.
  if (CountNumbers(na) == kSingleNumbers && CountNumbers(nb) == kSingleNumbers)
    return RankLess(na, nb) ? -1 : 1;
  // A system is placed by its 8 lowest numbers. Systems 1-9 and 1-8 plus 10 both rank as the
  // column 1-8 and compare as equal although their words differ.
  const uint32_t ra = Rank8(na), rb = Rank8(nb);
  if (ra != rb)
    return ra < rb ? -1 : 1;
  return 0;
}

// --- CColSet ---------------------------------------------------------------

CColSet::CColSet(const char* name) : name_(NameOrTempName(name, "buf")) {}

int32_t CColSet::Reset() {
  ResetCounters();
  return -1;
}

const char* CColSet::GetName() const { return name_.empty() ? nullptr : name_.c_str(); }

int32_t CColSet::Init(int32_t) { return 1; }

int32_t CColSet::StoreCounters() { return 1; }

int32_t CColSet::AddNumbers(const uint8_t* numbers) {
  TotogolColRec record;
  EncodeNumbers(numbers, kMaxSystemNumbers, record);
  return AddColumn(record);
}

// The cursor moves on only after a successful read, so a caller told that the set is busy can ask
// again and get the same column.
int32_t CColSet::GetNextNumbers(uint8_t* buffer) {
  const int32_t answer = GetNumbersAt(cursor_.load(), buffer);
  if (answer < 1)
    return answer;
  cursor_.fetch_add(1);
  return GetStoredCount();
}

int32_t CColSet::Expand(int32_t) { return -1; }

// Scans from the front because the base class knows nothing of the order of the records. Only the
// numbers are compared, not kind or value, and a negative or too large n means the whole set.
int32_t CColSet::Find(const TotogolColRec& record, int32_t n) {
  const int32_t stored = GetStoredCount();
  const int32_t limit = (n < 0 || n > stored) ? stored : n;
  const uint32_t wanted = ColNumbers(record);
  TotogolColRec r;
  for (int32_t i = 0; i < limit; ++i)
    if (GetColRecord(r, i) && ColNumbers(r) == wanted)
      return i;
  return -1;
}

int32_t CColSet::FetchColAt(int32_t index, uint8_t* buffer) {
  return FetchAt(index, [&](int32_t i) { return GetNumbersAt(i, buffer); });
}

int32_t CColSet::FetchNextCol(uint8_t* buffer) {
  return FetchNext([&](int32_t i) { return GetNumbersAt(i, buffer); });
}

// Answers 0 without running the change when RecordAt gives null, and 1 otherwise; the setters
// below pass this answer on.
template <class Change>
int32_t CColSet::ChangeRecord(int32_t i, Change change) {
  TotogolColRec* record = RecordAt(i);
  if (!record)
    return 0;
  // While the set is busy readers are turned away, so the change needs no lock. Outside a window
  // the lock keeps a reader from decoding the word in the middle of the change.
  if (IsBusy()) {
    change(*record);
  } else {
    auto lock = guard_.ReadLock();
    change(*record);
  }
  return 1;
}

int32_t CColSet::GetColKind(int32_t i) {
  const TotogolColRec* record = RecordAt(i);
  return record ? static_cast<int32_t>(ColKind(*record)) : 0;
}

int32_t CColSet::GetColValue(int32_t i) {
  const TotogolColRec* record = RecordAt(i);
  return record ? ColValue(*record) : -1;
}

// Only the low 7 bits are stored and the annul mark stays as it was. A value of -1 becomes 127,
// which GetColValue reads back as -1.
int32_t CColSet::SetColValue(int32_t i, int32_t value) {
  return ChangeRecord(
      i, [value](TotogolColRec& r) { SetColValueBits(r, static_cast<uint32_t>(value)); });
}

int32_t CColSet::IncColValue(int32_t i) {
  // 126 + 1 is 127, the "no value" code; 127 + 1 wraps to 0.
  return ChangeRecord(i, [](TotogolColRec& r) { SetColValueBits(r, (r.bytes[4] & 0x7Fu) + 1); });
}

int32_t CColSet::SetColKind(int32_t i, int32_t kind) {
  return ChangeRecord(i,
                      [kind](TotogolColRec& r) { SetColKindBits(r, static_cast<uint32_t>(kind)); });
}

int32_t CColSet::AddColNumber(int32_t i, int32_t number) {
  // Bits 30 and 31 hold the kind, so a number of 31 or 32 would alter it, and 0 would give a
  // negative shift. Adding a number already present changes nothing and still answers 1.
  if (number < 1 || number > kMatches)
    return 0;
  return ChangeRecord(
      i, [number](TotogolColRec& r) { SetColWord(r, ColWord(r) | (1u << (number - 1))); });
}

int32_t CColSet::GetColExtra(int32_t i) {
  const TotogolColRec* record = RecordAt(i);
  return record ? ColExtra(*record) : 0;
}

int32_t CColSet::SetColExtra(int32_t i, int32_t value) {
  return ChangeRecord(
      i, [value](TotogolColRec& r) { quintcore::SetColExtra(r, static_cast<uint16_t>(value)); });
}

// The counter is an unsigned 16-bit field: 0 less 1 is stored as 65535.
int32_t CColSet::DecColExtra(int32_t i) {
  return ChangeRecord(i, [](TotogolColRec& r) {
    quintcore::SetColExtra(r, static_cast<uint16_t>(ColExtra(r) - 1));
  });
}

void CColSet::ResetColMarks() {
  BusyWindow window(*this);
  const int32_t stored = GetStoredCount();
  for (int32_t i = 0; i < stored; ++i)
    if (TotogolColRec* r = RecordAt(i)) {
      SetColKindBits(*r, 0);
      // Byte 4 holds the value and the annul mark, bytes 5 and 6 the extra counter; the numbers in
      // the first four bytes stay.
      r->bytes[4] = r->bytes[5] = r->bytes[6] = 0;
    }
  shown_.store(-1);
}

void CColSet::ClearColKinds() {
  BusyWindow window(*this);
  const int32_t stored = GetStoredCount();
  // Goes through the virtual setter so that it also serves the file form, where RecordAt gives
  // null.
  for (int32_t i = 0; i < stored; ++i)
    SetColKind(i, 0);
}

// Answers 1 only when every record was read, every run was appended and the file closed without
// error. The first failure ends both loops, but the file is still closed.
int32_t CColSet::SaveExpanded(const char* path, const char* description, int32_t k) {
  if (!path || !*path)
    return 0;
  CColonnareDisco out(path, MagicColonnare);
  if (!out.Create() || !out.OpenVerified())
    return 0;
  uint32_t written = 0;
  bool ok = true;
  const int32_t count = GetCount();
  // The singles go to the file a run at a time.
  std::vector<TotogolColRec> run;
  run.reserve(kWriteRun);
  // Counts a run only once it has been appended, so the header never claims columns that failed to
  // go out. The run is emptied either way, which also keeps a failed one from being sent again
  // after the loop.
  auto put = [&] {
    if (!out.AppendRecords(run.data(), run.size()))
      ok = false;
    else
      written += static_cast<uint32_t>(run.size());
    run.clear();
  };
  TotogolColRec record, column;
  for (int32_t i = 0; ok && i < count; ++i) {
    if (!GetColRecord(record, i)) {
      ok = false;
      break;
    }
    // A record of 10 numbers with k = 8 gives C(10, 8) = 45 columns, so the output can be far
    // longer than the set.
    CSviluppoColonna walk(record, k);
    while (ok && walk.NextColumn(column)) {
      run.push_back(column);
      if (run.size() == kWriteRun)
        put();
    }
  }
  // Sends the remainder: 10000 columns go out as one run of 8192 and this one of 1808.
  if (!run.empty())
    put();
  // The number of columns is known only after the walks, so it is set here, before Close.
  out.header().setColumns(written);
  out.SetDescription(description);
  out.header().setNumbers(static_cast<uint32_t>(k));
  if (!out.Close())
    ok = false;
  return ok ? 1 : 0;
}

int32_t CColSet::WritePrintFile(const char* documentPath, const char* itemPath,
                                const char* description, const SpoglioHeaderRec* header,
                                uint32_t numbers) {
  if (!documentPath || !*documentPath || !itemPath || !*itemPath)
    return 0;
  CColonnareItem out(documentPath, itemPath, MagicSpoglio);
  if (!out.Create() || !out.OpenVerified())
    return 0;
  // The header carries the set's total of columns, while the loop below writes GetCount() records;
  // the two are separate counters.
  out.header().setColumns(static_cast<uint32_t>(GetColumns()));
  out.SetDescription(description);
  out.header().setNumbers(numbers);
  // The fields are stored one by one in little-endian order, so the numbers in the file do not
  // depend on the host's byte order.
  if (header) {
    uint8_t user[sizeof(SpoglioHeaderRec)];
    byteorder::StoreLE32(user, static_cast<uint32_t>(header->contest));
    byteorder::StoreLE32(user + 4, static_cast<uint32_t>(header->columnsPerSlip));
    std::memcpy(user + 8, header->date, sizeof header->date);
    out.SetUserField(user, sizeof user);
  }
  bool ok = true;
  const int32_t count = GetCount();
  // Value and annul mark travel with each record; a run at a time.
  std::vector<TotogolColRec> run(kWriteRun);
  for (int32_t i = 0; ok && i < count;) {
    // A set held in memory hands a run over where it lies, read as
    // GetColRecord reads it.
    const size_t want = std::min<size_t>(kWriteRun, static_cast<size_t>(count - i));
    const TotogolColRec* lies = RecordAt(i);
    // The run is handed over directly only if its last record also exists and lies exactly want -
    // 1 places on. In the file form, or when the count reaches past the stored records, RecordAt
    // gives null and the copying path below takes over.
    if (lies && RecordAt(i + static_cast<int32_t>(want) - 1) == lies + (want - 1)) {
      if (!out.AppendRecords(lies, want))
        ok = false;
      i += static_cast<int32_t>(want);
      continue;
    }
    size_t n = 0;
    for (; n < kWriteRun && i < count; ++n, ++i)
      if (!GetColRecord(run[n], i)) {
        ok = false;
        break;
      }
    // n is the number of records actually read, so those before a failed read are still written,
    // though the answer will be 0.
    if (!out.AppendRecords(run.data(), n))
      ok = false;
  }
  if (!out.Close())
    ok = false;
  return ok ? 1 : 0;
}

// --- CColonneBuffer --------------------------------------------------------

namespace {

// Gives std::sort an element that moves word and value byte together. Size 5 and alignment 1 let
// the raw block be viewed as an array of these.
struct DiskRec {
  uint8_t bytes[kDiskRecordSize];
};
static_assert(sizeof(DiskRec) == kDiskRecordSize && alignof(DiskRec) == 1);

int32_t SignedWord(const DiskRec& r) {
  return static_cast<int32_t>(byteorder::LoadLE32(r.bytes));
}

}  // namespace

int32_t CColonneBuffer::Add(uint32_t word, uint8_t byte) {
  // Grows only when full; if that fails, the count and the stored records are unchanged.
  if (static_cast<size_t>(stored_) >= block_.capacity() && !block_.Grow())
    return 0;
  uint8_t* target = block_.record(static_cast<size_t>(stored_));
  byteorder::StoreLE32(target, word);
  target[4] = byte;
  ++stored_;
  return 1;
}

// Bit 31 acts as the sign, so kinds 2 and 3 are negative words and come before kinds 0 and 1.
void CColonneBuffer::Sort(int32_t n) {
  const int32_t limit = (n < 0 || n > stored_) ? stored_ : n;
  if (limit < 2)
    return;
  DiskRec* records = reinterpret_cast<DiskRec*>(block_.data());
  // Ordered as signed words; unlike a difference, this cannot overflow.
  std::sort(records, records + limit,
            [](const DiskRec& a, const DiskRec& b) { return SignedWord(a) < SignedWord(b); });
}

int32_t CColonneBuffer::GetAt(TotogolColRec& record, int32_t i) const {
  // Cleared before the range check, so a failed call leaves an empty record, and a good one has
  // zero in bytes 5 and 6, which the buffer does not store.
  ClearCol(record);
  if (i < 0 || i >= stored_)
    return 0;
  std::memcpy(record.bytes, block_.record(static_cast<size_t>(i)), kDiskRecordSize);
  return 1;
}

// Needs a Sort over at least the same range with no Add into it since. The whole word is compared,
// kind bits included, so equal numbers of another kind do not match.
int32_t CColonneBuffer::Find(uint32_t word, int32_t n) const {
  const int32_t limit = (n < 0 || n > stored_) ? stored_ : n;
  if (limit <= 0)
    return -1;
  const DiskRec* begin = reinterpret_cast<const DiskRec*>(block_.data());
  const DiskRec* end = begin + limit;
  const int32_t wanted = static_cast<int32_t>(word);
  const DiskRec* it = std::lower_bound(
      begin, end, wanted, [](const DiskRec& r, int32_t w) { return SignedWord(r) < w; });
  return (it != end && SignedWord(*it) == wanted) ? static_cast<int32_t>(it - begin) : -1;
}

}  // namespace quintcore
