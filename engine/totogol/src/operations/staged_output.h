// The output of an operation between column files is written under a
// fresh name in the target's folder and renamed over the target only when
// the operation has succeeded. Until then the target keeps what it held:
// an output that is also one of the inputs (an in-place shuffle, a union
// into its first file) or any other file of that name is never lost, and a
// failed or stopped operation deletes only the file it made itself.
#ifndef QUINTCORE_OPERATIONS_STAGED_OUTPUT_H
#define QUINTCORE_OPERATIONS_STAGED_OUTPUT_H

#include <cstdint>
#include <string>

#include "enginecommon/staged_file.h"

namespace quintcore {

class StagedOutput {
 public:
  explicit StagedOutput(std::string target) : target_(std::move(target)) {}
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // Makes an empty file of a name that no file had, in the target's
  // folder, with the "map" prefix of the engine's work files; false when
  // none can be made (no such folder, no room in the 259 characters of a
  // path, no permission).
  bool Create();
  // The file made by Create; empty before.
  const std::string& path() const { return file_.path(); }
  const std::string& target() const { return target_; }

  // Flushes the file to the disk and renames it over the target.
  bool Publish();
  // Deletes the file that Create made and that Publish did not rename:
  // 0 when it was deleted, -1 when there was none or it cannot be deleted.
  int32_t Discard();

 private:
  std::string target_;
  enginecommon::StagedFile file_;
};

}  // namespace quintcore

#endif
