/*
 * Manages the system documents open in a tree, of which one at a time is current and described by
 * CurrentSystem(). A document is either a disk file or, in memory mode, a copy held in memory and
 * listed in a table by path and handle. New, open, close and switch share one pattern: get the new
 * handle first, then put the old system away, then fill CurrentSystem() and refresh the windows.
 * In disk mode only the current document stays open and the others are opened again by the path in
 * their tree node; in memory mode all of them stay in the table.
 */
#include "quintor/sistema.h"

#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/document.h"
#include "quintor/globals.h"
#include "quintor/icons.h"
#include "quintor/pronostico.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/paths.h"
#include "shell/text.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cmath>
#include <new>
#include <unistd.h>

namespace quintor {
namespace {

// A system node carries its path here, a folder node its kind key; the slot beside it is the row
// in the element kind table.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kSlotRole = Qt::UserRole + 1;

const QString kStatusFolder = QStringLiteral("status");

bool isKindFolder(const shell::ElementKindRec& row) { return row.inUse != 0 && row.nodeType == 3; }

// The slot must be a valid row of the kind table, because the icon is read from it without a
// check.
QTreeWidgetItem* makeNode(const QString& key, const QString& text, int slot) {
  auto* node = new QTreeWidgetItem(QStringList{text});
  node->setData(0, kKeyRole, key);
  node->setData(0, kSlotRole, slot);
  node->setIcon(0, NodeIcon(QString::fromLatin1(shell::ElementKinds()[size_t(slot)].closedIcon)));
  return node;
}

// Does nothing for a null node or one outside a tree, so callers can pass on the result of a
// failed insertion.
void selectNode(QTreeWidgetItem* node) {
  if (node == nullptr || node->treeWidget() == nullptr) return;
  node->treeWidget()->setCurrentItem(node);
  node->treeWidget()->scrollToItem(node);
}

// The current system's layouts and columns per slip, from its document.
void loadLayouts(uint32_t file) {
  SystemDocument& s = CurrentSystem();
  s.layoutTabulato = ReadPrintLayout(file, QStringLiteral("layoutTabulato"));
  s.layoutProspetto = ReadPrintLayout(file, QStringLiteral("layoutProspetto"));
  s.col4group = ReadCol4group(file);
}

void storeLayouts(uint32_t file) {
  const SystemDocument& s = CurrentSystem();
  WritePrintLayout(file, QStringLiteral("layoutTabulato"), s.layoutTabulato);
  WritePrintLayout(file, QStringLiteral("layoutProspetto"), s.layoutProspetto);
  WriteCol4group(file, s.col4group);
}

// What every new or opened system does to the one it replaces; its two
// layouts and columns per slip are not written here (a switch does).
void leaveCurrentSistema() {
  // With no current system there is nothing to put away. Otherwise edits and window layout are
  // saved while the handle is still open.
  SystemDocument& s = CurrentSystem();
  if (s.sisHandle == 0) return;
  UnloadPronEditors();
  Recovery().saveEdits();
  Lists().keepLayout(s.sisPath);
  // In memory mode the document must stay open, since its table entry is the only way back to it.
  // On disk the call also sets sisHandle to 0.
  if (!MemoryMode()) CloseStorage(s.sisHandle);
}

// The node that becomes current when node leaves the tree: none for the
// only child, the next one for the first child, else the one before.
QTreeWidgetItem* successorOf(QTreeWidgetItem* node) {
  // Has to be asked while the node is still in the tree, because its position among its siblings
  // decides the answer.
  QTreeWidgetItem* parent = node->parent();
  if (parent == nullptr || parent->childCount() <= 1) return nullptr;
  const int i = parent->indexOfChild(node);
  return parent->child(i == 0 ? 1 : i - 1);
}

// Makes node's system current with an already opened handle.
void becomeCurrent(QTreeWidgetItem* node, uint32_t handle, uint32_t memId) {
  // The path comes from the node and the rest from the document, so the handle must be valid on
  // entry. The former handle is simply overwritten: closing it is the caller's part.
  SystemDocument& s = CurrentSystem();
  s.sisPath = NodeKey(node);
  s.sisHandle = handle;
  s.sisMemId = memId;
  s.sisNode = node;
  s.sisModified = ReadModifiedFlag(handle);
  s.pronPath = ReadPronAbilitato(handle);
  loadLayouts(handle);
  Recovery().reset(handle);
}

// A handle on an open system that is not current: its memory document, or
// its file opened again.
uint32_t reopenSistema(const QString& path, uint32_t& memId) {
  memId = 0;
  // Memory documents are looked up and not loaded again from disk, which would lose their unsaved
  // changes.
  if (MemoryMode()) return FindMemFile(path, &memId);
  return OpenStorage(path);
}

// Common end state once the last system is gone. It closes no handle, so the document must already
// be closed.
void noCurrentSistema() {
  Lists().closeAll();
  UnloadPronEditors();
  ClearCurrentSistema();
  Recovery().reset(0);
  MainWindowServices().initStatusBar();
}

}  // namespace

// ---- Documents of systems ----

uint32_t OpenStorage(const QString& path, uint32_t* memId) {
  // Returns 0 on failure. Without memId the file is opened on disk even in memory mode; with it,
  // memory mode copies the file into memory, closes the disk file and hands back the copy's
  // handle.
  DocstoreApi& ds = Docstore();
  uint32_t file = ds.OpenXFile(FsPath(path).c_str(), 0, 0);
  if (file == 0 || !MemoryMode() || memId == nullptr) return file;
  XMemFileRec mem{};
  const bool filled = ds.CreateXMemFile(&mem) != 0 && ds.CopyTo(file, mem.root) != 0;
  ds.CloseXFile(file);
  // A memory document that is not in the table could never be found or
  // closed again, so the open fails with it.
  if (!filled || !AddMemFile(path, mem.root, mem.bytes)) {
    ds.CloseXMemFile(&mem);
    return 0;
  }
  *memId = mem.bytes;
  return mem.root;
}

// The memId pointer decides the route, so a document opened with one must be closed with it.
// Handle and id are both set to 0 afterwards, so a second call closes nothing.
void CloseStorage(uint32_t& handle, uint32_t* memId) {
  DocstoreApi& ds = Docstore();
  if (!MemoryMode() || memId == nullptr || *memId == 0) {
    if (handle != 0) ds.CloseXFile(handle);
  } else {
    XMemFileRec mem{*memId, handle};
    // The table entry goes first, found by the handle that is about to become invalid. A handle
    // not in the table gives -1, which FreeMemFile ignores.
    FreeMemFile(FindMemFileByHandle(handle));
    ds.CloseXMemFile(&mem);
  }
  handle = 0;
  if (memId != nullptr) *memId = 0;
}

// Reports its own errors, so callers only need to test for 0. In memory mode with a memId nothing
// is written to the path yet; it serves as the name in the table.
uint32_t CreateMagicFile(const QString& path, uint32_t magic, uint32_t* memId) {
  DocstoreApi& ds = Docstore();
  const bool inMemory = MemoryMode() && memId != nullptr;
  XMemFileRec mem{};
  uint32_t file = 0;
  if (inMemory)
    file = ds.CreateXMemFile(&mem) != 0 ? mem.root : 0;
  else
    file = ds.CreateXFile(FsPath(path).c_str());
  // A document without its magic would be refused when opened later, so a failed write of it
  // closes the new document and counts as a failed creation.
  if (file != 0 && !WriteMagic(file, magic)) {
    if (inMemory)
      ds.CloseXMemFile(&mem);
    else
      ds.CloseXFile(file);
    file = 0;
  }
  if (file == 0) {
    shell::ShowError(2, false, {path});
    return 0;
  }
  if (inMemory) {
    if (!AddMemFile(path, file, mem.bytes)) {
      ds.CloseXMemFile(&mem);
      return 0;
    }
    *memId = mem.bytes;
  }
  return file;
}

// ---- Memory-held documents ----

void InitMemFiles() {
  Workspace().memFiles.clear();
  Workspace().memFreeHead = -1;
}

// n is the new total, not the number to add. Growing from 10 to 20 links entries 10 to 18 each to
// the next, ends the chain at 19 with -1 and makes 10 the head.
void GrowMemFiles(int32_t n) {
  const int32_t old = int32_t(Workspace().memFiles.size());
  if (n <= old) return;
  try {
    Workspace().memFiles.resize(size_t(n));
  } catch (const std::bad_alloc&) {
    return;  // the caller finds no free entry
  }
  for (int32_t i = old; i < n; ++i) {
    Workspace().memFiles[size_t(i)] = MemFileRec{};
    Workspace().memFiles[size_t(i)].link = i + 1 < n ? i + 1 : -1;
  }
  // Replaces the head outright, so this may run only when the free list is empty, as it is when
  // AddMemFile calls it.
  Workspace().memFreeHead = old;
}

// Takes the head of the free list, growing the table by ten when there is none. If it is still
// empty after that, memory ran out, and the caller keeps ownership of the document.
bool AddMemFile(const QString& path, uint32_t handle, uint32_t memId) {
  if (Workspace().memFreeHead == -1) GrowMemFiles(int32_t(Workspace().memFiles.size()) + 10);
  if (Workspace().memFreeHead == -1) {
    shell::ShowError(15);
    return false;
  }
  MemFileRec& e = Workspace().memFiles[size_t(Workspace().memFreeHead)];
  Workspace().memFreeHead = e.link;
  // Stored in canonical form because FindMemFile compares the canonical form of what it is asked
  // for.
  e.name = CanonicalPath(path);
  e.handle = handle;
  e.memId = memId;
  e.modified = 0;
  e.link = -1;
  return true;
}

uint32_t FindMemFile(const QString& path, uint32_t* memId) {
  if (memId != nullptr) *memId = 0;
  const QString name = CanonicalPath(path);
  for (const MemFileRec& e : Workspace().memFiles) {
    // A link of -1 marks an entry in use but also ends the free list, so the handle must be tested
    // as well to tell the two apart.
    if (e.link == -1 && e.handle != 0 && e.name == name) {
      if (memId != nullptr) *memId = e.memId;
      return e.handle;
    }
  }
  return 0;
}

// Handle 0 is turned away first, since the last free entry has link -1 and handle 0 and would
// otherwise match.
int32_t FindMemFileByHandle(uint32_t handle) {
  if (handle == 0) return -1;
  const std::vector<MemFileRec>& t = Workspace().memFiles;
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i].link == -1 && t[i].handle == handle) return int32_t(i);
  return -1;
}

