// The small rules every element editor and element list shares: names and
// numbers of elements, the "Abilitato" and "Statistico" boxes against the
// state word, and the listing of the elements of a kind.
#pragma once

#include <QString>

#include <cstdint>

class QCheckBox;
class QTreeWidget;

namespace quintor {

inline constexpr int kMaxElementName = 30;

// True when the first 30 characters of the trimmed name are not empty;
// otherwise message 7. The caller's text is left as it is.
bool CheckElementName(const QString& name);
// The n of "<kind folder>\<n>.<code>"; 0 when there is no number there.
int32_t ElementNumber(const QString& path);
// The last component's text after its first "."; "" when it has none.
QString GetExtensionPart(const QString& path);
bool ListHasKey(const QTreeWidget* list, const QString& key);

// 1 enabled, else 2 statistical, else 0.
int16_t StateFromChecks(const QCheckBox* enabled, const QCheckBox* statist);
// Enabled and statistical exclude each other: an enabled state locks
// "Statistico" unchecked.
void StateToChecks(int16_t state, QCheckBox* enabled, QCheckBox* statist);
// The click of "Abilitato": "Statistico" follows, keeping its value when
// it is unlocked again.
void LinkStateChecks(const QCheckBox* enabled, QCheckBox* statist);

// Adds an item for every element of the slot in the current system that
// exclude does not hold; the list's tag becomes the slot.
void ListKindElements(QTreeWidget* list, int slot, const QTreeWidget* exclude = nullptr);

}  // namespace quintor
