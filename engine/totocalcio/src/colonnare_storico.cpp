#include "colonnare_storico.h"

#include <climits>
#include <sys/stat.h>

namespace ternacore {

namespace {

constexpr int16_t kOpenEnd = 32767;

int64_t ContestKey(int16_t contest, int16_t year) { return int64_t{year} * 65536 + contest; }

// Two bits per match: 1 for "1", 2 for "X", 3 for "2"; 0 for anything else.
unsigned DrawSign(char c) {
  switch (c) {
    case '1': return 1;
    case 'X': return 2;
    case '2': return 3;
    default: return 0;
  }
}

}  // namespace

CColonnareStorico::CColonnareStorico(const char* archivePath)
    : CColonnareDisco(archivePath, 0, false) {}

CColonnareStorico::~CColonnareStorico() {
  // Nothing of the archive is ever written back.
  CloseFile();
}

void CColonnareStorico::SetRange(const StoricoRangeRec& range) {
  range_ = range;
  if (range_.toContest == 0) range_.toContest = kOpenEnd;
  if (range_.toYear == 0) range_.toYear = kOpenEnd;
}

bool CColonnareStorico::InRange(const TotocalcioStoricoRec& r) const {
  if (!range_.active) return true;
  const int64_t key = ContestKey(r.contest, r.year);
  return ContestKey(range_.fromContest, range_.fromYear) <= key &&
         key <= ContestKey(range_.toContest, range_.toYear);
}

bool CColonnareStorico::OpenFile() {
  position_ = 0;
  if (loaded_) {
    // The draws are in memory: there is nothing to open again, but the
    // reader delivers them once more.
    open_ = true;
    return true;
  }
  // Only a plain file is an archive: a folder or a device would open and
  // read as an empty or endless archive.
  struct stat st;
  if (stat(name_, &st) != 0 || !S_ISREG(st.st_mode) || !OpenBytes(true)) return false;
  Load();
  return true;
}

void CColonnareStorico::Load() {
  count_ = 0;
  loaded_ = false;
  TotocalcioStoricoRec r;
  while (count_ < kMaxStoricoDraws && ReadBytes(&r, sizeof r)) {
    if (!InRange(r)) continue;
    uint32_t code = 0;
    bool valid = true;
    for (int m = 0; m < kMatches && valid; ++m) {
      const unsigned s = DrawSign(r.signs[m]);
      valid = s != 0;
      code = (code << 2) | s;
    }
    if (!valid) continue;
    draws_[count_++] = code;
    header_.setColumns(header_.columns() + 1);
    header_.setCount(header_.count() + 1);
  }
  loaded_ = true;
}

bool CColonnareStorico::SeekTo(uint64_t offset) {
  const int64_t index = (static_cast<int64_t>(offset > INT64_MAX ? INT64_MAX : offset) -
                         static_cast<int64_t>(kColonnareHeaderSize)) /
                        static_cast<int64_t>(kColRecSize);
  position_ = index > INT32_MAX ? INT32_MAX : index < INT32_MIN ? INT32_MIN
                                                                : static_cast<int32_t>(index);
  return true;
}

bool CColonnareStorico::ReadRecord(TotocalcioColRec& rec) {
  if (position_ < 0 || position_ >= count_) return false;
  static constexpr uint8_t kMask[4] = {0, 1, 2, 4};
  uint32_t code = draws_[position_++];
  rec = TotocalcioColRec{};
  for (int m = kMatches - 1; m >= 0; --m) {
    SetSign(rec, m, kMask[code & 3u]);
    code >>= 2;
  }
  return true;
}

}  // namespace ternacore