// Puts the entry at the front of the free list: freeing 3 while the head is 7 links 3 to 7 and
// makes 3 the head. Other entries keep their index.
void FreeMemFile(int32_t index) {
  if (index < 0 || size_t(index) >= Workspace().memFiles.size()) return;
  MemFileRec& e = Workspace().memFiles[size_t(index)];
  e = MemFileRec{};
  e.link = Workspace().memFreeHead;
  Workspace().memFreeHead = index;
}

void SetMemFileModified(uint32_t handle, int16_t flag) {
  if (!MemoryMode()) return;
  const int32_t i = FindMemFileByHandle(handle);
  if (i >= 0) Workspace().memFiles[size_t(i)].modified = flag;
}

// Answers -1, meaning modified, in disk mode and for a handle not in the table, so an unknown
// state counts as changed.
int16_t GetMemFileModified(uint32_t handle) {
  if (!MemoryMode()) return -1;
  const int32_t i = FindMemFileByHandle(handle);
  return i < 0 ? int16_t(-1) : Workspace().memFiles[size_t(i)].modified;
}

// ---- Root items ----

bool WriteCounter(uint32_t file, int32_t value) { return WriteItemRec(file, QStringLiteral("counter"), value); }

int32_t ReadCounter(uint32_t file) {
  int32_t v = -1;
  return ReadItemRec(file, QStringLiteral("counter"), v) ? v : -1;
}

