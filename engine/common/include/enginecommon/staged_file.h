// The steps of a staged output that both engines take alike: the work file
// is made under a name no file had, and it replaces its destination only
// once its data is on the disk, or a crash could leave the destination
// empty. Where the work file lies and how it is named is each engine's.
#ifndef ENGINECOMMON_STAGED_FILE_H
#define ENGINECOMMON_STAGED_FILE_H

#include <cstddef>
#include <string>

namespace enginecommon {

// One work file, from its making to its rename or its deletion.
class StagedFile {
 public:
  // The name's end for one attempt; an attempt whose name is taken asks
  // for the next.
  using Suffix = std::string (*)(unsigned attempt);

  StagedFile() = default;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Makes an empty file named stem + suffix(attempt) for the first of the
  // attempts whose name is free, with the permissions mode (0666 under the
  // umask when mode is negative). A bounded search: a folder full of such
  // names must not hang a worker. False when none is free, a name reaches
  // maxPath characters or the file cannot be made.
  bool Create(const std::string& stem, Suffix suffix, unsigned attempts, size_t maxPath,
              int mode = -1);
  // The file made by Create; empty before and after Publish or Discard.
  const std::string& path() const { return path_; }
  // Flushes the file to the disk and renames it over destination; false,
  // with both left as they were, when either step fails.
  bool Publish(const char* destination);
  // Deletes the file that Create made and that Publish did not rename:
  // false when there was none or it cannot be deleted.
  bool Discard();

 private:
  std::string path_;
};

}  // namespace enginecommon

#endif
