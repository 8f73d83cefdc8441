/*
 * Turns commands on elements into editor openings and keeps tree and list in step with them.
 * Opening an element and making a new one both end in ShowElementEditor, which looks up the editor
 * name of the kind and passes a filled request to the opener found for it. NewElementOfKind and
 * ImportColumnFile first go through SelectKindNode, which reports a missing system and brings the
 * kind into view.
 */
#include "quintor/entries.h"

#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/flistview.h"
#include "quintor/globals.h"
#include "quintor/sistema.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/settings.h"
#include "ui/pointer.h"
#include "ui/prompt.h"

#include <QTreeWidget>

namespace quintor {
namespace {

QWidget* mainWindow() { return Workspace().tree != nullptr ? Workspace().tree->window() : nullptr; }

QTreeWidget* currentListView() {
  FListView* w = CurrentListWindow();
  return w != nullptr ? w->ListView1 : nullptr;
}

// The editor the kind table names for a code; "" for none.
QString editorOfKind(int kindCode) {
  const int slot = shell::FindKindSlot(1, kindCode);
  return slot < 0 ? QString() : QString::fromLatin1(shell::ElementKinds()[size_t(slot)].editor);
}

}  // namespace

// The commands for new elements pass an empty key and name. A kind without an editor name and a
// name without an opener end in the same message.
void ShowElementEditor(const QString& itemKey, const QString& itemName, int kindCode, QWidget* listView,
                       QWidget* caller) {
  const QString editor = editorOfKind(kindCode);
  EditorOpener* opener = editor.isEmpty() ? nullptr : EditorFor(editor);
  if (opener == nullptr) {
    ui::msgBox(QStringLiteral("maschera non implementata"));
    return;
  }
  ui::Hourglass busy;
  ElementEditorRequest request;
  request.itemKey = itemKey;
  request.itemName = itemName;
  request.kindCode = int16_t(kindCode);
  request.editor = editor;
  request.listView = listView;
  request.caller = caller;
  opener->open(request);
}

void OpenSelectedElement(QTreeWidget* list) {
  QTreeWidgetItem* item = SelectedListItem(list);
  if (item == nullptr) return;
  ShowElementEditor(ItemKey(item), item->text(0), KindCodeOf(ItemSlot(item)), list, mainWindow());
}

void NewElementFromList() {
  const FListView* w = CurrentListWindow();
  if (w == nullptr) return;
  // A tag of -1 marks a window listing elements of all kinds, so the kind of the new element is
  // taken from the selected one.
  int slot = w->tag().toInt();
  if (slot == -1) slot = ItemSlot(SelectedListItem(w->ListView1));
  // A window with no kind yet has nothing to make.
  if (slot <= 0) return;
  ShowElementEditor(QString(), QString(), KindCodeOf(slot), w->ListView1, mainWindow());
}

void NewElementOfKind(int kindCode) {
  if (SelectKindNode(CurrentListWindow(), kindCode) == 0) return;
  ShowElementEditor(QString(), QString(), kindCode, currentListView(), mainWindow());
}

void ImportColumnFile() {
  if (SelectKindNode(CurrentListWindow(), quintcore::records::kKindGruppiCondizionati) == 0) return;
  EditorServices().importColonnare(currentListView(), mainWindow());
}

// The result is 0 when no system is open, after error 6, and -1 otherwise, even when the tree has
// no node for the kind. Callers therefore test for 0.
int16_t SelectKindNode(FListView* window, int kindCode) {
  const SystemDocument& s = CurrentSystem();
  if (s.sisHandle == 0 || s.sisNode == nullptr) {
    shell::ShowError(6);
    return 0;
  }
  QTreeWidgetItem* node = KindNodeOf(s.sisNode, kindCode);
  if (node == nullptr) return -1;
  if (QTreeWidget* tree = Workspace().tree; tree != nullptr && tree->currentItem() != node) tree->setCurrentItem(node);
  const int slot = NodeSlot(node);
  // A list that already shows the kind is not refilled, so it keeps its items and selection.
  if (window != nullptr && window->tag() != QString::number(slot)) SetListWindowKind(window, slot);
  return -1;
}

void ToggleViewer() {
  // Nonzero means on: -1 or another nonzero value turns to 0, and 0 turns to -1.
  AppSettings().viewerMode = AppSettings().viewerMode != 0 ? 0 : -1;
  shell::WriteRegValue(AppSettings().viewerMode, QStringLiteral("Viewer Mode"));
  if (AppSettings().viewerMode != 0)
    Reports().showViewer();
  else
    Reports().unloadViewer();
}

void ShowToolRec(bool link) {
  if (CurrentSystem().sisHandle == 0) {
    shell::ShowError(6);
    return;
  }
  Recovery().show(link);
}

bool PrinterInstalled() {
  return Reports().printerInstalled();
}

}  // namespace quintor
