// An output of a worker is written under a fresh name in its target's
// folder and renamed over the target only when it is complete. Until then
// the target keeps what it held: an output that is also an input, or any
// other file of that name, is never lost, and a failure deletes only the
// file that was made here.
#ifndef TERNACORE_OPS_STAGED_OUTPUT_H
#define TERNACORE_OPS_STAGED_OUTPUT_H

#include <string>

#include "enginecommon/staged_file.h"

namespace ternacore {

class StagedOutput {
 public:
  explicit StagedOutput(std::string target) : target_(std::move(target)) {}
  ~StagedOutput() { Discard(); }
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // Makes an empty file that no file had a name of, beside the target (the
  // file a symbolic link names, when the target is one) with the target's
  // permissions when it exists; false when none can be made or its path
  // does not fit kMaxPath.
  bool Create();
  // The file made by Create, empty before.
  const std::string& path() const { return file_.path(); }
  // Writes the file through to the disk and renames it over the target.
  bool Publish();
  // Deletes the file made by Create unless it was published.
  void Discard() { file_.Discard(); }

 private:
  std::string target_;
  std::string destination_;
  enginecommon::StagedFile file_;
};

}  // namespace ternacore

#endif
