// The rules of the composite conditions Link and Tra apart from their
// window: their members as stored, which conditions a composite may take
// in, and the range of scores its members can reach.
#pragma once

#include "quintor/conditions/itemio.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace quintor::conditions {

// The member paths of a stored composite ("link" or "tra" by its kind),
// trimmed, the empty ones left out. False when the item cannot be read; the
// paths read so far are kept.
bool ReadCompositeMembers(uint32_t file, const QString& element, int kindCode, int count, QStringList& paths);
// One 255-byte entry per path; false when a path does not fit an entry
// (254 characters) or the item cannot be written.
bool WriteCompositeMembers(uint32_t file, const QString& element, int kindCode, const QStringList& paths);
// A path longer than an entry holds cannot be stored whole.
bool MemberPathFits(const QString& path);

// True when from is target or includes it, directly or through other
// composites; a composite met twice is walked once.
bool CompositeReaches(uint32_t file, const QString& from, const QString& target);

// Whether the composite element (empty: a new one) may take candidate in:
// never Recuperi or X-Link; of the composites, for a stored element only
// those made before it (a lower element number) that do not include it.
bool CompositeAccepts(uint32_t file, const QString& element, const QString& candidate, int candidateKind);

// The caption of the score frame: Link counts its active members, Tra sums
// the lowest and the highest scores of its active members.
QString LinkCaption(int activeMembers);
QString TraCaption(int64_t lowest, int64_t highest);

// The kind code of an element path ("<folder>\<n>.<code>"); 0 when it has
// none.
int KindOfPath(const QString& path);

}  // namespace quintor::conditions
