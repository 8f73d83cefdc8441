/*
 * Opens, reuses and changes the editor windows of the condition kinds. A request arrives with an
 * editor's class name, which is turned into a kind code and then into a window, whose Fill loads
 * the element. Before another element takes over, SaveEditorChanges settles the old one; a window
 * of the wrong kind is then closed with noAskUnload set, so that the question does not come twice.
 * The recovery tool windows are served from here too, together with what happens to an open editor
 * when the current system changes.
 */
#include "quintor/conditions/dispatch.h"

#include "quintor/conditions/editor.h"
#include "quintor/conditions/fcomposite.h"
#include "quintor/conditions/fconsec.h"
#include "quintor/conditions/fgenergc.h"
#include "quintor/conditions/fgrid.h"
#include "quintor/conditions/fmultiple.h"
#include "quintor/conditions/frange.h"
#include "quintor/conditions/fposiz.h"
#include "quintor/conditions/frecovery.h"
#include "quintor/conditions/fsezcheck.h"
#include "quintor/conditions/fsecond.h"
#include "quintor/conditions/ftoolrec.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/entries.h"
#include "quintor/flistview.h"
#include "quintor/kinds.h"
#include "shell/placement.h"
#include "ui/prompt.h"

#include <QHash>
#include <QPointer>
#include <QTreeWidget>

