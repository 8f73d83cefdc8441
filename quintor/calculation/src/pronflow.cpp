/*
 * Carries prognosis editors through opening, saving, calculating and closing. ResetEditorState
 * sets up the state, and SavePronElement stores the name, folder and enabled mark around the check
 * and write steps given by the caller. UpdatePronostico supplies those steps for one kind of
 * record. The remaining functions place the window, start a calculation and settle whether an
 * editor may close, sharing the workspace and the editor placement.
 */
#include "quintor/pronflow.h"

#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/flistview.h"
#include "quintor/fmainmdi.h"
#include "quintor/globals.h"
#include "quintor/pronostico.h"
#include "quintor/sistema.h"
#include "quintor/store.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/placement.h"
#include "shell/text.h"

#include <QTreeWidget>

namespace quintor {
namespace {

// The list window that holds a list view, as the shell's ghosting takes it.
ElementList* listOf(QWidget* lview) {
  for (QWidget* w = lview; w != nullptr; w = w->parentWidget())
    if (auto* list = dynamic_cast<ElementList*>(w)) return list;
  return nullptr;
}

}  // namespace

// Any mode other than 0 saves without a question. In mode 0 an unmodified element is not saved,
// and a modified one needs a yes only when confirmFlag is set.
bool AskSaveCondition(int saveMode, bool /*isNew*/, bool modified) {
  if (saveMode != 0) return true;
  if (AppSettings().confirmFlag == 0) return modified;
  return modified && shell::AskMessage(8, 36);
}

// Joins up to six characters of the kind name to the row count of the current list: "Pronostico"
// with 3 rows gives "Pronos3". Without a list the count is 0.
QString NewElementName(int slot) {
  const FListView* w = CurrentListWindow();
  const int count = w != nullptr && w->ListView1 != nullptr ? w->ListView1->topLevelItemCount() : 0;
  return shell::TrimBlanks(shell::KindName(slot).left(6) + QString::number(count));
}

// An empty key marks a new element, which gets a proposed name; its key stays empty until
// SavePronElement creates the folder.
void ResetEditorState(PronEditorState& st, int kindCode, const QString& itemKey, const QString& itemName,
                      QWidget* lview, QWidget* caller) {
  st.slot = shell::FindKindSlot(1, kindCode);
  st.itemKey = itemKey;
  st.isNewCond = itemKey.isEmpty();
  st.name = st.isNewCond ? NewElementName(st.slot) : shell::TrimBlanks(itemName);
  st.currLview = lview;
  st.callingForm = caller;
}

// Returns false when a step stopped the save. The enabled argument is also an output: it falls to
// 0 if the element could not be made the enabled one.
bool SavePronElement(PronEditorState& st, const QString& name, int16_t& enabled, int saveMode,
                     const PronSaveSteps& steps) {
  SystemDocument& sis = CurrentSystem();
  const bool nameChanged = name != st.name;
  // Nothing to save, or a declined question, counts as success, so the caller can go on.
  if (!AskSaveCondition(saveMode, st.isNewCond, steps.changed || nameChanged)) return true;
  // Checks come before the folder is created, so refused data leaves nothing to undo.
  if (steps.check && !steps.check()) return false;
  if ((st.isNewCond || nameChanged) && !CheckElementName(name)) return false;
  const bool isNew = st.isNewCond;
  if (isNew) {
    const QString path = NewElementPath(sis.sisHandle, st.slot);
    if (path.isEmpty()) return false;
    if (Docstore().CreateFolder(sis.sisHandle, ItemPath(path).c_str(), nullptr) == 0) {
      shell::ShowError(3, false, {name});
      return false;
    }
    st.itemKey = path;
  }
  // Takes back a new element after a failure. Clearing the key leaves the state new, so a later
  // save creates a fresh folder.
  auto dropNew = [&] {
    Docstore().DestroyElement(sis.sisHandle, ItemPath(st.itemKey).c_str(), nullptr);
    st.itemKey.clear();
  };
  const InfoItemRec info = MakeInfoItem(st.slot, name);
  if (isNew || nameChanged) {
    st.name = name;
    if (!WriteInfoItem(sis.sisHandle, st.itemKey, info) && isNew) {
      dropNew();
      return false;
    }
  }
  // Kept so that the old list item can be ghosted and the mark put back if a new element fails to
  // write.
  const QString previous = sis.pronPath;
  bool enabledNow = false;
  if (enabled == 1 && !SameElementPath(st.itemKey, sis.pronPath)) {
    // Only one element is enabled at a time: the document path moves to this one once the store
    // has accepted it.
    if (WritePronAbilitato(sis.sisHandle, st.itemKey)) {
      GhostPronItem(listOf(st.currLview), previous);
      sis.pronPath = st.itemKey;
      enabledNow = true;
    } else {
      enabled = 0;
    }
  }
  // Runs after the enabling step, so the caller's record already holds the final enabled value
  // when it is written.
  if (steps.changed && steps.write && !steps.write()) {
    if (isNew) {
      // The enabled prognosis must never name a folder that is gone.
      if (enabledNow) {
        WritePronAbilitato(sis.sisHandle, previous);
        sis.pronPath = previous;
      }
      dropNew();
    }
    return false;
  }
  if (isNew || steps.changed || nameChanged) RefreshElementInLists(isNew, st.itemKey, info, enabled);
  st.isNewCond = false;
  // A stored calculation rests on the enabled prognosis, so saving an enabled element discards it.
  if (enabled == 1) InvalidateStoredCalc(sis.sisHandle, sis.sisPath);
  SetMemFileModified(sis.sisHandle, -1);
  return true;
}

// The steps capture by reference and run within this call. That matters for st.itemKey: it is
// empty during the check of a new element but holds the new folder by the time write runs.
bool UpdatePronostico(PronEditorState& st, PronosticoRec& built, const QString& name, const PronosticoRec& loaded,
                      const ChosenReducers& chosen, int saveMode) {
  PronSaveSteps steps;
  steps.changed = !SamePronostico(built, loaded, chosen);
  steps.check = [&] {
    return CheckPronostico(built, chosen, st.isNewCond, st.itemKey, AppSettings().pathRiduttori, CurrentSystem().sisHandle);
  };
  steps.write = [&] { return WritePronosticoItems(CurrentSystem().sisHandle, st.itemKey, built, chosen, AppSettings().pathRiduttori); };
  return SavePronElement(st, name, built.enabled, saveMode, steps);
}

}  // namespace quintor

