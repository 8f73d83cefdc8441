/*
 * Buffers the reads and writes of a byte store whose raw access the derived classes supply. One
 * buffer serves both directions, and mode_ tells whether it holds bytes read ahead or bytes still
 * to be written, so both slow paths flush before they refill it. size_ counts buffered writes too;
 * after a failed write it is asked of the storage again.
 */
#include "enginecommon/column_bytes.h"

#include <algorithm>
#include <limits>
#include <new>

namespace enginecommon {

namespace {

constexpr uint32_t kJumpSize = 4096;

}  // namespace

bool ColumnBytes::EnsureBuffer() {
  if (!buffer_)
    buffer_.reset(new (std::nothrow) uint8_t[bufferSize_]);
  return buffer_ != nullptr;
}

void ColumnBytes::RefreshSize() {
  // Part of the bytes may be in: only the storage knows its size now.
  const uint64_t size = RawSize();
  if (size != kUnknownSize)
    size_ = size;
}

bool ColumnBytes::FlushBuffer() {
  if (mode_ != Mode::kWrite) {
    mode_ = Mode::kNone;
    return true;
  }
  // Mode and length are dropped before the write, so bytes that fail to go out are not tried a
  // second time.
  mode_ = Mode::kNone;
  const uint64_t start = bufferStart_;
  const uint32_t length = bufferLength_;
  bufferLength_ = 0;
  if (length == 0 || WriteRaw(start, buffer_.get(), length))
    return true;
  RefreshSize();
  return false;
}

uint32_t ColumnBytes::ReadSlow(void* buffer, uint32_t count) {
  // A walk goes on in big steps; a jump reads about what the record
  // needs, as it would without a buffer.
  const bool walking = mode_ == Mode::kRead && position_ == readEnd_;
  if (!IsOpen() || count == 0 || !FlushBuffer() || position_ >= size_)
    return 0;
  const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, size_ - position_));
  if (n >= bufferSize_ / 2 || !EnsureBuffer()) {
    const uint32_t got = ReadRaw(position_, buffer, n);
    position_ += got;
    return got;
  }
  const uint32_t step = walking ? bufferSize_ : kJumpSize;
  // The fill stops at the end of the data: a jump for 10 bytes with 50 left reads 50, not 4096.
  const uint32_t fill =
      static_cast<uint32_t>(std::min<uint64_t>(std::max(step, n), size_ - position_));
  const uint32_t got = ReadRaw(position_, buffer_.get(), fill);
  bufferStart_ = position_;
  bufferLength_ = got;
  mode_ = Mode::kRead;
  const uint32_t copied = std::min(n, got);
  std::memcpy(buffer, buffer_.get(), copied);
  position_ += copied;
  readEnd_ = position_;
  return copied;
}

bool ColumnBytes::WriteSlow(const void* buffer, uint32_t count) {
  if (!IsOpen() || readOnly_)
    return false;
  if (count == 0)
    return true;
  // The end position must not wrap past 64 bits, and older buffered bytes must be out before the
  // buffer is reused.
  if (position_ > std::numeric_limits<uint64_t>::max() - count || !FlushBuffer())
    return false;
  if (count >= bufferSize_ / 2 || !EnsureBuffer()) {
    if (!WriteRaw(position_, buffer, count)) {
      RefreshSize();
      return false;
    }
  } else {
    std::memcpy(buffer_.get(), buffer, count);
    bufferStart_ = position_;
    bufferLength_ = count;
    mode_ = Mode::kWrite;
  }
  position_ += count;
  size_ = std::max(size_, position_);
  return true;
}

}  // namespace enginecommon
