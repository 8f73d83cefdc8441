/*
 * Keeps the raw bytes in an item of a Docstore document. The document handle is either borrowed,
 * and then left open, or opened from documentPath_ when needed and closed again with the item. The
 * item is read and written at its own stream position, which streamPosition_ mirrors to save
 * seeks.
 */
#include "enginecommon/column_bytes.h"

#include <algorithm>
#include <limits>

namespace enginecommon {

ItemColumnBytes::~ItemColumnBytes() {
  // The flush has to happen here: once the base destructor runs, the raw calls no longer reach
  // this class.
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
  // RawSize answers only for an open item, so the flag is set before the size is asked.
  open_ = true;
  streamPosition_ = 0;
  const uint64_t size = RawSize();
  if (size == kUnknownSize) {
    CloseItem(&item_);
    item_ = ItemHandle{};
    open_ = false;
    ReleaseDocument();
    return false;
  }
  readOnly_ = readOnly;
  Reset(size);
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
    FlushBuffer();
    CloseItem(&item_);
    item_ = ItemHandle{};
    open_ = false;
    ReleaseDocument();
  }
  streamPosition_ = 0;
  Reset(0);
}

uint64_t ItemColumnBytes::RawSize() {
  ElementInfoRec info{};
  if (!open_ || !StatItem(&item_, &info, nullptr))
    return kUnknownSize;
  return (static_cast<uint64_t>(info.sizeHigh) << 32) | info.sizeLow;
}

bool ItemColumnBytes::SyncPosition(uint64_t offset) {
  if (offset == streamPosition_)
    return true;
  // The offset goes as two words, the low one first: 2^32 + 5 becomes {5, 1}.
  const uint32_t words[2] = {static_cast<uint32_t>(offset), static_cast<uint32_t>(offset >> 32)};
  if (!SeekItem(&item_, words)) {
    // After a failure the real position is not known; this value matches no usable offset, so the
    // next access seeks again.
    streamPosition_ = kUnknownSize;
    return false;
  }
  streamPosition_ = offset;
  return true;
}

// The buffer asks for bytes inside the item's size only, so a whole read
// or none: Docstore's read does not say how much it delivered.
uint32_t ItemColumnBytes::ReadRaw(uint64_t offset, void* buffer, uint32_t count) {
  if (!SyncPosition(offset) || !ReadItem(&item_, buffer, count)) {
    streamPosition_ = kUnknownSize;
    return 0;
  }
  streamPosition_ = offset + count;
  return count;
}

bool ItemColumnBytes::WriteRaw(uint64_t offset, const void* buffer, uint32_t count) {
  if (!SyncPosition(offset))
    return false;
  if (!WriteItem(&item_, buffer, count)) {
    streamPosition_ = kUnknownSize;
    return false;
  }
  streamPosition_ = offset + count;
  return true;
}

bool ItemColumnBytes::Rename(const char* newName) {
  // An owned document is closed along with its item, so a rename needs an open item or a borrowed
  // handle.
  if (!newName || !*newName || document_ == 0)
    return false;
  if (open_ && !FlushBuffer())
    return false;
  return RenameItem(document_, itemPath_.c_str(), newName, nullptr) != 0;
}

}  // namespace enginecommon
