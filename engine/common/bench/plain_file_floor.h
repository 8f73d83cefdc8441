// The floors of the column-file benchmarks: the same bytes a column file
// holds, written to and read from a plain file through a 64 KB buffer, with
// no sync (a column file on disk does none either), and once more with one
// (a document commits the column file it holds).
#ifndef ENGINECOMMON_BENCH_PLAIN_FILE_FLOOR_H
#define ENGINECOMMON_BENCH_PLAIN_FILE_FLOOR_H

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace enginecommon::bench {

constexpr size_t kFloorBuffer = 64 * 1024;

// Writes header then every record of `records` (recordSize bytes each),
// gathering them in the buffer as a caller handing records one by one must;
// with sync, the data reach the disk before the file is closed (as a
// document's commit makes sure of).
inline bool WritePlain(const std::string& path, const uint8_t* header, size_t headerSize,
                       const uint8_t* records, size_t count, size_t recordSize,
                       bool sync = false) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  static uint8_t buffer[kFloorBuffer];
  size_t used = 0;
  bool ok = true;
  auto put = [&](const uint8_t* p, size_t n) {
    if (used + n > kFloorBuffer) {
      ok &= ::write(fd, buffer, used) == static_cast<ssize_t>(used);
      used = 0;
    }
    std::memcpy(buffer + used, p, n);
    used += n;
  };
  put(header, headerSize);
  for (size_t i = 0; i < count; ++i)
    put(records + i * recordSize, recordSize);
  ok &= ::write(fd, buffer, used) == static_cast<ssize_t>(used);
  if (sync)
    ok &= ::fdatasync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// Reads the file back record by record out of the buffer; answers a sum of
// the first byte of each record so nothing is optimised away.
// headerSize and recordSize stay within 256 bytes.
inline uint64_t ReadPlain(const std::string& path, size_t headerSize, size_t recordSize) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return 0;
  static uint8_t buffer[kFloorBuffer];
  size_t have = 0, at = 0;
  uint64_t sum = 0;
  bool header = true;
  for (;;) {
    const size_t need = header ? headerSize : recordSize;
    if (have - at < need) {
      std::memmove(buffer, buffer + at, have - at);
      have -= at;
      at = 0;
      const ssize_t n = ::read(fd, buffer + have, kFloorBuffer - have);
      if (n <= 0)
        break;
      have += static_cast<size_t>(n);
      continue;
    }
    uint8_t record[256];
    std::memcpy(record, buffer + at, need);
    sum += record[0];
    at += need;
    header = false;
  }
  ::close(fd);
  return sum;
}

}  // namespace enginecommon::bench

#endif
