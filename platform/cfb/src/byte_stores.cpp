#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

Status FileByteStore::open(const std::string& path, bool create, std::shared_ptr<ByteStore>& out,
                           bool& readOnly) {
  readOnly = false;
  // Never O_TRUNC: the file may belong to another holder until flock says not.
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
  if (fd < 0 && !create && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    readOnly = true;
  }
  if (fd < 0) return openError(errno, create);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kAccessDenied;
  }
  // A file whose mode grants writing to nobody is not written, whatever
  // rights the process has beyond its mode.
  if ((st.st_mode & 0222) == 0) {
    if (create) {
      ::close(fd);
      return kAccessDenied;
    }
    readOnly = true;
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
    out.reset(new FileByteStore(fd, st));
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
  registry().erase({st_.st_dev, st_.st_ino});
}

Status FdByteStore::readAt(uint64_t offset, void* buf, size_t count, size_t& got) {
  got = 0;
  if (fd_ < 0 || offset > kMaxOffset) return kOk;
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

Status FdByteStore::writeAt(uint64_t offset, const void* buf, size_t count) {
  if (offset > kMaxOffset || count > kMaxOffset - offset) return kMediumFull;
  Status s = ready();
  if (s != kOk) return s;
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

Status FdByteStore::size(uint64_t& out) {
  out = 0;
  if (fd_ < 0) return kOk;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return kReadFault;
  out = uint64_t(st.st_size);
  return kOk;
}

Status FdByteStore::setSize(uint64_t size) {
  if (size > kMaxOffset) return kMediumFull;
  Status s = ready();
  if (s != kOk) return s;
  while (::ftruncate(fd_, off_t(size)) != 0) {
    if (errno != EINTR) return writeError(errno);
  }
  return kOk;
}

Status FdByteStore::flush() {
  if (fd_ < 0) return kOk;
  return ::fdatasync(fd_) == 0 ? kOk : kWriteFault;
}

// ---------------------------------------------------------------------------
// JournalFile

Status JournalFile::open(const std::string& path, bool readOnly, const struct stat& doc,
                         std::shared_ptr<ByteStore>& out) {
  // Never follow a link, never wait on a FIFO.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  const bool present = fd >= 0 || errno != ENOENT;
  bool trusted = false;
  struct stat st;
  if (fd >= 0 && ::fstat(fd, &st) == 0)
    trusted = S_ISREG(st.st_mode) && st.st_nlink == 1 &&
              (st.st_uid == doc.st_uid || st.st_uid == ::geteuid()) && (st.st_mode & S_IWOTH) == 0;
  if (!trusted && fd >= 0) {
    ::close(fd);
    fd = -1;
  }
  if (present && !trusted && !readOnly && ::unlink(path.c_str()) != 0 && errno != ENOENT)
    return kAccessDenied;
  try {
    out.reset(new JournalFile(path, fd, readOnly, doc));
  } catch (const std::bad_alloc&) {
    if (fd >= 0) ::close(fd);
    return kInsufficientMemory;
  }
  return kOk;
}

JournalFile::~JournalFile() {
  unmap();
  if (fd_ >= 0) ::close(fd_);
}

void JournalFile::unmap() {
  if (map_) ::munmap(map_, size_t(mapped_));
  map_ = nullptr;
  mapped_ = 0;
  filled_ = 0;
  end_ = 0;
  started_ = 0;
}

Status JournalFile::reserve(uint64_t end, bool& mapped) {
  mapped = false;
  if (noMap_) return kOk;
  if (end <= filled_) {
    mapped = true;
    return kOk;
  }
  // The space is written with zeros a little ahead of the records: a full
  // disk shows here, and the pages are in the cache already when the
  // mapping takes them, which costs far less than a fault on a page the
  // file does not hold yet.
  constexpr uint64_t kFill = uint64_t(128) << 10, kWindow = uint64_t(1) << 20;
  const uint64_t fill = (end + kFill - 1) / kFill * kFill;
  if (fill > uint64_t(std::numeric_limits<size_t>::max() / 4)) {
    noMap_ = true;
    return kOk;
  }
  static const uint8_t zeros[64 << 10] = {};
  for (uint64_t at = filled_; at < fill;) {
    const size_t n = size_t(std::min<uint64_t>(sizeof zeros, fill - at));
    const ssize_t w = ::pwrite(fd_, zeros, n, off_t(at));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return writeError(w < 0 ? errno : ENOSPC);
    at += uint64_t(w);
  }
  if (fill > mapped_) {
    // A window larger than the file, of which only what the file holds
    // is ever touched.
    const uint64_t want = (std::max(fill, mapped_ * 2) + kWindow - 1) / kWindow * kWindow;
    void* p = ::mmap(nullptr, size_t(want), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (p == MAP_FAILED) {
      // Written by calls from here on; the page cache holds what the
      // mapping wrote.
      unmap();
      noMap_ = true;
      return kOk;
    }
    if (map_) ::munmap(map_, size_t(mapped_));
    map_ = static_cast<uint8_t*>(p);
    mapped_ = want;
  }
  // Mapped writable at once rather than a fault per page; a kernel
  // without it faults them in as they come.
  (void)::madvise(map_ + filled_, size_t(fill - filled_), MADV_POPULATE_WRITE);
  filled_ = fill;
  mapped = true;
  return kOk;
}

Status JournalFile::writeAt(uint64_t offset, const void* buf, size_t count) {
  if (offset > kMaxOffset || count > kMaxOffset - offset) return kMediumFull;
  Status s = ready();
  if (s != kOk || count == 0) return s;
  bool mapped = false;
  if ((s = reserve(offset + count, mapped)) != kOk) return s;
  if (!mapped) return FdByteStore::writeAt(offset, buf, count);
  std::memcpy(map_ + offset, buf, count);
  end_ = std::max(end_, offset + count);
  // Only whole pages the records have left behind: one still written to
  // would be written twice.
  constexpr uint64_t kWriteback = uint64_t(256) << 10, kPage = 4096;
  if (end_ - std::min(started_, end_) >= kWriteback) {
    const uint64_t upto = end_ / kPage * kPage;
    if (upto > started_) {
      // A hint only: the sync at the durable point waits for whatever it
      // did not start.
      (void)::sync_file_range(fd_, off_t(started_), off_t(upto - started_), SYNC_FILE_RANGE_WRITE);
      started_ = upto;
    }
  }
  return kOk;
}

Status JournalFile::size(uint64_t& out) {
  if (!map_) return FdByteStore::size(out);
  out = end_;
  return kOk;
}

Status JournalFile::ready() {
  if (readOnly_) return kAccessDenied;
  if (fd_ >= 0 && made_) return kOk;
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  // Whoever may read the document may read its old blocks, nobody else.
  const mode_t mode = doc_.st_mode & 0666 & ~mode_t(S_IWOTH);
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd_ < 0) return errno == EEXIST ? kAccessDenied : openError(errno, true);
  made_ = true;
  // Against the umask; and the owner is the document's, where we may say so.
  if (::fchmod(fd_, mode) != 0 ||
      ((doc_.st_uid != ::geteuid() || doc_.st_gid != ::getegid()) &&
       ::fchown(fd_, doc_.st_uid, doc_.st_gid) != 0 && ::geteuid() == 0)) {
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    made_ = false;
    return kAccessDenied;
  }
  nameSynced_ = false;
  return kOk;
}

// The journal must outlive a loss of power once its document relies on it,
// and so must its name: both are synced then, and nothing is written in
// place before. The journal's own sync commits the name with it, so the
// folder's sync after it has little left to wait for (made at the
// journal's first write, it cost a commit of its own).
Status JournalFile::flush() {
  if (fd_ < 0) return kOk;
  const Status s = FdByteStore::flush();
  if (s != kOk || nameSynced_) return s;
  const size_t slash = path_.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  nameSynced_ = true;
  return kOk;
}

Status JournalFile::setSize(uint64_t size) {
  if (size != 0 && map_) {
    // What is cut off reads as zeros again, as the space past the end does.
    bool mapped = false;
    Status s = reserve(size, mapped);
    if (s != kOk) return s;
    if (mapped) {
      if (size < end_) std::memset(map_ + size, 0, size_t(end_ - size));
      end_ = size;
      started_ = std::min(started_, size / 4096 * 4096);
      return kOk;
    }
  }
  if (size != 0) return FdByteStore::setSize(size);
  if (fd_ < 0) return kOk;
  if (readOnly_) return kAccessDenied;
  unmap();
  if (::unlink(path_.c_str()) != 0 && errno != ENOENT) return writeError(errno);
  ::close(fd_);
  fd_ = -1;
  made_ = false;
  return kOk;
}

}  // namespace detail
}  // namespace cfb
