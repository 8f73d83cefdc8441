/*
 * Keeps a result set in a column file, with its counters in the user field of the file header.
 * Init creates an empty file or accepts an existing one, and Open then has to run before records
 * can be read; the counters return to the header in StoreCounters and CloseFile. Since reads,
 * appends and rewrites share one file position, each takes the lock for its whole length. Setters
 * are read-change-write cycles through RewriteRecord, as there is no record in memory to point at.
 */
#include "colset_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "byteorder/little_endian.h"
#include "frame.h"

namespace quintcore {

namespace {

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

}  // namespace

CColSetFile::CColSetFile(const char* name) : CColSet(name) {
  file_ = std::make_unique<CColonnareDisco>(name_.c_str(), MagicRisultato);
}

CColSetFile::~CColSetFile() { CloseFile(); }

// The caller holds the lock. The counters are compared with the header first, so an unchanged set
// does not mark the file dirty.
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
  // Mode 1 keeps an existing file as it is and leaves its counters to be read by Open. Any other
  // mode, or a missing file, starts again with empty counters and a new file.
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
  // The counts are signed 32-bit numbers, so the unsigned one is capped before the cast. With 100
  // in the user field and 80 in the header, 80 is used.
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

// Commits without refreshing the counters in the header; StoreCounters does both.
int32_t CColSetFile::Save() {
  auto lock = guard_.ReadLock();
  return file_->IsOpen() && file_->Commit() ? 1 : 0;
}

int32_t CColSetFile::CloseFile() {
  auto lock = guard_.ReadLock();
  CountersToHeader();
  bool ok = file_->Commit();
  // Close runs even after a failed commit, so the file is let go in either case; one failure is
  // enough for the answer 0.
  if (!file_->Close())
    ok = false;
  return ok ? 1 : 0;
}

int32_t CColSetFile::Clear() {
  // Busy spans both steps, so a reader that finds the file open between them is told to wait and
  // does not see a half-prepared set. Open is skipped when the file could not be created.
  SetBusy();
  const int32_t ok = Init(0) && Open();
  ClearBusy();
  return ok;
}

int32_t CColSetFile::AddColumn(const TotogolColRec& record) {
  auto lock = guard_.ReadLock();
  const int32_t stored = GetStoredCount();
  // The count is published only after the append succeeded, so readers never ask for a record that
  // is not there. The INT32_MAX test keeps stored + 1 from overflowing.
  if (stored == INT32_MAX || !file_->Append(record))
    return 0;
  secondCounter_.fetch_add(1);
  SetStoredCount(stored + 1);
  return 1;
}

// The caller holds the lock. Clearing first leaves the extra counter at 0, since only the first 5
// bytes of a record are kept on disk.
bool CColSetFile::ReadRecordLocked(int32_t i, TotogolColRec& record) {
  if (i < 0 || i >= GetStoredCount())
    return false;
  ClearCol(record);
  return file_->ReadAt(static_cast<uint32_t>(i), &record) != nullptr;
}

int32_t CColSetFile::GetNumbersAt(int32_t index, uint8_t* buffer) {
  auto lock = guard_.ReadLock();
  // Tested before the busy state: a closed file answers -2 even while the set is busy.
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

// Read, change and write happen under one lock, so no other call can move the file position or
// change the record in between. An index out of range fails before anything is written.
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

// Answers the new value, where the memory form answers 1: a record holding 4 is stored as 5 and
// the answer is 5. A record without a value goes to 0.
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
  // Keeps the shift within the 30 number bits; a higher number would reach the kind bits.
  if (number < 1 || number > kMatches)
    return 0;
  return RewriteRecord(
      i, [number](TotogolColRec& r) { SetColWord(r, ColWord(r) | (1u << (number - 1))); });
}

// Each setter locks for itself, so readers can get in between records. SetColValue leaves bit 7
// alone, so annul marks stay and no record is removed, unlike in the memory form.
void CColSetFile::ResetColMarks() {
  shown_.store(-1);
  const int32_t stored = GetStoredCount();
  for (int32_t i = 0; i < stored; ++i) {
    SetColKind(i, 0);
    SetColValue(i, 0);
  }
}

}  // namespace quintcore
