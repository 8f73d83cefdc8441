/*
 * Keeps the temporary directory and the name counter in one process-wide state and builds
 * temporary file names and the version number from the running environment. Host calls store the
 * directory under a mutex; MakeTempName copies it under the same mutex, then works without the
 * lock. Names are chosen but the files are not created here, so the atomic counter is what keeps
 * two threads from getting the same name.
 */
#include "frame.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "enginecommon/version_text.h"

namespace quintcore {

namespace {

bool IsDirectory(const char* path) {
  struct stat st;
  return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat does not follow links, so a dangling symbolic link still counts as a name in use.
bool Exists(const char* path) {
  struct stat st;
  return lstat(path, &st) == 0;
}

// State shared by every thread of the library. The directory is written by
// the host's settings calls and read by workers that name their files.
struct FrameState {
  std::mutex mutex;
  std::string tempDirectory;
  std::atomic<uint32_t> counter{0};
};

FrameState& State() {
  static FrameState state;
  return state;
}

std::string OwnPath() {
  // Asks the dynamic loader which loaded object contains LibraryVersion, which yields the path of
  // the library or of the program it is linked into.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LibraryVersion), &info) == 0 || !info.dli_fname)
    return std::string();
  return info.dli_fname;
}

}  // namespace

void InitFrameState() { State(); }

int32_t SetTempDirectory(const char* directory) {
  const char* text = directory ? directory : "";
  const size_t length = strnlen(text, kMaxPath);
  if (length >= kMaxPath)
    return 0;
  FrameState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.tempDirectory.assign(text, length);
  return static_cast<int32_t>(length + 1);
}

int32_t MakeTempName(const char* prefix, char* out) {
  if (!out)
    return 0;
  out[0] = 0;
  FrameState& state = State();
  char directory[kMaxPath];
  const char* tmp = std::getenv("TMP");
  // TMP is read afresh at each call and goes before the stored directory; a value that is too long
  // or no directory is passed over.
  if (IsDirectory(tmp) && strnlen(tmp, kMaxPath) < kMaxPath) {
    std::snprintf(directory, sizeof directory, "%s", tmp);
  } else {
    {
      std::lock_guard<std::mutex> lock(state.mutex);
      std::snprintf(directory, sizeof directory, "%s", state.tempDirectory.c_str());
    }
    if (!IsDirectory(directory))
      std::snprintf(directory, sizeof directory, "%s", IsDirectory("/") ? "/" : ".");
  }
  const size_t length = std::strlen(directory);
  // The directory cannot be empty here: IsDirectory refuses an empty string and the fallback is
  // "/" or ".", so length - 1 is a valid index.
  const char* separator = directory[length - 1] == '/' ? "" : "/";
  // A bounded search: a directory full of our names must not hang a worker.
  for (int attempt = 0; attempt < 100000; ++attempt) {
    // Relaxed order is enough because just the uniqueness of the number matters, not the order of
    // other memory.
    const uint32_t number = state.counter.fetch_add(1, std::memory_order_relaxed) + 1;
    char name[kMaxPath];
    const int n = std::snprintf(name, sizeof name, "%s%s%s%u", directory, separator,
                                prefix ? prefix : "Temp", number);
    // snprintf returns the length the full text needs, so a truncated name is caught here. With
    // "/tmp", a null prefix and number 1, the name is "/tmp/Temp1" and the answer 11.
    if (n < 0 || static_cast<size_t>(n) >= kMaxPath)
      return 0;  // no name of this prefix fits
    if (!Exists(name)) {
      std::memcpy(out, name, static_cast<size_t>(n) + 1);
      return n + 1;
    }
  }
  return 0;
}

std::string MakeTempName(const char* prefix) {
  char name[kMaxPath];
  return MakeTempName(prefix, name) ? std::string(name) : std::string();
}

std::string NameOrTempName(const char* name, const char* prefix) {
  if (!name || !*name)
    return MakeTempName(prefix);
  if (strnlen(name, kMaxPath) >= kMaxPath)
    return std::string();
  return name;
}

uint32_t LibraryVersion() {
  const std::string path = OwnPath();
  if (path.empty() || path.size() >= kMaxPath || access(path.c_str(), F_OK) != 0)
    return 0;
  return enginecommon::ParseVersionText(kFileVersion);
}

}  // namespace quintcore
