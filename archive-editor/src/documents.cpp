/*
 * Keeps the open documents in a table whose slot numbers stay fixed while others close: a freed
 * slot is only marked, then handed out again, and the searches start at slot 1.
 */
#include "archive/documents.h"

#include "shell/text.h"

namespace archive {

int DocumentTable::FindFreeSlot() {
  for (int slot = 1; slot < int(docs_.size()); ++slot) {
    if (docs_[size_t(slot)].free != 0) {
      // The reset clears what the former document left.
      docs_[size_t(slot)] = EditDocRec{};
      docs_[size_t(slot)].free = 0;
      return slot;
    }
  }
  docs_.emplace_back();
  docs_.back().free = 0;
  return int(docs_.size()) - 1;
}

void DocumentTable::Free(int slot) {
  if (valid(slot)) docs_[size_t(slot)].free = -1;
}

bool DocumentTable::AnyDocumentOpen() const {
  for (size_t slot = 1; slot < docs_.size(); ++slot)
    if (docs_[slot].free == 0) return true;
  return false;
}

QString DocumentStatusText(int32_t validCount) {
  return QStringLiteral("Colonne: ") + shell::NumberText(validCount) + QStringLiteral("   ");
}

}  // namespace archive
