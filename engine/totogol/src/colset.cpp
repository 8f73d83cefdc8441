#include "colset.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame.h"

namespace quintcore {

namespace {

// Records handed to a column file at once.
constexpr size_t kWriteRun = 8192;

// Numbers of word in ascending order and a 0, at most the readers' buffer.
void DecodeForReader(uint32_t word, uint8_t* buffer) {
  uint8_t all[kMatches + 1];
  const int count = std::min(DecodeNumbers(word, all), kColumnBufferSize - 1);
  std::memcpy(buffer, all, static_cast<size_t>(count));
  buffer[count] = 0;
}

int32_t SignedValue(const TotogolColRec& r) {
  return ColValue(r);  // 127 reads as -1, the lowest
}

uint32_t Rank8(uint32_t numbers) { return ColumnRank(numbers, kSingleNumbers); }

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

std::atomic<uint64_t> g_seedCounter{0x9E3779B97F4A7C15ull};

}  // namespace

int CompareKindValue(const TotogolColRec& a, const TotogolColRec& b) {
  const uint32_t ka = ColKind(a), kb = ColKind(b);
  if (ka != kb)
    return ka > kb ? -1 : 1;
  const int32_t va = SignedValue(a), vb = SignedValue(b);
  if (va != vb)
    return va > vb ? -1 : 1;
  const uint32_t na = ColNumbers(a), nb = ColNumbers(b);
  if (na != nb)
    return na > nb ? -1 : 1;
  return 0;
}

int CompareKindRank(const TotogolColRec& a, const TotogolColRec& b) {
  const uint32_t ka = ColKind(a), kb = ColKind(b);
  if (ka != kb)
    return ka > kb ? -1 : 1;
  const uint32_t na = ColNumbers(a), nb = ColNumbers(b);
  if (na == nb)
    return 0;
  if (CountNumbers(na) == kSingleNumbers && CountNumbers(nb) == kSingleNumbers)
    return RankLess(na, nb) ? -1 : 1;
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

int32_t CColSet::GetNextNumbers(uint8_t* buffer) {
  const int32_t answer = GetNumbersAt(cursor_.load(), buffer);
  if (answer < 1)
    return answer;
  cursor_.fetch_add(1);
  return GetStoredCount();
}

int32_t CColSet::Expand(int32_t) { return -1; }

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

template <class Change>
int32_t CColSet::ChangeRecord(int32_t i, Change change) {
  TotogolColRec* record = RecordAt(i);
  if (!record)
    return 0;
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
      r->bytes[4] = r->bytes[5] = r->bytes[6] = 0;
    }
  shown_.store(-1);
}

void CColSet::ClearColKinds() {
  BusyWindow window(*this);
  const int32_t stored = GetStoredCount();
  for (int32_t i = 0; i < stored; ++i)
    SetColKind(i, 0);
}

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
    CSviluppoColonna walk(record, k);
    while (ok && walk.NextColumn(column)) {
      run.push_back(column);
      if (run.size() == kWriteRun)
        put();
    }
  }
  if (!run.empty())
    put();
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
  out.header().setColumns(static_cast<uint32_t>(GetColumns()));
  out.SetDescription(description);
  out.header().setNumbers(numbers);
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
    size_t n = 0;
    for (; n < kWriteRun && i < count; ++n, ++i)
      if (!GetColRecord(run[n], i)) {
        ok = false;
        break;
      }
    if (!out.AppendRecords(run.data(), n))
      ok = false;
  }
  if (!out.Close())
    ok = false;
  return ok ? 1 : 0;
}

// --- CColSetMem ------------------------------------------------------------

CColSetMem::CColSetMem(const char* name)
    : CColSet(name),
      random_(g_seedCounter.fetch_add(0x9E3779B97F4A7C15ull) ^ reinterpret_cast<uintptr_t>(this)) {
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
  const int32_t originals = std::clamp(shown, 0, GetStoredCount());
  SetStoredCount(originals);
  int32_t added = 0;
  TotogolColRec column;
  for (int32_t i = 0; i < originals; ++i) {
    CSviluppoColonna walk(Records()[i], k);
    while (walk.NextColumn(column)) {
      if (!AddRecord(column)) {
        SetStoredCount(originals);  // out of memory: keep the systems
        return 0;
      }
      ++added;
    }
  }
  std::memmove(Records(), Records() + originals, static_cast<size_t>(added) * kRecordSize);
  SetStoredCount(added);
  shown_.store(-1);
  Sort(0);
  return added;
}

