/*
 * Reads, writes and shortens the work file by record position, with the record size taken from the
 * current game. Each call opens and closes the file itself and none creates it, so the file must
 * already exist. Offsets are passed explicitly, so no file position is shared between steps.
 */
#include "archive/work_file.h"

#include "archive/game.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archive {
namespace {

int64_t RecordSize() { return int64_t(G().workRecordSize); }

void SetError(QString* error, int err) {
  if (error != nullptr) *error = QString::fromLocal8Bit(std::strerror(err));
}

// pwrite may take only part of the data, so the loop goes on from where it stopped. On failure
// errno is left set for Finish.
bool WriteAt(int fd, const char* data, int64_t size, int64_t at) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size_t(size), off_t(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      // A write of zero bytes sets no errno, so one is supplied to give the user a reason.
      errno = ENOSPC;
      return false;
    }
    data += n;
    size -= n;
    at += n;
  }
  return true;
}

// Closes fd; false with error set when the close or an earlier step failed.
bool Finish(int fd, bool ok, QString* error) {
  // Saved first because close may overwrite the errno of the earlier step.
  const int err = errno;
  const bool closed = ::close(fd) == 0;
  if (!ok) {
    SetError(error, err);
    return false;
  }
  if (!closed) {
    SetError(error, errno);
    return false;
  }
  return true;
}

}  // namespace

// Fewer records than asked for means the file ended; nullopt means it could not be opened or read.
// A negative first gives an empty list.
std::optional<std::vector<QByteArray>> ReadWorkRecords(const QString& path, int64_t first, int64_t count) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::vector<QByteArray> records;
  const int64_t size = RecordSize();
  bool ok = true;
  for (int64_t i = 0; first >= 0 && i < count; ++i) {
    QByteArray rec(qsizetype(size), '\0');
    int64_t got = 0;
    while (got < size) {
      const ssize_t n = ::pread(fd, rec.data() + got, size_t(size - got), off_t((first + i) * size + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      got += n;
    }
    if (got != size) break;
    records.push_back(std::move(rec));
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return records;
}

bool WriteWorkRecords(const QString& path, int64_t first, const std::vector<QByteArray>& records, QString* error) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, errno);
    return false;
  }
  const int64_t size = RecordSize();
  struct stat st{};
  bool ok = ::fstat(fd, &st) == 0;
  // Only a regular file has a size to measure a gap against; a device is written directly.
  if (ok && S_ISREG(st.st_mode)) {
    // A file cut inside its last record is taken up to its whole records.
    const int64_t whole = int64_t(st.st_size) / size;
    if (whole < first) {
      // Zeroes fill the space up to first. With 21-byte records, a 50-byte file has 2 whole ones,
      // so writing at 4 first puts 42 zero bytes at offset 42, over the 8 stray ones.
      const QByteArray gap(qsizetype((first - whole) * size), '\0');
      ok = WriteAt(fd, gap.constData(), gap.size(), whole * size);
    }
  }
  for (size_t i = 0; ok && i < records.size(); ++i) {
    // A record of another length would break the position arithmetic, so writing stops here;
    // records before it are already in the file.
    if (records[i].size() != size) {
      errno = EINVAL;
      ok = false;
      break;
    }
    ok = WriteAt(fd, records[i].constData(), size, (first + int64_t(i)) * size);
  }
  return Finish(fd, ok, error);
}

// Keeps the first records of the file; a number above the present count would lengthen it with
// zeroes instead.
bool TruncateWork(const QString& path, int64_t records, QString* error) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, errno);
    return false;
  }
  const bool ok = ::ftruncate(fd, off_t(records * RecordSize())) == 0;
  return Finish(fd, ok, error);
}

}  // namespace archive
