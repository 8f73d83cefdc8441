#include "operations/column_io.h"

#include <enginecommon/staged_file.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ternacore {

bool OpenInput(CColonnare& file) {
  return file.Open() && file.GetRecordCount() == file.GetWalkCount();
}

bool CloseVerified(CColonnareDisco& output) {
  if (!output.IsOpen()) return false;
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

// ---------------------------------------------------------------- StagedOutput

namespace {

// The folder and the name that a rename over target replaces: a symbolic
// link stands for the file it names, as it does for a writer that opens it.
std::string Destination(const std::string& target) {
  std::error_code ec;
  if (std::filesystem::is_symlink(target, ec)) {
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
    if (!ec && !resolved.empty()) return resolved.string();
  }
  return target;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Six name characters that differ from call to call and from process to
// process; O_EXCL decides whether the name is really free.
std::string Suffix(unsigned attempt) {
  static std::atomic<uint32_t> counter{0};
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  uint64_t x = (static_cast<uint64_t>(getpid()) << 32) ^ static_cast<uint64_t>(ts.tv_nsec) ^
               (static_cast<uint64_t>(counter.fetch_add(1, std::memory_order_relaxed)) << 20) ^
               (static_cast<uint64_t>(attempt) * 0x9E3779B97F4A7C15ull);
  x ^= x >> 29;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 32;
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string s;
  for (int i = 0; i < 6; ++i) {
    s += kChars[x % 36];
    x /= 36;
  }
  return s;
}

}  // namespace

bool StagedOutput::Create() {
  Discard();
  if (target_.empty()) return false;
  try {
    destination_ = Destination(target_);
    const std::string folder = FolderOf(destination_);
    struct stat st {};
    const bool exists = stat(destination_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return false;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      std::string name = folder + (folder == "/" ? ".tcf" : "/.tcf") + Suffix(attempt);
      if (name.size() >= kMaxPath) return false;
      // 0666 and the process's umask, as for any file the program makes.
      const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        return false;
      }
      if (exists) fchmod(fd, st.st_mode & 07777);
      close(fd);
      path_ = std::move(name);
      return true;
    }
  } catch (...) {
  }
  return false;
}

bool StagedOutput::Publish() {
  if (path_.empty()) return false;
  if (!enginecommon::SyncAndRename(path_.c_str(), destination_.c_str())) return false;
  path_.clear();
  return true;
}

void StagedOutput::Discard() {
  if (path_.empty()) return;
  unlink(path_.c_str());
  path_.clear();
}

bool FileLockedByOther(const char* path) {
  if (!path || !path[0]) return false;
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  // A lock of our own open file description: it conflicts with every other
  // holder's, in this process as in others.
  const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);  // drops a lock taken here
  return locked;
}

}  // namespace ternacore