void CColSetMem::ResetColMarks() {
  BusyWindow window(*this);
  int32_t n = GetStoredCount();
  TotogolColRec* records = Records();
  int32_t i = 0;
  while (i < n) {
    if (ColXBit(records[i])) {
      records[i] = records[n - 1];  // annulled: the last record takes its place
      --n;
      continue;
    }
    SetColKindBits(records[i], 0);
    records[i].bytes[4] = records[i].bytes[5] = records[i].bytes[6] = 0;
    ++i;
  }
  SetStoredCount(n);
  shown_.store(-1);
}

// --- CColSetFile -----------------------------------------------------------

CColSetFile::CColSetFile(const char* name) : CColSet(name) {
  file_ = std::make_unique<CColonnareDisco>(name_.c_str(), MagicRisultato);
}

CColSetFile::~CColSetFile() { CloseFile(); }

void CColSetFile::CountersToHeader() {
  uint8_t counts[enginecommon::ResultFileCounts::kSize];
  FileCounts(secondCounter_.load()).Store(counts);
  // Counts changed with no column added (counts set, marks cleared) must
  // reach the file too: the header is written only when dirty.
  uint8_t* user = file_->header().userData();
  if (std::memcmp(user, counts, sizeof counts) != 0) {
    std::memcpy(user, counts, sizeof counts);
    file_->MarkDirty();
  }
}

int32_t CColSetFile::Init(int32_t mode) {
  auto lock = guard_.ReadLock();
  if (mode == 1 && FileExists(name_)) {
    cursor_.store(0);
    return 1;
  }
  const enginecommon::ResultFileCounts empty;
  RestoreCounts(empty);
  secondCounter_.store(0);
  uint8_t counters[enginecommon::ResultFileCounts::kSize];
  empty.Store(counters);
  if (name_.empty() || !file_->Create(counters, sizeof counters))
    return 0;
  cursor_.store(0);
  return 1;
}

int32_t CColSetFile::Open() {
  auto lock = guard_.ReadLock();
  if (!file_->OpenVerified())
    return 0;
  const uint8_t* user = file_->header().userData();
  enginecommon::ResultFileCounts counts = enginecommon::ResultFileCounts::Load(user);
  // The header's own count is checked against the data; never claim more.
  const uint32_t stored = std::min(byteorder::LoadLE32(user), file_->header().count());
  counts.stored = static_cast<int32_t>(std::min<uint32_t>(stored, INT32_MAX));
  RestoreCounts(counts);
  secondCounter_.store(counts.added);
  cursor_.store(0);
  return 1;
}

int32_t CColSetFile::StoreCounters() {
  auto lock = guard_.ReadLock();
  CountersToHeader();
  return file_->Commit() ? 1 : 0;
}

int32_t CColSetFile::Save() {
  auto lock = guard_.ReadLock();
  return file_->IsOpen() && file_->Commit() ? 1 : 0;
}

int32_t CColSetFile::CloseFile() {
  auto lock = guard_.ReadLock();
  CountersToHeader();
  bool ok = file_->Commit();
  if (!file_->Close())
    ok = false;
  return ok ? 1 : 0;
}

int32_t CColSetFile::Clear() {
  SetBusy();
  const int32_t ok = Init(0) && Open();
  ClearBusy();
  return ok;
}

int32_t CColSetFile::AddColumn(const TotogolColRec& record) {
  auto lock = guard_.ReadLock();
  const int32_t stored = GetStoredCount();
  if (stored == INT32_MAX || !file_->Append(record))
    return 0;
  secondCounter_.fetch_add(1);
  SetStoredCount(stored + 1);
  return 1;
}

