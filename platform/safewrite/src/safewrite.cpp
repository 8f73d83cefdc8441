/*
 * Replaces a file's contents by way of a work file. Replace creates and locks the work file, fills
 * it through WriteAll and passes it to Publish, which sets its mode, syncs it, renames it over the
 * target and syncs the folder. Errno carries the reason for a failure, so cleanup between the
 * failing call and the return has to preserve it.
 */
#include "safewrite/safewrite.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace safewrite {
namespace {

// "data.bin" gives ".", "/data.bin" gives "/" and "/a/b" gives "/a".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Closes fd keeping errno as the failure before it left it.
void CloseKeepingErrno(int fd) {
  const int err = errno;
  ::close(fd);
  errno = err;
}

}  // namespace

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // A zero return sets no errno, and retrying it could loop forever.
    if (n == 0) {
      errno = EIO;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SyncPath(const std::string& path, bool directory) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (directory ? O_DIRECTORY : 0));
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  CloseKeepingErrno(fd);
  return ok;
}

bool Publish(const std::string& work, const std::string& target, const Options& options) {
  int held = -1;
  struct stat old{};
  bool haveOld = false;
  if (options.holdTargetLock) {
    held = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    // A missing target has nothing to lock, so held stays -1 and the rename goes ahead.
    if (held < 0 && errno != ENOENT) return false;
    if (held >= 0) {
      if (::flock(held, LOCK_EX | LOCK_NB) != 0 || ::fstat(held, &old) != 0) {
        CloseKeepingErrno(held);
        return false;
      }
      haveOld = true;
    }
  } else if (options.keepMode) {
    haveOld = ::stat(target.c_str(), &old) == 0;
  }
  bool ok = true;
  // The mode is set before SyncPath so that it is flushed along with the data.
  if (options.keepMode && haveOld)
    ok = ::chmod(work.c_str(), old.st_mode & 07777) == 0;
  else if (options.newMode >= 0)
    ok = ::chmod(work.c_str(), static_cast<mode_t>(options.newMode)) == 0;
  ok = ok && SyncPath(work);
  if (ok) {
    int r = -1;
    if (options.noReplace) {
      r = ::renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
      if (r != 0 && (errno == EINVAL || errno == ENOSYS)) r = ::rename(work.c_str(), target.c_str());
    } else {
      r = ::rename(work.c_str(), target.c_str());
    }
    ok = r == 0;
  }
  // The rename can't be taken back, so a failed folder sync isn't reported as a failure, which
  // would promise an untouched target.
  if (ok) (void)SyncPath(FolderOf(target), true);
  if (held >= 0) CloseKeepingErrno(held);
  return ok;
}

bool Replace(const std::string& target, const void* data, size_t size, const std::string& workTemplate,
             const Options& options) {
  std::string work = workTemplate;
  const int fd = ::mkostemp(work.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // Held while the copy exists: a copy nobody holds is a killed writer's.
  ::flock(fd, LOCK_EX);
  bool ok = WriteAll(fd, data, size) && Publish(work, target, options);
  if (!ok) {
    const int err = errno;
    ::unlink(work.c_str());
    errno = err;
  }
  // Closing drops the lock, so it waits until the work file's name is gone.
  CloseKeepingErrno(fd);
  return ok;
}

}  // namespace safewrite
