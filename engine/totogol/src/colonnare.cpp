#include "colonnare.h"

#include <cstring>

#include "frame.h"

namespace quintcore {

namespace {

std::string ItemPath(const char* itemPath) {
  if (!itemPath || strnlen(itemPath, kMaxPath) >= kMaxPath)
    return std::string();
  return itemPath;
}

}  // namespace

CColonnare::CColonnare(const char* name, uint32_t magic)
    : name_(NameOrTempName(name, "fcol")), expectedMagic_(magic ? magic : MagicColonnare) {
  InitHeader(nullptr);
}

uint32_t CColonnare::GetColumns() {
  if (!open_ && !OpenVerified())
    return 0;
  return header_.columns();
}

uint32_t CColonnare::GetNumbers() {
  if (!open_ && !OpenVerified())
    return 0;
  return header_.numbers();
}

void CColonnare::InitHeader(const char* description) {
  header_.Init(expectedMagic_);
  header_.SetDescription(description);
  dirty_ = true;
}

bool CColonnare::OpenFile() {
  if (!bytes_->Open(false))
    return false;
  open_ = true;
  return true;
}

bool CColonnare::CreateFile() {
  open_ = false;
  return bytes_->Create(header_.bytes(), kHeaderSize);
}

bool CColonnare::CloseFile() {
  // The records still buffered go in now; a failure there is the caller's.
  const bool flushed = !bytes_->IsOpen() || bytes_->Flush();
  bytes_->Close();
  open_ = false;
  return flushed;
}

bool CColonnare::ReadHeader() {
  if (!bytes_->ReadAt(0, header_.bytes(), kHeaderSize))
    return false;
  const uint64_t size = bytes_->Size();
  if (header_.count() > (size - kHeaderSize) / kDiskRecordSize)
    return false;
  return SeekTo(kHeaderSize);
}

bool CColonnare::WriteHeader() { return bytes_->WriteAt(0, header_.bytes(), kHeaderSize); }

bool CColonnare::ReadRecord(TotogolColRec& record) {
  return bytes_->Read(record.bytes, kDiskRecordSize) == kDiskRecordSize;
}

bool CColonnare::WriteRecord(const TotogolColRec& record) {
  return bytes_->Write(record.bytes, kDiskRecordSize);
}

bool CColonnare::SeekTo(uint64_t offset) { return bytes_->Seek(offset); }

bool CColonnare::RenameTo(const char* newName) { return bytes_->Rename(newName); }

bool CColonnare::Flush() { return bytes_->Flush(); }

int32_t CColonnare::SetDescription(const char* text) {
  dirty_ = true;
  return header_.SetDescription(text);
}

void CColonnare::SetUserData(const void* data, size_t length) { header_.SetUserData(data, length); }

bool CColonnare::OpenVerified() {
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

bool CColonnare::Create(const void* userData, size_t length) {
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

bool CColonnare::WriteHeaderIfDirty() {
  const bool written = !dirty_ || WriteHeader();
  dirty_ = false;
  return written;
}

bool CColonnare::Close() {
  if (!open_)
    return true;
  const bool written = WriteHeaderIfDirty();
  const bool closed = CloseFile();
  return written && closed;
}

bool CColonnare::Commit() {
  if (!open_)
    return true;
  const bool written = WriteHeaderIfDirty();
  const bool flushed = Flush();
  return written && flushed;
}

uint32_t CColonnare::GetRecordCount() {
  if (!open_ && !OpenVerified())
    return 0;
  return header_.count();
}

TotogolColRec* CColonnare::ReadNext(TotogolColRec* record) {
  if (!open_)
    return nullptr;
  TotogolColRec* target = record ? record : &spare_;
  return ReadRecord(*target) ? target : nullptr;
}

TotogolColRec* CColonnare::ReadAt(uint32_t index, TotogolColRec* record) {
  // A failed seek would read some other record.
  if (!open_ || !SeekTo(RecordOffset(index)))
    return nullptr;
  return ReadNext(record);
}

bool CColonnare::Append(const TotogolColRec& record) {
  const uint32_t count = header_.count();
  if (!open_ || count == UINT32_MAX)
    return false;
  if (!SeekTo(RecordOffset(count)) || !WriteRecord(record))
    return false;
  dirty_ = true;
  header_.setCount(count + 1);
  return true;
}

bool CColonnare::WriteAt(uint32_t index, const TotogolColRec& record) {
  if (!open_)
    return false;
  return SeekTo(RecordOffset(index)) && WriteRecord(record);
}

CColonnareDisco::CColonnareDisco(const char* path, uint32_t magic) : CColonnare(path, magic) {
  bytes_ = std::make_unique<enginecommon::DiskColumnBytes>(name_);
}

CColonnareDisco::~CColonnareDisco() { Close(); }

bool CColonnareDisco::OrNumbers(TotogolColRec& record) {
  if (!open_)
    return false;
  uint32_t word = ColWord(record);
  TotogolColRec next;
  while (ReadRecord(next))
    word |= ColWord(next);
  SetColWord(record, word);
  return SeekTo(kHeaderSize);
}

CColonnareItem::CColonnareItem(const char* documentPath, const char* itemPath, uint32_t magic)
    : CColonnare(documentPath, magic) {
  bytes_ = std::make_unique<enginecommon::ItemColumnBytes>(name_, ItemPath(itemPath));
}

CColonnareItem::CColonnareItem(const char* itemPath, uint32_t document, uint32_t magic)
    : CColonnare(itemPath, magic) {
  bytes_ = std::make_unique<enginecommon::ItemColumnBytes>(name_, document);
}

CColonnareItem::~CColonnareItem() { Close(); }

}  // namespace quintcore