// Returns the raised number only once it has been stored, so a number that failed to be written is
// not handed out. A new system starts at 0 and gets 1 first. At INT32_MAX it returns -1 instead of
// overflowing.
int32_t NextCounter(uint32_t file) {
  int32_t v = 0;
  if (!ReadItemRec(file, QStringLiteral("counter"), v) || v == INT32_MAX) return -1;
  ++v;
  return WriteCounter(file, v) ? v : -1;
}

// With a handle the path is not used; with 0 the file at path is opened on disk just for this
// write and closed again.
bool WriteSistemaFlags(uint32_t file, const QString& path, int16_t outOfDate, int16_t statistics, int16_t third) {
  const SistemaFlagsRec rec{outOfDate, statistics, third};
  if (file != 0) return WriteItemRec(file, QStringLiteral("flags"), rec);
  uint32_t once = OpenStorage(path);
  const bool ok = WriteItemRec(once, QStringLiteral("flags"), rec);
  CloseStorage(once);
  return ok;
}

SistemaFlagsRec ReadSistemaFlags(uint32_t file, const QString& path) {
  SistemaFlagsRec rec;
  if (file != 0) {
    ReadItemRec(file, QStringLiteral("flags"), rec);
    return rec;
  }
  uint32_t once = OpenStorage(path);
  ReadItemRec(once, QStringLiteral("flags"), rec);
  CloseStorage(once);
  return rec;
}

