/*
 * Chooses the storage behind a column file and bounds the counts its header reports. The
 * constructors settle the names first, then create the byte access, then prepare the header. A
 * name that is too long sets badName_, which keeps the byte access from being created.
 */
#include "colonnare.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace ternacore {

// ---------------------------------------------------------------- CColonnare

bool CColonnare::SetName(const char* name) {
  name_[0] = '\0';
  if (!name) return true;
  const size_t n = std::strlen(name);
  // The terminator needs a byte too, so the longest name accepted has kMaxPath - 1 characters. A
  // null name is no error and leaves the name empty.
  if (n >= kMaxPath) {
    badName_ = true;
    return false;
  }
  std::memcpy(name_, name, n + 1);
  return true;
}

int32_t CColonnare::GetMaxCount() {
  if (!EnsureOpen()) return 0;
  return Clamp(std::max(header_.columns(), header_.count()));
}

int32_t CColonnare::GetWalkCount() {
  if (!EnsureOpen()) return 0;
  const uint64_t size = StorageSize();
  // Only whole records count: 141 bytes less the header leave 13, which is 2 records. Storage no
  // longer than the header holds none, and the test also keeps the unsigned subtraction from
  // wrapping.
  const uint64_t held = size > kColonnareHeaderSize ? (size - kColonnareHeaderSize) / kColRecSize : 0;
  return Clamp(std::min<uint64_t>(header_.count(), held));
}

// ------------------------------------------------------------ CColonnareDisco

CColonnareDisco::CColonnareDisco(const char* path, uint32_t magic)
    : CColonnareDisco(path, magic, true) {}

CColonnareDisco::CColonnareDisco(const char* path, uint32_t magic, bool makeTempName)
    : CColonnareBytes(magic) {
  if (path && path[0]) {
    SetName(path);
  } else if (makeTempName && !MakeTempName("fcol", name_)) {
    badName_ = true;
  }
  if (!badName_) {
    try {
      // An exception here does not leave the constructor; bytes_ just stays empty.
      bytes_ = std::make_unique<enginecommon::DiskColumnBytes>(name_);
    } catch (...) {
    }
  }
  InitHeader(nullptr);
}

// Closing happens in this destructor because virtual calls made from a base destructor no longer
// reach the overrides of this class.
CColonnareDisco::~CColonnareDisco() { Close(); }

// ------------------------------------------------------------- CColonnareItem

CColonnareItem::CColonnareItem(const char* documentPath, const char* itemPath, uint32_t magic)
    : CColonnareBytes(magic) {
  SetName(documentPath);
  const size_t n = itemPath ? std::strlen(itemPath) : 0;
  if (n >= kMaxPath) badName_ = true;
  else if (n) std::memcpy(itemPath_, itemPath, n + 1);
  if (!badName_ && name_[0] && itemPath_[0]) {
    try {
      bytes_ = std::make_unique<enginecommon::ItemColumnBytes>(name_, itemPath_);
    } catch (...) {
    }
  }
  InitHeader(nullptr);
}

CColonnareItem::CColonnareItem(const char* itemPath, uint32_t document, uint32_t magic)
    : CColonnareBytes(magic) {
  SetName(itemPath);
  if (!badName_ && name_[0]) {
    // In this form name_ holds the item path as well, whereas the other constructor keeps the
    // document path there.
    std::memcpy(itemPath_, name_, sizeof itemPath_);
    try {
      bytes_ = std::make_unique<enginecommon::ItemColumnBytes>(itemPath_, document);
    } catch (...) {
    }
  }
  InitHeader(nullptr);
}

CColonnareItem::~CColonnareItem() { Close(); }

}  // namespace ternacore
