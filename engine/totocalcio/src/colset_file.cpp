/*
 * Keeps a result set in a column file and its counts in the file's user field. A new set goes
 * through CreateStore, then BeginRun, which opens the file and restores the counts, then AddCol,
 * and CloseStore, which commits the counts before closing. The counts live in memory in between,
 * and fileLock_ keeps the stream operations of worker and host apart.
 */
#include "colset_file.h"

#include <cstring>
#include <new>
#include <sys/stat.h>

namespace ternacore {

using enginecommon::ResultFileCounts;

// Without a name or without memory file_ stays null, and the methods that need the file then
// answer failure.
CColSetFile::CColSetFile(const char* path) : CColSet(path) {
  if (GetName()) file_.reset(new (std::nothrow) CColonnareDisco(name_, kMagicRisultato));
}

// CloseStore must run while file_ still exists, as it writes the final counts through it.
CColSetFile::~CColSetFile() {
  CloseStore();
  file_.reset();
}

void CColSetFile::ResetCounts() {
  RestoreCounts(ResultFileCounts{});
  added_.store(0);
}

bool CColSetFile::SaveToFile() {
  if (!file_) return false;
  std::lock_guard<std::mutex> lock(fileLock_);
  return file_->Commit();
}

bool CColSetFile::BeginRun() {
  if (!file_) return false;
  std::lock_guard<std::mutex> lock(fileLock_);
  if (!file_->Open()) return false;
  const ResultFileCounts c = ResultFileCounts::Load(file_->Header().userData());
  // Counts that promise more columns than the file holds, or that no
  // writer makes, come from a damaged or forged file.
  const int32_t held = file_->GetWalkCount();
  // With 100 columns held, a stored count of 120 is refused; so is a shown count of 30 with 20
  // stored. A shown or total count of -1 is accepted.
  if (c.stored < 0 || c.stored > held || c.shown < -1 || c.shown > c.stored || c.total < -1) {
    file_->CloseFile();
    return false;
  }
  RestoreCounts(c);
  added_.store(c.added);
  SetColCursor(-1);
  return true;
}

// With keep equal to 1 and the file present, only the cursor is reset, and BeginRun later takes
// the counts from the file. Otherwise a file with zeroed counts is created.
bool CColSetFile::CreateStore(int32_t keep) {
  if (!file_) return false;
  struct stat st;
  if (keep != 1 || stat(name_, &st) != 0) {
    ResetCounts();
    SetColCursor(-1);
    uint8_t user[ResultFileCounts::kSize];
    ResultFileCounts{}.Store(user);
    std::lock_guard<std::mutex> lock(fileLock_);
    if (!file_->Create(user, sizeof user)) return false;
  }
  SetColCursor(-1);
  return true;
}

bool CColSetFile::CommitStore() {
  if (!file_) return false;
  std::lock_guard<std::mutex> lock(fileLock_);
  uint8_t counts[ResultFileCounts::kSize];
  FileCounts(added_.load()).Store(counts);
  // Counts changed without a column added (marks cleared, counts set) must
  // reach the file too.
  if (std::memcmp(file_->Header().userData(), counts, sizeof counts) != 0) {
    file_->SetUserField(counts, sizeof counts);
    file_->MarkDirty();
  }
  return file_->Commit();
}

bool CColSetFile::AddCol(const TotocalcioColRec& rec) {
  if (!file_) return false;
  std::lock_guard<std::mutex> lock(fileLock_);
  if (!file_->Append(rec)) return false;
  // The count is raised only after the record is in the file, so a reader never gets an index
  // whose record is not yet written.
  guard_.PublishCount(GetStoredCount() + 1);
  added_.store(added_.load() + 1);
  return true;
}

bool CColSetFile::AddColSigns(const uint8_t* signs) {
  TotocalcioColRec c;
  PackSigns(signs, c);
  return AddCol(c);
}

bool CColSetFile::ReadCol(int32_t index, TotocalcioColRec& rec) {
  if (!file_ || !Stored(index)) return false;
  std::lock_guard<std::mutex> lock(fileLock_);
  return file_->ReadAt(index, &rec) != nullptr;
}

bool CColSetFile::WriteCol(int32_t index, const TotocalcioColRec& rec) {
  if (!file_ || !Stored(index)) return false;
  std::lock_guard<std::mutex> lock(fileLock_);
  return file_->WriteAt(index, rec);
}

// Busy is tested before the index, since the count may be changing while the set is rearranged.
int32_t CColSetFile::FetchSigns(int32_t index, uint8_t* signs) {
  if (!file_) return kColNotThere;
  if (guard_.Busy()) return kColBusy;
  if (index < 0 || index >= GetStoredCount()) return kColNotThere;
  TotocalcioColRec c;
  if (!ReadCol(index, c)) return 0;
  UnpackSigns(c, signs);
  return GetStoredCount();
}

// Searches one by one, because Sort does nothing here and no order can be relied on. An unreadable
// column ends the search with -1, the same answer as not found.
int32_t CColSetFile::FindCol(const TotocalcioColRec& rec, int32_t n) {
  if (n == -1) n = GetStoredCount();
  TotocalcioColRec c;
  for (int32_t i = 0; i < n; ++i) {
    if (!ReadCol(i, c)) return -1;
    if (SameSigns(c, rec)) return i;
  }
  return -1;
}

bool CColSetFile::CloseStore() {
  if (!CommitStore()) return false;
  // The lock is taken only now: CommitStore locks the same mutex itself, and std::mutex cannot be
  // locked twice by one thread.
  std::lock_guard<std::mutex> lock(fileLock_);
  return file_->Close();
}

bool CColSetFile::ClearSet() {
  SetBusy();
  const bool ok = CreateStore(0) && BeginRun();
  ClearBusy();
  return ok;
}

// Keeps the signs and the X bit of each column and drops no column, unlike the set held in memory.
void CColSetFile::ClearMarks() {
  shown_.store(-1);
  const int32_t n = GetStoredCount();
  TotocalcioColRec c;
  for (int32_t i = 0; i < n; ++i) {
    if (!ReadCol(i, c)) continue;
    ternacore::SetColKind(c, 0);
    ternacore::SetColValue(c, 0);
    WriteCol(i, c);
  }
}

}  // namespace ternacore
