/*
 * Carries one work file through its life, with path_ as the only state: it is set once the file
 * exists, and a failed Publish keeps it so that Discard can still delete the file.
 */
#include "enginecommon/staged_file.h"

#include <safewrite/safewrite.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace enginecommon {

bool StagedFile::Create(const std::string& stem, Suffix suffix, unsigned attempts, size_t maxPath,
                        int mode) {
  for (unsigned attempt = 0; attempt < attempts; ++attempt) {
    std::string name = stem + suffix(attempt);
    if (name.size() >= maxPath)
      return false;
    // O_EXCL checks and creates in one step, so two processes cannot both take the same name.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST)
        continue;
      return false;
    }
    // Unlike the mode given to open, fchmod is not cut by the umask.
    if (mode >= 0)
      fchmod(fd, static_cast<mode_t>(mode));
    close(fd);
    path_ = std::move(name);
    return true;
  }
  return false;
}

bool StagedFile::Publish(const char* destination) {
  // The permissions are the engine's, given at Create.
  safewrite::Options options;
  options.keepMode = false;
  if (path_.empty() || !safewrite::Publish(path_, destination, options))
    return false;
  path_.clear();
  return true;
}

bool StagedFile::Discard() {
  if (path_.empty())
    return false;
  const bool removed = unlink(path_.c_str()) == 0;
  path_.clear();
  return removed;
}

}  // namespace enginecommon