// sisModified mirrors the stored flag of the current document, which saves a write when nothing
// changes. The mirror follows only after the write succeeded, so the two stay equal.
bool WriteModifiedFlag(uint32_t file, int16_t flag) {
  SystemDocument& s = CurrentSystem();
  if (file != 0 && file == s.sisHandle && flag == s.sisModified) return true;
  const uint8_t b = flag != 0 ? 0xFF : 0;
  if (!WriteItemRec(file, QStringLiteral("modified"), b)) return false;
  if (file == s.sisHandle) s.sisModified = flag;
  return true;
}

// Any nonzero byte reads as -1, and a document without the item counts as modified.
int16_t ReadModifiedFlag(uint32_t file) {
  uint8_t b = 0xFF;
  if (!ReadItemRec(file, QStringLiteral("modified"), b)) return -1;
  return b != 0 ? -1 : 0;
}

bool WriteNumQuote(uint32_t file, int16_t value) {
  if (file == 0) return false;
  return WriteItemRec(file, QStringLiteral("numQuote"), value);
}

// A document without this item, or with one that cannot be read, gets 1.
int16_t ReadNumQuote(uint32_t file) {
  int16_t v = 1;
  return ReadItemRec(file, QStringLiteral("numQuote"), v) ? v : int16_t(1);
}

bool WriteCol4group(uint32_t file, int16_t value) { return WriteItemRec(file, QStringLiteral("col4group"), value); }

int16_t ReadCol4group(uint32_t file) {
  int16_t v = 6;
  return ReadItemRec(file, QStringLiteral("col4group"), v) ? v : int16_t(6);
}

bool WritePrintLayout(uint32_t file, const QString& item, const PrintLayoutRec& layout) {
  return WriteCodedItem(file, item, layout);
}

// When reading fails, the record is dropped whole and the default layout used, so a half-read one
// is never returned.
PrintLayoutRec ReadPrintLayout(uint32_t file, const QString& item) {
  PrintLayoutRec rec;
  if (!ReadCodedItem(file, item, rec)) return DefaultPrintLayout();
  return rec;
}

// Takes the font from the running print settings at the moment of the call, so layouts that were
// never stored follow a change made in the settings.
PrintLayoutRec DefaultPrintLayout() {
  const shell::FontPrintRec& f = AppSettings().fontPrint;
  PrintLayoutRec rec;
  rec.mode = 2;
  rec.size = f.size;
  rec.bold = f.bold;
  rec.italic = f.italic;
  shell::StringToBytes(shell::BytesToString(f.name), rec.name);
  return rec;
}

void ApplyPrintLayout(const PrintLayoutRec& layout, QFont& target) {
  target.setFamily(shell::BytesToString(layout.name));
  // A size of 0 means none was known; the target then keeps its own.
  if (layout.size > 0) target.setPointSize(layout.size);
  target.setBold(layout.bold != 0);
  target.setItalic(layout.italic != 0);
}

