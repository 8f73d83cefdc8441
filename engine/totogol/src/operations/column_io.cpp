/*
 * Moves fixed-size records between a column file and one buffer of 8192 records. Next refills the
 * buffer when it is used up, while Put fills it and WritePending appends it to the file. Both
 * directions share that buffer, so one object either reads or writes. Output is complete only
 * after Finish, which writes the partly filled last block before it sets the header's final
 * numbers.
 */
#include "operations/column_io.h"

#include <algorithm>
#include <cstring>

namespace quintcore {

ColumnFileStream::ColumnFileStream(const std::string& path, uint32_t magic)
    : CColonnareDisco(path.c_str(), magic) {}

ColumnFileStream::~ColumnFileStream() {
  // An unfinished writer still leaves a file whose header counts what it
  // holds; the base class writes the header when it closes.
  if (pending_ != 0)
    WritePending();
}

bool ColumnFileStream::Next(TotogolColRec& record) {
  if (blockPos_ == blockFill_) {
    if (!open_ || readFailed_)
      return false;
    // The header's count bounds the reading: with 10,000 records the first refill takes 8192, the
    // second 1808, and the third finds 0 left and ends.
    const uint32_t left = header_.count() - consumed_;
    const uint32_t n = std::min(left, kBlockRecords);
    if (n == 0)
      return false;
    block_.resize(size_t{kBlockRecords} * kDiskRecordSize);
    const uint32_t bytes = n * static_cast<uint32_t>(kDiskRecordSize);
    if (!ReadBytes(block_.data(), bytes)) {
      readFailed_ = true;
      return false;
    }
    consumed_ += n;
    blockPos_ = 0;
    blockFill_ = n;
  }
  ClearCol(record);
  std::memcpy(record.bytes, block_.data() + size_t{blockPos_} * kDiskRecordSize, kDiskRecordSize);
  ++blockPos_;
  return true;
}

bool ColumnFileStream::WritePending() {
  if (pending_ == 0)
    return !writeFailed_;
  const uint32_t count = header_.count();
  const uint32_t bytes = pending_ * static_cast<uint32_t>(kDiskRecordSize);
  const bool ok = !writeFailed_ && open_ && SeekTo(RecordOffset(count)) &&
                  WriteBytes(block_.data(), bytes);
  // Emptied on failure too, so the destructor does not try the block again; writeFailed_ makes
  // later calls of Put and Finish answer false.
  pending_ = 0;
  if (!ok) {
    writeFailed_ = true;
    return false;
  }
  // Raised only after the write succeeded, so the header does not count a block that failed.
  header_.setCount(count + static_cast<uint32_t>(bytes / kDiskRecordSize));
  dirty_ = true;
  return true;
}

bool ColumnFileStream::Put(const TotogolColRec& record) {
  if (writeFailed_ || !open_)
    return false;
  // The count must stay a 32-bit number.
  if (pending_ >= UINT32_MAX - header_.count())
    return false;
  if (block_.empty())
    block_.resize(size_t{kBlockRecords} * kDiskRecordSize);
  std::memcpy(block_.data() + size_t{pending_} * kDiskRecordSize, record.bytes, kDiskRecordSize);
  if (++pending_ == kBlockRecords)
    return WritePending();
  return true;
}

bool ColumnFileStream::Finish(uint32_t columns, uint32_t numbers) {
  bool ok = WritePending();
  header_.setColumns(columns);
  header_.setNumbers(numbers);
  dirty_ = true;
  // Commit writes the header; a second flush tells whether everything
  // reached the file.
  ok = Commit() && ok;
  // The call stands before "&& ok" so that it runs after an earlier failure as well.
  ok = Flush() && ok;
  ok = Close() && ok;
  return ok && !writeFailed_;
}

}  // namespace quintcore
