// The commands of the Modifica menus and of the cut, copy and paste
// buttons, over the elements of the current system.
#include "quintor/elements.h"

#include "quintor/calc.h"
#include "quintor/flistview.h"
#include "quintor/globals.h"
#include "quintor/sistema.h"
#include "quintor/clipbuffer.h"
#include "shell/dialogs.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/text.h"
#include "ui/pointer.h"

#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <optional>

namespace quintor {
namespace {

// RenameFromList cuts names to this length and RenameDelegate's editor repeats it as a literal 30,
// so the two have to change together.
constexpr int kMaxNameLength = 30;

QWidget* mainWindow() { return Workspace().tree != nullptr ? Workspace().tree->window() : nullptr; }

// Null when no list window is current; callers pass that on or test it, since menu commands can
// arrive with only the tree open.
QTreeWidget* currentListView() {
  FListView* w = CurrentListWindow();
  return w != nullptr ? w->ListView1 : nullptr;
}

// The null test matters: without a tree and without a focused control, two null pointers would
// compare equal and the commands would act as if the tree had the focus.
bool treeHasFocus() { return Workspace().focusControl != nullptr && Workspace().focusControl == Workspace().tree; }

// Results out of date and the memory-held document modified, after the
// elements of the current system changed.
void elementsChanged() {
  // InvalidateStoredCalc can change the handle it is given, as RemoveElement's write-back shows.
  // The field itself is passed, and the modified flag is set afterwards through the current value.
  SystemDocument& s = CurrentSystem();
  Reports().refreshViewer();
  InvalidateStoredCalc(s.sisHandle, s.sisPath);
  SetMemFileModified(s.sisHandle, -1);
}

// The recovery tool windows list again what the elements of these kinds
// use.
void refreshToolRecs(const std::vector<int>& kindSlots) {
  // The list holds one slot per element touched, so a slot may occur several times.
  if (!kindSlots.empty()) Recovery().refreshLists(kindSlots);
}

// The tree's copy: a system node copies its conditions, a kind folder its
// elements; only nodes of the current system.
bool copyTreeNode(uint32_t file) {
  // Passing 0 as target makes CopyConditions and CopyKindElements write to the clipboard block
  // instead of another file. Node type 2 is the system, 3 a kind folder; other types copy nothing
  // and report failure.
  QTreeWidget* tree = Workspace().tree;
  QTreeWidgetItem* node = tree != nullptr ? tree->currentItem() : nullptr;
  if (node == nullptr || SistemaNodeOf(node) != CurrentSystem().sisNode) return false;
  const int slot = NodeSlot(node);
  const shell::ElementKindRec* k = shell::KindRow(slot);
  const int type = k != nullptr ? k->nodeType : 0;
  int32_t count = 0;
  if (type == 2) return CopyConditions(file, 0, count) == -1;
  if (type == 3) return CopyKindElements(file, 0, slot, count) == -1;
  return false;
}

}  // namespace

// Elements are appended to the clipboard block one after another, and the block is published only
// once it is complete; a failure on the way frees it. CopyElementToClip also adds to CopyList,
// which is not emptied here, so CutCommand clears it before calling.
bool CopyCommand() {
  shell::ClipReset();
  QWidget* focus = Workspace().focusControl;
  const uint32_t file = CurrentSystem().sisHandle;
  if (focus == nullptr || file == 0) return false;
  ui::Hourglass wait;
  bool ok = false;
  if (focus == Workspace().tree) {
    ok = copyTreeNode(file);
  } else if (auto* list = qobject_cast<QTreeWidget*>(focus)) {
    ok = true;
    for (int i = 0; i < list->topLevelItemCount() && ok; ++i) {
      QTreeWidgetItem* item = list->topLevelItem(i);
      if (item->isSelected()) ok = CopyElementToClip(file, ItemKey(item)) == -1;
    }
  }
  // The end marker has to precede publishing, because a reader finds the end of the elements by
  // it.
  if (ok) ok = shell::ClipWriteLong(shell::kClipBlockEnd) && shell::ClipPublish(mainWindow());
  if (!ok) shell::ClipFree();
  return ok;
}

// Deletes only after the copy has been published, so a failed copy removes nothing. What goes is
// exactly what CopyList recorded, not the selection, so elements the copy skipped stay in place.
void CutCommand() {
  CopyList().clear();
  if (!CopyCommand()) {
    CopyList().clear();
    return;
  }
  ui::Hourglass wait;
  // A moved-from vector has no guaranteed content, hence the explicit clear that follows.
  const std::vector<CopiedElement> copied = std::move(CopyList());
  CopyList().clear();
  std::vector<int> kindSlots;
  // An element that cannot be deleted stops the cut: what follows stays.
  for (const CopiedElement& e : copied) {
    // The handle is read again on each pass because RemoveElement may replace it when it
    // invalidates the stored calculation.
    if (!RemoveElement(CurrentSystem().sisHandle, CurrentSystem().sisPath, e.path, e.slot)) break;
    kindSlots.push_back(e.slot);
  }
  // Unlike paste, no elementsChanged here: RemoveElement has already marked the document and
  // dropped the calculation where that was due.
  Reports().refreshViewer();
  refreshToolRecs(kindSlots);
}

void PasteCommand() {
  if (CurrentSystem().sisHandle == 0) {
    shell::ShowError(6);
    return;
  }
  std::optional<shell::ClipReader> reader = shell::ClipOpenForPaste();
  if (!reader) return;
  ui::Hourglass wait;
  // PasteElement sets the slot and returns 0 both at the end of the block and on failure. Either
  // ends the loop, and elements pasted before it remain.
  int32_t slot = 0;
  std::vector<int> kindSlots;
  while (PasteElement(CurrentSystem().sisHandle, *reader, slot) == -1) kindSlots.push_back(slot);
  elementsChanged();
  refreshToolRecs(kindSlots);
}

void SetSelectedState(QTreeWidget* list, int16_t state) {
  if (list == nullptr || list->selectedItems().isEmpty()) return;
  ui::Hourglass wait;
  std::vector<int> kindSlots;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    const int slot = ItemSlot(item);
    // SetElementState returns -1 only for a real change. Items already in the wanted state are not
    // counted, and if none changed, the document is not marked and the calculation stays.
    if (item->isSelected() && SetElementState(CurrentSystem().sisHandle, list, ItemKey(item), item->text(0), slot, state) == -1)
      kindSlots.push_back(slot);
  }
  if (kindSlots.empty()) return;
  elementsChanged();
  refreshToolRecs(kindSlots);
}

