#include "enginecommon/column_bytes.h"

#include <algorithm>
#include <limits>

namespace enginecommon {

ItemColumnBytes::~ItemColumnBytes() {
  Close();
  ReleaseDocument();
}

bool ItemColumnBytes::EnsureDocument() {
  if (document_ != 0)
    return true;
  if (borrowed_ || documentPath_.empty())
    return false;
  document_ = OpenXFile(documentPath_.c_str(), 1, 0);
  return document_ != 0;
}

void ItemColumnBytes::ReleaseDocument() {
  if (!borrowed_ && document_ != 0) {
    CloseXFile(document_);
    document_ = 0;
  }
}

bool ItemColumnBytes::Open(bool readOnly) {
  Close();
  if (!EnsureDocument())
    return false;
  item_ = ItemHandle{};
  if (!OpenItem(document_, itemPath_.c_str(), 0, &item_)) {
    item_ = ItemHandle{};
    ReleaseDocument();
    return false;
  }
  ElementInfoRec info{};
  if (!StatItem(&item_, &info, nullptr)) {
    CloseItem(&item_);
    item_ = ItemHandle{};
    ReleaseDocument();
    return false;
  }
  size_ = (static_cast<uint64_t>(info.sizeHigh) << 32) | info.sizeLow;
  position_ = 0;
  streamPosition_ = 0;
  readOnly_ = readOnly;
  open_ = true;
  return true;
}

bool ItemColumnBytes::Create(const void* bytes, uint32_t count) {
  Close();
  if (!EnsureDocument())
    return false;
  bool ok = CreateItem(document_, itemPath_.c_str(), bytes, count, nullptr) != 0;
  ReleaseDocument();
  return ok;
}

void ItemColumnBytes::Close() {
  if (open_) {
    CloseItem(&item_);
    item_ = ItemHandle{};
    open_ = false;
    ReleaseDocument();
  }
  position_ = streamPosition_ = size_ = 0;
}

bool ItemColumnBytes::Seek(uint64_t offset) {
  if (!open_)
    return false;
  position_ = offset;
  return true;
}

bool ItemColumnBytes::SyncPosition() {
  if (position_ == streamPosition_)
    return true;
  const uint32_t words[2] = {static_cast<uint32_t>(position_),
                             static_cast<uint32_t>(position_ >> 32)};
  if (!SeekItem(&item_, words))
    return false;
  streamPosition_ = position_;
  return true;
}

uint32_t ItemColumnBytes::Read(void* buffer, uint32_t count) {
  if (!open_ || count == 0 || position_ >= size_)
    return 0;
  const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, size_ - position_));
  if (!SyncPosition() || !ReadItem(&item_, buffer, n))
    return 0;
  position_ += n;
  streamPosition_ = position_;
  return n;
}

bool ItemColumnBytes::Write(const void* buffer, uint32_t count) {
  if (!open_ || readOnly_)
    return false;
  if (count == 0)
    return true;
  if (position_ > std::numeric_limits<uint64_t>::max() - count)
    return false;
  if (!SyncPosition())
    return false;
  if (!WriteItem(&item_, buffer, count)) {
    // Part of the bytes may be in: the position and the size are unknown.
    streamPosition_ = std::numeric_limits<uint64_t>::max();
    ElementInfoRec info{};
    if (StatItem(&item_, &info, nullptr))
      size_ = (static_cast<uint64_t>(info.sizeHigh) << 32) | info.sizeLow;
    return false;
  }
  position_ += count;
  streamPosition_ = position_;
  size_ = std::max(size_, position_);
  return true;
}

bool ItemColumnBytes::Rename(const char* newName) {
  if (!newName || !*newName || document_ == 0)
    return false;
  return RenameItem(document_, itemPath_.c_str(), newName, nullptr) != 0;
}

}  // namespace enginecommon
