/*
 * Stores elements as folders of items in a document file and keeps the rows of the open list
 * windows in step with them. An element's "info" item holds its kind slot and name, and for most
 * kinds "data" begins with the state word. Prognosis kinds differ: the document names the one
 * enabled, and CurrentSystem().pronPath mirrors it. Rows carry path and slot as item data, which
 * leads commands from a row back to the store. Changes go to the file first and to the rows after.
 * Copies run directly between files or through the clipboard block, which PasteElement reads in
 * the order CopyElementToClip wrote it.
 */
#include "quintor/elements.h"

#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/document.h"
#include "quintor/flistview.h"
#include "quintor/globals.h"
#include "quintor/icons.h"
#include "quintor/pronostico.h"
#include "quintor/sistema.h"
#include "quintor/clipbuffer.h"
#include "quintor/itformat.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/placement.h"
#include "shell/text.h"

#include <QApplication>
#include <QDateTime>
#include <QPalette>
#include <QStyle>
#include <QTreeWidget>

#include <cstring>

namespace quintor {
namespace {

// The key and slot roles share one number and are kept apart only by their column, so reading
// either from the wrong column returns the other.
constexpr int kKeyRole = Qt::UserRole;          // column 0
constexpr int kSlotRole = Qt::UserRole;         // column 1
constexpr int kStateRole = Qt::UserRole + 1;    // column 0
constexpr int kIconRole = Qt::UserRole + 2;     // column 0
constexpr int kGhostRole = Qt::UserRole + 3;    // column 0
constexpr int kStatisticalIcon = 13;
// An element item larger than this is not a record of ours.
constexpr uint32_t kMaxCopiedItem = 16u << 20;

// Gate for creating and copying elements: the slot must exist, be in use and stand for a kind
// folder.
bool isKindFolderSlot(int slot) {
  const shell::ElementKindRec* k = shell::KindRow(slot);
  return k != nullptr && k->inUse != 0 && k->nodeType == 3;
}

// Compares kind codes, not slots; the two numberings are separate and KindCodeOf maps one to the
// other.
bool isLinkOrTra(int slot) {
  const int code = KindCodeOf(slot);
  return code == shell::kKindLink || code == shell::kKindTra;
}

// The engine's statistics are not part of a copy.
bool leftOutOfCopies(const QString& item) {
  for (const char* name : {"StatInfo", "Stat", "HStatInfo", "HStat"})
    if (item.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString childPath(const QString& folder, const QString& name) { return folder + QLatin1Char('\\') + name; }

void destroyElement(uint32_t file, const QString& path) {
  Docstore().DestroyElement(file, ItemPath(path).c_str(), nullptr);
}

// The icon, ghosting and state of an item.
void setItemState(QTreeWidgetItem* item, int slot, int16_t state) {
  const shell::ElementKindRec* k = shell::KindRow(slot);
  // State 2 overrides the kind's own icon. States 1 and 2 are drawn normally, any other, such as 0
  // or 3, is ghosted.
  const int icon = state == 2 ? kStatisticalIcon : k != nullptr ? k->iconIndex : 0;
  const bool ghosted = state != 1 && state != 2;
  item->setData(0, kStateRole, state);
  item->setData(0, kIconRole, icon);
  item->setData(0, kGhostRole, ghosted);
  item->setIcon(0, ElementIcon(slot, state));
  const QPalette& pal = QApplication::palette();
  const QBrush brush = ghosted ? pal.brush(QPalette::Disabled, QPalette::Text) : pal.brush(QPalette::Active, QPalette::Text);
  for (int c = 0; c < 3; ++c) item->setForeground(c, brush);
}

// Every open list window's list view.
std::vector<QTreeWidget*> openLists() {
  std::vector<QTreeWidget*> out;
  // The first null window ends the scan. The result is a snapshot of pointers the windows still
  // own, so it should not be kept.
  for (int i = 0; FListView* w = GetListWindow(i); ++i) out.push_back(w->ListView1);
  return out;
}

int16_t elementStateIn(uint32_t file, int slot, const QString& path) {
  return ReadElementState(file, KindCodeOf(slot), path);
}

}  // namespace

// ---- Element store ----

int KindCodeOf(int slot) {
  // An unknown slot gives 0 rather than an error.
  const shell::ElementKindRec* k = shell::KindRow(slot);
  return k != nullptr ? k->kindCode : 0;
}

// Takes the next counter of the file, so each call uses up a number. With counter 57 and kind code
// 4 the path is the kind's folder, a backslash, then "57.4" and the suffix. A slot that is no kind
// folder takes the same exit as a failed counter: the message is shown here and callers only test
// for an empty path.
QString NewElementPath(uint32_t file, int slot, const QString& suffix) {
  const int32_t n = isKindFolderSlot(slot) ? NextCounter(file) : -1;
  if (n < 0) {
    shell::ShowError(3);
    return QString();
  }
  return childPath(shell::KindName(slot), QStringLiteral("%1.%2").arg(n).arg(KindCodeOf(slot))) + suffix;
}

InfoItemRec MakeInfoItem(int slot, const QString& name) {
  InfoItemRec info;
  info.kindSlot = slot;
  shell::StringToBytes(name, info.name, sizeof info.name - 1);  // the last byte stays 0
  return info;
}

// Reads into a local record, so the caller's one is untouched on failure. The last name byte is
// forced to 0 because stored bytes need not end in one.
bool ReadInfoItem(uint32_t file, const QString& elementPath, InfoItemRec& info) {
  InfoItemRec read;
  if (!ReadItemRec(file, childPath(elementPath, QStringLiteral("info")), read)) return false;
  read.name[sizeof read.name - 1] = 0;
  info = read;
  return true;
}

// The record is rebuilt from slot and trimmed name, so nothing else the caller's buffer holds
// reaches the file.
bool WriteInfoItem(uint32_t file, const QString& elementPath, const InfoItemRec& info) {
  const InfoItemRec clean = MakeInfoItem(info.kindSlot, InfoName(info));
  if (WriteItemRec(file, childPath(elementPath, QStringLiteral("info")), clean)) return true;
  shell::ShowError(3, false, {QStringLiteral("(condizione)")});
  return false;
}

QString InfoName(const InfoItemRec& info) { return shell::TrimBlanks(shell::BytesToString(info.name, sizeof info.name - 1)); }

// Takes a kind code, where most functions here take a slot. A prognosis has no state of its own:
// it is 1 if its path is the current system's enabled one, else 0. Other kinds use the first two
// bytes of "data", and an unreadable item counts as 0.
int16_t ReadElementState(uint32_t file, int kindCode, const QString& elementPath) {
  if (shell::IsPronKind(kindCode)) return SameElementPath(elementPath, CurrentSystem().pronPath) ? 1 : 0;
  int16_t state = 0;
  if (!ReadItemBytes(file, childPath(elementPath, QStringLiteral("data")), &state, sizeof state)) return 0;
  return state;
}

void MarkDocumentModified(uint32_t file) {
  if (MemoryMode())
    SetMemFileModified(file, -1);
  else
    WriteModifiedFlag(file, -1);
}

// Order matters here: the state is read while the element exists, the enabled prognosis is
// released before its folder goes, and the rows are deleted last, only after the store has
// confirmed.
bool RemoveElement(uint32_t file, const QString& systemPath, const QString& elementPath, int slot) {
  SystemDocument& s = CurrentSystem();
  const bool enabledPron = !s.pronPath.isEmpty() && SameElementPath(elementPath, s.pronPath);
  bool wasEnabled = true;
  if (enabledPron) {
    ClearPronAbilitato();
    UnloadPronEditors();
  } else {
    // Only bit 0 counts as enabled: states 1 and 3 do, 2 does not, so removing an element in state
    // 2 keeps the stored calculation.
    wasEnabled = (elementStateIn(file, slot, elementPath) & 1) != 0;
  }
  if (Docstore().DestroyElement(file, ItemPath(elementPath).c_str(), nullptr) == 0) {
    // The element is still there, so it stays the enabled prognosis.
    if (enabledPron && WritePronAbilitato(file, elementPath) == -1) s.pronPath = elementPath;
    shell::ShowError(3);
    return false;
  }
  MarkDocumentModified(file);
  if (wasEnabled) {
    // Invalidation may change the handle, so it works on a copy. The result is stored back only if
    // the file was the current system's; another file must not replace that handle.
    uint32_t handle = file;
    InvalidateStoredCalc(handle, systemPath);
    if (file == s.sisHandle) s.sisHandle = handle;
  }
  RemoveElementFromLists(elementPath, slot);
  return true;
}

// Names are collected and the enumeration closed before returning, so callers can open and write
// items without one in progress. A null file or a folder that cannot be enumerated gives an empty
// list.
std::vector<QString> FolderEntries(uint32_t file, const QString& folder, bool folders) {
  std::vector<QString> out;
  if (file == 0) return out;
  DocstoreApi& ds = Docstore();
  EnumContext ctx{};
  ElementStatusRec scratch{};
  if (ds.EnumStart(file, ItemPath(folder).c_str(), &ctx, &scratch) == 0) return out;
  // Entries of kind 1 are folders, those of kind 2 items.
  const uint32_t wanted = folders ? 1 : 2;
  for (;;) {
    ElementInfoRec info{};
    // The success codes are opposite: EnumStart returns 0 on failure, while here 0 means an entry
    // was delivered. An error therefore ends the list just as its end does.
    if (ds.EnumGetNext(&ctx, &scratch, &info) != 0) break;
    if (info.kind == wanted) out.push_back(shell::FromAnsi({info.name, ZStrLen(info.name, sizeof info.name)}));
  }
  ds.EnumStop(file, &ctx, &scratch);
  return out;
}

// ---- List items ----

QString ItemKey(const QTreeWidgetItem* item) { return item ? item->data(0, kKeyRole).toString() : QString(); }
// A null item gives 0, as the neighbouring accessors give their own empty values, so callers can
// pass a failed lookup straight on.
int ItemSlot(const QTreeWidgetItem* item) { return item ? item->data(1, kSlotRole).toInt() : 0; }
int16_t ItemState(const QTreeWidgetItem* item) { return item ? int16_t(item->data(0, kStateRole).toInt()) : 0; }
bool ItemGhosted(const QTreeWidgetItem* item) { return item && item->data(0, kGhostRole).toBool(); }

// Goes through the rows one by one and compares with SameElementPath, so keys follow the same
// equality as pronPath.
QTreeWidgetItem* FindListItem(const QTreeWidget* list, const QString& key) {
  if (list == nullptr) return nullptr;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (SameElementPath(ItemKey(list->topLevelItem(i)), key)) return list->topLevelItem(i);
  return nullptr;
}

QTreeWidgetItem* SetElementListItem(QTreeWidget* list, const QString& key, bool existing, const InfoItemRec& info,
                                    int16_t state, const QString& dateText) {
  if (list == nullptr) return nullptr;
  QTreeWidgetItem* item = nullptr;
  // An existing element without a row here is left out rather than added. A new one always gets a
  // row, with no check for a duplicate key.
  if (existing) {
    item = FindListItem(list, key);
    if (item == nullptr) return nullptr;
  } else {
    item = new QTreeWidgetItem(list);
    item->setData(0, kKeyRole, key);
    // Editing in place, and so RenameDelegate, depends on this flag.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  item->setText(0, InfoName(info));
  setItemState(item, info.kindSlot, state);
  item->setData(1, kSlotRole, info.kindSlot);
  item->setText(1, shell::KindName(info.kindSlot));
  item->setText(2, dateText);
  return item;
}

// A list's tag says what it shows: "-1" all condition kinds, "5" only slot 5. A missing or
// non-numeric tag matches nothing, and neither does slot 0.
bool ListShowsSlot(const QString& tagText, int slot) {
  bool ok = false;
  const int tag = tagText.toInt(&ok);
  if (!ok) return false;
  if (tag == -1) return isKindFolderSlot(slot) && shell::IsConditionKind(KindCodeOf(slot));
  return tag == slot && slot != 0;
}

QString NowDateText() { return shell::FormatListDate(QDateTime::currentDateTime()); }

void RefreshElementInLists(bool isNew, const QString& elementPath, const InfoItemRec& info, int16_t state) {
  for (QTreeWidget* list : openLists()) {
    if (!ListShowsSlot(list->property("tag").toString(), info.kindSlot)) continue;
    // In each matching list the element ends up as the sole selection and in view, which suits one
    // just created or pasted; UpdateElementInLists leaves the selection alone.
    list->clearSelection();
    QTreeWidgetItem* item = SetElementListItem(list, elementPath, !isNew, info, state, NowDateText());
    if (item == nullptr) continue;
    item->setSelected(true);
    list->setCurrentItem(item);
    list->scrollToItem(item);
  }
}

void UpdateElementInLists(QTreeWidget* list, const QString& elementPath, const InfoItemRec& info, int16_t state) {
  const QString now = NowDateText();
  // The given list is updated whatever its tag and then skipped in the loop, so its row is not
  // redrawn twice. The one date text keeps all lists equal.
  if (list != nullptr) SetElementListItem(list, elementPath, true, info, state, now);
  for (QTreeWidget* open : openLists())
    if (open != list && ListShowsSlot(open->property("tag").toString(), info.kindSlot))
      SetElementListItem(open, elementPath, true, info, state, now);
}

void RemoveElementFromLists(const QString& elementPath, int slot) {
  for (QTreeWidget* list : openLists()) {
    if (!ListShowsSlot(list->property("tag").toString(), slot)) continue;
    // Deleting the item takes its row out of the widget, and deleting null does nothing if the
    // list has no such row. Item pointers held by callers become invalid.
    delete FindListItem(list, elementPath);
  }
}

// ---- State ----

int16_t SetElementState(uint32_t file, QTreeWidget* list, const QString& elementPath, const QString& name, int slot,
                        int16_t state) {
  const InfoItemRec info = MakeInfoItem(slot, name);
  SystemDocument& s = CurrentSystem();
  if (shell::IsPronKind(KindCodeOf(slot))) {
    // A prognosis can only be switched on; it goes off when another takes its place. The 0 means
    // nothing changed, so callers do not mark the document.
    if (state != 1 || SameElementPath(elementPath, s.pronPath)) return 0;
    if (WritePronAbilitato(file, elementPath) != -1) return 0;
    const QString old = s.pronPath;
    // Only one prognosis is enabled at a time, so the previous one's rows are ghosted in whichever
    // lists show it.
    if (!old.isEmpty())
      for (QTreeWidget* open : openLists())
        if (QTreeWidgetItem* item = FindListItem(open, old)) setItemState(item, ItemSlot(item), 0);
    UpdateElementInLists(list, elementPath, info, 1);
    s.pronPath = elementPath;
    if (shell::editorPlacement().pronEditor != nullptr) OpenPronAbilitato();
    return -1;
  }
  const QString data = childPath(elementPath, QStringLiteral("data"));
  int16_t current = 0;
  // An unreadable item or an unchanged state returns 0 before anything is opened for writing.
  if (!ReadItemBytes(file, data, &current, sizeof current) || current == state) return 0;
  // Only the state word changes; the rest of the record stays as it is.
  DocstoreApi& ds = Docstore();
  ItemHandle h{};
  if (ds.OpenItem(file, ItemPath(data).c_str(), 0, &h) == 0) return 0;
  const bool written = ds.WriteItem(&h, &state, sizeof state) != 0;
  ds.CloseItem(&h);
  if (!written) return 0;
  UpdateElementInLists(list, elementPath, info, state);
  return -1;
}

// ---- Copy and paste ----

std::vector<CopiedElement>& CopyList() {
  // One list for the whole program. CopyElementToClip appends to it and the caller decides when to
  // empty it.
  static std::vector<CopiedElement> list;
  return list;
}

// Writes the slot, then for each item name length, name, data length and data, then the element
// end marker. PasteElement depends on this order.
int16_t CopyElementToClip(uint32_t file, const QString& elementPath) {
  InfoItemRec info;
  if (!ReadInfoItem(file, elementPath, info) || !isKindFolderSlot(info.kindSlot)) {
    shell::ShowError(18, false, {QStringLiteral("(") + elementPath + QLatin1Char(')')});
    shell::ClipFree();
    return 0;
  }
  // Skipped with a message but reported as -1, so the rest of the copy goes on. Nothing is written
  // or added to CopyList, hence a cut leaves such an element where it is.
  if (isLinkOrTra(info.kindSlot)) {
    shell::ShowError(38, false, {QStringLiteral("(") + InfoName(info) + QLatin1Char(')')});
    return -1;
  }
  if (!shell::ClipWriteLong(info.kindSlot)) return 0;
  for (const QString& item : FolderEntries(file, elementPath, false)) {
    if (leftOutOfCopies(item)) continue;
    const std::string name = ItemPath(item);
    QByteArray data;
    if (!ReadWholeItem(file, childPath(elementPath, item), data, uint32_t(shell::kClipCapacity))) {
      // Too large for the block, or unreadable: the copy cannot be made.
      shell::ShowError(34, false);
      shell::ClipFree();
      return 0;
    }
    if (!shell::ClipWriteLong(int32_t(name.size())) || !shell::ClipWriteBytes(name.data(), int32_t(name.size())) ||
        !shell::ClipWriteLong(int32_t(data.size())) || !shell::ClipWriteBytes(data))
      return 0;  // the block is already freed
  }
  if (!shell::ClipWriteLong(shell::kClipElementEnd)) return 0;
  // Recorded only once the element is whole in the block, because CutCommand deletes what stands
  // here.
  CopyList().push_back({elementPath, int(info.kindSlot)});
  return -1;
}

int16_t CopyElementTo(uint32_t source, uint32_t target, const QString& elementPath) {
  InfoItemRec info;
  if (!ReadInfoItem(source, elementPath, info) || !isKindFolderSlot(info.kindSlot)) {
    shell::ShowError(18, false, {QStringLiteral("(") + elementPath + QLatin1Char(')')});
    return 0;
  }
  if (isLinkOrTra(info.kindSlot)) {
    shell::ShowError(38, false, {QStringLiteral("(") + InfoName(info) + QLatin1Char(')')});
    return -1;
  }
  // The copy gets a new number from the target's own counter, so it cannot take the path of an
  // element already there.
  const QString path = NewElementPath(target, info.kindSlot);
  if (path.isEmpty()) return 0;
  if (Docstore().CreateFolder(target, ItemPath(path).c_str(), nullptr) == 0) {
    shell::ShowError(3);
    return 0;
  }
  bool ok = true;
  for (const QString& item : FolderEntries(source, elementPath, false)) {
    if (leftOutOfCopies(item)) continue;
    QByteArray data;
    ok = ReadWholeItem(source, childPath(elementPath, item), data, kMaxCopiedItem) &&
         WriteItemBytes(target, childPath(path, item), data.constData(), uint32_t(data.size()));
    if (!ok) break;
  }
  // A partial element is removed again. The document is still marked, as the folder and the
  // counter have already changed it.
  if (!ok) {
    destroyElement(target, path);
    MarkDocumentModified(target);
    shell::ShowError(18);
    return 0;
  }
  // The first prognosis in a target that has none enabled becomes the enabled one. The setting is
  // written to any target, but pronPath changes only for the current system.
  if (shell::IsPronKind(KindCodeOf(info.kindSlot)) && ReadPronAbilitato(target).isEmpty() &&
      WritePronAbilitato(target, path) == -1 && target == CurrentSystem().sisHandle)
    CurrentSystem().pronPath = path;
  return -1;
}

int16_t CopyKindElements(uint32_t source, uint32_t target, int slot, int32_t& count) {
  count = 0;
  if (isLinkOrTra(slot)) {
    shell::ShowError(38);
    return -1;
  }
  if (!isKindFolderSlot(slot)) return -1;
  const QString folder = shell::KindName(slot);
  int16_t result = -1;
  for (const QString& entry : FolderEntries(source, folder, true)) {
    const QString path = childPath(folder, entry);
    // Target 0 selects the clipboard. The count includes elements skipped with -1 and excludes the
    // one that failed.
    result = target != 0 ? CopyElementTo(source, target, path) : CopyElementToClip(source, path);
    if (result == 0) break;
    ++count;
  }
  return result;
}

int16_t CopyConditions(uint32_t source, uint32_t target, int32_t& count) {
  count = 0;
  for (int slot = 0; slot < shell::kKindSlots; ++slot) {
    // Links and tra are passed over here because CopyKindElements would show a message for them.
    if (!isKindFolderSlot(slot) || !shell::IsConditionKind(KindCodeOf(slot)) || isLinkOrTra(slot)) continue;
    int32_t n = 0;
    const int16_t result = CopyKindElements(source, target, slot, n);
    // Added before the result is tested, so elements copied ahead of a failure are counted.
    count += n;
    if (result != -1) return result;
  }
  return -1;
}

// Returns -1 when the reader stands at the next element and the caller may go on, 0 at the end of
// the block or on failure.
int16_t PasteElement(uint32_t file, shell::ClipReader& reader, int32_t& slot) {
  int32_t kind = 0;
  if (shell::ClipReadElementStart(reader, kind) != shell::ClipRead::Ok) return 0;
  slot = kind;
  QString name;
  QByteArray data;
  // The items are read and dropped to bring the reader to the next element; returning at once
  // would leave it in the middle of this one.
  if (isLinkOrTra(kind)) {
    // Copies never hold them: their included paths belong to another system.
    for (;;) {
      const shell::ClipRead r = shell::ClipReadItem(reader, name, data);
      if (r == shell::ClipRead::End) return -1;
      if (r == shell::ClipRead::Bad) return 0;
    }
  }
  // Also turns away a kind number from the block that is no kind folder here, since the path then
  // comes back empty.
  const QString path = NewElementPath(file, kind);
  if (path.isEmpty()) return 0;
  if (Docstore().CreateFolder(file, ItemPath(path).c_str(), nullptr) == 0) {
    shell::ShowError(3);
    return 0;
  }
  bool ok = true;
  for (;;) {
    const shell::ClipRead r = shell::ClipReadItem(reader, name, data);
    if (r == shell::ClipRead::End) break;
    if (r == shell::ClipRead::Bad) {
      ok = false;
      break;
    }
    if (leftOutOfCopies(name)) continue;
    if (!WriteItemBytes(file, childPath(path, name), data.constData(), uint32_t(data.size()))) {
      ok = false;
      break;
    }
  }
  InfoItemRec info;
  // The element must say it is of the kind whose folder it went into.
  ok = ok && ReadInfoItem(file, path, info) && info.kindSlot == kind;
  // Covers a bad block, a failed write and a kind mismatch alike: the new folder is removed before
  // any list has shown it.
  if (!ok) {
    destroyElement(file, path);
    MarkDocumentModified(file);
    return 0;
  }
  SystemDocument& s = CurrentSystem();
  if (shell::IsPronKind(KindCodeOf(kind)) && ReadPronAbilitato(file).isEmpty() &&
      WritePronAbilitato(file, path) == -1 && file == s.sisHandle)
    s.pronPath = path;
  // The lists show the current system, so a paste into another file adds no rows. The state is
  // read after pronPath is set, so a prognosis just enabled shows as such.
  if (file == s.sisHandle) RefreshElementInLists(true, path, info, elementStateIn(file, kind, path));
  return -1;
}

}  // namespace quintor