// Marks the current system as modified only if the stored form would differ, so confirming a
// dialog without changes leaves it unmodified.
void StorePrintLayout(const QFont& target, int mode, PrintLayoutRec& layout) {
  // Bit 15 is the sign in 16 bits, so a negative mode such as -1 becomes 0.
  if (mode & 0x8000) mode = 0;
  // Rounded to whole points, 9.75 to 10. A font sized in pixels reports a negative point size and
  // is stored as 0.
  const int16_t size = int16_t(std::lround(target.pointSizeF() > 0 ? target.pointSizeF() : 0.0));
  const int16_t bold = target.bold() ? -1 : 0;
  const int16_t italic = target.italic() ? -1 : 0;
  PrintLayoutRec next = layout;
  next.mode = int16_t(mode);
  next.size = size;
  next.bold = bold;
  next.italic = italic;
  shell::StringToBytes(target.family(), next.name);
  if (enginecommon::Encode(next) != enginecommon::Encode(layout)) SetMemFileModified(CurrentSystem().sisHandle, -1);
  layout = next;
}

// Builds 27 entries of 32 bytes, 864 in all: one letter, then up to 31 bytes of text. For the
// ordinary table, entry 3 starts at offset 96 with 'C', followed by "Tipo C"; the other table uses
// small letters.
QByteArray DefaultRecuperiTableBytes(bool ordinary) {
  constexpr int kEntries = 27;
  constexpr int kEntry = 32;
  QByteArray bytes(kEntries * kEntry, '\0');
  auto put = [&bytes](int k, char letter, const QString& description) {
    bytes[k * kEntry] = letter;
    shell::StringToBytes(description, bytes.data() + k * kEntry + 1, kEntry - 1);
  };
  put(0, '*', QStringLiteral("Punteggi"));
  const char base = ordinary ? 'A' : 'a';
  for (int k = 1; k < kEntries; ++k) {
    const char letter = char(base + k - 1);
    put(k, letter, QStringLiteral("Tipo ") + QLatin1Char(letter));
  }
  return bytes;
}

// Expects a freshly created document. A table that cannot be written stops the work with a
// message, and the caller then discards the document.
bool InitSistemaItems(uint32_t file) {
  for (bool ordinary : {true, false}) {
    const QByteArray table = DefaultRecuperiTableBytes(ordinary);
    const QString item = ordinary ? QStringLiteral("Tabella Recuperi") : QStringLiteral("TabRecuperi Link");
    if (!WriteItemBytes(file, item, table.constData(), uint32_t(table.size()))) {
      shell::ShowError(3);
      return false;
    }
  }
  WriteCounter(file, 0);
  WriteDefaultCalcConfig(file);
  WriteSistemaFlags(file, QString(), 0, 0, 0);
  WriteModifiedFlag(file, 0);
  // No layout or column count has been written yet, so this puts the defaults into
  // CurrentSystem(). NewSistema sets the layouts again but takes col4group from here.
  loadLayouts(file);
  return true;
}

// ---- Tree of open systems ----

QString NodeKey(const QTreeWidgetItem* node) {
  return node == nullptr ? QString() : node->data(0, kKeyRole).toString();
}

int NodeSlot(const QTreeWidgetItem* node) { return node == nullptr ? -1 : node->data(0, kSlotRole).toInt(); }

// Creates the root on first use, so even a search such as IsSistemaOpen can add it to an empty
// tree. Null comes back only for a null tree.
QTreeWidgetItem* RootNode(QTreeWidget* tree) {
  if (tree == nullptr) return nullptr;
  const QString key = QString::fromLatin1(kRootKey);
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (NodeKey(tree->topLevelItem(i)) == key) return tree->topLevelItem(i);
  QTreeWidgetItem* root = makeNode(key, shell::KindName(0), 0);
  tree->addTopLevelItem(root);
  return root;
}

