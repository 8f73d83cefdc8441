// Byte access to the storage behind a column file: a plain disk file or an
// item of a compound document (through Docstore). Both forms keep a current
// position; Read answers how many bytes it delivered, so a short read at the
// end of the data is always seen (Docstore's ReadItem alone does not say).
//
// Usage: construct, then either Create (make the file or item hold exactly
// the given bytes; it is left closed) or Open; Seek/Read/Write; Close.
// One object is used by one thread at a time.
#ifndef ENGINECOMMON_COLUMN_BYTES_H
#define ENGINECOMMON_COLUMN_BYTES_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "docstore.h"

namespace enginecommon {

class ColumnBytes {
 public:
  virtual ~ColumnBytes() = default;

  // Opens the existing file or item; readOnly refuses every later write.
  virtual bool Open(bool readOnly) = 0;
  // Creates or replaces the file or item so that it holds exactly count
  // bytes; afterwards it is closed.
  virtual bool Create(const void* bytes, uint32_t count) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Moves the position; a position past the end is allowed (a write there
  // extends the data).
  virtual bool Seek(uint64_t offset) = 0;
  // Reads up to count bytes at the position and advances it; answers the
  // number of bytes read: fewer than count at the end or on an error.
  virtual uint32_t Read(void* buffer, uint32_t count) = 0;
  // Writes all count bytes at the position and advances it.
  virtual bool Write(const void* buffer, uint32_t count) = 0;
  virtual bool Flush() = 0;
  // Size in bytes of the open file or item; 0 when closed.
  virtual uint64_t Size() = 0;
  // Renames the underlying file or item (replacing one of the new name);
  // the object keeps addressing the old name.
  virtual bool Rename(const char* newName) = 0;

  // Whole reads and writes at an offset.
  bool ReadAt(uint64_t offset, void* buffer, uint32_t count) {
    return Seek(offset) && Read(buffer, count) == count;
  }
  bool WriteAt(uint64_t offset, const void* buffer, uint32_t count) {
    return Seek(offset) && Write(buffer, count);
  }
};

// A plain file, through a buffered stdio stream.
class DiskColumnBytes final : public ColumnBytes {
 public:
  explicit DiskColumnBytes(std::string path) : path_(std::move(path)) {}
  ~DiskColumnBytes() override { Close(); }
  DiskColumnBytes(const DiskColumnBytes&) = delete;
  DiskColumnBytes& operator=(const DiskColumnBytes&) = delete;

  bool Open(bool readOnly) override;
  bool Create(const void* bytes, uint32_t count) override;
  void Close() override;
  bool IsOpen() const override { return file_ != nullptr; }
  bool Seek(uint64_t offset) override;
  uint32_t Read(void* buffer, uint32_t count) override;
  bool Write(const void* buffer, uint32_t count) override;
  bool Flush() override;
  uint64_t Size() override;
  bool Rename(const char* newName) override;

  const std::string& path() const { return path_; }

 private:
  enum class LastOp { kNone, kRead, kWrite };
  // stdio needs a positioning call between a read and a write.
  void SwitchTo(LastOp op);

  std::string path_;
  FILE* file_ = nullptr;
  bool readOnly_ = false;
  LastOp last_ = LastOp::kNone;
};

// An item of a compound document. The document is either opened here by
// path (and closed with the item) or borrowed from the caller (never closed
// here). The item's size is taken with StatItem when it opens and then kept
// up to date by the writes, so reads stop exactly at the end of the data.
class ItemColumnBytes final : public ColumnBytes {
 public:
  ItemColumnBytes(std::string documentPath, std::string itemPath)
      : documentPath_(std::move(documentPath)), itemPath_(std::move(itemPath)) {}
  ItemColumnBytes(std::string itemPath, uint32_t borrowedDocument)
      : itemPath_(std::move(itemPath)), document_(borrowedDocument), borrowed_(true) {}
  ~ItemColumnBytes() override;
  ItemColumnBytes(const ItemColumnBytes&) = delete;
  ItemColumnBytes& operator=(const ItemColumnBytes&) = delete;

  bool Open(bool readOnly) override;
  bool Create(const void* bytes, uint32_t count) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  bool Seek(uint64_t offset) override;
  uint32_t Read(void* buffer, uint32_t count) override;
  bool Write(const void* buffer, uint32_t count) override;
  bool Flush() override { return open_; }
  uint64_t Size() override { return open_ ? size_ : 0; }
  // Renames within the item's folder; newName is a single name.
  bool Rename(const char* newName) override;

  const std::string& itemPath() const { return itemPath_; }
  const std::string& documentPath() const { return documentPath_; }
  uint32_t document() const { return document_; }

 private:
  bool EnsureDocument();
  void ReleaseDocument();
  bool SyncPosition();

  std::string documentPath_;
  std::string itemPath_;
  uint32_t document_ = 0;
  bool borrowed_ = false;
  bool open_ = false;
  bool readOnly_ = false;
  ItemHandle item_{};
  uint64_t position_ = 0;
  uint64_t streamPosition_ = 0;
  uint64_t size_ = 0;
};

}  // namespace enginecommon

#endif
