// The steps of a column file that both games take alike, over the storage
// primitives that each engine's column file gives: open and verify the
// header, create with a fresh header, store the header when dirty, close,
// commit, and the record steps by index. One object belongs to one thread
// at a time.
//
// Traits of a game:
//   Record        the column record as the file holds it
//   Index         a record index (a signed one refuses negatives)
//   Count         what GetRecordCount answers (the header count, clamped)
//   kRecordSize   bytes of a record in the file
//   kMaxRecords   Append refuses once the header counts this many
//   kMagicColonnare  the magic of a plain column file (magic 0 means it)
//   kLayout       where the header keeps its counts
//   kNumbers      numbers (matches) per column in a fresh header
#ifndef ENGINECOMMON_COLUMN_FILE_H
#define ENGINECOMMON_COLUMN_FILE_H

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "enginecommon/column_header.h"

namespace enginecommon {

template <class Traits>
class ColumnFile {
 public:
  using TraitsType = Traits;
  using Record = typename Traits::Record;
  using Index = typename Traits::Index;
  using Count = typename Traits::Count;
  static constexpr uint32_t kHeaderSize = ColumnFileHeader::kSize;

  static uint64_t RecordOffset(uint64_t index) {
    return kHeaderSize + uint64_t{Traits::kRecordSize} * index;
  }

  virtual ~ColumnFile() = default;
  ColumnFile(const ColumnFile&) = delete;
  ColumnFile& operator=(const ColumnFile&) = delete;

  // The storage primitives.
  virtual bool OpenFile() = 0;
  virtual bool CreateFile() = 0;
  virtual bool CloseFile() = 0;
  virtual bool ReadHeader() = 0;
  virtual bool WriteHeader() = 0;
  virtual bool ReadRecord(Record& record) = 0;
  virtual bool WriteRecord(const Record& record) = 0;
  // Writes count records at the current position; answers how many of them
  // were written, all of them unless a write failed.
  virtual size_t WriteRecords(const Record* records, size_t count) {
    size_t written = 0;
    while (written < count && WriteRecord(records[written]))
      ++written;
    return written;
  }
  virtual bool SeekTo(uint64_t offset) = 0;
  // Replaces any file (item) of the new name; this object keeps its name.
  virtual bool RenameTo(const char* newName) = 0;
  virtual bool Flush() = 0;

  // Zeroes the header image, version 1, the expected magic, the
  // description; the image is then dirty.
  void InitHeader(const char* description) {
    header_.Init(expectedMagic_);
    header_.setNumbers(Traits::kNumbers);
    SetDescription(description);
  }
  // Answers the stored length plus 1; the header is then dirty.
  int32_t SetDescription(const char* text) {
    dirty_ = true;
    return header_.SetDescription(text);
  }
  // Copies at most 48 bytes into the user field; the header stays clean.
  void SetUserField(const void* data, size_t length) { header_.SetUserData(data, length); }

  // Opens (again, when open) and keeps the file only when its header
  // carries the expected magic and version.
  bool Open() {
    if (open_)
      CloseFile();
    if (!OpenFile())
      return false;
    if (!ReadHeader() || !header_.Verify(expectedMagic_)) {
      CloseFile();
      return false;
    }
    dirty_ = false;
    return true;
  }
  // Makes the file hold a fresh header (user data when given); closed after.
  bool Create(const void* userData = nullptr, size_t length = 0) {
    InitHeader(nullptr);
    if (open_)
      CloseFile();
    if (userData && length)
      header_.SetUserData(userData, length);
    if (!CreateFile())
      return false;
    dirty_ = false;
    return true;
  }
  bool Close() {
    if (!open_)
      return true;
    const bool written = StoreHeader();
    const bool closed = CloseFile();
    return written && closed;
  }
  bool Commit() {
    if (!open_)
      return true;
    const bool written = StoreHeader();
    const bool flushed = Flush();
    return written && flushed;
  }
  // The header's record count, opening first when closed; 0 when that fails.
  Count GetRecordCount() {
    if (!EnsureOpen())
      return 0;
    return Clamp(header_.count());
  }

  // The record read at the current position (into record, or a spare one
  // when null); null at the end of the data or when closed.
  Record* ReadNext(Record* record = nullptr) {
    if (!open_)
      return nullptr;
    Record* target = record ? record : &spare_;
    return ReadRecord(*target) ? target : nullptr;
  }
  Record* ReadAt(Index index, Record* record = nullptr) {
    // A failed seek would read some other record.
    if (!open_ || Negative(index) || !SeekTo(RecordOffset(static_cast<uint64_t>(index))))
      return nullptr;
    return ReadNext(record);
  }
  bool Append(const Record& record) {
    const uint32_t count = header_.count();
    if (!open_ || count >= Traits::kMaxRecords)
      return false;
    if (!SeekTo(RecordOffset(count)) || !WriteRecord(record))
      return false;
    dirty_ = true;
    header_.setCount(count + 1);
    return true;
  }
  // The same as Append of each record in turn, without a call per record:
  // the header counts those written before any failure.
  bool AppendRecords(const Record* records, size_t n) {
    const uint32_t count = header_.count();
    if (n == 0)
      return open_;
    if (!open_ || count >= Traits::kMaxRecords)
      return false;
    const size_t room = static_cast<size_t>(Traits::kMaxRecords - count);
    const size_t take = n < room ? n : room;
    if (!SeekTo(RecordOffset(count)))
      return false;
    const size_t written = WriteRecords(records, take);
    if (written > 0) {
      dirty_ = true;
      header_.setCount(count + static_cast<uint32_t>(written));
    }
    return written == n;
  }
  bool WriteAt(Index index, const Record& record) {
    if (!open_ || Negative(index) || !SeekTo(RecordOffset(static_cast<uint64_t>(index))))
      return false;
    return WriteRecord(record);
  }

  ColumnFileHeader& Header() { return header_; }
  const ColumnFileHeader& Header() const { return header_; }
  bool IsOpen() const { return open_; }
  bool IsDirty() const { return dirty_; }
  void MarkDirty() { dirty_ = true; }
  uint32_t ExpectedMagic() const { return expectedMagic_; }

 protected:
  explicit ColumnFile(uint32_t magic) : expectedMagic_(magic ? magic : Traits::kMagicColonnare) {}

  bool EnsureOpen() { return open_ || Open(); }
  // Writes the header when dirty; the header counts as stored afterwards.
  bool StoreHeader() {
    const bool written = !dirty_ || WriteHeader();
    dirty_ = false;
    return written;
  }
  static Count Clamp(uint64_t n) {
    constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<Count>::max());
    return static_cast<Count>(n > kMax ? kMax : n);
  }

  ColumnFileHeader header_{Traits::kLayout};
  const uint32_t expectedMagic_;
  Record spare_{};
  bool open_ = false;
  bool dirty_ = false;

 private:
  static bool Negative(Index index) {
    if constexpr (std::is_signed_v<Index>)
      return index < 0;
    else
      return false;
  }
};

}  // namespace enginecommon

#endif
