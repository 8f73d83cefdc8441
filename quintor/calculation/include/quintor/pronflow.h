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

class PronEditor;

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

// The window side both editors share.
// The caller (main window or list window) of an editor, enabled or not.
void EnablePronCaller(QWidget* caller, bool on);
// Raises an editor already shown; else places it beside the current editor
// (the enabled prognosis) or by whether an enabled-prognosis window exists.
void PlacePronEditor(QWidget* editor, bool readOnly, bool wasVisible);
// "Calcolo" and F5: an editing window saves first, then the calculation
// runs and the element is shown again; the read-only window hands F5 to
// the current editor or the main tree.
void PronEditorCalc(bool readOnly, const std::function<bool()>& update, const std::function<void()>& refill);
// The closing step: true when the window may close (the enabled prognosis
// may be shown again in its place).
bool PronEditorMayClose(PronEditor* editor, bool readOnly, const std::function<bool()>& update);

}  // namespace quintor
