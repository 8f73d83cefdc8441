/*
 * Opens and closes column files with checks on their counts, converts between a single column and
 * its base-3 index, and probes a path for a foreign lock. The two conversions are inverses over
 * 0..3^13-1, so a set can use the index as a bit position and rebuild the column from it.
 */
#include "operations/column_io.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ternacore {

bool OpenInput(CColonnare& file) {
  return file.Open() && file.GetRecordCount() == file.GetWalkCount();
}

bool CloseVerified(CColonnareDisco& output) {
  if (!output.IsOpen()) return false;
  // Taken before Close, to compare with what the reopened file says.
  const uint32_t magic = output.Header().magic();
  const uint32_t count = output.Header().count();
  const uint32_t total = output.Header().columns();
  if (!output.Close()) return false;
  CColonnareLettura check(output.Name(), magic);
  if (!check.Open()) return false;
  return check.Header().count() == count && check.Header().columns() == total &&
         check.StorageSize() >= RecordOffset(count);
}

TotocalcioColRec SingleOfIndex(int32_t index) {
  TotocalcioColRec c{};
  // The last match is the lowest digit: index 5 gives match 12 sign bit 4, match 11 bit 2, the
  // others bit 1.
  for (int m = kMatches - 1; m >= 0; --m) {
    SetSign(c, m, 1u << (index % 3));
    index /= 3;
  }
  return c;
}

int32_t IndexOfSingle(const TotocalcioColRec& single) {
  int32_t index = 0;
  for (int m = 0; m < kMatches; ++m) index = index * 3 + static_cast<int32_t>(GetSign(single, m) >> 1);
  return index;
}

bool FileLockedByOther(const char* path) {
  if (!path || !path[0]) return false;
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  // A lock of our own open file description: it conflicts with every other
  // holder's, in this process as in others.
  const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);  // drops a lock taken here
  return locked;
}

}  // namespace ternacore
