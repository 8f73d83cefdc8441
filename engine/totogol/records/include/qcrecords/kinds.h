// The one registry of the Totogol element kinds. Every other per-kind table
// (the engine's conditions, the editors, the list window, the viewer) is
// keyed by a code from here or derived from these rows; no other file spells
// a kind's number.
//
// A row's slot is what an element's "info" item stores, and the engine reads
// slot 3 as a prognosis grid: slots are part of the document format and
// never move. The folder name is both the kind folder in a document and the
// name shown. A kind's "data" record type is KindRecord<code>
// (kind_records.h), checked against these rows there.
#ifndef QCRECORDS_KINDS_H
#define QCRECORDS_KINDS_H

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace quintcore::records {

// Kind codes: the number after the point of an element name.
enum KindCode : int16_t {
  kKindGruppiCondizionati = 101,
  kKindCadenza = 102,
  kKindDistanze = 103,
  kKindInterruzioni = 104,
  kKindSomme = 105,
  kKindSimmetrie = 106,
  kKindResti = 107,
  kKindPari = 108,
  kKindSequele = 109,
  kKindPresenzaDistanze = 110,
  kKindTra = 112,
  kKindLink = 113,
  kKindRecuperi = 115,
  kKindConsecutivi = 116,
  kKindQuote = 117,
  kKindXLink = 119,
  kKindPronostici = 120,
  kKindFileColonnari = 122,
  kKindGrupCondMultipli = 123,
  kKindPuntoAttrazione = 124,
  kKindPosizioni = 125,
};

// The tree's own rows carry these codes instead of a kind code.
inline constexpr int16_t kCodeRoot = 0;
inline constexpr int16_t kCodeSystem = 1;

// What a row is in the document tree.
enum class KindNode : int16_t { kRoot = 1, kSystem = 2, kKindFolder = 3 };

// What the elements of a kind are to the calculation.
enum class KindRole : uint8_t { kTree, kOdds, kPrognosis, kCondition };

// Where the score codes of a condition come from (ReadKindScores, scores.h):
// its record's score array (Consecutivi from index 1, so that index v stands
// for the value v; with the record's "pcons" count where it keeps one), or
// the codes of its "range" list.
enum class KindScores : uint8_t { kNone, kRecord, kRecordFromOne, kRanges };

struct ElementKindRow {
  int16_t slot;
  int16_t code;
  const char* name;    // kind folder and shown name
  KindNode node;
  KindRole role;
  bool checked;        // visited by the section consistency check
  int16_t icon;        // index of the kind's picture
  int16_t helpId;      // help context of its editor and folder
  const char* editor;  // the editor window's class name, "" for none
  KindScores scores;
};

inline constexpr int kKindSlots = 31;
inline constexpr int16_t kSlotQuote = 2;
inline constexpr int16_t kSlotPronostici = 3;
inline constexpr int16_t kSlotFileColonnari = 4;

namespace kind_rows {
using N = KindNode;
using R = KindRole;
using S = KindScores;
inline constexpr ElementKindRow kRows[] = {
    // slot, code, name, node, role, checked, icon, help, editor, scores
    {0, kCodeRoot, "Sistemi Condizionati", N::kRoot, R::kTree, false, 0, 0, "", S::kNone},
    {1, kCodeSystem, "Sistemi condizionati", N::kSystem, R::kTree, false, 0, 0, "", S::kNone},
    {2, kKindQuote, "Quote", N::kKindFolder, R::kOdds, false, 1, 35, "FQuote", S::kNone},
    {3, kKindPronostici, "Pronostici", N::kKindFolder, R::kPrognosis, false, 2, 101, "FPronost", S::kNone},
    {4, kKindFileColonnari, "File Colonnari", N::kKindFolder, R::kPrognosis, false, 3, 101, "FPronFile",
     S::kNone},
    {5, kKindGruppiCondizionati, "Gruppi Condizionati", N::kKindFolder, R::kCondition, true, 4, 102, "FGrpCond",
     S::kRecord},
    {6, kKindCadenza, "Cadenza", N::kKindFolder, R::kCondition, false, 5, 110, "FCadenza", S::kRecord},
    {7, kKindSimmetrie, "Simmetrie", N::kKindFolder, R::kCondition, true, 6, 108, "FSimmetrie", S::kRecord},
    {8, kKindInterruzioni, "Interruzioni", N::kKindFolder, R::kCondition, true, 7, 105, "FInterr", S::kRecord},
    {9, kKindSomme, "Somme", N::kKindFolder, R::kCondition, false, 8, 107, "FSomma", S::kRanges},
    {10, kKindDistanze, "Distanze", N::kKindFolder, R::kCondition, true, 9, 111, "FDistanza", S::kRanges},
    {11, kKindPresenzaDistanze, "Presenza distanze", N::kKindFolder, R::kCondition, true, 10, 109, "FPresDist",
     S::kRecord},
    {12, kKindResti, "Resti", N::kKindFolder, R::kCondition, false, 11, 104, "FResti", S::kRecord},
    {13, kKindPari, "Pari", N::kKindFolder, R::kCondition, true, 12, 106, "FPariDisp", S::kRecord},
    {14, kKindConsecutivi, "Consecutivi", N::kKindFolder, R::kCondition, false, 14, 113, "FConsec",
     S::kRecordFromOne},
    {15, kKindSequele, "Sequele", N::kKindFolder, R::kCondition, true, 15, 103, "FSeq", S::kRecord},
    {16, kKindTra, "Tra", N::kKindFolder, R::kCondition, false, 16, 115, "FTra", S::kRanges},
    {17, kKindLink, "Link", N::kKindFolder, R::kCondition, false, 17, 114, "FLink", S::kRanges},
    {18, kKindRecuperi, "Recuperi", N::kKindFolder, R::kCondition, false, 18, 116, "FRecuperi", S::kNone},
    {19, kKindXLink, "X-Link", N::kKindFolder, R::kCondition, false, 19, 53, "FXLink", S::kNone},
    {20, kKindGrupCondMultipli, "Grup. Cond. Multipli", N::kKindFolder, R::kCondition, false, 21, 119,
     "FCCMultiple", S::kRecord},
    {21, kKindPuntoAttrazione, "Punto di Attrazione", N::kKindFolder, R::kCondition, true, 20, 117, "FPuntAtt",
     S::kRecord},
    {22, kKindPosizioni, "Posizioni", N::kKindFolder, R::kCondition, true, 22, 118, "FPosiz", S::kRecord},
};
}  // namespace kind_rows

// The rows in use, by slot; slots 23..30 are free.
inline constexpr const auto& kElementKinds = kind_rows::kRows;

// Index lookups keep the constant evaluation free of pointer tests.
namespace kind_rows {
template <class P>
constexpr int IndexWhere(P pred) {
  for (size_t i = 0; i < std::size(kRows); ++i)
    if (pred(kRows[i]))
      return static_cast<int>(i);
  return -1;
}
constexpr int IndexOfCode(int code, bool tree) {
  if (code < 100 && !tree)
    return -1;
  return IndexWhere([code](const ElementKindRow& row) { return row.code == code; });
}
constexpr int IndexOfSlot(int slot) {
  return IndexWhere([slot](const ElementKindRow& row) { return row.slot == slot; });
}
constexpr int IndexOfEditor(std::string_view editor) {
  if (editor.empty())
    return -1;
  return IndexWhere([editor](const ElementKindRow& row) { return editor == row.editor; });
}
constexpr const ElementKindRow* At(int i) { return i < 0 ? nullptr : &kRows[i]; }
}  // namespace kind_rows

// The row of a code, null for none. The tree's own rows (codes 0 and 1)
// count only when tree is true: no element is of their kind.
constexpr const ElementKindRow* FindKindByCode(int code, bool tree = false) {
  return kind_rows::At(kind_rows::IndexOfCode(code, tree));
}
// The row of a slot in use, null for any other slot.
constexpr const ElementKindRow* FindKindBySlot(int slot) { return kind_rows::At(kind_rows::IndexOfSlot(slot)); }
// The kind folder row whose editor is the given window class, null for none.
constexpr const ElementKindRow* FindKindByEditor(std::string_view editor) {
  return kind_rows::At(kind_rows::IndexOfEditor(editor));
}
// The slot of a kind code, -1 for none.
constexpr int SlotOfKind(int code) {
  const int i = kind_rows::IndexOfCode(code, false);
  return i < 0 ? -1 : kElementKinds[i].slot;
}
// The editor window's class name of a kind, "" for none.
constexpr const char* EditorOfKind(int code) {
  const int i = kind_rows::IndexOfCode(code, false);
  return i < 0 ? "" : kElementKinds[i].editor;
}
constexpr bool IsPrognosisKind(int code) {
  const int i = kind_rows::IndexOfCode(code, false);
  return i >= 0 && kElementKinds[i].role == KindRole::kPrognosis;
}
// Everything that is neither the odds nor a prognosis; a code of no kind
// counts as a condition.
constexpr bool IsConditionKindCode(int code) {
  const int i = kind_rows::IndexOfCode(code, true);
  return i < 0 || (kElementKinds[i].role != KindRole::kOdds && kElementKinds[i].role != KindRole::kPrognosis);
}
constexpr KindScores ScoresOfKind(int code) {
  const int i = kind_rows::IndexOfCode(code, false);
  return i < 0 ? KindScores::kNone : kElementKinds[i].scores;
}

// For a per-kind table kept elsewhere: true when the codes of its rows
// (codeOf(row)) name every kind that which(kind) picks exactly once, and
// nothing else.
template <class Table, class CodeOf, class Which>
constexpr bool CoversEachKindOnce(const Table& table, CodeOf codeOf, Which which) {
  size_t picked = 0;
  for (const ElementKindRow& kind : kElementKinds) {
    if (!which(kind))
      continue;
    ++picked;
    int seen = 0;
    for (const auto& row : table)
      seen += codeOf(row) == kind.code ? 1 : 0;
    if (seen != 1)
      return false;
  }
  return picked == std::size(table);
}

static_assert(std::size(kElementKinds) <= kKindSlots);
static_assert(SlotOfKind(kKindQuote) == kSlotQuote);
static_assert(SlotOfKind(kKindPronostici) == kSlotPronostici);
static_assert(SlotOfKind(kKindFileColonnari) == kSlotFileColonnari);
// Slots follow the rows and every code and editor is there once.
static_assert([] {
  for (size_t i = 0; i < std::size(kElementKinds); ++i) {
    const ElementKindRow& row = kElementKinds[i];
    if (row.slot != static_cast<int>(i) || kind_rows::IndexOfCode(row.code, true) != static_cast<int>(i))
      return false;
    if (row.editor[0] != '\0' && kind_rows::IndexOfEditor(row.editor) != static_cast<int>(i))
      return false;
  }
  return true;
}());

}  // namespace quintcore::records

#endif
