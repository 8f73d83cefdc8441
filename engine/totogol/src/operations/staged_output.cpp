/*
 * Gives an operation's output a numbered work file beside its target, to be renamed or deleted at
 * the end.
 */
#include "operations/staged_output.h"

#include <atomic>

#include "frame.h"

namespace quintcore {

namespace {

std::atomic<uint32_t> g_counter{0};

std::string NextNumber(unsigned) {
  return std::to_string(g_counter.fetch_add(1, std::memory_order_relaxed) + 1);
}

}  // namespace

bool StagedOutput::Create() {
  if (!path().empty() || target_.empty() || target_.size() >= kMaxPath)
    return false;
  // The slash stays with the folder: "out/a" gives the prefix "out/map", and a bare name gives
  // just "map".
  const size_t slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  return file_.Create(folder + "map", NextNumber, 1000, kMaxPath);
}

bool StagedOutput::Publish() { return file_.Publish(target_.c_str()); }

int32_t StagedOutput::Discard() { return file_.Discard() ? 0 : -1; }

}  // namespace quintcore
