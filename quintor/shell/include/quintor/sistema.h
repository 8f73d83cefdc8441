// The system document: its root items, the memory-held copies of memory
// mode, the tree nodes of the open systems, and the life of the current
// system (new, open, save, close, switch).
#pragma once

#include "quintor/records.h"

#include <QFont>
#include <QString>

#include <cstdint>

class QTreeWidget;
class QTreeWidgetItem;

namespace quintor {

// ---- Documents of systems ----

// Opens the file; in memory mode, when memId is given, copies it into a
// memory document, closes the file and answers the memory root. 0 on any
// failure, with nothing left open.
uint32_t OpenStorage(const QString& path, uint32_t* memId = nullptr);
// Closes a disk document, or drops a memory document (nothing is written
// to disk) and frees its table entry; both become 0.
void CloseStorage(uint32_t& handle, uint32_t* memId = nullptr);
// Creates the document (a memory document in memory mode when memId is
// given) and writes its magic; 0 after message 2.
uint32_t CreateMagicFile(const QString& path, uint32_t magic, uint32_t* memId = nullptr);

// ---- Memory-held documents ----

void InitMemFiles();
void GrowMemFiles(int32_t n);
bool AddMemFile(const QString& path, uint32_t handle, uint32_t memId);
// The handle and memory id of the open memory document of a path, 0 and 0
// when there is none.
uint32_t FindMemFile(const QString& path, uint32_t* memId = nullptr);
int32_t FindMemFileByHandle(uint32_t handle);
void FreeMemFile(int32_t index);
void SetMemFileModified(uint32_t handle, int16_t flag);
int16_t GetMemFileModified(uint32_t handle);

// ---- Root items ----

bool WriteCounter(uint32_t file, int32_t value);
int32_t ReadCounter(uint32_t file);  // -1 when missing
int32_t NextCounter(uint32_t file);  // -1 when it cannot be read or written
// A zero handle opens the file at path for the one access.
bool WriteSistemaFlags(uint32_t file, const QString& path, int16_t outOfDate, int16_t statistics, int16_t third);
SistemaFlagsRec ReadSistemaFlags(uint32_t file, const QString& path);
bool WriteModifiedFlag(uint32_t file, int16_t flag);
int16_t ReadModifiedFlag(uint32_t file);
bool WriteNumQuote(uint32_t file, int16_t value);
int16_t ReadNumQuote(uint32_t file);
bool WriteCol4group(uint32_t file, int16_t value);
int16_t ReadCol4group(uint32_t file);
bool WritePrintLayout(uint32_t file, const QString& item, const PrintLayoutRec& layout);
PrintLayoutRec ReadPrintLayout(uint32_t file, const QString& item);
PrintLayoutRec DefaultPrintLayout();
void ApplyPrintLayout(const PrintLayoutRec& layout, QFont& target);
// Takes the target's font into the layout; a change marks the current
// system's memory document modified.
void StorePrintLayout(const QFont& target, int mode, PrintLayoutRec& layout);
// The items of a new system; false when the recovery tables cannot be
// written.
bool InitSistemaItems(uint32_t file);
// The default recovery table ("Tabella Recuperi" or, not ordinary,
// "TabRecuperi Link") in its stored form.
QByteArray DefaultRecuperiTableBytes(bool ordinary);

// ---- Tree of open systems ----

// Key and kind slot of a tree node.
QString NodeKey(const QTreeWidgetItem* node);
int NodeSlot(const QTreeWidgetItem* node);
inline constexpr char kRootKey[] = "Box 1";
// The root node of the tree ("Sistemi Condizionati"); made when missing.
QTreeWidgetItem* RootNode(QTreeWidget* tree);
QTreeWidgetItem* AddSistemaNode(QTreeWidget* tree, const QString& path, const QString& name);
void RemoveSistemaNode(QTreeWidget* tree, QTreeWidgetItem* node);
int16_t IsSistemaOpen(const QString& path, QTreeWidget* tree);
QTreeWidgetItem* SistemaNodeOf(QTreeWidgetItem* node);
// The node of that key anywhere in the tree; nullptr for none.
QTreeWidgetItem* FindNodeByKey(QTreeWidget* tree, const QString& key);
QTreeWidgetItem* KindNodeOf(QTreeWidgetItem* sistemaNode, int kindCode);

// ---- Life of the current system ----

void ClearCurrentSistema();
// The current system's file name without its folders and extension.
QString GetSistemaName();
void NewSistema(const QString& path, QTreeWidget* tree);
void OpenSistema(const QString& path, QTreeWidget* tree);
bool SaveSistema(const QString& target);
bool CloseSistema(const QString& path, QTreeWidget* tree);
// 0 failed, 1 already current, 2 became current.
int ActivateSistema(QTreeWidgetItem* node);

}  // namespace quintor