namespace quintor {

// A null caller, or one of another type, fails both casts and is left alone.
void EnablePronCaller(QWidget* caller, bool on) {
  if (auto* m = dynamic_cast<FMainMDI*>(caller)) m->Enable(on);
  else if (auto* l = dynamic_cast<FListView*>(caller)) l->Enable(on);
}

// A window already visible is just brought forward. A read-only one is placed relative to the
// current editor, if there is one.
void PlacePronEditor(QWidget* editor, bool readOnly, bool wasVisible) {
  shell::EditorPlacement& place = shell::editorPlacement();
  if (wasVisible) {
    editor->raise();
    editor->activateWindow();
  } else if (place.currentEditor != nullptr && readOnly) {
    const shell::TwipsRect ref = shell::WindowTwips(place.currentEditor);
    shell::PlaceForm(4, editor, ref.left, ref.top);
  } else {
    shell::PlaceForm(place.pronEditor != nullptr ? 1 : 2, editor);
  }
}

// An editable window stores its data before calculating and reloads afterwards; a failed update
// stops both. A read-only window sends F5 to the target picked from the tree's window instead.
void PronEditorCalc(bool readOnly, const std::function<bool()>& update, const std::function<void()>& refill) {
  if (!readOnly) {
    if (!update()) return;
    Calculation().calcImmediato();
    refill();
    return;
  }
  shell::SendF5(shell::F5Target(Workspace().tree != nullptr ? Workspace().tree->window() : nullptr));
}

bool PronEditorMayClose(PronEditor* editor, bool readOnly, const std::function<bool()>& update) {
  if (editor->callingForm != nullptr && !readOnly && Workspace().noAskUnload != -1) {
    // If the update fails, a set confirmFlag keeps the editor open at once; otherwise the user may
    // still agree to close through message 49.
    if (!update() && (AppSettings().confirmFlag != 0 || !shell::AskMessage(49, 36))) return false;
  }
  QWidget* caller = editor->callingForm;
  bool cancel = false;
  HandlePronEditorUnload(editor, caller, cancel);
  if (cancel) return false;
  // Cleared so that PlacePronEditor does not measure a closed editor.
  if (shell::editorPlacement().currentEditor == editor) shell::editorPlacement().currentEditor = nullptr;
  // Reached only when the close goes ahead, so a cancelled close does not re-enable the caller.
  EnablePronCaller(caller, true);
  return true;
}

}  // namespace quintor
