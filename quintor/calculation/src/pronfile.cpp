/*
 * Loads, compares, checks and stores a prognosis that takes its columns from a file. An empty path
 * in the record stands for the historical archive, and a filled one names a column file.
 * ReadPronFile derives the source from that, and CheckPronFile refreshes the record to match the
 * source before WritePronFile stores it.
 */
#include "quintor/pronfile.h"

#include "quintor/document.h"
#include "quintor/pronostico.h"
#include "shell/messages.h"
#include "shell/paths.h"
#include "shell/text.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace quintor {
namespace {

// The historical archive as the settings check takes a plain file: a name
// without a point gets ".qav"; a folder is the wrong kind; a missing file
// gives its file error.
bool checkStorico(QString path) {
  path = shell::TrimBlanks(path);
  if (path.isEmpty()) {
    shell::ShowError(20);
    return false;
  }
  while (path.endsWith(QLatin1Char('\\')) || (path.size() > 1 && path.endsWith(QLatin1Char('/')))) path.chop(1);
  // The point is looked for in the name part alone, so "stor" becomes "stor.qav" and "stor.dat"
  // stays as it is.
  if (!shell::GetFileNamePart(path).contains(QLatin1Char('.'))) path += QStringLiteral(".qav");
  const QFileInfo fi(path);
  // A folder also exists, so this test must precede the one for a missing file.
  if (fi.isDir()) {
    shell::ShowError(36);
    return false;
  }
  if (!fi.exists()) {
    shell::ShowFileErrorErrno(ENOENT);
    return false;
  }
  return true;
}

}  // namespace

bool ReadPronFile(uint32_t file, const QString& itemKey, const QString& pronPath, PronFileState& out) {
  PronFileRec rec;
  if (!ReadItemRec(file, itemKey + QStringLiteral("\\data"), rec)) {
    shell::ShowError(5);
    return false;
  }
  // The last byte of each text is forced to zero, so a stored field without a terminator cannot be
  // read past its end.
  rec.path[kPathField - 1] = 0;
  rec.note[sizeof rec.note - 1] = 0;
  // Replaces the stored flag: the element counts as enabled if pronPath is empty or names this
  // element.
  rec.enabled = pronPath.isEmpty() || SameElementPath(itemKey, pronPath) ? 1 : 0;
  out.rec = rec;
  out.source = rec.path[0] == 0 ? PronFileSource::Storico : PronFileSource::ColumnFile;
  return true;
}

// Columns and development are left out because CheckPronFile works them out from the source, so
// they are not user changes.
bool SamePronFile(const PronFileState& a, const PronFileState& b) {
  return a.rec.enabled == b.rec.enabled && a.source == b.source &&
         BytesEqual(a.rec.note, b.rec.note, sizeof a.rec.note) && BytesEqual(a.rec.path, b.rec.path, kPathField);
}

// Besides checking, this changes st: a column file gives its count and numbers from the header,
// while the archive sets both to zero.
bool CheckPronFile(PronFileState& st, const QString& dirColonne, const QString& pathStorico) {
  if (st.source == PronFileSource::ColumnFile) {
    ColonnareHeaderRec header;
    const QString path = shell::BytesToString(st.rec.path);
    if (ResolveColumnFile(dirColonne, path, header).isEmpty()) {
      if (path.isEmpty()) shell::ShowError(31);  // nothing named at all
      return false;
    }
    st.rec.columns = int32_t(header.count);
    st.rec.development = header.numbers;
    return true;
  }
  if (!checkStorico(pathStorico)) return false;
  st.rec.columns = 0;
  st.rec.development = 0;
  // A cleared path is what makes ReadPronFile take the element for the archive next time.
  std::fill(std::begin(st.rec.path), std::end(st.rec.path), '\0');
  return true;
}

bool WritePronFile(uint32_t file, const QString& itemKey, const PronFileRec& rec) {
  if (WriteItemRec(file, itemKey + QStringLiteral("\\data"), rec)) return true;
  shell::ShowError(3, false, {QStringLiteral(" (Pronostico colonnare)")});
  return false;
}

}  // namespace quintor
