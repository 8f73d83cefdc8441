// A ByteStore over a disk file, held exclusively: against this process by a
// registry of open files (device and inode), against others by flock().
#pragma once

#include <sys/stat.h>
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
  // The file as it was opened.
  const struct stat& fileStat() const { return st_; }

 private:
  FileByteStore(int fd, const struct stat& st) : FdByteStore(fd), st_(st) {}
  struct stat st_;
};

// The rollback journal beside a document, at a path already resolved.
// A journal found there is read only when it can be trusted: a regular
// file, not a link, with one link, owned by the document's owner (or by
// us), not writable by others. Opened for writing, one that cannot be
// trusted is set aside (removed), and the open fails when it cannot be.
// A new journal is made at the first write, never through an existing
// name, with the document's owner and mode; setSize(0) removes it.
// Read-only, it refuses every write.
// Ours is written through a shared mapping of space reserved ahead (zeros
// written past the records), so that a record reaches the kernel without
// a call of its own; a full disk shows when the space is reserved. What lies
// behind the last record is sent on its way to the disk as the journal
// grows, so that a sync has little left to wait for.
class JournalFile final : public FdByteStore {
 public:
  static Status open(const std::string& path, bool readOnly, const struct stat& doc,
                     std::shared_ptr<ByteStore>& out);
  ~JournalFile() override;
  Status writeAt(uint64_t offset, const void* buf, size_t count) override;
  Status size(uint64_t& out) override;
  Status setSize(uint64_t size) override;
  Status flush() override;

 private:
  JournalFile(std::string path, int fd, bool readOnly, const struct stat& doc)
      : FdByteStore(fd), path_(std::move(path)), readOnly_(readOnly), doc_(doc) {}
  Status ready() override;
  // Space and mapping for at least `end` bytes; false where no mapping can
  // be had (then the journal is written by calls).
  Status reserve(uint64_t end, bool& mapped);
  void unmap();
  std::string path_;
  bool readOnly_;
  bool made_ = false;  // fd_ is a journal of ours, not one found
  struct stat doc_;
  uint8_t* map_ = nullptr;
  uint64_t mapped_ = 0;  // the mapping's length, past the file's end
  uint64_t filled_ = 0;  // the file's size while mapped: zeros past end_
  uint64_t end_ = 0;     // what the journal holds of it
  uint64_t started_ = 0;  // written back up to here, or under way
  bool noMap_ = false;
  // A journal found, or made since its folder was last synced, may not
  // outlive a loss of power by its name.
  bool nameSynced_ = false;
};

}  // namespace cfb::detail
