#include "operations/staged_output.h"

#include "temp_name.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace ternacore {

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
    // 0666 and the process's umask, as for any file the program makes.
    return file_.Create(folder + (folder == "/" ? ".tcf" : "/.tcf"), Suffix, 100, kMaxPath,
                        exists ? static_cast<int>(st.st_mode & 07777) : -1);
  } catch (...) {
  }
  return false;
}

bool StagedOutput::Publish() { return file_.Publish(destination_.c_str()); }

}  // namespace ternacore
