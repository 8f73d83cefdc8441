/*
 * Opens a column file on demand to answer its header's counts, and builds the byte access for a
 * plain file or a document item. Each concrete constructor makes bytes_ from the name_ its base
 * has settled.
 */
#include "colonnare.h"

#include <cstring>

#include "frame.h"

namespace quintcore {

namespace {

std::string ItemPath(const char* itemPath) {
  // strnlen looks at no more than kMaxPath bytes, so a path with no terminator among them becomes
  // empty rather than cut short.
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

CColonnareDisco::CColonnareDisco(const char* path, uint32_t magic)
    : CColonnareBytes(path, magic) {
  bytes_ = std::make_unique<enginecommon::DiskColumnBytes>(name_);
}

CColonnareDisco::~CColonnareDisco() { Close(); }

bool CColonnareDisco::OrNumbers(TotogolColRec& record) {
  if (!open_)
    return false;
  // Starting from the caller's word keeps its numbers: 0b0011 with a stored 0b0110 gives 0b0111.
  uint32_t word = ColWord(record);
  TotogolColRec next;
  while (ReadRecord(next))
    word |= ColWord(next);
  SetColWord(record, word);
  return SeekTo(kHeaderSize);
}

CColonnareItem::CColonnareItem(const char* documentPath, const char* itemPath, uint32_t magic)
    : CColonnareBytes(documentPath, magic) {
  bytes_ = std::make_unique<enginecommon::ItemColumnBytes>(name_, ItemPath(itemPath));
}

CColonnareItem::CColonnareItem(const char* itemPath, uint32_t document, uint32_t magic)
    : CColonnareBytes(itemPath, magic) {
  // name_ is the item path here, not the document path.
  bytes_ = std::make_unique<enginecommon::ItemColumnBytes>(name_, document);
}

CColonnareItem::~CColonnareItem() { Close(); }

}  // namespace quintcore
