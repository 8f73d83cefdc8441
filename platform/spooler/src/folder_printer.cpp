// Folder printers: each finished job is written whole into the folder as
// "<job number>-<document name>". Until its end a job lives in a hidden
// temporary file there, so a half-written job is never seen under a job's
// name and an aborted one leaves nothing.
#include "backend.h"

#include "registry/registry.h"
#include "safewrite/safewrite.h"
#include "text/codepage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace spooler {
namespace {

constexpr const char* kTempPrefix = ".qs-job-";
// Holds the last job number given out in the folder, under flock.
constexpr const char* kCounterFile = ".qs-jobs";
constexpr size_t kMaxDocNameBytes = 100;
constexpr uint32_t kMaxJob = 0x7FFFFFFF;  // job numbers travel as int32_t

// The leading job number of a job file's name, 0 for any other name.
uint32_t jobOfName(const char* name) {
  uint64_t n = 0;
  const char* p = name;
  for (; *p >= '0' && *p <= '9'; ++p) {
    n = n * 10 + static_cast<uint64_t>(*p - '0');
    if (n > kMaxJob) return 0;
  }
  if (p == name || (*p != '-' && *p != '\0')) return 0;
  return static_cast<uint32_t>(n);
}

// The next job number of the folder: past both the counter and every job
// file there, so removing the counter never reuses a number in sight.
uint32_t takeJobNumber(const std::string& folder) {
  const std::string counterPath = folder + "/" + kCounterFile;
  const int fd = ::open(counterPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  uint32_t job = 0;
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd);
      return 0;
    }
  }
  char buf[16] = {};
  const ssize_t got = ::pread(fd, buf, sizeof buf - 1, 0);
  if (got > 0 && buf[got - 1] == '\n') buf[got - 1] = '\0';
  uint32_t last = got > 0 ? jobOfName(buf) : 0;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(dir)) {
      const uint32_t n = jobOfName(e->d_name);
      if (n > last) last = n;
    }
    ::closedir(dir);
  }
  job = last >= kMaxJob ? 1 : last + 1;
  char text[16];
  const int len = std::snprintf(text, sizeof text, "%u\n", job);
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text, static_cast<size_t>(len), 0) != len) job = 0;
  ::close(fd);  // releases the lock
  return job;
}

// The document name as a file-name part: UTF-8, no '/' or control
// characters, bounded length.
std::string fileNamePart(std::string_view docName) {
  std::string out;
  for (char ch : docName) {
    const char32_t c = text::cp1252ToUnicode(static_cast<uint8_t>(ch));
    const bool bad = c < 0x20 || (c >= 0x7F && c < 0xA0) || c == '/';
    const std::string piece = bad ? std::string("_") : text::cp1252ToUtf8(std::string_view(&ch, 1));
    if (out.size() + piece.size() > kMaxDocNameBytes) break;
    out += piece;
  }
  return out;
}

class FolderPrinter : public Backend {
 public:
  explicit FolderPrinter(std::string folder) : folder_(std::move(folder)) {}
  ~FolderPrinter() override { abortDoc(); }

  uint32_t startDoc(std::string_view docName) override {
    // The folder is checked here, not at open: a printer whose folder is
    // gone still opens and then refuses its documents.
    tempPath_ = folder_ + "/" + kTempPrefix + "XXXXXX";
    const int fd = ::mkostemp(tempPath_.data(), O_CLOEXEC);
    if (fd < 0) {
      tempPath_.clear();  // not ours to remove
      return 0;
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
      ::close(fd);
      abortDoc();
      return 0;
    }
    const uint32_t job = takeJobNumber(folder_);
    if (!job) {
      abortDoc();
      return 0;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%06u", job);
    finalPath_ = folder_ + "/" + number;
    const std::string part = fileNamePart(docName);
    if (!part.empty()) finalPath_ += "-" + part;
    return job;
  }

  bool write(const void* data, size_t count) override {
    return file_ && std::fwrite(data, 1, count, file_) == count;
  }

  bool endDoc() override {
    if (!file_) return false;
    bool ok = std::fflush(file_) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    // Never over a file already there; a job file keeps the mode it was made with.
    safewrite::Options options;
    options.keepMode = false;
    options.noReplace = true;
    ok = ok && safewrite::Publish(tempPath_, finalPath_, options);
    if (!ok) ::unlink(tempPath_.c_str());
    tempPath_.clear();
    return ok;
  }

  void abortDoc() override {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }

 private:
  std::string folder_;
  std::string tempPath_;
  std::string finalPath_;
  FILE* file_ = nullptr;
};

}  // namespace

std::unique_ptr<Backend> openFolderPrinter(std::string_view name) {
  std::string folder;
  if (registry::folderPrinterFolder(name, folder) != registry::kOk) return nullptr;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return std::make_unique<FolderPrinter>(std::move(folder));
}

}  // namespace spooler