bool CColSetFile::ReadRecordLocked(int32_t i, TotogolColRec& record) {
  if (i < 0 || i >= GetStoredCount())
    return false;
  ClearCol(record);
  return file_->ReadAt(static_cast<uint32_t>(i), &record) != nullptr;
}

int32_t CColSetFile::GetNumbersAt(int32_t index, uint8_t* buffer) {
  auto lock = guard_.ReadLock();
  if (!file_->IsOpen())
    return kColNotThere;
  if (guard_.Busy())
    return kColBusy;
  const int32_t stored = GetStoredCount();
  if (index < 0 || index >= stored)
    return kColNotThere;
  // A record that cannot be read will not become readable by asking again:
  // past the end, not busy.
  TotogolColRec record;
  if (!ReadRecordLocked(index, record))
    return kColNotThere;
  DecodeForReader(ColWord(record), buffer);
  return stored;
}

int32_t CColSetFile::GetColRecord(TotogolColRec& record, int32_t i) {
  auto lock = guard_.ReadLock();
  return ReadRecordLocked(i, record) ? 1 : 0;
}

template <class Change>
bool CColSetFile::RewriteRecord(int32_t i, Change change) {
  auto lock = guard_.ReadLock();
  TotogolColRec record;
  if (!ReadRecordLocked(i, record))
    return false;
  change(record);
  return file_->WriteAt(static_cast<uint32_t>(i), record);
}

int32_t CColSetFile::GetColKind(int32_t i) {
  TotogolColRec record;
  return GetColRecord(record, i) ? static_cast<int32_t>(ColKind(record)) : 0;
}

int32_t CColSetFile::GetColValue(int32_t i) {
  TotogolColRec record;
  return GetColRecord(record, i) ? ColValue(record) : -1;
}

int32_t CColSetFile::SetColValue(int32_t i, int32_t value) {
  return RewriteRecord(
      i, [value](TotogolColRec& r) { SetColValueBits(r, static_cast<uint32_t>(value)); });
}

int32_t CColSetFile::IncColValue(int32_t i) {
  int32_t next = 0;
  const bool ok = RewriteRecord(i, [&next](TotogolColRec& r) {
    next = ColValue(r) + 1;  // "no value" counts as -1 before the step
    SetColValueBits(r, static_cast<uint32_t>(next));
  });
  return ok ? next : 0;
}

int32_t CColSetFile::SetColKind(int32_t i, int32_t kind) {
  return RewriteRecord(
      i, [kind](TotogolColRec& r) { SetColKindBits(r, static_cast<uint32_t>(kind)); });
}

int32_t CColSetFile::AddColNumber(int32_t i, int32_t number) {
  if (number < 1 || number > kMatches)
    return 0;
  return RewriteRecord(
      i, [number](TotogolColRec& r) { SetColWord(r, ColWord(r) | (1u << (number - 1))); });
}

void CColSetFile::ResetColMarks() {
  shown_.store(-1);
  const int32_t stored = GetStoredCount();
  for (int32_t i = 0; i < stored; ++i) {
    SetColKind(i, 0);
    SetColValue(i, 0);
  }
}

// --- CColonneBuffer --------------------------------------------------------

namespace {

struct DiskRec {
  uint8_t bytes[kDiskRecordSize];
};
static_assert(sizeof(DiskRec) == kDiskRecordSize && alignof(DiskRec) == 1);

int32_t SignedWord(const DiskRec& r) {
  return static_cast<int32_t>(byteorder::LoadLE32(r.bytes));
}

}  // namespace

int32_t CColonneBuffer::Add(uint32_t word, uint8_t byte) {
  if (static_cast<size_t>(stored_) >= block_.capacity() && !block_.Grow())
    return 0;
  uint8_t* target = block_.record(static_cast<size_t>(stored_));
  byteorder::StoreLE32(target, word);
  target[4] = byte;
  ++stored_;
  return 1;
}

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
  ClearCol(record);
  if (i < 0 || i >= stored_)
    return 0;
  std::memcpy(record.bytes, block_.record(static_cast<size_t>(i)), kDiskRecordSize);
  return 1;
}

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