QTreeWidgetItem* AddSistemaNode(QTreeWidget* tree, const QString& path, const QString& name) {
  QTreeWidgetItem* root = RootNode(tree);
  if (root == nullptr) return nullptr;
  QTreeWidgetItem* node = makeNode(path, name, 1);
  root->addChild(node);
  const shell::ElementKindTable& kinds = shell::ElementKinds();
  for (int slot = 0; slot < shell::kKindSlots; ++slot) {
    const shell::ElementKindRec& row = kinds[size_t(slot)];
    if (!isKindFolder(row)) continue;
    // The key is built from the kind alone, so every open system has folders with the same keys.
    // To reach a folder of one particular system, use KindNodeOf.
    node->addChild(makeNode(shell::MakeNodeKey(1, row.kindCode, 3), QString::fromUtf8(row.name), slot));
  }
  root->setExpanded(true);
  return node;
}

// Only the tree side: the document has to be closed separately. Editors go first, and sisNode is
// cleared so that it does not point at the deleted node.
void RemoveSistemaNode(QTreeWidget*, QTreeWidgetItem* node) {
  if (node == nullptr) return;
  UnloadPronEditors();
  if (CurrentSystem().sisNode == node) CurrentSystem().sisNode = nullptr;
  qDeleteAll(node->takeChildren());
  delete node;
}

int16_t IsSistemaOpen(const QString& path, QTreeWidget* tree) {
  QTreeWidgetItem* root = RootNode(tree);
  if (root == nullptr) return 0;
  for (int i = 0; i < root->childCount(); ++i)
    if (SamePath(NodeKey(root->child(i)), path)) return -1;
  return 0;
}

// Looks at most one level up: a system node gives itself, a folder below it gives its parent, and
// the root gives null.
QTreeWidgetItem* SistemaNodeOf(QTreeWidgetItem* node) {
  if (node == nullptr) return nullptr;
  const int slot = NodeSlot(node);
  if (slot == 1) return node;
  if (slot >= 2 && node->parent() != nullptr && NodeSlot(node->parent()) == 1) return node->parent();
  return nullptr;
}

// Returns the first match in tree order, which for a folder key is the folder of the first open
// system.
QTreeWidgetItem* FindNodeByKey(QTreeWidget* tree, const QString& key) {
  if (tree == nullptr || key.isEmpty()) return nullptr;
  for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
    if (NodeKey(*it) == key) return *it;
  return nullptr;
}

QTreeWidgetItem* KindNodeOf(QTreeWidgetItem* sistemaNode, int kindCode) {
  if (sistemaNode == nullptr) return nullptr;
  // Kind 1 stands for the system as a whole, which has no folder of its own.
  if (kindCode == 1) return sistemaNode;
  for (int i = 0; i < sistemaNode->childCount(); ++i) {
    QTreeWidgetItem* child = sistemaNode->child(i);
    const shell::ElementKindRec* k = shell::KindRow(NodeSlot(child));
    if (k != nullptr && k->kindCode == kindCode) return child;
  }
  return nullptr;
}

// ---- Life of the current system ----

void ClearCurrentSistema() {
  SystemDocument& s = CurrentSystem();
  s.sisPath.clear();
  s.pronPath.clear();
  s.sisHandle = 0;
  s.sisMemId = 0;
  s.sisNode = nullptr;
  s.sisModified = 0;
}