// Works by selecting every row and reusing SetSelectedState. The earlier selection is lost; only
// the current item is selected again.
void SetAllItemsState(QTreeWidget* list, int16_t state) {
  if (list == nullptr) return;
  QTreeWidgetItem* remembered = list->currentItem();
  list->selectAll();
  SetSelectedState(list, state);
  list->clearSelection();
  if (remembered != nullptr) remembered->setSelected(true);
}

void SelectAllItems() {
  if (QTreeWidget* list = currentListView()) list->selectAll();
}

// With the focus in the tree the command applies to the whole list, otherwise to its selected
// rows.
void StateCommand(int16_t state) {
  if (treeHasFocus())
    SetAllItemsState(currentListView(), state);
  else
    SetSelectedState(currentListView(), state);
}

void DeleteSelectedElements() {
  QTreeWidget* list = currentListView();
  if (list == nullptr || CurrentSystem().sisHandle == 0) return;
  ui::Hourglass wait;
  bool all = false;
  std::vector<int> kindSlots;
  QString noted;
  // Runs from the bottom because RemoveElement deletes the row from this list. Removing row 3
  // leaves rows 0 to 2 at their indexes, so the next step is still right.
  for (int i = list->topLevelItemCount() - 1; i >= 0; --i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    if (item == nullptr || !item->isSelected()) continue;
    if (!all) {
      const int16_t answer = shell::ShowConfirm(
          QStringLiteral("Conferma eliminazione"),
          QStringLiteral("\r\n\r\nEliminare ") + item->text(0) + QStringLiteral(" ?"), true, mainWindow());
      if (answer == shell::FConfirm::No) continue;
      // Closed without an answer stops as "Annulla" does: nothing unasked goes.
      if (answer != shell::FConfirm::Yes && answer != shell::FConfirm::YesForAll) break;
      all = answer == shell::FConfirm::YesForAll;
    }
    // Key of the row above, taken before the removal. Going upwards, the last value wins: deleting
    // rows 4 and 2 leaves row 1 to be selected.
    noted = i > 0 ? ItemKey(list->topLevelItem(i - 1)) : QString();
    const int slot = ItemSlot(item);
    // After this call the item may be deleted, so its slot is read beforehand and the pointer is
    // not used again.
    if (!RemoveElement(CurrentSystem().sisHandle, CurrentSystem().sisPath, ItemKey(item), slot)) break;
    kindSlots.push_back(slot);
  }
  if (kindSlots.empty()) return;
  list->clearSelection();
  if (QTreeWidgetItem* item = FindListItem(list, noted)) {
    item->setSelected(true);
    list->setCurrentItem(item);
  }
  Reports().refreshViewer();
  refreshToolRecs(kindSlots);
}

// An unchanged name counts as success without writing. Otherwise the store is written first and
// the rows follow, so a failed write leaves the old text visible.
bool RenameFromList(QTreeWidget* list, QTreeWidgetItem* item, const QString& text) {
  if (list == nullptr || item == nullptr) return false;
  const QString name = text.left(kMaxNameLength);
  if (name == item->text(0)) return true;
  if (shell::TrimBlanks(name).isEmpty()) {
    shell::ShowError(7);
    return false;
  }
  SystemDocument& s = CurrentSystem();
  const QString key = ItemKey(item);
  const InfoItemRec info = MakeInfoItem(ItemSlot(item), name);
  if (!WriteInfoItem(s.sisHandle, key, info)) return false;
  // The state is read again because updating a row also redraws its icon and ghosting.
  UpdateElementInLists(list, key, info, ReadElementState(s.sisHandle, KindCodeOf(info.kindSlot), key));
  // A new name is a change the close must offer to save.
  SetMemFileModified(s.sisHandle, -1);
  Reports().refreshViewer();
  refreshToolRecs({info.kindSlot});
  return true;
}

namespace {

// A name that cannot be stored leaves the old one.
class RenameDelegate : public QStyledItemDelegate {
 public:
  // The list is also the QObject parent, so it owns the delegate and list_ stays valid as long as
  // the delegate is used.
  explicit RenameDelegate(QTreeWidget* list) : QStyledItemDelegate(list), list_(list) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setMaxLength(30);
    return editor;
  }
  // The base method is not called, so the typed text never reaches the model directly; the row
  // changes only through RenameFromList. Columns other than 0 hold kind and date and are ignored.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    QTreeWidgetItem* item = list_->topLevelItem(index.row());
    if (line != nullptr && item != nullptr && index.column() == 0) RenameFromList(list_, item, line->text());
  }

 private:
  QTreeWidget* list_;
};

}  // namespace

QAbstractItemDelegate* NewRenameDelegate(QTreeWidget* list) { return new RenameDelegate(list); }

}  // namespace quintor
