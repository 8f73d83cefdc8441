#include "colonnare_storico.h"

#include <climits>
#include <sys/stat.h>

namespace ternacore {

namespace {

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
    : ArchiveColumnFile(archivePath, 0, false) {}

CColonnareStorico::~CColonnareStorico() {
  // Nothing of the archive is ever written back.
  CloseFile();
}

void CColonnareStorico::SetRange(const StoricoRangeRec& r) {
  range_ = {r.active != 0, r.fromContest, r.fromYear, r.toContest, r.toYear};
}

bool CColonnareStorico::OpenArchive() {
  // Only a plain file is an archive: a folder or a device would open and
  // read as an empty or endless archive.
  struct stat st;
  if (stat(name_, &st) != 0 || !S_ISREG(st.st_mode) || !OpenBytes(true)) return false;
  Load();
  return true;
}

void CColonnareStorico::Load() {
  draws_.Clear();
  TotocalcioStoricoRec r;
  while (!draws_.Full() && ReadBytes(&r, sizeof r)) {
    if (!range_.Contains(r.contest, r.year)) continue;
    uint32_t code = 0;
    bool valid = true;
    for (int m = 0; m < kMatches && valid; ++m) {
      const unsigned s = DrawSign(r.signs[m]);
      valid = s != 0;
      code = (code << 2) | s;
    }
    if (!valid) continue;
    draws_.Add(code);
    header_.setColumns(header_.columns() + 1);
    header_.setCount(header_.count() + 1);
  }
  draws_.SetLoaded();
}

bool CColonnareStorico::SeekTo(uint64_t offset) {
  const int64_t index = (static_cast<int64_t>(offset > INT64_MAX ? INT64_MAX : offset) -
                         static_cast<int64_t>(kColonnareHeaderSize)) /
                        static_cast<int64_t>(kColRecSize);
  draws_.Rewind(index > INT32_MAX   ? INT32_MAX
                : index < INT32_MIN ? INT32_MIN
                                    : static_cast<int32_t>(index));
  return true;
}

bool CColonnareStorico::ReadRecord(TotocalcioColRec& rec) {
  uint32_t code;
  if (!draws_.Next(code)) return false;
  static constexpr uint8_t kMask[4] = {0, 1, 2, 4};
  rec = TotocalcioColRec{};
  for (int m = kMatches - 1; m >= 0; --m) {
    SetSign(rec, m, kMask[code & 3u]);
    code >>= 2;
  }
  return true;
}

}  // namespace ternacore
