// Column files as the workers between column files use them: inputs that
// are only read, and outputs checked against the disk when they close.
#ifndef TERNACORE_OPS_COLUMN_IO_H
#define TERNACORE_OPS_COLUMN_IO_H

#include "colonnare.h"
#include "operations/stop_signal.h"

#include <cstdint>

namespace ternacore {

// A column file on disk that must exist and is never written.
class CColonnareLettura final : public CColonnareDisco {
 public:
  explicit CColonnareLettura(const char* path, uint32_t magic = kMagicColonnare)
      : CColonnareDisco(path, magic, false) {}
  ~CColonnareLettura() override { Close(); }
  bool OpenFile() override { return OpenBytes(true); }
};

// A column file held in an item of a document the caller keeps open; never
// written.
class CColonnareItemLettura final : public CColonnareItem {
 public:
  CColonnareItemLettura(const char* itemPath, uint32_t document, uint32_t magic)
      : CColonnareItem(itemPath, document, magic) {}
  ~CColonnareItemLettura() override { Close(); }
  bool OpenFile() override { return OpenBytes(true); }
};

// Opens an input: the plain column-file magic and version, and no more
// records promised than the file holds (a damaged file would otherwise be
// taken for a shorter one).
bool OpenInput(CColonnare& file);

// Reads the open file from its first record to its last and hands fn every
// single column of each record, in the order of the records and of their
// expansion. stop is checked before each record; a stop ends the walk
// answering true, a record that cannot be read answering false.
template <class Fn>
bool ForEachSingle(CColonnare& file, const StopSignal* stop, Fn&& fn) {
  file.Rewind();
  const int32_t n = file.GetRecordCount();
  TotocalcioColRec rec, single{};
  for (int32_t i = 0; i < n; ++i) {
    if (stop && stop->Requested()) return true;
    if (!file.ReadNext(&rec)) return false;
    CSviluppoColonna walk(rec);
    while (walk.Next(single)) fn(single);
  }
  return true;
}

// Closes an output and reads its header back: the buffered writes of a disk
// file may fail only when the file is flushed at its close, so a full disk
// shows as a file shorter than its counts. True when the file holds the
// header as it was written and every record it counts.
bool CloseVerified(CColonnareDisco& output);

// The single column of index 0..3^13-1 (d1 x 3^12 + ... + d13, the digit
// being 0, 1, 2 for the signs 1, X, 2), marks cleared.
TotocalcioColRec SingleOfIndex(int32_t index);
// The index of a single column (one sign in every match); the marks are
// ignored.
int32_t IndexOfSingle(const TotocalcioColRec& single);

// True when the file at path exists and another holder keeps it open with
// an exclusive lock, as an open compound document is kept: writing there
// would destroy a document that is in use.
bool FileLockedByOther(const char* path);

}  // namespace ternacore

#endif
