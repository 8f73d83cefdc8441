// Quintor's main window as far as start-up and shutdown need it: the tree
// of open systems, the document commands of the File menu, the status bar,
// and the execute channel once start-up is over.
#pragma once

#include <QMainWindow>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class QMdiArea;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {
class DdeServer;
}

namespace quintor {

class FListView;

class FMainMDI : public QMainWindow {
  Q_OBJECT

 public:
  explicit FMainMDI(QWidget* parent = nullptr);
  ~FMainMDI() override;

  // Runs the shell's initialisation and builds the window; false when the
  // program cannot start.
  bool Load();
  // Serves the execute channel from now on (topic "System").
  bool StartDdeServer(const QString& application);
  bool serving() const;

  void InitStatusBar(const QString& text);
  // Buttons 3 to 18 of the toolbar and the kind combo.
  void ToolBarEnable(bool fullMode);
  // Editors and dialogs disable the window while they are open.
  void Enable(bool flag);
  // The menus of the current list window, or the window's own ones.
  void UseMenus(FListView* list);

  int treePanelWidth() const;
  int treePanelHeight() const;

  QTreeWidget* TreeView;
  QMdiArea* mdiArea;
  QToolBar* Toolbar = nullptr;
  QComboBox* LVName = nullptr;
  QTimer* TimerScroll = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void nodeClicked(QTreeWidgetItem* node);
  QLabel* panel(const char* name) const;
  void buildMenus();
  void buildToolbar();
  void scrollTick();
  void changeEvent(QEvent* e) override;

  QList<QMenu*> ownMenus_;
  QWidget* pictureTV_ = nullptr;
  bool scrollBusy_ = false;

  ui::DdeServer* dde_ = nullptr;
};

}  // namespace quintor
