/*
 * Stores the members of a composite element as a list of path records and decides which elements
 * may join it. The kind selects the item that holds the list, and a kind without such an item
 * fails at once. A candidate is tested by its kind, then by its number, and last by a walk through
 * the stored members that looks for a loop.
 */
#include "quintor/conditions/composite.h"

#include "quintor/store.h"

#include <QSet>

#include <cstring>

namespace quintor::conditions {

bool MemberPathFits(const QString& path) { return path.toLatin1().size() <= qsizetype(rec::LinkPathRec::kPathLength); }

// The number after the last dot: "a.b.12" gives 12. Without a dot, or with something other than a
// number behind it, the result is 0.
int KindOfPath(const QString& path) {
  const int dot = path.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? 0 : path.mid(dot + 1).toInt();
}

bool ReadCompositeMembers(uint32_t file, const QString& element, int kindCode, int count, QStringList& paths) {
  paths.clear();
  const char* item = rec::MemberItemName(kindCode);
  if (item == nullptr) return false;
  std::vector<rec::LinkPathRec> entries;
  const bool ok = ReadArrayItem(file, element, item, count, entries);
  for (const rec::LinkPathRec& e : entries) {
    const QString p = QString::fromLatin1(rec::FieldText(e.path).c_str()).trimmed();
    if (!p.isEmpty()) paths << p;
  }
  // Blank entries are dropped from paths but still count here, so one of them does not fail the
  // read. On false, paths may hold the part that was read.
  return ok && int(entries.size()) == std::max(count, 0);
}

bool WriteCompositeMembers(uint32_t file, const QString& element, int kindCode, const QStringList& paths) {
  const char* item = rec::MemberItemName(kindCode);
  if (item == nullptr) return false;
  std::vector<rec::LinkPathRec> entries(size_t(paths.size()));
  for (qsizetype i = 0; i < paths.size(); ++i) {
    const QByteArray b = paths[i].toLatin1();
    // Must come before the copy, which would otherwise run past the fixed path field.
    if (!MemberPathFits(paths[i])) return false;
    std::memcpy(entries[size_t(i)].path, b.constData(), size_t(b.size()));
  }
  return WriteArrayItem(file, element, item, entries);
}

namespace {

bool reaches(uint32_t file, const QString& from, const QString& target, QSet<QString>& seen) {
  if (from.compare(target, Qt::CaseInsensitive) == 0) return true;
  const int kind = KindOfPath(from);
  if (kind != rec::kKindLink && kind != rec::kKindTra) return false;
  // Each composite is expanded once, so a stored loop ends the walk instead of recursing without
  // end.
  if (seen.contains(from.toLower())) return false;
  seen.insert(from.toLower());
  rec::LinkTraRec data;
  if (!ReadRecordItem(file, from, rec::kItemData, data)) return false;
  QStringList members;
  ReadCompositeMembers(file, from, kind, data.memberCount, members);
  for (const QString& m : members)
    if (reaches(file, m, target, seen)) return true;
  return false;
}

}  // namespace

bool CompositeReaches(uint32_t file, const QString& from, const QString& target) {
  QSet<QString> seen;
  return reaches(file, from, target, seen);
}

bool CompositeAccepts(uint32_t file, const QString& element, const QString& candidate, int candidateKind) {
  if (candidateKind == rec::kKindRecuperi || candidateKind == rec::kKindXLink) return false;
  if (candidateKind != rec::kKindLink && candidateKind != rec::kKindTra) return true;
  if (element.isEmpty()) return true;
  // A composite takes only composites with a lower number: element 5 may hold 3, but neither 5 nor
  // 7.
  if (ElementNumber(candidate) >= ElementNumber(element)) return false;
  // A crafted document may still hold a loop through older composites.
  return !CompositeReaches(file, candidate, element);
}

QString LinkCaption(int activeMembers) { return QStringLiteral("Punteggi (0 - %1)").arg(activeMembers); }

QString TraCaption(int64_t lowest, int64_t highest) {
  return QStringLiteral("Punteggi (%1 - %2)").arg(lowest).arg(highest);
}

}  // namespace quintor::conditions
