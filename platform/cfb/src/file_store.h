// A ByteStore over a disk file, held exclusively: against this process by a
// registry of open files (device and inode), against others by flock().
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "cfb/cfb.h"

namespace cfb::detail {

class FileByteStore final : public ByteStore {
 public:
  // With `create`, a missing file is made; the content is left as it is.
  static Status open(const std::string& path, bool create, std::shared_ptr<ByteStore>& out);
  ~FileByteStore() override;
  FileByteStore(const FileByteStore&) = delete;
  FileByteStore& operator=(const FileByteStore&) = delete;

  Status readAt(uint64_t offset, void* buf, size_t count, size_t& got) override;
  Status writeAt(uint64_t offset, const void* buf, size_t count) override;
  Status size(uint64_t& out) override;
  Status setSize(uint64_t size) override;
  Status flush() override;

 private:
  FileByteStore(int fd, dev_t dev, ino_t ino) : fd_(fd), dev_(dev), ino_(ino) {}
  int fd_;
  dev_t dev_;
  ino_t ino_;
};

}  // namespace cfb::detail
