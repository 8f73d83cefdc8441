/*
 * Serves the draws of the archive as columns, keeping those inside a contest range. The first
 * successful open checks the magic number and loads the matching draws into memory; reads then
 * walk that array by an index which opening and seeking set back to 0. The range acts during
 * loading, so it has to be set before the first open.
 */
#include "storico.h"

#include "enginecommon/byte_order.h"
#include "frame.h"
#include "settings.h"

namespace quintcore {

namespace {

constexpr int16_t kOpenEnd = 32767;

// The year weighs more than any contest: contest 1 of year 2 gives 131073, above contest 100 of
// year 1 with 65636.
int32_t RangeKey(int16_t year, int16_t contest) { return int32_t{year} * 65536 + contest; }

}  // namespace

CColonnareStorico::CColonnareStorico(const char* path, const StoricoRangeRec* range)
    : CColonnareDisco(path, MagicStorico) {
  if (range)
    SetRange(*range);
}

std::unique_ptr<CColonnareStorico> CColonnareStorico::FromSettings(const StoricoRangeRec* range) {
  char path[kMaxPath];
  if (!GetArchivePath(path))
    return nullptr;
  return std::make_unique<CColonnareStorico>(path, range);
}

CColonnareStorico::~CColonnareStorico() { Close(); }

void CColonnareStorico::SetRange(const StoricoRangeRec& range) {
  range_ = range;
  // A zero upper bound means no limit on that part.
  if (range_.toContest == 0)
    range_.toContest = kOpenEnd;
  if (range_.toYear == 0)
    range_.toYear = kOpenEnd;
}

uint32_t CColonnareStorico::GetColumns() {
  if (!EnsureOpen())
    return 0;
  return static_cast<uint32_t>(loaded_);
}

bool CColonnareStorico::OpenFile() {
  readIndex_ = 0;
  if (isLoaded_) {
    // The draws are in memory: reopening after a close needs no file.
    open_ = true;
    return true;
  }
  if (!bytes_->Open(true))
    return false;
  uint8_t scratch[kHeaderSize];
  if (!bytes_->ReadAt(0, scratch, kHeaderSize) || enginecommon::LoadLE32(scratch) != MagicStorico) {
    bytes_->Close();
    return false;
  }
  open_ = true;
  Load();
  return true;
}

void CColonnareStorico::Load() {
  loaded_ = 0;
  isLoaded_ = false;
  const int32_t lower = RangeKey(range_.fromYear, range_.fromContest);
  const int32_t upper = RangeKey(range_.toYear, range_.toContest);
  uint8_t record[kRecordSize];
  // Sequential from the first draw; a short last record ends the load.
  while (loaded_ < kMaxDraws && bytes_->Read(record, kRecordSize) == kRecordSize) {
    const int16_t contest = static_cast<int16_t>(enginecommon::LoadLE16(record + 8));
    const int16_t year = static_cast<int16_t>(enginecommon::LoadLE16(record + 10));
    const int32_t key = RangeKey(year, contest);
    // Both bounds are inclusive, and they count only when partial is set.
    if (range_.partial == 0 || (lower <= key && key <= upper)) {
      words_[loaded_++] = enginecommon::LoadLE32(record);
      header_.setCount(static_cast<uint32_t>(loaded_));
      header_.setColumns(static_cast<uint32_t>(loaded_));
    }
  }
  header_.setNumbers(kSingleNumbers);
  isLoaded_ = true;
}

bool CColonnareStorico::ReadRecord(TotogolColRec& record) {
  if (readIndex_ >= loaded_)
    return false;
  ClearCol(record);
  SetColWord(record, words_[readIndex_++]);
  return true;
}

// Reading restarts at the first draw whatever the offset. With the draws in memory the file may be
// closed, which counts as success.
bool CColonnareStorico::SeekTo(uint64_t offset) {
  readIndex_ = 0;
  return bytes_->IsOpen() ? bytes_->Seek(offset) : true;
}

}  // namespace quintcore
