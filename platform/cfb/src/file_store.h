// A ByteStore over a disk file, held exclusively: against this process by a
// registry of open files (device and inode), against others by flock().
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "cfb/cfb.h"

namespace cfb::detail {

// Reads and writes through a file descriptor; without one (fd_ < 0) it is
// empty.
class FdByteStore : public ByteStore {
 public:
  FdByteStore(const FdByteStore&) = delete;
  FdByteStore& operator=(const FdByteStore&) = delete;

  Status readAt(uint64_t offset, void* buf, size_t count, size_t& got) override;
  Status writeAt(uint64_t offset, const void* buf, size_t count) override;
  Status size(uint64_t& out) override;
  Status setSize(uint64_t size) override;
  Status flush() override;

 protected:
  explicit FdByteStore(int fd) : fd_(fd) {}
  // Before every write or size change.
  virtual Status ready() { return kOk; }
  int fd_;
};

class FileByteStore final : public FdByteStore {
 public:
  // With `create`, a missing file is made; the content is left as it is.
  // Without it, a file that may not be written is opened for reading, and
  // readOnly tells so.
  static Status open(const std::string& path, bool create, std::shared_ptr<ByteStore>& out,
                     bool& readOnly);
  ~FileByteStore() override;

 private:
  FileByteStore(int fd, dev_t dev, ino_t ino) : FdByteStore(fd), dev_(dev), ino_(ino) {}
  dev_t dev_;
  ino_t ino_;
};

// The rollback journal beside a document. The file is made at the first
// write; setSize(0) removes it. Read-only, it refuses every write.
class JournalFile final : public FdByteStore {
 public:
  static Status open(const std::string& path, bool readOnly, std::shared_ptr<ByteStore>& out);
  ~JournalFile() override;
  Status setSize(uint64_t size) override;

 private:
  JournalFile(std::string path, int fd, bool readOnly)
      : FdByteStore(fd), path_(std::move(path)), readOnly_(readOnly) {}
  Status ready() override;
  std::string path_;
  bool readOnly_;
};

}  // namespace cfb::detail
