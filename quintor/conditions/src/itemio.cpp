/*
 * Thin helpers that build backslash-separated item paths and read, write or list items in a
 * document, treating file handle 0 as no document.
 */
#include "quintor/conditions/itemio.h"

#include "quintor/document.h"
#include "quintor/elements.h"

namespace quintor::conditions {

QString ItemOf(const QString& element, const char* item) {
  return element + QLatin1Char('\\') + QLatin1String(item);
}

bool ReadItem(uint32_t file, const QString& path, QByteArray& out, uint32_t limit) {
  if (file == 0) return false;
  return ReadWholeItem(file, path, out, limit);
}

bool WriteItem(uint32_t file, const QString& path, const QByteArray& bytes) {
  if (file == 0) return false;
  return WriteItemBytes(file, path, bytes.constData(), uint32_t(bytes.size()));
}

// Handle 0 gives an empty list. Entries come back as full paths, ready to be passed to ItemOf as
// the element.
std::vector<QString> KindElements(uint32_t file, const QString& kindFolder) {
  std::vector<QString> out;
  if (file == 0) return out;
  for (const QString& name : FolderEntries(file, kindFolder, true)) out.push_back(kindFolder + QLatin1Char('\\') + name);
  return out;
}

}  // namespace quintor::conditions
