// The document window: one archive's page of ten winning columns, its menu
// and its status bar.
#pragma once

#include <QMdiSubWindow>

class QAction;
class QLabel;
class QMenuBar;
class QScrollBar;
class QStatusBar;
class QTableWidget;

namespace archive {

class FrmMdi;

class FrmEditCol : public QMdiSubWindow {
  Q_OBJECT

 public:
  FrmEditCol(FrmMdi* main, int slot);

  int slot() const { return slot_; }
  QMenuBar* menu() const { return menu_; }
  QAction* action(const char* name) const;
  QTableWidget* grid() const { return grid_; }

  // Fills the page and its headings from the work file.
  void LoadGridPage();
  void ShowDocumentStatus();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildMenu();
  void Layout();

  FrmMdi* main_;
  int slot_;
  QMenuBar* menu_;
  QTableWidget* grid_;
  QLabel* headings_[10];
  QScrollBar* scroll_;
  QStatusBar* status_;
  QLabel* panel_;
};

}  // namespace archive