// Cuts at the last dot only: "a.b.c" gives "a.b", and a name without a dot is returned whole.
QString GetSistemaName() {
  const QString name = shell::GetFileNamePart(CurrentSystem().sisPath);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

// The new document is completed before the current system is put away, so a failure on the way
// leaves the user where they were.
void NewSistema(const QString& requested, QTreeWidget* tree) {
  const QString path = CanonicalPath(requested);
  uint32_t memId = 0;
  uint32_t file = CreateMagicFile(path, kMagicSistema, &memId);
  if (file == 0) return;
  bool ok = true;
  for (const shell::ElementKindRec& row : shell::ElementKinds()) {
    if (isKindFolder(row) && Docstore().CreateFolder(file, ItemPath(QString::fromUtf8(row.name)).c_str(), nullptr) == 0) {
      ok = false;
      break;
    }
  }
  ok = ok && Docstore().CreateFolder(file, ItemPath(kStatusFolder).c_str(), nullptr) != 0;
  ok = ok && InitSistemaItems(file);
  if (!ok) {
    CloseStorage(file, &memId);
    // Removes the half-made file after it is closed. In memory mode no file was created, and
    // unlinking could delete an existing one of that name.
    if (!MemoryMode()) ::unlink(FsPath(path).c_str());
    shell::ShowError(3);
    return;
  }

  // The point of no return: from here on CurrentSystem() is overwritten field by field.
  leaveCurrentSistema();
  SystemDocument& s = CurrentSystem();
  s.sisHandle = file;
  s.sisMemId = memId;
  s.sisPath = path;
  s.pronPath.clear();
  s.sisModified = 0;
  Recovery().reset(file);
  s.layoutTabulato = DefaultPrintLayout();
  s.layoutProspetto = DefaultPrintLayout();

  s.sisNode = AddSistemaNode(tree, path, shell::GetFileNamePart(path));
  selectNode(s.sisNode);
  if (s.sisNode != nullptr) s.sisNode->setExpanded(false);
  Lists().defaultLayout();
  Reports().refreshViewer();
  MainWindowServices().initStatusBar();
}

void OpenSistema(const QString& requested, QTreeWidget* tree) {
  const QString path = CanonicalPath(requested);
  // A second copy of the same path would give two nodes for one document, and lookups by path
  // would find only the first.
  if (IsSistemaOpen(path, tree)) {
    shell::ShowError(4, false, {shell::GetFileNamePart(path) + QStringLiteral(": risulta già aperto")});
    return;
  }
  uint32_t memId = 0;
  uint32_t file = OpenStorage(path, &memId);
  if (file == 0) {
    shell::ShowError(4, false, {path});
    return;
  }
  // Checked before the current system is left, so choosing a file of another type changes nothing
  // but closes what was just opened.
  if (!CheckMagic(file, kMagicSistema)) {
    shell::ShowError(36, false, {QStringLiteral(": ") + path});
    CloseStorage(file, &memId);
    return;
  }
  leaveCurrentSistema();
  // An older document gets the kind folders it lacks.
  for (const shell::ElementKindRec& row : shell::ElementKinds()) {
    const QString name = QString::fromUtf8(row.name);
    if (isKindFolder(row) && !FolderExists(file, name))
      Docstore().CreateFolder(file, ItemPath(name).c_str(), nullptr);
  }
  ClearCurrentSistema();
  QTreeWidgetItem* node = AddSistemaNode(tree, path, shell::GetFileNamePart(path));
  // Needs the node to be in place already, because it reads the path back from it.
  becomeCurrent(node, file, memId);
  selectNode(node);
  Lists().defaultLayout();
  Reports().refreshViewer();
  MainWindowServices().showSistemaStatus();
}

// Returns true once the document is stored under the requested path. A different path works as
// "save as": node, path and handle move over to the new file.
bool SaveSistema(const QString& requested) {
  SystemDocument& s = CurrentSystem();
  const QString target = CanonicalPath(requested);
  // Copied now because sisPath changes below, while the last step needs both names.
  const QString old = s.sisPath;
  DropKeptCalc();
  if (s.sisHandle == 0) {
    shell::ShowError(3, false, {target});
    return false;
  }
  // The layouts go into the document before any copy is made, so that the copy contains them.
  Lists().saveLayout(s.sisHandle);
  storeLayouts(s.sisHandle);

  const bool samePath = SamePath(target, s.sisPath);
  bool ok = false;
  if (MemoryMode()) {
    ok = CopyToNewFile(s.sisHandle, target);
    if (ok && !samePath) {
      // The table has to learn the new name, or reopenSistema would not find this document by the
      // path in its node.
      const int32_t i = FindMemFileByHandle(s.sisHandle);
      if (i >= 0) Workspace().memFiles[size_t(i)].name = target;
    }
  } else if (samePath) {
    // Saving in place an unmodified disk document succeeds without doing anything.
    ok = s.sisModified == 0 || SafeSaveAs(s.sisHandle, s.sisPath);
  } else {
    ok = CopyToNewFile(s.sisHandle, target);
    if (ok) {
      const uint32_t file = Docstore().OpenXFile(FsPath(target).c_str(), 0, 0);
      ok = file != 0;
      if (ok) {
        // The old handle is closed only once the new file is open; if opening fails, the system
        // keeps working on its old file.
        Docstore().CloseXFile(s.sisHandle);
        s.sisHandle = file;
      }
    }
  }
  if (ok && !samePath) {
    if (s.sisNode != nullptr) {
      s.sisNode->setData(0, kKeyRole, target);
      s.sisNode->setText(0, shell::GetFileNamePart(target));
    }
    s.sisPath = target;
    MainWindowServices().showSistemaStatus();
  }
  if (!ok) {
    shell::ShowError(3, false, {target});
    return false;
  }
  if (!samePath) Quintcore().changeCalcName(FsPath(old).c_str(), FsPath(target).c_str());
  // Both flags are cleared last, so a save that failed above leaves the system marked as modified.
  SetMemFileModified(s.sisHandle, 0);
  WriteModifiedFlag(s.sisHandle, 0);
  return true;
}

// Closes the current system without saving and makes a neighbour current. False only means that no
// system was open.
bool CloseSistema(const QString&, QTreeWidget* tree) {
  SystemDocument& s = CurrentSystem();
  if (s.sisHandle == 0) {
    shell::ShowError(6);
    return false;
  }
  QTreeWidgetItem* closed = s.sisNode;
  // Passes the memory id, unlike leaveCurrentSistema, because here the memory copy and its table
  // entry really have to go.
  CloseStorage(s.sisHandle, &s.sisMemId);
  QTreeWidgetItem* root = RootNode(tree);
  selectNode(root);
  // Worked out before the node is removed, since afterwards its neighbours could no longer be
  // found from it.
  QTreeWidgetItem* next = closed != nullptr ? successorOf(closed) : nullptr;
  RemoveSistemaNode(tree, closed);
  // A system that cannot be taken up again is reported and dropped, and the
  // next one is tried, so that every open system stays reachable.
  while (next != nullptr) {
    // With A, B and C open, closing B tries A. If A cannot be opened it is removed too, and C, now
    // its only sibling, is tried next.
    uint32_t memId = 0;
    const uint32_t file = reopenSistema(NodeKey(next), memId);
    if (file != 0) {
      ClearCurrentSistema();
      becomeCurrent(next, file, memId);
      selectNode(next);
      MainWindowServices().showSistemaStatus();
      Lists().restoreLayout(s.sisPath);
      Reports().refreshViewer();
      return true;
    }
    shell::ShowError(4, false, {NodeKey(next)});
    QTreeWidgetItem* dropped = next;
    // Again taken before the node it depends on is deleted.
    next = successorOf(dropped);
    RemoveSistemaNode(tree, dropped);
  }
  noCurrentSistema();
  return true;
}

// Returns 0 if the switch failed, 1 if the node is already current and 2 after a switch.
int ActivateSistema(QTreeWidgetItem* node) {
  SystemDocument& s = CurrentSystem();
  if (node == nullptr) return 0;
  if (s.sisNode != nullptr && node == s.sisNode) return 1;
  uint32_t memId = 0;
  // Opened before the old system is touched, so after a failure the old one is still current and
  // only the tree selection has to be put back.
  const uint32_t file = reopenSistema(NodeKey(node), memId);
  if (file == 0) {
    shell::ShowError(4, false, {NodeKey(node)});
    if (s.sisNode != nullptr) {
      selectNode(s.sisNode);
    } else {
      ClearCurrentSistema();
      Recovery().reset(0);
      MainWindowServices().initStatusBar();
    }
    return 0;
  }
  if (s.sisHandle != 0) {
    Recovery().saveEdits();
    Lists().keepLayout(s.sisPath);
    // Unlike new and open, a switch writes the layouts into the document being left, because
    // becomeCurrent reads them from there on return.
    storeLayouts(s.sisHandle);
    // A memory document stays open under its table entry, where the next switch looks it up by
    // path.
    if (!MemoryMode()) Docstore().CloseXFile(s.sisHandle);
  }
  ClearCurrentSistema();
  becomeCurrent(node, file, memId);
  MainWindowServices().showSistemaStatus();
  return 2;
}

}  // namespace quintor
