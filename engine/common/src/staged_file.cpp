#include "enginecommon/staged_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace enginecommon {

bool SyncAndRename(const char* path, const char* destination) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced && std::rename(path, destination) == 0;
}

}  // namespace enginecommon
