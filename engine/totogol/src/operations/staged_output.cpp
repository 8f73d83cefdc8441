#include "operations/staged_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "enginecommon/staged_file.h"
#include "frame.h"

namespace quintcore {

namespace {

std::atomic<uint32_t> g_counter{0};

}  // namespace

bool StagedOutput::Create() {
  if (!path_.empty() || target_.empty() || target_.size() >= kMaxPath)
    return false;
  const size_t slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  // A bounded search, as for the other work files: a folder full of our
  // names must not hang the worker.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const uint32_t number = g_counter.fetch_add(1, std::memory_order_relaxed) + 1;
    std::string name = folder + "map" + std::to_string(number);
    if (name.size() >= kMaxPath)
      return false;
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      path_ = std::move(name);
      return true;
    }
    if (errno != EEXIST)
      return false;
  }
  return false;
}

bool StagedOutput::Publish() {
  if (path_.empty())
    return false;
  if (!enginecommon::SyncAndRename(path_.c_str(), target_.c_str()))
    return false;
  path_.clear();
  return true;
}

int32_t StagedOutput::Discard() {
  if (path_.empty())
    return -1;
  const bool removed = unlink(path_.c_str()) == 0;
  path_.clear();
  return removed ? 0 : -1;
}

}  // namespace quintcore
