// The state of the shell beside the current system and the settings: the
// main window's workspace, and the hooks through which the shell reaches
// windows that live elsewhere (list windows, recovery tools, viewer, status
// bar).
#pragma once

#include "quintor/programsettings.h"
#include "quintor/records.h"
#include "quintor/systemdoc.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QTreeWidgetItem;
class QWidget;

namespace quintor {

// What the shell needs of the element list of a list window.
class ElementList {
 public:
  virtual ~ElementList();
  // The kind slot the list shows, as text: "-1" all kinds, "0" none yet.
  virtual QString tag() const = 0;
  // Gives the item of that key the look of a prognosis that is not
  // enabled; a missing key is ignored.
  virtual void ghostItem(const QString& key) = 0;
};

// What the shell hands to the element editors: the element (an empty key
// is a new element), its kind and the editor window the kind table names,
// the list it was opened from and the window that opened it.
struct ElementEditorRequest {
  QString itemKey;
  QString itemName;
  int16_t kindCode = 0;
  QString editor;
  QWidget* listView = nullptr;
  QWidget* caller = nullptr;
};

// The reports of the printing room.
enum class Report { Schede, Tabulato, Prospetto, DraftTabulato, DraftProspetto };

// Each hook may be left empty; the shell then skips that step.
struct ShellHooks {
  // List windows and their layouts.
  std::function<void(const QString& path)> keepSistemaLayout;
  std::function<void(const QString& path)> restoreSistemaLayout;
  std::function<void()> defaultListLayout;
  std::function<void(uint32_t handle)> saveListLayout;
  std::function<void()> closeAllListWindows;
  std::function<std::vector<ElementList*>()> openElementLists;
  ElementList* mainList = nullptr;
  // Recovery tool windows.
  std::function<void()> saveToolRecEdits;
  std::function<void(uint32_t handle)> resetToolRecs;
  // Their condition lists again, after elements of these kind slots were
  // deleted, pasted, renamed or given another state.
  std::function<void(const std::vector<int>& kindSlots)> refreshToolRecLists;
  // The main window.
  std::function<void()> initStatusBar;
  std::function<void()> showSistemaStatus;
  std::function<void()> clearPanelStat;
  std::function<void(bool fullMode)> toolBarEnable;
  std::function<void()> restoreMainWindow;
  // The condition-list viewer.
  std::function<void()> refreshViewer;
  std::function<void()> updateViewerCaption;
  // The closing step every element editor shares; true cancels the close.
  std::function<bool(QWidget* editor)> editorClosingStep;
  // False stops a new or open on a path of a removable drive.
  std::function<bool(const QString& path)> checkRemovableDrive;
  // Windows of the printing, calculation and settings rooms that the main
  // window's buttons and menus open: the print chooser (mode 0 print,
  // 1 preview), the immediate calculation, the settings dialog and the
  // broadcast update.
  std::function<void(int mode)> doPrint;
  std::function<void()> calcImmediato;
  std::function<void()> showConfig;
  std::function<void()> broadcastUpdate;
  // The element editors: one element in the editor of its kind, and the
  // browse bar's step of the open editor (by the button's key).
  std::function<void(const ElementEditorRequest& request)> showElementEditor;
  std::function<void(const QString& buttonKey)> navigateEditor;
  // The condition-list viewer shown or unloaded; the recovery tool window
  // (ordinary or of the links) shown.
  std::function<void()> showViewer;
  std::function<void()> unloadViewer;
  std::function<void(bool link)> showToolRec;
  // Printing: whether a printer is installed (none while unset), and a
  // report opened with its mode (1 preview, 0 print, 3 results check).
  std::function<bool()> printerInstalled;
  std::function<void(Report report, int16_t mode)> openReport;
  // The calculation room's windows: the calculation dialog (-1 run, 0
  // configure), the system test, the consistency check of the enabled
  // prognosis, the odds distribution under a caption, the column analysis
  // and the column value.
  std::function<void(int mode)> showCalc;
  std::function<void()> showDebug;
  std::function<void()> checkSezioni;
  std::function<void(const QString& caption)> showDistrQuote;
  std::function<void()> showAnalisiCol;
  std::function<void()> showValoreCol;
  // The generator of Gruppi Condizionati conditions from a column file,
  // adding to a list view; the caller stays disabled while it is open.
  std::function<void(QWidget* listView, QWidget* caller)> importColonnare;
};

struct MemFileRec {
  QString name;  // canonical path
  int32_t link = -1;
  uint32_t handle = 0;
  uint32_t memId = 0;
  int16_t modified = 0;
};

// What the main window keeps across the systems it has open: the table of
// documents held in memory, its tree of open systems, the focus to give
// back, and the requests of other programs still waiting.
struct WorkspaceState {
  std::vector<MemFileRec> memFiles;
  int32_t memFreeHead = -1;
  int32_t newSisCounter = 0;

  QPointer<QTreeWidget> tree;  // the main window's tree of open systems
  QString pronEditorPath;      // the prognosis the prognosis editor shows
  QPointer<QWidget> focusControl;
  int16_t noAskUnload = 0;
  QStringList ddeQueue{QString()};
};

WorkspaceState& Workspace();
ShellHooks& Hooks();

// Back to the state before start-up: no system, default settings, no hooks
// (tests start each case from here).
void ResetShellGlobals();

// Runs a hook when it is set.
template <typename Fn, typename... Args>
void CallHook(const std::function<Fn>& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}

}  // namespace quintor
