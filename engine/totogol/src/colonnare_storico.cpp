/*
 * Loads the draws of an archive file that fall in a chosen range and replays them from memory as
 * column records. OpenArchive checks the magic and calls Load, which fills draws_ and the header
 * counts. ReadRecord then steps through draws_, and SeekTo restarts the walk.
 */
#include "colonnare_storico.h"

#include "byteorder/little_endian.h"
#include "frame.h"
#include "settings.h"

namespace quintcore {

CColonnareStorico::CColonnareStorico(const char* path, const StoricoRangeRec* range)
    : ArchiveColumnFile(path, MagicStorico) {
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

void CColonnareStorico::SetRange(const StoricoRangeRec& r) {
  range_ = {r.partial != 0, r.fromContest, r.fromYear, r.toContest, r.toYear};
}

uint32_t CColonnareStorico::GetColumns() {
  if (!EnsureOpen())
    return 0;
  return static_cast<uint32_t>(draws_.count());
}

bool CColonnareStorico::OpenArchive() {
  if (!OpenBytes(true))
    return false;
  uint8_t scratch[kHeaderSize];
  // Reading the whole header also leaves the position at the first draw, where Load begins.
  if (!ReadBytes(scratch, kHeaderSize) || byteorder::LoadLE32(scratch) != MagicStorico) {
    CloseFile();
    return false;
  }
  Load();
  return true;
}

void CColonnareStorico::Load() {
  draws_.Clear();
  uint8_t record[kRecordSize];
  // Sequential from the first draw; a short last record ends the load.
  while (!draws_.Full() && ReadBytes(record, kRecordSize)) {
    // Records are 14 bytes after a 128-byte header, so the third draw starts at 128 + 2 * 14 =
    // 156, with its contest at 164 and its year at 166.
    const int16_t contest = static_cast<int16_t>(byteorder::LoadLE16(record + 8));
    const int16_t year = static_cast<int16_t>(byteorder::LoadLE16(record + 10));
    if (range_.Contains(contest, year)) {
      draws_.Add(byteorder::LoadLE32(record));
      header_.setCount(static_cast<uint32_t>(draws_.count()));
      header_.setColumns(static_cast<uint32_t>(draws_.count()));
    }
  }
  header_.setNumbers(kSingleNumbers);
  draws_.SetLoaded();
}

bool CColonnareStorico::ReadRecord(TotogolColRec& record) {
  uint32_t word;
  if (!draws_.Next(word))
    return false;
  ClearCol(record);
  SetColWord(record, word);
  return true;
}

// The offset is ignored: any seek makes the first draw the next one read.
bool CColonnareStorico::SeekTo(uint64_t) {
  // The draws are read from memory, whatever the storage's position.
  draws_.Rewind();
  return true;
}

}  // namespace quintcore
