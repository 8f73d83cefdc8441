// The elements of a system as the list windows and the tree handle them:
// their paths and "info" items, their state, their list items, and the
// copies of elements through the clipboard block or into another open
// system, with the edit commands built on them.
#pragma once

#include "quintor/records.h"

#include <QString>

#include <cstdint>
#include <vector>

class QAbstractItemDelegate;
class QTreeWidget;
class QTreeWidgetItem;

namespace shell {
class ClipReader;
}

namespace quintor {

// ---- Element store ----

// The kind code of a slot; 0 outside the table.
int KindCodeOf(int slot);
// "<kind folder>\<n>.<code>" with the file's next counter; "" after
// message 3 when the counter cannot be advanced.
QString NewElementPath(uint32_t file, int slot, const QString& suffix = QString());
InfoItemRec MakeInfoItem(int slot, const QString& name);
// False (info untouched) when the item is missing.
bool ReadInfoItem(uint32_t file, const QString& elementPath, InfoItemRec& info);
// Message 3 " (condizione)" when it cannot be written.
bool WriteInfoItem(uint32_t file, const QString& elementPath, const InfoItemRec& info);
QString InfoName(const InfoItemRec& info);
// 0 disabled, 1 enabled, 2 statistical; a prognosis is 1 when it is the
// enabled one.
int16_t ReadElementState(uint32_t file, int kindCode, const QString& elementPath);
// Deletes the element, marks the system modified, invalidates the results
// when it was enabled, and takes it out of the list windows. An element
// that cannot be deleted gives message 3 and stays, in the lists too.
bool RemoveElement(uint32_t file, const QString& systemPath, const QString& elementPath, int slot);
// Memory mode: the table entry; on disk: the root item "modified".
void MarkDocumentModified(uint32_t file);
// The names of the folders (or items) directly in a folder of the file.
std::vector<QString> FolderEntries(uint32_t file, const QString& folder, bool folders);

// ---- List items ----

// Key, slot and state of an element's list item.
QString ItemKey(const QTreeWidgetItem* item);
int ItemSlot(const QTreeWidgetItem* item);
int16_t ItemState(const QTreeWidgetItem* item);
// Ghosted items are drawn in the disabled colour.
bool ItemGhosted(const QTreeWidgetItem* item);

// existing: updates the item of that key (none: nullptr); otherwise adds one.
QTreeWidgetItem* SetElementListItem(QTreeWidget* list, const QString& key, bool existing, const InfoItemRec& info,
                                    int16_t state, const QString& dateText);
QTreeWidgetItem* FindListItem(const QTreeWidget* list, const QString& key);
// A list whose tag is tagText shows elements of the slot.
bool ListShowsSlot(const QString& tagText, int slot);
// After an element was saved: added to (or updated in) every list window
// that shows it, selected there.
void RefreshElementInLists(bool isNew, const QString& elementPath, const InfoItemRec& info, int16_t state);
// Updates (never adds) the element's item in list and in every list window.
void UpdateElementInLists(QTreeWidget* list, const QString& elementPath, const InfoItemRec& info, int16_t state);
void RemoveElementFromLists(const QString& elementPath, int slot);
// The present moment as the lists show an edit.
QString NowDateText();

// ---- State, copy and paste ----

// -1 when the state changed. Only the first two bytes of "data" are
// rewritten; a prognosis changes only when it becomes the enabled one.
int16_t SetElementState(uint32_t file, QTreeWidget* list, const QString& elementPath, const QString& name, int slot,
                        int16_t state);

// Each is -1 when copied (or skipped, for Link and Tra), 0 on failure.
int16_t CopyElementToClip(uint32_t file, const QString& elementPath);
int16_t CopyElementTo(uint32_t source, uint32_t target, const QString& elementPath);
// Into the clipboard block when target is 0.
int16_t CopyKindElements(uint32_t source, uint32_t target, int slot, int32_t& count);
// Every condition kind but Link and Tra.
int16_t CopyConditions(uint32_t source, uint32_t target, int32_t& count);
// -1 when an element was pasted and more may follow; 0 at the end of the
// block or when the block is not sound (a half-built element is destroyed).
int16_t PasteElement(uint32_t file, shell::ClipReader& reader, int32_t& slot);

// The elements the last copy put on the clipboard, for the cut.
struct CopiedElement {
  QString path;
  int slot = 0;
};
std::vector<CopiedElement>& CopyList();

// ---- Edit commands ----

bool CopyCommand();
void CutCommand();
void PasteCommand();
void SetSelectedState(QTreeWidget* list, int16_t state);
void SetAllItemsState(QTreeWidget* list, int16_t state);
void SelectAllItems();
void DeleteSelectedElements();
// The label edit of a list item; false cancels the edit.
bool RenameFromList(QTreeWidget* list, QTreeWidgetItem* item, const QString& text);
// The label editor of a list's element names (in any view over the list's
// model): the new name is stored before the list shows it.
QAbstractItemDelegate* NewRenameDelegate(QTreeWidget* list);
// A state entry of a menu: the whole kind when the tree has the focus.
void StateCommand(int16_t state);

}  // namespace quintor
