/*
 * Turns the constant kind rows into a table indexed by slot, and answers questions about kinds
 * from it. The lookups scan or index ElementKinds(), while names and combo entries are converted
 * from UTF-8 on the way out. Node keys are made here too, from a running counter.
 */
#include "quintor/kinds.h"

#include "shell/text.h"
#include "ui/prompt.h"

#include <QComboBox>

namespace shell {
namespace {

namespace rec = quintcore::records;

// Counts the kind-folder keys of the run; keys only need to be unique.
uint32_t nodeKeyCounter = 0;

}  // namespace

const ElementKindTable& BuildElementKindTable() {
  static const ElementKindTable table = [] {
    ElementKindTable t{};
    for (const rec::ElementKindRow& row : rec::kElementKinds) {
      const bool root = row.node == rec::KindNode::kRoot;
      // The second field marks the slot as in use; slots without a row keep 0 there, which the
      // searches rely on.
      t[size_t(row.slot)] = {row.name,
                             1,
                             row.code,
                             int16_t(row.node),
                             int16_t(row.checked ? 1 : 0),
                             row.icon,
                             root ? "OpenBox" : "OpenFolder",
                             root ? "CloseBox" : "CloseFolder",
                             row.helpId,
                             row.editor};
    }
    return t;  // the free slots stay empty
  }();
  return table;
}

// Null only for a slot out of range; a free slot still returns its empty record.
const ElementKindRec* KindRow(int slot) {
  if (slot < 0 || slot >= kKindSlots) return nullptr;
  return &ElementKinds()[size_t(slot)];
}

QString KindName(int slot) {
  const ElementKindRec* k = KindRow(slot);
  return k != nullptr ? QString::fromUtf8(k->name) : QString();
}

bool IsPronKind(int code) { return rec::IsPrognosisKind(code); }

bool IsConditionKind(int code) { return rec::IsConditionKindCode(code); }

// Returns the first matching slot, or -1.
int FindKindSlot(int inUse, int code) {
  const ElementKindTable& t = ElementKinds();
  for (int i = 0; i < kKindSlots; ++i)
    if (t[size_t(i)].inUse == inUse && t[size_t(i)].kindCode == code) return i;
  return -1;
}

// Appends without clearing the combo. Each item carries its slot, not its kind code, and the
// closing entry carries -1.
void FillKindCombo(QComboBox* combo, bool allKinds) {
  if (combo == nullptr) return;
  const ElementKindTable& t = ElementKinds();
  for (int i = 0; i < kKindSlots; ++i) {
    const ElementKindRec& k = t[size_t(i)];
    if (k.inUse != 0 && k.nodeType == 3 && (IsConditionKind(k.kindCode) || allKinds))
      combo->addItem(QString::fromUtf8(k.name), i);
  }
  combo->addItem(QStringLiteral("Tutte"), -1);
  // Leaves nothing selected until the user chooses.
  combo->setCurrentIndex(-1);
}

QString MakeNodeKey(int number, int code, int nodeType) {
  if (nodeType == 1) return QStringLiteral("Box") + NumberText(number);
  if (nodeType == 3 && number == 1) {
    const QString key = QStringLiteral("C_") + NumberText(code) + NumberText(nodeKeyCounter);
    // Advanced after each key, so two folders of the same kind get different numbers.
    ++nodeKeyCounter;
    return key;
  }
  ui::msgBox(QStringLiteral("chiave non disponibile"));
  return QString();
}

}  // namespace shell
