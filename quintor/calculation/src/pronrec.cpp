/*
 * Loads a prognosis record from a system document, checks it, writes it back, and keeps the
 * numbering of its adaptation boxes in order. ReadPronosticoItems turns stored 0-based positions
 * into 1-based ones and WritePronosticoItems reverses that. Reading derives sectionUsed from the
 * match codes; checking and writing take it as given, so it has to agree with the codes by then.
 * Writing does not call CheckPronostico, so callers run the check first. ChosenReducers holds an
 * archive path for each section whose reducer was newly picked, and an empty entry means the copy
 * already in the document stays.
 */
#include "quintor/pronrec.h"

#include "quintor/document.h"
#include "quintor/riduttori.h"
#include "shell/messages.h"
#include "shell/text.h"

#include <algorithm>

namespace quintor {
namespace {

// The section number is 1-based, so the loops over s pass s + 1: key "X", item "adat" and section
// 1 give "X\adat1".
QString itemOf(const QString& itemKey, const char* item, int section) {
  return itemKey + QLatin1Char('\\') + QLatin1String(item) + QString::number(section);
}

// Stored 0-based positions to the record's 1-based ones and back.
uint8_t shownPosition(uint8_t stored) { return stored < kPronMatches ? uint8_t(stored + 1) : kNoPosition; }
// A shown 1 is stored as 0; anything outside 1..kPronMatches becomes kNoPosition.
uint8_t storedPosition(uint8_t shown) {
  return shown >= 1 && shown <= kPronMatches ? uint8_t(shown - 1) : kNoPosition;
}

// Comparing and writing both pass names through here, so a difference only in outer blanks or
// after the 31st character is no change.
QString nameField(const QString& name) { return shell::TrimBlanks(name).left(31); }

}  // namespace

PronosticoRec::PronosticoRec() {
  // This already takes up the total of 8 that CheckPronostico allows, so integral matches or
  // reduced sections need a lower development first.
  pron.development = 8;
  adat[0].fill(kNoPosition);
  adat[1].fill(kNoPosition);
}

PronosticoRec EmptyPronostico(const QString& itemKey, const QString& pronPath) {
  PronosticoRec rec;
  // With no prognosis selected yet the item starts enabled; otherwise only the item that pronPath
  // points to does. An empty key never matches a path.
  rec.enabled = pronPath.isEmpty() || (!itemKey.isEmpty() && SameElementPath(itemKey, pronPath)) ? 1 : 0;
  return rec;
}

int CountCode(const TotogolPronosticoRec& pron, uint8_t code) {
  return int(std::count(std::begin(pron.codes), std::end(pron.codes), code));
}

bool ReadPronosticoItems(uint32_t file, const QString& itemKey, PronosticoRec& rec) {
  bool ok = ReadItemRec(file, itemKey + QStringLiteral("\\pronostico"), rec.pron);
  if (ok) {
    // Code 1 marks the first section's matches and code 2 the second's; a section with no match
    // carrying its code is skipped throughout.
    for (int s = 0; s < 2; ++s) rec.sectionUsed[s] = CountCode(rec.pron, uint8_t(s + 1)) > 0;
    for (int s = 0; s < 2 && ok; ++s) {
      if (!rec.sectionUsed[s]) continue;
      uint8_t stored[kPronMatches];
      // A failed read of the positions is no error: the row keeps what rec held. Only the reducer
      // header below can stop the loading.
      if (ReadItemBytes(file, itemOf(itemKey, "adat", s + 1), stored, sizeof stored))
        for (int m = 0; m < kPronMatches; ++m) rec.adat[s][size_t(m)] = shownPosition(stored[m]);
      ReducerHeader h;
      ok = ReadReducerHeader(file, itemOf(itemKey, "rid", s + 1), h);
      if (!ok) break;
      // A reducer without a description is shown by its match count, for example "12 partite".
      rec.rid[s].name = h.description.isEmpty() ? QString::number(h.matches) + QStringLiteral(" partite")
                                                : h.description;
      rec.rid[s].columns = int32_t(h.columns);
      rec.rid[s].development = uint8_t(h.development & 0xFF);
    }
  }
  if (!ok) shell::ShowError(5);
  return ok;
}

// A newly chosen reducer always counts as a change, even under the same name, because writing
// would replace the stored copy's contents.
bool SamePronostico(const PronosticoRec& a, const PronosticoRec& b, const ChosenReducers& chosen) {
  if (a.enabled != b.enabled) return false;
  if (!BytesEqual(&a.pron, &b.pron, sizeof a.pron)) return false;
  for (int s = 0; s < 2; ++s) {
    if (!chosen[size_t(s)].isEmpty()) return false;
    if (nameField(a.rid[s].name) != nameField(b.rid[s].name)) return false;
    if (a.adat[s] != b.adat[s]) return false;
  }
  return true;
}

// Stops at the first broken rule. The total adds integral matches, the development and each used
// section's reducer development: 2 + 4 + 2 = 8 passes, 3 + 4 + 2 = 9 is refused.
bool CheckPronostico(const PronosticoRec& rec, const ChosenReducers& chosen, bool isNew, const QString& itemKey,
                     const QString& archivePath, uint32_t system) {
  const int inPlay = CountCode(rec.pron, kCodeInPlay);
  if (inPlay < rec.pron.development) {
    shell::ShowError(43);
    return false;
  }
  int total = CountCode(rec.pron, kCodeIntegral) + rec.pron.development;
  for (int s = 0; s < 2; ++s) {
    if (!rec.sectionUsed[s]) continue;
    const int members = CountCode(rec.pron, uint8_t(s + 1));
    std::array<int, kPronMatches + 1> seen{};
    int k = 0;
    for (uint8_t p : rec.adat[s])
      if (p >= 1 && p <= kPronMatches) {
        ++k;
        ++seen[p];
      }
    // The positions must be exactly 1..members. For three members, 1 and 3 alone are incomplete;
    // 1, 2, 2 has the right count but fails the order test below, since 2 is seen twice.
    if (k != members) {
      shell::ShowError(42, false, {QStringLiteral("(adattamento incompleto)")});
      return false;
    }
    for (int p = 1; p <= k; ++p)
      if (seen[size_t(p)] != 1) {
        shell::ShowError(42, false, {QStringLiteral("(ordine non corretto)")});
        return false;
      }
    int32_t columns = 0;
    // A picked reducer is checked in its archive, which CheckReducer opens itself. A new item
    // without one has no copy to fall back on; an existing item is checked against its own copy in
    // the system.
    if (!chosen[size_t(s)].isEmpty()) {
      if (!CheckReducer(archivePath, 0, chosen[size_t(s)], columns, members)) return false;
    } else if (isNew) {
      shell::ShowError(20, false, {QStringLiteral("per i riduttori")});
      return false;
    } else {
      if (!CheckReducer(QString(), system, itemOf(itemKey, "rid", s + 1), columns, members)) return false;
    }
    total += rec.rid[s].development;
  }
  if (total > 8) {
    shell::ShowError(44);
    return false;
  }
  return true;
}

// Each step runs only while the earlier ones succeeded, and a single message covers a failure
// anywhere. Items written before the failure stay written.
bool WritePronosticoItems(uint32_t file, const QString& itemKey, const PronosticoRec& rec,
                          const ChosenReducers& chosen, const QString& archivePath) {
  bool ok = WriteItemRec(file, itemKey + QStringLiteral("\\pronostico"), rec.pron);
  if (ok) {
    const QByteArray teams(kPartiteSize, '\0');
    ok = WriteItemBytes(file, itemKey + QStringLiteral("\\partite"), teams.constData(), kPartiteSize);
  }
  for (int s = 0; s < 2 && ok; ++s) {
    if (!rec.sectionUsed[s]) continue;
    uint8_t stored[kPronMatches];
    for (int m = 0; m < kPronMatches; ++m) stored[m] = storedPosition(rec.adat[s][size_t(m)]);
    ok = WriteItemBytes(file, itemOf(itemKey, "adat", s + 1), stored, sizeof stored);
  }
  for (int s = 0; s < 2 && ok; ++s) {
    if (!rec.sectionUsed[s]) continue;
    const QString target = itemOf(itemKey, "rid", s + 1);
    const QString name = nameField(rec.rid[s].name);
    // Without a new choice only the name inside the existing copy changes; otherwise the whole
    // reducer is copied from the archive over the target.
    ok = chosen[size_t(s)].isEmpty() ? RenameReducerCopy(file, target, name)
                                     : CopyReducer(archivePath, chosen[size_t(s)], file, target, name);
  }
  if (!ok) shell::ShowError(3, false, {QStringLiteral(" (pronostico)")});
  return ok;
}

// ---- Adaptation boxes ----

void DisableAdatBox(AdatBoxes& b, int match) {
  const size_t i = size_t(match);
  if (!b.enabled[i]) return;
  const int c = b.number[i];
  b.enabled[i] = false;
  b.number[i] = 0;
  if (c <= 0) return;
  // Closes the gap left by the removed number: taking 2 out of 1, 2, 3, 4 leaves 1, 2, 3.
  for (size_t j = 0; j < b.number.size(); ++j)
    if (b.enabled[j] && b.number[j] >= c) --b.number[j];
}

// Only proposes the next number; the caller stores it. An unnumbered box gets the highest plus
// one, a numbered one steps up and wraps to 1 after the count of enabled boxes. Duplicates can
// arise: with 1, 2, 3 the box holding 2 is offered 3.
int CycleAdaptation(const AdatBoxes& b, int match) {
  int k = 0, highest = 0;
  for (size_t j = 0; j < b.number.size(); ++j)
    if (b.enabled[j]) {
      ++k;
      highest = std::max(highest, b.number[j]);
    }
  const int current = b.number[size_t(match)];
  if (current == 0) return highest + 1;
  return current < k ? current + 1 : 1;
}

// A complete order is kept, so 3, 1, 2 stays. Anything else is numbered afresh in box order: 2, 2,
// 5 becomes 1, 2, 3.
void RenumberAdaptation(AdatBoxes& b) {
  std::array<int, kPronMatches + 1> seen{};
  int k = 0;
  for (size_t j = 0; j < b.number.size(); ++j)
    if (b.enabled[j]) {
      ++k;
      if (b.number[j] >= 1 && b.number[j] <= kPronMatches) ++seen[size_t(b.number[j])];
    }
  bool exact = true;
  for (int p = 1; p <= k; ++p) exact = exact && seen[size_t(p)] == 1;
  if (exact) return;
  int next = 1;
  for (size_t j = 0; j < b.number.size(); ++j)
    if (b.enabled[j]) b.number[j] = next++;
}

// Works out the box's text after a digit key, with selected text replaced first. A refused digit
// leaves out untouched.
bool TypeAdatDigit(const QString& text, int selStart, int selLength, int caret, int digit, QString& out) {
  QString rest = text;
  if (selLength > 0) {
    rest.remove(selStart, selLength);
    caret = selStart;
  }
  const QString t = shell::TrimBlanks(rest);
  const int value = t.toInt();
  int n = 0;
  // Any caret past the start counts as the end: "1" then 2 makes 12. At the start the digit goes
  // in front: 1 before "2" also makes 12.
  if (caret >= 1)
    n = value * 10 + digit;
  else
    n = t.isEmpty() || value == 0 ? digit : digit * 10 + value;
  if (n < 1 || n > kPronMatches) return false;
  out = QString::number(n);
  return true;
}

}  // namespace quintor
