// The document table: one record per open archive, indexed from 1, each
// with its work file and window.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace archive {

struct Heading {
  int16_t contest = 0;
  int16_t year = 0;
  uint8_t series = 0;  // Totocalcio
  uint8_t keep6 = 0;   // Totocalcio: byte 6 of the record, carried over
};

struct EditDocRec {
  QString name;          // the archive's path, or "Nuovo <slot>"
  QString workPath;
  int16_t free = -1;
  int16_t modified = 0;
  int16_t pageDirty = 0;
  int16_t untitled = 0;
  int16_t checkPassed = -1;
  QString cellText;
  int32_t firstRecord = 0;
  int16_t editRow = 0;
  int16_t editCol = 0;
  int32_t validCount = 0;
  Heading headings[10];
  int32_t anchorRecord = -1;
  int32_t selFirstRow = -1;
  int32_t selFirstRecord = -1;
  int32_t selLastRecord = -1;
  int32_t selLastRow = -1;
  int16_t selMode = 0;
  int32_t headSelFirst = -1;
  int32_t headSelLast = -1;
  int16_t scrollValue = -32768;
  int16_t scrollLock = 0;
};

class DocumentTable {
 public:
  DocumentTable() : docs_(2) {}  // slot 0 unused; one free slot

  // The lowest free slot, taken; the table grows when none is free.
  int FindFreeSlot();
  void Free(int slot);
  bool AnyDocumentOpen() const;
  int size() const { return int(docs_.size()) - 1; }
  bool valid(int slot) const { return slot >= 1 && slot < int(docs_.size()); }
  EditDocRec& operator[](int slot) { return docs_[size_t(slot)]; }
  const EditDocRec& operator[](int slot) const { return docs_[size_t(slot)]; }

 private:
  std::vector<EditDocRec> docs_;
};

// "Colonne: " and the count with its sign place, then three blanks.
QString DocumentStatusText(int32_t validCount);

}  // namespace archive
