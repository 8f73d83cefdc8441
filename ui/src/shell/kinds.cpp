/*
 * Builds the fixed table of element kinds and looks rows up in it by slot or by kind code. The two
 * numbers differ: the "Quote" folder sits in slot 2 but has code 117. The lookups and the combo
 * filler reach the rows through ElementKinds. Node keys are made here too, from a counter that
 * runs on until the program ends.
 */
#include "shell/kinds.h"

#include "shell/text.h"
#include "ui/prompt.h"

#include <QComboBox>

namespace shell {
namespace {

constexpr const char* kOpenFolder = "OpenFolder";
constexpr const char* kCloseFolder = "CloseFolder";

// Fills in what slots 2 to 22 have in common: in use, node type 3 and the two folder pictures.
// Slots 0 and 1 have other node types and are written out in full.
ElementKindRec folder(const char* name, int16_t code, int16_t check, int16_t icon, int16_t help, const char* editor) {
  return {name, 1, code, 3, check, icon, kOpenFolder, kCloseFolder, help, editor};
}

// Counts the kind-folder keys of the run; keys only need to be unique.
uint32_t nodeKeyCounter = 0;

}  // namespace

const ElementKindTable& BuildElementKindTable() {
  static const ElementKindTable table = [] {
    ElementKindTable t{};
    t[0] = {"Sistemi Condizionati", 1, 0, 1, 0, 0, "OpenBox", "CloseBox", 0, ""};
    t[1] = {"Sistemi condizionati", 1, 1, 2, 0, 0, kOpenFolder, kCloseFolder, 0, ""};
    t[2] = folder("Quote", 117, 0, 1, 35, "FQuote");
    t[3] = folder("Pronostici", 120, 0, 2, 101, "FPronost");
    t[4] = folder("File Colonnari", 122, 0, 3, 101, "FPronFile");
    t[5] = folder("Gruppi Condizionati", 101, 1, 4, 102, "FGrpCond");
    t[6] = folder("Cadenza", 102, 0, 5, 110, "FCadenza");
    t[7] = folder("Simmetrie", 106, 1, 6, 108, "FSimmetrie");
    t[8] = folder("Interruzioni", 104, 1, 7, 105, "FInterr");
    t[9] = folder("Somme", 105, 0, 8, 107, "FSomma");
    t[10] = folder("Distanze", 103, 1, 9, 111, "FDistanza");
    t[11] = folder("Presenza distanze", 110, 1, 10, 109, "FPresDist");
    t[12] = folder("Resti", 107, 0, 11, 104, "FResti");
    t[13] = folder("Pari", 108, 1, 12, 106, "FPariDisp");
    t[14] = folder("Consecutivi", 116, 0, 14, 113, "FConsec");
    t[15] = folder("Sequele", 109, 1, 15, 103, "FSeq");
    t[16] = folder("Tra", 112, 0, 16, 115, "FTra");
    t[17] = folder("Link", 113, 0, 17, 114, "FLink");
    t[18] = folder("Recuperi", 115, 0, 18, 116, "FRecuperi");
    t[19] = folder("X-Link", 119, 0, 19, 53, "FXLink");
    t[20] = folder("Grup. Cond. Multipli", 123, 0, 21, 119, "FCCMultiple");
    t[21] = folder("Punto di Attrazione", 124, 1, 20, 117, "FPuntAtt");
    t[22] = folder("Posizioni", 125, 1, 22, 118, "FPosiz");
    return t;  // slots 23..30 stay empty
  }();
  return table;
}

// Null stands for a slot outside the table. An unfilled slot still gives a row, so callers must
// test inUse themselves.
const ElementKindRec* KindRow(int slot) {
  if (slot < 0 || slot >= kKindSlots) return nullptr;
  return &ElementKinds()[size_t(slot)];
}

QString KindName(int slot) {
  const ElementKindRec* k = KindRow(slot);
  return k != nullptr ? QString::fromUtf8(k->name) : QString();
}

bool IsPronKind(int code) { return code == kKindPronostici || code == kKindFileColonnari; }

bool IsConditionKind(int code) {
  return code != kKindQuote && code != kKindPronostici && code != kKindFileColonnari;
}

// Both values must match and the lowest slot wins; in the table built above, 1 and 117 give slot
// 2.
int FindKindSlot(int inUse, int code) {
  const ElementKindTable& t = ElementKinds();
  for (int i = 0; i < kKindSlots; ++i)
    if (t[size_t(i)].inUse == inUse && t[size_t(i)].kindCode == code) return i;
  return -1;
}

// An item carries its slot as data, not its code, and the closing entry carries -1. Items already
// in the combo stay.
void FillKindCombo(QComboBox* combo, bool allKinds) {
  if (combo == nullptr) return;
  const ElementKindTable& t = ElementKinds();
  for (int i = 0; i < kKindSlots; ++i) {
    const ElementKindRec& k = t[size_t(i)];
    if (k.inUse != 0 && k.nodeType == 3 && (IsConditionKind(k.kindCode) || allKinds))
      combo->addItem(QString::fromUtf8(k.name), i);
  }
  combo->addItem(QStringLiteral("Tutte"), -1);
  // Adding to an empty combo selects its first item, so the selection is taken back here.
  combo->setCurrentIndex(-1);
}

// The counter moves on for type 3 nodes with number 1, so two folders of one kind get different
// keys. A request that fits neither form shows a message and gets a null text.
QString MakeNodeKey(int number, int code, int nodeType) {
  if (nodeType == 1) return QStringLiteral("Box") + NumberText(number);
  if (nodeType == 3 && number == 1) {
    const QString key = QStringLiteral("C_") + NumberText(code) + NumberText(nodeKeyCounter);
    ++nodeKeyCounter;
    return key;
  }
  ui::msgBox(QStringLiteral("chiave non disponibile"));
  return QString();
}

}  // namespace shell