namespace quintor::conditions {
namespace {

QWidget* mainWindow() { return Workspace().tree != nullptr ? Workspace().tree->window() : nullptr; }

// One window per editor class name. The QPointer turns null when a window is destroyed, for
// instance with its owner, and EditorWindow then builds a new one.
QHash<QString, QPointer<ElementEditor>>& singles() {
  static QHash<QString, QPointer<ElementEditor>> windows;
  return windows;
}

// The kind whose editor window the class name is; 0 for none.
int kindOfEditor(const QString& editor) {
  const rec::ElementKindRow* row = rec::FindKindByEditor(editor.toStdString());
  return row != nullptr ? row->code : 0;
}

// The editor classes of this room: every condition kind's.
QStringList editorClasses() {
  QStringList classes;
  for (const rec::ElementKindRow& row : rec::kElementKinds)
    if (row.role == rec::KindRole::kCondition && *row.editor != '\0') classes << QString::fromLatin1(row.editor);
  return classes;
}

void showEditor(const ElementEditorRequest& r) {
  // A composite gets a window of its own at every open.
  if (const int kind = kindOfEditor(r.editor); kind == rec::kKindLink || kind == rec::kKindTra) {
    auto* editor = new FComposite(kind, mainWindow());
    editor->Fill(r.itemKey, r.itemName, r.listView, r.caller);
    return;
  }
  if (ElementEditor* editor = EditorWindow(r.editor)) {
    editor->Fill(r.itemKey, r.itemName, r.listView, r.caller);
    return;
  }
  ui::msgBox(QStringLiteral("maschera non implementata"));
}

// Unloads an editor without asking again: the question was settled before.
void unloadQuietly(ElementEditor* editor) {
  // A non-zero value makes closeEvent accept without SaveEditorChanges and without enabling the
  // calling window. It must go back to 0 straight after, or later closes would drop changes
  // unasked.
  Workspace().noAskUnload = -1;
  editor->close();
  Workspace().noAskUnload = 0;
}

// The generator stays loaded between uses, keeping the folder of the last
// column file; an open editor is left first, as its close asks.
void showGenerator(QWidget* lview, QWidget* caller) {
  static QPointer<FGenerGC> generator;
  if (generator != nullptr && generator->isVisible()) {
    generator->activateWindow();
    return;
  }
  // close() returns false when the editor refuses to be left, and the generator then stays shut.
  if (ElementEditor* editor = CurrentElementEditor(); editor != nullptr && editor->isVisible() && !editor->close())
    return;
  if (generator == nullptr) generator = new FGenerGC(mainWindow());
  generator->Fill(lview, caller);
}

// Before the current system is left: the open editor's changes are settled
// in the system they belong to, as leaving the editor would.
void settleOpenEditor() {
  ElementEditor* editor = CurrentElementEditor();
  // Only an editor of the system that is still current: Update refuses to write an element into
  // any other system.
  if (editor == nullptr || !editor->isVisible() || !SamePath(editor->sistema(), CurrentSystem().sisPath)) return;
  editor->CommitRangeText();
  editor->Update(false);
}

// After another system became current (or none): an editor of the one left
// goes, giving its caller back.
void closeEditorOfOtherSystem() {
  ElementEditor* editor = CurrentElementEditor();
  if (editor == nullptr || !editor->isVisible() || SamePath(editor->sistema(), CurrentSystem().sisPath)) return;
  // The quiet close leaves the calling window disabled, so it is enabled here. It is held in a
  // QPointer in case it is destroyed during the close.
  QPointer<QWidget> caller = editor->callingForm;
  unloadQuietly(editor);
  if (caller != nullptr) caller->setEnabled(true);
}

struct ConditionEditors final : EditorOpener, ElementEditors {
  void open(const ElementEditorRequest& request) override { showEditor(request); }
  void navigate(const QString& button) override {
    ElementEditor* editor = CurrentElementEditor();
    if (editor == nullptr) return;
    NavigateElement(editor, qobject_cast<QTreeWidget*>(editor->currLview.data()), button, editor->isNewCond);
  }
  void importColonnare(QWidget* listView, QWidget* caller) override { showGenerator(listView, caller); }
  void checkSezioni() override { CheckSezioni(); }
};

// saveEdits belongs before the change of system and reset after it: settleOpenEditor acts on an
// editor of the current system, closeEditorOfOtherSystem on an editor of a different one.
struct ToolRecWindows final : RecoveryTools {
  void show(bool link) override { ShowToolRecWindow(link); }
  void reset(uint32_t handle) override {
    ResetToolRecs(handle);
    closeEditorOfOtherSystem();
  }
  void refreshLists(const std::vector<int>& kindSlots) override {
    RefreshToolRecListsOfKinds(CurrentSystem().sisHandle, kindSlots);
  }
  void saveEdits() override {
    SaveToolRecEdits(CurrentSystem().sisHandle);
    settleOpenEditor();
  }
};

}  // namespace

ElementEditor* EditorWindow(const QString& editor) {
  // The lookup inserts an empty entry for a name not seen before; the default branch below takes
  // it out again when no window class fits.
  QPointer<ElementEditor>& w = singles()[editor];
  if (w == nullptr) {
    switch (const int kind = kindOfEditor(editor)) {
      case rec::kKindConsecutivi:
        w = new FConsec(mainWindow());
        break;
      case rec::kKindPosizioni:
        w = new FPosiz(mainWindow());
        break;
      case rec::kKindPari:
      case rec::kKindGruppiCondizionati:
      case rec::kKindPuntoAttrazione:
        w = new FSecondLevelEditor(kind, mainWindow());
        break;
      case rec::kKindGrupCondMultipli:
        w = new FCCMultiple(mainWindow());
        break;
      case rec::kKindRecuperi:
      case rec::kKindXLink:
        w = new FRecovery(kind, mainWindow());
        break;
      case rec::kKindDistanze:
      case rec::kKindSomme:
        w = new FRangeEditor(kind, mainWindow());
        break;
      default:
        if (FindGridKind(kind) != nullptr)
          w = new FGridEditor(kind, mainWindow());
        else
          singles().remove(editor);
    }
  }
  // Looked up again because w refers into the hash and is no longer valid after the remove. A
  // missing name gives null, which showEditor answers with its message.
  return singles().value(editor);
}

// Null when no editor is current, and also when the current window is not an ElementEditor.
ElementEditor* CurrentElementEditor() {
  return qobject_cast<ElementEditor*>(shell::editorPlacement().currentEditor.data());
}

void InstallConditionEditors() {
  // Static, because the registries are given the addresses of these two objects and use them after
  // this function has returned.
  static ConditionEditors editors;
  static ToolRecWindows tools;
  for (const QString& editor : editorClasses()) RegisterEditor(editor, &editors);
  RegisterElementEditors(&editors);
  RegisterRecoveryTools(&tools);
}

// Without a current editor, a missing list or caller falls back to the active list window and the
// main window. With one, its changes are settled first and it supplies both. The same kind is
// refilled in place; another kind gets its own window.
void OpenElementEditor(const QString& itemKey, const QString& itemName, int kindSlot, QWidget* lview, QWidget* caller) {
  ElementEditor* editor = CurrentElementEditor();
  if (editor == nullptr) {
    if (lview == nullptr) {
      FListView* w = CurrentListWindow();
      lview = w != nullptr ? w->ListView1 : nullptr;
    }
    if (caller == nullptr) caller = mainWindow();
  } else {
    const QString tag = editor->property("Tag").toString();
    // Fill sets the tag, so an empty one means an editor that has not been filled yet.
    if (tag.isEmpty()) return;
    if (!SaveEditorChanges(*editor, false)) return;
    if (lview == nullptr) lview = editor->currLview;
    if (caller == nullptr) caller = editor->callingForm;
    if (tag.toInt() == kindSlot) {
      editor->Fill(itemKey, itemName, lview, caller);
      editor->activateWindow();
      editor->setFocus();
      return;
    }
    // The changes were settled by SaveEditorChanges above. The list and the caller have already
    // been taken from the editor, and the caller stays disabled for the next one.
    unloadQuietly(editor);
  }
  ShowElementEditor(itemKey, itemName, KindCodeOf(kindSlot), lview, caller);
}

// Moves the editor to another element of the list. Positions count from 1, and 0 means no
// selection (c) or no move (t). With n = 5 and c = 3, prevButton gives 2 and nextButton 4; with c
// = 5, nextButton and lastButton give 0, and nothing is saved or changed. With no selection,
// nextButton goes to 1.
void NavigateElement(ElementEditor* editor, QTreeWidget* lview, const QString& button, int16_t isNewCond) {
  if (editor == nullptr || lview == nullptr) return;
  const int n = lview->topLevelItemCount();
  if (n == 0) return;
  QTreeWidgetItem* selected = SelectedListItem(lview);
  const int c = selected != nullptr ? lview->indexOfTopLevelItem(selected) + 1 : 0;
  int t = 0;
  if (button == QLatin1String("firstButton")) {
    if (isNewCond != 0 || c > 1) t = 1;
  } else if (button == QLatin1String("prevButton")) {
    // A new element is not in the list: the selected item comes back.
    if (isNewCond != 0)
      t = c;
    else if (c > 1)
      t = c - 1;
  } else if (button == QLatin1String("nextButton")) {
    if (c < n) t = c + 1;
  } else if (button == QLatin1String("lastButton")) {
    if (c < n) t = n;
  }
  // Saving comes before the selection moves, so a refusal leaves both the list and the editor
  // where they were.
  if (t == 0 || !SaveEditorChanges(*editor, false)) return;

  QTreeWidgetItem* target = lview->topLevelItem(t - 1);
  lview->clearSelection();
  target->setSelected(true);
  lview->setCurrentItem(target);

  const int slot = ItemSlot(target);
  // The list can hold elements of several kinds, and an editor window serves one slot, so a
  // different slot needs a different window. The caller is handed on still disabled.
  if (QString::number(slot) != editor->property("Tag").toString()) {
    QWidget* caller = editor->callingForm;
    unloadQuietly(editor);
    ShowElementEditor(ItemKey(target), target->text(0), KindCodeOf(slot), lview, caller);
    return;
  }
  editor->Fill(ItemKey(target), target->text(0), lview, editor->callingForm);
  editor->activateWindow();
  editor->setFocus();
}

}  // namespace quintor::conditions
