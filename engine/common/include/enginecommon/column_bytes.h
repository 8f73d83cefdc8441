// Byte access to the storage behind a column file: a plain disk file or an
// item of a compound document (through Docstore). Both forms keep a current
// position; Read answers how many bytes it delivered, so a short read at the
// end of the data is always seen (Docstore's ReadItem alone does not say).
//
// Usage: construct, then either Create (make the file or item hold exactly
// the given bytes; it is left closed) or Open; Seek/Read/Write; Close.
// Records are a few bytes each, so reads and writes go through one buffer
// of the object's own: a run of records costs one storage call per 64 KB
// (256 KB in a document).
// One object is used by one thread at a time.
#ifndef ENGINECOMMON_COLUMN_BYTES_H
#define ENGINECOMMON_COLUMN_BYTES_H

#include <cstdint>
#include <cstring>
#include <memory>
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
  // Writes what is still buffered (a failure there goes unreported: Flush
  // first to see it) and closes.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Renames the underlying file or item (replacing one of the new name);
  // the object keeps addressing the old name.
  virtual bool Rename(const char* newName) = 0;

  // Moves the position; a position past the end is allowed (a write there
  // extends the data).
  bool Seek(uint64_t offset) {
    if (!IsOpen())
      return false;
    position_ = offset;
    return true;
  }
  // Reads up to count bytes at the position and advances it; answers the
  // number of bytes read: fewer than count at the end or on an error. Only
  // a read that goes on from the previous one is served from the buffer;
  // any other sees the storage as it stands.
  uint32_t Read(void* buffer, uint32_t count) {
    if (mode_ == Mode::kRead && position_ == readEnd_ &&
        position_ - bufferStart_ + count <= bufferLength_) {
      std::memcpy(buffer, buffer_.get() + (position_ - bufferStart_), count);
      position_ += count;
      readEnd_ = position_;
      return count;
    }
    return ReadSlow(buffer, count);
  }
  // Writes all count bytes at the position and advances it. Short writes
  // are gathered in memory and reach the storage on a write elsewhere, a
  // read, Flush or Close.
  bool Write(const void* buffer, uint32_t count) {
    if (mode_ == Mode::kWrite && position_ == bufferStart_ + bufferLength_ &&
        bufferLength_ + count <= bufferSize_) {
      std::memcpy(buffer_.get() + bufferLength_, buffer, count);
      bufferLength_ += count;
      position_ += count;
      if (position_ > size_)
        size_ = position_;
      return true;
    }
    return WriteSlow(buffer, count);
  }
  // Puts every buffered byte into the storage.
  bool Flush() { return IsOpen() && FlushBuffer(); }
  // Size in bytes of the open file or item, buffered bytes included; 0 when
  // closed.
  uint64_t Size() const { return IsOpen() ? size_ : 0; }

  // Whole reads and writes at an offset.
  bool ReadAt(uint64_t offset, void* buffer, uint32_t count) {
    return Seek(offset) && Read(buffer, count) == count;
  }
  bool WriteAt(uint64_t offset, const void* buffer, uint32_t count) {
    return Seek(offset) && Write(buffer, count);
  }

 protected:
  // A document item costs more per call than a plain file: it takes
  // bigger pieces.
  explicit ColumnBytes(uint32_t bufferSize = 64 * 1024) : bufferSize_(bufferSize) {}

  // The storage itself. ReadRaw answers the bytes read, fewer at the end.
  virtual uint32_t ReadRaw(uint64_t offset, void* buffer, uint32_t count) = 0;
  virtual bool WriteRaw(uint64_t offset, const void* buffer, uint32_t count) = 0;
  // The storage's size as it stands, for after a failed write;
  // kUnknownSize when it cannot be had.
  static constexpr uint64_t kUnknownSize = ~uint64_t{0};
  virtual uint64_t RawSize() = 0;

  // A fresh start over storage of the given size (on open) or none.
  void Reset(uint64_t size) {
    mode_ = Mode::kNone;
    bufferStart_ = bufferLength_ = 0;
    position_ = readEnd_ = 0;
    size_ = size;
  }
  bool FlushBuffer();
  bool readOnly_ = false;

 private:
  enum class Mode { kNone, kRead, kWrite };
  uint32_t ReadSlow(void* buffer, uint32_t count);
  bool WriteSlow(const void* buffer, uint32_t count);
  bool EnsureBuffer();
  void RefreshSize();

  const uint32_t bufferSize_;
  std::unique_ptr<uint8_t[]> buffer_;
  Mode mode_ = Mode::kNone;
  // The buffered bytes: what the storage holds there (kRead) or what it
  // is still to be given (kWrite).
  uint64_t bufferStart_ = 0;
  uint32_t bufferLength_ = 0;
  // Where the previous read ended, inside the buffer.
  uint64_t readEnd_ = 0;
  uint64_t position_ = 0;
  uint64_t size_ = 0;
};

