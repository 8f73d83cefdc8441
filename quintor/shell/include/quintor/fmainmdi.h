// Quintor's main window as far as start-up and shutdown need it: the tree
// of open systems, the document commands of the File menu, the status bar,
// and the execute channel once start-up is over.
#pragma once

#include <QMainWindow>

class QAction;
class QLabel;
class QMdiArea;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {
class DdeServer;
}

namespace quintor {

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

  QTreeWidget* TreeView;
  QMdiArea* mdiArea;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void nodeClicked(QTreeWidgetItem* node);
  QLabel* panel(const char* name) const;

  ui::DdeServer* dde_ = nullptr;
};

}  // namespace quintor
