#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <set>
#include <utility>

#include "file_store.h"

namespace cfb {

// ---------------------------------------------------------------------------
// MemoryByteStore

Status MemoryByteStore::readAt(uint64_t offset, void* buf, size_t count, size_t& got) {
  got = 0;
  if (offset >= bytes_.size()) return kOk;
  got = size_t(std::min<uint64_t>(count, bytes_.size() - offset));
  if (got) std::memcpy(buf, bytes_.data() + offset, got);
  return kOk;
}

Status MemoryByteStore::writeAt(uint64_t offset, const void* buf, size_t count) {
  if (count == 0) return kOk;
  if (offset > bytes_.max_size() || count > bytes_.max_size() - offset) return kMediumFull;
  if (offset + count > bytes_.size()) {
    Status s = setSize(offset + count);
    if (s != kOk) return s;
  }
  std::memcpy(bytes_.data() + offset, buf, count);
  return kOk;
}

Status MemoryByteStore::size(uint64_t& out) {
  out = bytes_.size();
  return kOk;
}

Status MemoryByteStore::setSize(uint64_t size) {
  if (size > bytes_.max_size()) return kMediumFull;
  try {
    bytes_.resize(size_t(size));
  } catch (const std::bad_alloc&) {
    return kInsufficientMemory;
  } catch (const std::length_error&) {
    return kMediumFull;
  }
  return kOk;
}

std::vector<uint8_t> MemoryByteStore::bytes() const { return bytes_; }

namespace detail {

// ---------------------------------------------------------------------------
// FileByteStore

namespace {

std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}

std::set<std::pair<dev_t, ino_t>>& registry() {
  static std::set<std::pair<dev_t, ino_t>> open;
  return open;
}

Status openError(int err, bool create) {
  switch (err) {
    case ENOENT:
      return create ? kPathNotFound : kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case ENOSPC:
    case EDQUOT:
      return kMediumFull;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOMEM:
      return kInsufficientMemory;
    default:  // EACCES, EPERM, EROFS, EISDIR, ETXTBSY ...
      return kAccessDenied;
  }
}

Status writeError(int err) { return err == ENOSPC || err == EDQUOT ? kMediumFull : kWriteFault; }

constexpr uint64_t kMaxOffset = uint64_t(std::numeric_limits<off_t>::max());

}  // namespace

Status FileByteStore::open(const std::string& path, bool create, std::shared_ptr<ByteStore>& out) {
  // Never O_TRUNC: the file may belong to another holder until flock says not.
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
  if (fd < 0) return openError(errno, create);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kAccessDenied;
  }
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    if (!registry().insert({st.st_dev, st.st_ino}).second) {
      ::close(fd);
      return kShareViolation;
    }
  }
  auto unregister = [&] {
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().erase({st.st_dev, st.st_ino});
  };
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    unregister();
    return err == EWOULDBLOCK ? kShareViolation : kLockViolation;
  }
  try {
    out.reset(new FileByteStore(fd, st.st_dev, st.st_ino));
  } catch (const std::bad_alloc&) {
    ::close(fd);
    unregister();
    return kInsufficientMemory;
  }
  return kOk;
}

FileByteStore::~FileByteStore() {
  ::close(fd_);  // drops the flock
  std::lock_guard<std::mutex> lock(registryMutex());
  registry().erase({dev_, ino_});
}

Status FileByteStore::readAt(uint64_t offset, void* buf, size_t count, size_t& got) {
  got = 0;
  if (offset > kMaxOffset) return kOk;
  auto* p = static_cast<uint8_t*>(buf);
  while (got < count) {
    ssize_t n = ::pread(fd_, p + got, count - got, off_t(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return kReadFault;
    }
    if (n == 0) break;
    got += size_t(n);
  }
  return kOk;
}

Status FileByteStore::writeAt(uint64_t offset, const void* buf, size_t count) {
  if (offset > kMaxOffset || count > kMaxOffset - offset) return kMediumFull;
  auto* p = static_cast<const uint8_t*>(buf);
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::pwrite(fd_, p + done, count - done, off_t(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return writeError(errno);
    }
    done += size_t(n);
  }
  return kOk;
}

Status FileByteStore::size(uint64_t& out) {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return kReadFault;
  out = uint64_t(st.st_size);
  return kOk;
}

Status FileByteStore::setSize(uint64_t size) {
  if (size > kMaxOffset) return kMediumFull;
  while (::ftruncate(fd_, off_t(size)) != 0) {
    if (errno != EINTR) return writeError(errno);
  }
  return kOk;
}

Status FileByteStore::flush() { return ::fdatasync(fd_) == 0 ? kOk : kWriteFault; }

}  // namespace detail
}  // namespace cfb
