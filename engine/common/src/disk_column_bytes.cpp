/*
 * Keeps the raw bytes in an ordinary file, reached through one descriptor with positioned reads
 * and writes, so no file position has to be tracked. Open takes the size from the descriptor and
 * hands it to the shared buffering; Close flushes that buffer while the descriptor is still there.
 */
#include "enginecommon/column_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>

namespace enginecommon {

bool DiskColumnBytes::Open(bool readOnly) {
  Close();
  do {
    fd_ = ::open(path_.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0)
    return false;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  readOnly_ = readOnly;
  Reset(static_cast<uint64_t>(st.st_size));
  return true;
}

// Makes or empties the file, writes its first bytes and leaves the object closed: Open must follow
// before it can be read or written.
bool DiskColumnBytes::Create(const void* bytes, uint32_t count) {
  Close();
  FILE* f = std::fopen(path_.c_str(), "wb");
  if (!f)
    return false;
  bool ok = count == 0 || std::fwrite(bytes, 1, count, f) == count;
  // stdio may still hold bytes until fclose, so a full disk can show up only here.
  if (std::fclose(f) != 0)
    ok = false;
  return ok;
}

void DiskColumnBytes::Close() {
  if (fd_ >= 0) {
    FlushBuffer();
    ::close(fd_);
    fd_ = -1;
  }
  Reset(0);
}

uint32_t DiskColumnBytes::ReadRaw(uint64_t offset, void* buffer, uint32_t count) {
  if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()))
    return 0;
  uint32_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd_, static_cast<char*>(buffer) + done, count - done,
                              static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR)
      continue;
    // 0 means the end of the file; the bytes read so far are returned as a short count.
    if (n <= 0)
      break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

bool DiskColumnBytes::WriteRaw(uint64_t offset, const void* buffer, uint32_t count) {
  // The count is taken from the limit, not added to the offset, so the test itself cannot
  // overflow.
  if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()) - count)
    return false;
  uint32_t done = 0;
  while (done < count) {
    const ssize_t n = ::pwrite(fd_, static_cast<const char*>(buffer) + done, count - done,
                               static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<uint32_t>(n);
  }
  return true;
}

uint64_t DiskColumnBytes::RawSize() {
  struct stat st {};
  return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? static_cast<uint64_t>(st.st_size) : kUnknownSize;
}

bool DiskColumnBytes::Rename(const char* newName) {
  if (!newName || !*newName)
    return false;
  // rename() replaces an existing target in one step.
  return std::rename(path_.c_str(), newName) == 0;
}

}  // namespace enginecommon
