// The element kinds of a system document as the tree and the list show
// them, by slot, made from the one registry (qcrecords/kinds.h), and the
// keys of the tree nodes.
#pragma once

#include "qcrecords/kinds.h"

#include <QString>

#include <array>
#include <cstdint>

class QComboBox;

namespace shell {

using quintcore::records::kKindSlots;

using quintcore::records::kKindFileColonnari;
using quintcore::records::kKindLink;
using quintcore::records::kKindPronostici;
using quintcore::records::kKindQuote;
using quintcore::records::kKindTra;

struct ElementKindRec {
  const char* name = "";      // folder name in the document and shown name
  int16_t inUse = 0;
  int16_t kindCode = 0;
  int16_t nodeType = 0;       // 1 root, 2 system, 3 folder of one kind
  int16_t checkFlag = 0;      // visited by the section consistency check
  int16_t iconIndex = 0;
  const char* openIcon = "";
  const char* closedIcon = "";
  int16_t helpId = 0;
  const char* editor = "";    // the editor window's class name, "" for none
};

using ElementKindTable = std::array<ElementKindRec, kKindSlots>;

// The table, built once.
const ElementKindTable& BuildElementKindTable();
inline const ElementKindTable& ElementKinds() { return BuildElementKindTable(); }

// The row of a slot, or null for a slot outside the table.
const ElementKindRec* KindRow(int slot);
// The shown name of a slot as text.
QString KindName(int slot);

bool IsPronKind(int code);
bool IsConditionKind(int code);
// The first slot whose in-use flag and code equal the given ones, else -1.
int FindKindSlot(int inUse, int code);
// Kind folders of the conditions (or of every kind), then "Tutte" with item
// data -1; each entry's item data is its slot. Nothing is selected.
void FillKindCombo(QComboBox* combo, bool allKinds);

// Node type 1: "Box" and the number; node type 3 with number 1: "C_", the
// code and the running count (which then rises); anything else says
// "chiave non disponibile" and gives "".
QString MakeNodeKey(int number, int code, int nodeType);

}  // namespace shell
