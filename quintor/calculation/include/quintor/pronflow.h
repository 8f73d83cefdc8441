// The save flow of the two prognosis editors, apart from their windows:
// what the editor keeps of the element it shows, and the steps of a save
// (ask, check, name, new folder, info, enabled prognosis, items, lists,
// results out of date).
#pragma once

#include "quintor/pronrec.h"

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace quintor {

// Whether an edited element is saved: a non-zero saveMode is the answer;
// with the confirmation setting off the modified flag is; with it on a
// modified element asks message 8.
bool AskSaveCondition(int saveMode, bool isNew, bool modified);

// What a prognosis editor keeps of its element.
struct PronEditorState {
  QString itemKey;   // "" while the element is new
  QString name;      // as stored
  bool isNewCond = true;
  int slot = -1;     // the kind's slot
  QWidget* currLview = nullptr;
  QWidget* callingForm = nullptr;
};

// A new element's name: the first six characters of the kind's name and
// the item count of the active list window.
QString NewElementName(int slot);
// Resets the state for an element (empty key: a new one) of the kind.
void ResetEditorState(PronEditorState& st, int kindCode, const QString& itemKey, const QString& itemName,
                      QWidget* lview, QWidget* caller);

// The steps of a save around the kind's own record. changed: the record
// differs from the loaded one; check and write: the kind's own; enabled:
// the new record's enabled flag, cleared when the enabled prognosis
// cannot be written. True when the editor may go on.
struct PronSaveSteps {
  bool changed = false;
  std::function<bool()> check;
  std::function<bool()> write;
};
bool SavePronElement(PronEditorState& st, const QString& name, int16_t& enabled, int saveMode,
                     const PronSaveSteps& steps);

// The prognosis editor's save: its record against the loaded one.
bool UpdatePronostico(PronEditorState& st, PronosticoRec& built, const QString& name, const PronosticoRec& loaded,
                      const ChosenReducers& chosen, int saveMode);

}  // namespace quintor
