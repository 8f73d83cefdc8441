// The recovery tool windows: the letters of a family with their
// descriptions (edited in place and written into the system at once) and
// the conditions that use the chosen letter. One window per family, made
// hidden on first use and kept until the program ends.
#pragma once

#include "quintor/conditions/recovery.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace quintor::conditions {

class FToolRec : public QWidget {
  Q_OBJECT

 public:
  explicit FToolRec(QWidget* owner);

  void init(bool asLink);
  // The table of the open document (the defaults without one).
  void Reset(uint32_t handle);
  // Letters (and descriptions, unless texts is null) of the used entries;
  // the first selected.
  void IconFill(QComboBox* letters, QComboBox* texts) const;
  // The description being edited into the table, written when it changed.
  void saveRecModif(uint32_t handle);
  void ShowUp();
  // Lists the conditions of the chosen letter again.
  void fillList(uint32_t handle);

  const RecoveryTable& table() const { return table_; }
  uint8_t base() const { return RecuperoNormale ? kBaseOrdinary : kBaseLink; }

  bool RecuperoNormale = true;
  QFrame* Picture1 = nullptr;
  QComboBox* CrecT = nullptr;
  QComboBox* CrecText = nullptr;
  QFrame* SSPanel1 = nullptr;
  QTreeWidget* ListView1 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QLabel* Ncond = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void letterChosen(int index);
  void openItem(QTreeWidgetItem* item);
  void forwardF5();

  RecoveryTable table_;
  QString item_;
  QString caption_;
  mutable std::vector<int> entryOfIndex_;
  int lastLeft_ = 0;
  int lastTop_ = 0;
};

// The window of a family (made on first use, owned by the main window).
FToolRec* ToolRec(bool link);
void CreateToolRecs();
void ShowToolRecWindow(bool link);
void RefreshToolRecList(uint32_t handle);
void RefreshToolRecLinkList(uint32_t handle);
// The lists of the windows whose letters the kinds use.
void RefreshToolRecListsOfKinds(uint32_t handle, const std::vector<int>& kindSlots);
void ResetToolRecs(uint32_t handle);
void SaveToolRecEdits(uint32_t handle);
// The lines of an editor's CrecT: the letter and its description, "*"
// first, one per used entry of the family's table.
QStringList RecoveryComboLines(bool link);

}  // namespace quintor::conditions
