// The document window: one archive's page of ten winning columns, its menu
// and its status bar. The cell editor floats over the current cell and
// takes the typing; the page is read from and written to the work file ten
// records at a time.
#pragma once

#include <QByteArray>
#include <QMdiSubWindow>

#include <cstdint>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QScrollBar;
class QStatusBar;
class QTableWidget;

namespace archive {

class FrmMdi;
struct EditDocRec;

class FrmEditCol : public QMdiSubWindow {
  Q_OBJECT

 public:
  FrmEditCol(FrmMdi* main, int slot);

  int slot() const { return slot_; }
  QMenuBar* menu() const { return menu_; }
  QAction* action(const char* name) const;
  QTableWidget* grid() const { return grid_; }
  QLineEdit* cellEditor() const { return cell_; }
  QScrollBar* scrollBar() const { return scroll_; }
  QLabel* heading(int i) const { return headings_[i]; }

  // Fills the page and its headings from the work file.
  void LoadGridPage();
  // Writes a changed page back to the work file; false after saying why it
  // could not be written (the page keeps its edits and stays changed).
  bool StoreGridPage();
  void ShowDocumentStatus();
  void OpenCellEditor();
  void CloseCellEditor();
  // 1 down, -1 up, 2 right, -2 left.
  void MoveCell(int direction);
  // Without a target, follows the scroll bar.
  void ScrollToRecord(std::optional<int64_t> target = std::nullopt);
  void FixScrollRange();
  void SetSelectionMode(int mode);
  void ShowSelection();
  void UpdateEditMenu();
  // The editor's text into its cell and the page into the work file.
  bool CommitPage();
  void ShowHeading(int i);
  // The main window is going: no more work on the document table.
  void Detach();

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  EditDocRec& doc() const;
  void BuildMenu();
  void Layout();
  bool EditorKey(QKeyEvent* e);
  void HeadingPressed(int i, bool shift);
  int CompleteColumns() const;
  void GridCellEntered();
  // The work record of page column c as the grid and its heading hold it.
  QByteArray PageRecord(int c) const;

  FrmMdi* main_;
  int slot_;
  QMenuBar* menu_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QLineEdit* cell_ = nullptr;
  QLabel* headings_[10] = {};
  QScrollBar* scroll_ = nullptr;
  QStatusBar* status_ = nullptr;
  QLabel* panel_ = nullptr;
  QByteArray page_[10];  // the records as read, empty past the end
  bool walking_ = false;
  bool detached_ = false;  // the page itself moves the current cell
};

}  // namespace archive
