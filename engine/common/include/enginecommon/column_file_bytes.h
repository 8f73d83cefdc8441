// The storage primitives of a column file over the byte access of
// enginecommon/column_bytes.h, for both games: Base is the game's column
// file (a ColumnFile<Traits>), the concrete classes only make bytes_ (none
// when their name did not fit, and then nothing reaches any storage).
//
// The object keeps its own position and the size of the data: a read that
// would pass the end is refused before it touches the storage or the
// record, so no reader takes a stale buffer for data. Besides the traits of
// ColumnFile:
//   kCheckHeaderCount  ReadHeader refuses a header that counts more
//                      records than the data holds
//   kFlushAnswers      Flush answers the storage's flush (else true: a
//                      failed flush then shows at the header write or close)
#ifndef ENGINECOMMON_COLUMN_FILE_BYTES_H
#define ENGINECOMMON_COLUMN_FILE_BYTES_H

#include <cstdint>
#include <cstring>
#include <memory>

#include "enginecommon/column_bytes.h"

namespace enginecommon {

template <class Base>
class ColumnFileBytes : public Base {
 public:
  using Traits = typename Base::TraitsType;
  using Record = typename Base::Record;
  static constexpr uint32_t kHeaderSize = Base::kHeaderSize;

  ~ColumnFileBytes() override { CloseFile(); }

  bool OpenFile() override { return OpenBytes(false); }
  bool CreateFile() override {
    if (this->open_)
      CloseFile();
    return bytes_ && bytes_->Create(this->header_.bytes(), kHeaderSize);
  }
  bool CloseFile() override {
    // The records still buffered go in now; a failure there is the caller's.
    const bool flushed = !bytes_ || !bytes_->IsOpen() || bytes_->Flush();
    if (bytes_)
      bytes_->Close();
    this->open_ = false;
    size_ = 0;
    return flushed;
  }
  bool ReadHeader() override {
    uint8_t header[kHeaderSize];
    if (!SeekTo(0) || !ReadBytes(header, kHeaderSize))
      return false;
    std::memcpy(this->header_.bytes(), header, kHeaderSize);
    if (Traits::kCheckHeaderCount &&
        this->header_.count() > (size_ - kHeaderSize) / Traits::kRecordSize)
      return false;
    return SeekTo(kHeaderSize);
  }
  bool WriteHeader() override {
    // The header goes in last, with every record buffered before it, so a
    // failed write of either is seen here.
    return SeekTo(0) && WriteBytes(this->header_.bytes(), kHeaderSize) && bytes_->Flush();
  }
  // A record past the end of the data is refused before the read, so the
  // caller's record is left as it was.
  bool ReadRecord(Record& record) override {
    return ReadBytes(Traits::Bytes(record), Traits::kRecordSize);
  }
  bool WriteRecord(const Record& record) override {
    return WriteBytes(Traits::Bytes(record), Traits::kRecordSize);
  }
  // The records' stored bytes gathered into whole pieces, each written at
  // once.
  size_t WriteRecords(const Record* records, size_t count) override {
    constexpr size_t kPiece = kWritePiece / Traits::kRecordSize;
    if (!piece_)
      piece_ = std::make_unique<uint8_t[]>(kPiece * Traits::kRecordSize);
    size_t written = 0;
    while (written < count) {
      const size_t n = count - written < kPiece ? count - written : kPiece;
      uint8_t* out = piece_.get();
      for (size_t i = 0; i < n; ++i, out += Traits::kRecordSize)
        std::memcpy(out, Traits::Bytes(records[written + i]), Traits::kRecordSize);
      if (!WriteBytes(piece_.get(), static_cast<uint32_t>(n * Traits::kRecordSize)))
        break;
      written += n;
    }
    return written;
  }
  bool SeekTo(uint64_t offset) override {
    if (!this->open_ || offset > static_cast<uint64_t>(INT64_MAX))
      return false;
    // A seek to where the storage already stands (the next record's
    // append) leaves it there.
    if (offset != pos_)
      synced_ = false;
    pos_ = offset;
    return true;
  }
  bool RenameTo(const char* newName) override {
    return bytes_ && newName && newName[0] && bytes_->Rename(newName);
  }
  bool Flush() override {
    if (!this->open_)
      return !Traits::kFlushAnswers;
    return bytes_->Flush() || !Traits::kFlushAnswers;
  }
  // Bytes the open storage holds; every read stays inside them.
  uint64_t StorageSize() const override { return this->open_ ? size_ : 0; }

 protected:
  using Base::Base;

  // Opens the storage; readOnly refuses every write.
  bool OpenBytes(bool readOnly) {
    if (this->open_)
      CloseFile();
    if (!bytes_ || !bytes_->Open(readOnly))
      return false;
    size_ = bytes_->Size();
    pos_ = 0;
    synced_ = false;
    this->open_ = true;
    return true;
  }
  // Whole transfers at the object's position, which they advance. The
  // storage is moved only after a seek or a failed write: a transfer that
  // goes on from the previous one (a whole file read record by record)
  // finds it where it left it.
  bool ReadBytes(void* buffer, uint32_t n) {
    if (!this->open_ || pos_ > size_ || size_ - pos_ < n || !Synced())
      return false;
    const uint32_t got = bytes_->Read(buffer, n);
    pos_ += got;
    return got == n;
  }
  bool WriteBytes(const void* buffer, uint32_t n) {
    if (!this->open_ || !Synced())
      return false;
    if (!bytes_->Write(buffer, n)) {
      synced_ = false;
      return false;
    }
    pos_ += n;
    if (pos_ > size_)
      size_ = pos_;
    return true;
  }

  std::unique_ptr<ColumnBytes> bytes_;

 private:
  // The storage's position is the object's (a read advances both by what
  // it read).
  bool Synced() {
    if (!synced_)
      synced_ = bytes_->Seek(pos_);
    return synced_;
  }

  // Big enough that the byte access passes a piece straight to the storage.
  static constexpr size_t kWritePiece = 256 * 1024;

  uint64_t pos_ = 0;
  uint64_t size_ = 0;
  bool synced_ = false;
  std::unique_ptr<uint8_t[]> piece_;
};

}  // namespace enginecommon

#endif