// A plain file.
class DiskColumnBytes final : public ColumnBytes {
 public:
  explicit DiskColumnBytes(std::string path) : path_(std::move(path)) {}
  ~DiskColumnBytes() override { Close(); }
  DiskColumnBytes(const DiskColumnBytes&) = delete;
  DiskColumnBytes& operator=(const DiskColumnBytes&) = delete;

  bool Open(bool readOnly) override;
  bool Create(const void* bytes, uint32_t count) override;
  void Close() override;
  bool IsOpen() const override { return fd_ >= 0; }
  bool Rename(const char* newName) override;

  const std::string& path() const { return path_; }

 protected:
  uint32_t ReadRaw(uint64_t offset, void* buffer, uint32_t count) override;
  bool WriteRaw(uint64_t offset, const void* buffer, uint32_t count) override;
  uint64_t RawSize() override;

 private:
  std::string path_;
  int fd_ = -1;
};

// An item of a compound document. The document is either opened here by
// path (and closed with the item) or borrowed from the caller (never closed
// here). The item's size is taken with StatItem when it opens and then kept
// up to date by the writes, so reads stop exactly at the end of the data.
class ItemColumnBytes final : public ColumnBytes {
 public:
  ItemColumnBytes(std::string documentPath, std::string itemPath)
      : ColumnBytes(kItemBufferSize),
        documentPath_(std::move(documentPath)),
        itemPath_(std::move(itemPath)) {}
  ItemColumnBytes(std::string itemPath, uint32_t borrowedDocument)
      : ColumnBytes(kItemBufferSize),
        itemPath_(std::move(itemPath)),
        document_(borrowedDocument),
        borrowed_(true) {}
  ~ItemColumnBytes() override;
  ItemColumnBytes(const ItemColumnBytes&) = delete;
  ItemColumnBytes& operator=(const ItemColumnBytes&) = delete;

  bool Open(bool readOnly) override;
  bool Create(const void* bytes, uint32_t count) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  // Renames within the item's folder; newName is a single name.
  bool Rename(const char* newName) override;

  const std::string& itemPath() const { return itemPath_; }
  const std::string& documentPath() const { return documentPath_; }
  uint32_t document() const { return document_; }

 protected:
  uint32_t ReadRaw(uint64_t offset, void* buffer, uint32_t count) override;
  bool WriteRaw(uint64_t offset, const void* buffer, uint32_t count) override;
  uint64_t RawSize() override;

 private:
  static constexpr uint32_t kItemBufferSize = 256 * 1024;

  bool EnsureDocument();
  void ReleaseDocument();
  bool SyncPosition(uint64_t offset);

  std::string documentPath_;
  std::string itemPath_;
  uint32_t document_ = 0;
  bool borrowed_ = false;
  bool open_ = false;
  ItemHandle item_{};
  // Where the item's own stream stands; unknown after a failed write.
  uint64_t streamPosition_ = 0;
};

}  // namespace enginecommon

#endif
