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
    : ColumnFile(magic), name_(NameOrTempName(name, "fcol")) {
  InitHeader(nullptr);
}

uint32_t CColonnare::GetColumns() {
  if (!EnsureOpen())
    return 0;
  return header_.columns();
}

uint32_t CColonnare::GetNumbers() {
  if (!EnsureOpen())
    return 0;
  return header_.numbers();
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
