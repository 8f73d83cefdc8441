// Replacing a file without ever losing it. The new bytes go to a work file
// in the target's folder, reach the disk, and the work file is renamed over
// the target; the folder is synced so that the rename survives a power loss.
// A reader sees the old file or the whole new one, never a mix. What the work
// file is called, whether links are followed and which permissions a new
// file gets stay with the caller.
#pragma once

#include <cstddef>
#include <string>

namespace safewrite {

struct Options {
  // The work file takes the permissions of the file it replaces.
  bool keepMode = true;
  // Permissions of the work file when there is no target to take them from
  // (or keepMode is off); negative leaves them as the work file was made.
  int newMode = -1;
  // Refuses, leaving the target as it was, while anyone holds the target's
  // lock (flock), and holds that lock across the rename itself: a file that
  // anyone has open is never replaced under its holder.
  bool holdTargetLock = false;
  // Never over a file already there, where the file system lets us say so.
  bool noReplace = false;
};

// Writes all of size bytes, through interrupted and short writes.
bool WriteAll(int fd, const void* data, size_t size);

// Flushes a file, or a folder's entries, to the disk.
bool SyncPath(const std::string& path, bool directory = false);

// Syncs the finished work file and renames it over target, which must be in
// the same folder; then syncs the folder. False, with errno set, the target
// untouched and the work file left to its caller, when any step before the
// rename fails.
bool Publish(const std::string& work, const std::string& target, const Options& options = {});

// Writes bytes to a new work file made from workTemplate (a mkstemp
// template in the target's folder, ending in "XXXXXX") and publishes it.
// The work file is locked (flock) while it exists, so that a cleaner can
// tell a live writer's copy from one that a killed writer left. False, with
// errno set, the target untouched and no work file left, on any failure.
bool Replace(const std::string& target, const void* data, size_t size, const std::string& workTemplate,
             const Options& options = {});

}  // namespace safewrite
