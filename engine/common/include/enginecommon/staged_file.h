// The last step of a staged output, the same in both engines: the file
// written under a work name replaces its target only once its data is on
// the disk, or a crash could leave the target empty.
#ifndef ENGINECOMMON_STAGED_FILE_H
#define ENGINECOMMON_STAGED_FILE_H

namespace enginecommon {

// Flushes the file at path to the disk and renames it over destination;
// false, with both left as they were, when either step fails.
bool SyncAndRename(const char* path, const char* destination);

}  // namespace enginecommon

#endif
