#include "store.h"

#include "safewrite/safewrite.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <atomic>
#include <ctime>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace registry {
namespace {

// A hive this large is not one of ours.
constexpr off_t kMaxHiveFile = 64 << 20;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

Status readFile(const std::string& path, std::string& out, bool& missing, struct stat* info = nullptr) {
  missing = false;
  out.clear();
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) {
      missing = true;
      return kOk;
    }
    return kIoFailed;
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return kIoFailed;
  if (!S_ISREG(st.st_mode)) return kIoFailed;
  if (st.st_size > kMaxHiveFile) return kCorrupt;
  if (info) *info = st;
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  for (;;) {
    if (got == out.size()) out.resize(got + 4096);  // the file grew meanwhile
    const ssize_t r = ::read(fd.get(), out.data() + got, out.size() - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      return kIoFailed;
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
    if (got > static_cast<size_t>(kMaxHiveFile)) return kCorrupt;
  }
  out.resize(got);
  return kOk;
}

bool makeDirectories(const std::string& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !makeDirectories(dir.substr(0, slash))) {
    return false;
  }
  return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// Writes text beside path and renames it over path, so a reader sees the
// old file or the new one, never a part. A hive stays the user's alone.
Status replaceFile(const std::string& path, const std::string& text) {
  safewrite::Options options;
  options.keepMode = false;
  return safewrite::Replace(path, text.data(), text.size(), path + ".XXXXXX", options) ? kOk : kIoFailed;
}

// Removes the temporary copies ("<hive>.reg.XXXXXX") that writers which
// died before their rename left; only a holder of the hive's lock may, as
// only a holder writes one.
void removeLeftoverCopies(const std::string& dir, const std::string& file) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  const std::string prefix = file + ".";
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    bool generated = true;
    for (size_t i = prefix.size(); i < name.size(); ++i)
      generated = generated && std::isalnum(static_cast<unsigned char>(name[i]));
    struct stat st;
    const std::string path = dir + "/" + name;
    if (generated && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(d);
}

// ---- the parsed hives of this process

// What tells one state of a hive file from another without reading it.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  timespec mtime{}, ctime{};
  bool operator==(const FileId& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
           ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

FileId idOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// A file changed within this long before it was read may change again with
// the same times (file systems keep times coarsely), so its bytes are
// compared before the tree is taken again.
constexpr time_t kRacySeconds = 2;

struct CachedHive {
  std::string path;
  FileId id;
  bool racy = true;
  std::string text;
  std::shared_ptr<const Node> root;
};

std::mutex cacheMutex;
CachedHive cached[2];
std::atomic<uint64_t> parses{0};

CachedHive& cacheOf(Hive hive) { return cached[hive == Hive::ClassesRoot ? 1 : 0]; }

bool isRacy(const FileId& id) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - id.mtime.tv_sec <= kRacySeconds || now.tv_sec - id.ctime.tv_sec <= kRacySeconds;
}

Status parseCounted(std::string_view text, Hive hive, Node& root) {
  parses.fetch_add(1, std::memory_order_relaxed);
  return parseHive(text, hive, root);
}

// Keeps the tree that the file at path holds as id says; the caller holds
// cacheMutex.
void remember(Hive hive, const std::string& path, const FileId& id, std::string text,
              std::shared_ptr<const Node> root) {
  CachedHive& c = cacheOf(hive);
  c.path = path;
  c.id = id;
  c.racy = isRacy(id);
  c.text = std::move(text);
  c.root = std::move(root);
}

}  // namespace

uint64_t hiveParses() { return parses.load(std::memory_order_relaxed); }

const char* hiveName(Hive hive) {
  return hive == Hive::ClassesRoot ? "HKEY_CLASSES_ROOT" : "HKEY_CURRENT_USER";
}

std::string directory() {
  const char* dir = std::getenv("QUINTOR_REGISTRY_DIR");
  if (dir && *dir) return dir;
  // Relative XDG paths are to be ignored.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/quintor-suite";
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else {
    struct passwd pw, *found = nullptr;
    char buf[4096];
    if (getpwuid_r(::getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir) {
      home = found->pw_dir;
    }
  }
  return home + "/.config/quintor-suite";
}

std::string hiveFile(Hive hive) { return directory() + "/" + hiveName(hive) + ".reg"; }

std::string startIniPath() {
  const char* ini = std::getenv("QUINTOR_START_INI");
  if (ini && *ini) return ini;
  return directory() + "/start.ini";
}

Status loadHive(Hive hive, std::shared_ptr<const Node>& root) {
  static const std::shared_ptr<const Node> kEmpty = std::make_shared<const Node>();
  root = kEmpty;
  const std::string path = hiveFile(hive);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? kOk : kIoFailed;
  std::lock_guard<std::mutex> hold(cacheMutex);
  CachedHive& c = cacheOf(hive);
  const bool same = c.root && c.path == path && c.id == idOf(st);
  if (same && !c.racy) {
    root = c.root;
    return kOk;
  }
  std::string text;
  bool missing;
  Status status = readFile(path, text, missing, &st);
  if (status != kOk || missing) return status;
  if (c.root && c.path == path && c.text == text) {
    remember(hive, path, idOf(st), std::move(text), c.root);
    root = c.root;
    return kOk;
  }
  auto parsed = std::make_shared<Node>();
  status = parseCounted(text, hive, *parsed);
  if (status != kOk) return status;
  remember(hive, path, idOf(st), std::move(text), parsed);
  root = std::move(parsed);
  return kOk;
}

Status changeHive(Hive hive, const std::function<Status(Node& root, bool& changed)>& change) {
  const std::string dir = directory();
  if (!makeDirectories(dir)) return kIoFailed;
  const std::string path = dir + "/" + hiveName(hive) + ".reg";
  const std::string lockPath = dir + "/" + hiveName(hive) + ".lock";

  // Every writer of the hive, in any process or thread, holds this lock from
  // its read to its rename; an open file description of its own per call
  // makes threads of one process exclude each other too. The lock goes with
  // the descriptor.
  Fd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (lock.get() < 0) return kIoFailed;
  while (::flock(lock.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return kIoFailed;
  }
  removeLeftoverCopies(dir, std::string(hiveName(hive)) + ".reg");

  std::string text;
  bool missing;
  struct stat info;
  Status st = readFile(path, text, missing, &info);
  if (st != kOk) return st;
  auto root = std::make_shared<Node>();
  if (!missing) {
    st = parseCounted(text, hive, *root);
    if (st != kOk) return st;
  }
  bool changed = false;
  st = change(*root, changed);
  if (st != kOk || !changed) return st;
  std::string written = formatHive(*root, hive);
  st = replaceFile(path, written);
  // Still under the hive's lock: the file is the one just written.
  if (st == kOk && ::stat(path.c_str(), &info) == 0) {
    std::lock_guard<std::mutex> hold(cacheMutex);
    remember(hive, path, idOf(info), std::move(written), std::move(root));
  }
  return st;
}

}  // namespace registry
