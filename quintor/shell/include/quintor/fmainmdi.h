// Quintor's main window as far as start-up and shutdown need it: the tree
// of open systems, the document commands of the File menu, the status bar,
// and the execute channel once start-up is over.
#pragma once

#include "quintor/seams.h"
#include "quintor/systemdoc.h"
#include "quintor/treedrag.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
class QMdiArea;
class QTreeWidget;
class QTreeWidgetItem;

namespace shell {
class FNavigate;
}
namespace ui {
class DdeServer;
}

namespace quintor {

class FListView;

// The Strumenti and "?" menus that the main window and every list window
// carry; a list window starts only the two programs of the suite.
void FillToolsMenu(QMenu* tools, bool startsEveryProgram);
void FillHelpMenu(QMenu* help, QWidget* owner);
// The page the web entry opens: "Address" of the settings' "Web" subkey,
// empty when none is set (the entry is then hidden).
QString WebAddress();

class FMainMDI : public QMainWindow, private MainWindowService {
  Q_OBJECT

 public:
  explicit FMainMDI(QWidget* parent = nullptr);
  ~FMainMDI() override;

  // The open system this window shows (while it is the main window).
  SystemDocument& document() { return holdsDocument_ ? document_ : CurrentSystem(); }
  const SystemDocument& document() const { return holdsDocument_ ? document_ : CurrentSystem(); }

  // Runs the shell's initialisation and builds the window; false when the
  // program cannot start.
  bool Load();
  // Serves the execute channel from now on (topic "System").
  bool StartDdeServer(const QString& application);
  bool serving() const;

  void InitStatusBar(const QString& text);
  // The current system's figures of its last calculation, while they are
  // current.
  void ShowSistemaStatus();
  // Buttons 3 to 18 of the toolbar and the kind combo.
  void ToolBarEnable(bool fullMode);
  // Editors and dialogs disable the window while they are open.
  void Enable(bool flag);
  // The menus of the current list window, or the window's own ones.
  void UseMenus(FListView* list);

  int treePanelWidth() const;
  int treePanelHeight() const;

  // Drag and drop of elements onto another open system in the tree; made
  // by Load.
  TreeDrag& drag() { return *drag_; }

  // The browse bar, made at its first showing.
  void ShowNavigate();
  shell::FNavigate* navigateBar() const { return navigate_; }

  // Windows hidden with the main window when it is minimised and shown
  // again when it is restored, if they were visible then.
  void AddMinimiseCompanion(QWidget* window);

  QTreeWidget* TreeView;
  QMdiArea* mdiArea;
  QToolBar* Toolbar = nullptr;
  QComboBox* LVName = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool treeEvent(QEvent* e);
  void minimiseChanged(bool minimised);
  void nodeClicked(QTreeWidgetItem* node);
  void openKindFolder(QTreeWidgetItem* node);
  QLabel* panel(const char* name) const;
  void buildMenus();
  void buildToolbar();
  void changeEvent(QEvent* e) override;

  // What the shell's core reaches of this window, registered by Load.
  void initStatusBar() override;
  void showSistemaStatus() override;
  void clearPanelStat() override;
  void toolBarEnable(bool fullMode) override;
  void restore() override;

  SystemDocument document_;
  bool holdsDocument_ = false;
  QList<QMenu*> ownMenus_;
  QWidget* pictureTV_ = nullptr;

  TreeDrag* drag_ = nullptr;

  struct Companion {
    QPointer<QWidget> window;
    bool wasVisible = false;
  };
  QList<Companion> companions_;
  bool minimised_ = false;

  ui::DdeServer* dde_ = nullptr;
  shell::FNavigate* navigate_ = nullptr;
};

}  // namespace quintor
