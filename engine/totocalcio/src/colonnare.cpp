#include "colonnare.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace ternacore {

namespace {

constexpr uint64_t kUnknown = UINT64_MAX;

}  // namespace

// ---------------------------------------------------------------- CColonnare

bool CColonnare::SetName(const char* name) {
  name_[0] = '\0';
  if (!name) return true;
  const size_t n = std::strlen(name);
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
  const uint64_t held = size > kColonnareHeaderSize ? (size - kColonnareHeaderSize) / kColRecSize : 0;
  return Clamp(std::min<uint64_t>(header_.count(), held));
}

// ------------------------------------------------------------ CColonnareBytes

CColonnareBytes::~CColonnareBytes() { CloseFile(); }

bool CColonnareBytes::OpenBytes(bool readOnly) {
  if (open_) CloseFile();
  if (badName_ || !bytes_ || !bytes_->Open(readOnly)) return false;
  size_ = bytes_->Size();
  pos_ = 0;
  bytesPos_ = kUnknown;
  open_ = true;
  return true;
}

bool CColonnareBytes::OpenFile() { return OpenBytes(false); }

bool CColonnareBytes::CreateFile() {
  if (open_) CloseFile();
  if (badName_ || !bytes_) return false;
  return bytes_->Create(header_.bytes(), kColonnareHeaderSize);
}

bool CColonnareBytes::CloseFile() {
  // The records still buffered go in now; a failure there is the caller's.
  const bool flushed = !bytes_ || !bytes_->IsOpen() || bytes_->Flush();
  if (bytes_) bytes_->Close();
  open_ = false;
  size_ = 0;
  return flushed;
}

bool CColonnareBytes::Position() {
  if (bytesPos_ == pos_) return true;
  if (!bytes_->Seek(pos_)) {
    bytesPos_ = kUnknown;
    return false;
  }
  bytesPos_ = pos_;
  return true;
}

bool CColonnareBytes::ReadBytes(void* buf, uint32_t n) {
  // Reads stop at the end of the data: an item would otherwise answer
  // success past its end and leave the buffer as it was.
  if (!open_ || pos_ > size_ || size_ - pos_ < n || !Position()) return false;
  const uint32_t got = bytes_->Read(buf, n);
  pos_ += got;
  bytesPos_ = got == n ? pos_ : kUnknown;
  return got == n;
}

bool CColonnareBytes::WriteBytes(const void* buf, uint32_t n) {
  if (!open_ || !Position()) return false;
  if (!bytes_->Write(buf, n)) {
    bytesPos_ = kUnknown;
    return false;
  }
  pos_ += n;
  bytesPos_ = pos_;
  if (pos_ > size_) size_ = pos_;
  return true;
}

bool CColonnareBytes::SeekTo(uint64_t offset) {
  if (!open_ || offset > static_cast<uint64_t>(INT64_MAX)) return false;
  pos_ = offset;
  return true;
}

bool CColonnareBytes::ReadHeader() {
  uint8_t h[kColonnareHeaderSize];
  if (!SeekTo(0) || !ReadBytes(h, sizeof h)) return false;
  std::memcpy(header_.bytes(), h, sizeof h);
  return SeekTo(kColonnareHeaderSize);
}

bool CColonnareBytes::WriteHeader() {
  // The header goes in last, with every record buffered before it, so a
  // failed write of either is seen here.
  return SeekTo(0) && WriteBytes(header_.bytes(), kColonnareHeaderSize) && bytes_->Flush();
}

bool CColonnareBytes::ReadRecord(TotocalcioColRec& rec) {
  TotocalcioColRec r;
  if (!ReadBytes(&r, sizeof r)) return false;
  rec = r;
  return true;
}

bool CColonnareBytes::WriteRecord(const TotocalcioColRec& rec) {
  return WriteBytes(&rec, sizeof rec);
}

bool CColonnareBytes::RenameTo(const char* newName) {
  if (badName_ || !bytes_ || !newName || !newName[0]) return false;
  return bytes_->Rename(newName);
}

bool CColonnareBytes::Flush() {
  if (open_) bytes_->Flush();
  return true;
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
      bytes_ = std::make_unique<enginecommon::DiskColumnBytes>(name_);
    } catch (...) {
    }
  }
  InitHeader(nullptr);
}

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
