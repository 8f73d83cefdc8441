// The services the shell calls in the rooms beside it (conditions,
// calculation, printing) and in its own windows, which its core does not
// link. Each is registered once at start by the part that provides it. A
// service nobody registered is a wiring fault: CheckSeams lists them at
// start, and a call into one is fatal in debug builds and a critical
// message otherwise, never a silent skip.
#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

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

// Opens one element in an editor window; registered under each editor
// class name of the kind table that it serves.
class EditorOpener {
 public:
  virtual ~EditorOpener();
  virtual void open(const ElementEditorRequest& request) = 0;
};

// The condition editors' services beyond opening one (conditions room).
class ElementEditors {
 public:
  virtual ~ElementEditors();
  // The browse bar's step of the open editor, by the button's key.
  virtual void navigate(const QString& buttonKey) = 0;
  // The generator of Gruppi Condizionati conditions from a column file,
  // adding to a list view; the caller stays disabled while it is open.
  virtual void importColonnare(QWidget* listView, QWidget* caller) = 0;
  // The consistency check of the enabled prognosis.
  virtual void checkSezioni() = 0;
};

// The recovery tool windows (conditions room).
class RecoveryTools {
 public:
  virtual ~RecoveryTools();
  // The ordinary or the link tool window shown.
  virtual void show(bool link) = 0;
  // The windows let go of a system closed (0: of every system).
  virtual void reset(uint32_t handle) = 0;
  // Their condition lists again, after elements of these kind slots were
  // deleted, pasted, renamed or given another state.
  virtual void refreshLists(const std::vector<int>& kindSlots) = 0;
  // Their edits (and the open editor's) settled before the current
  // system is left.
  virtual void saveEdits() = 0;
};

// The calculation room's windows.
class CalculationService {
 public:
  virtual ~CalculationService();
  // The calculation dialog: -1 run, 0 configure.
  virtual void showCalc(int mode) = 0;
  virtual void calcImmediato() = 0;
  // The system test.
  virtual void showDebug() = 0;
  // The odds distribution under a caption.
  virtual void showDistrQuote(const QString& caption) = 0;
  virtual void showAnalisiCol() = 0;
  virtual void showValoreCol() = 0;
};

// The printing room: reports and the condition-list viewer.
class ReportService {
 public:
  virtual ~ReportService();
  // The print chooser: 0 print, 1 preview.
  virtual void doPrint(int mode) = 0;
  // A report with its mode (1 preview, 0 print, 3 results check).
  virtual void openReport(Report report, int16_t mode) = 0;
  virtual bool printerInstalled() = 0;
  virtual void showViewer() = 0;
  virtual void unloadViewer() = 0;
  virtual void refreshViewer() = 0;
  virtual void updateViewerCaption() = 0;
};

// The list windows and their layouts (the shell's windows).
class ListWindows {
 public:
  virtual ~ListWindows();
  // The layout of the system left kept, to be given back when it is
  // current again.
  virtual void keepLayout(const QString& path) = 0;
  virtual void restoreLayout(const QString& path) = 0;
  virtual void defaultLayout() = 0;
  virtual void saveLayout(uint32_t handle) = 0;
  virtual void closeAll() = 0;
  virtual std::vector<ElementList*> openLists() = 0;
};

// What the main window offers the shell's core.
class MainWindowService {
 public:
  virtual ~MainWindowService();
  virtual void initStatusBar() = 0;
  virtual void showSistemaStatus() = 0;
  virtual void clearPanelStat() = 0;
  virtual void toolBarEnable(bool fullMode) = 0;
  // Back from minimized.
  virtual void restore() = 0;
};

// Registering replaces what was there and answers it; nullptr
// unregisters.
ElementEditors* RegisterElementEditors(ElementEditors* service);
RecoveryTools* RegisterRecoveryTools(RecoveryTools* service);
CalculationService* RegisterCalculation(CalculationService* service);
ReportService* RegisterReports(ReportService* service);
ListWindows* RegisterListWindows(ListWindows* service);
MainWindowService* RegisterMainWindow(MainWindowService* service);
// The opener of an editor class, the same way.
EditorOpener* RegisterEditor(const QString& editorClass, EditorOpener* opener);

// The registered service; for one nobody registered, the fault is reported
// and a stand-in that does nothing (and answers no) is given.
ElementEditors& EditorServices();
RecoveryTools& Recovery();
CalculationService& Calculation();
ReportService& Reports();
ListWindows& Lists();
MainWindowService& MainWindowServices();
// The opener of an editor class; nullptr (the fault reported) for none.
EditorOpener* EditorFor(const QString& editorClass);

// The seams nobody registered, by name ("ReportService", "editor FQuote"
// for an editor class of the kind table), in a fixed order.
QStringList MissingSeams();
// The start-up check: true when every seam is registered; otherwise the
// missing ones are named, fatally in debug builds, on stderr otherwise.
bool CheckSeams();
// Every seam unregistered (tests start each case from here).
void ResetSeams();

// The category of the critical message a call into a missing seam gives.
Q_DECLARE_LOGGING_CATEGORY(lcSeams)

}  // namespace quintor
