// "Test Sistema": one combination against the system, listing the
// conditions it fails or passes.
#pragma once

#include "quintor/systest.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace quintor {

class FDebug : public QWidget {
  Q_OBJECT

 public:
  explicit FDebug(QWidget* owner = nullptr);

  // The kept combination into the boxes; caller (if any) is disabled
  // until the window closes.
  void ShowUp(QWidget* caller);
  // One test; false when nothing could be listed.
  bool runTest();

  std::array<QLineEdit*, 8> TPron{};
  std::array<QRadioButton*, 2> OptDebug{};
  QTreeWidget* ListView1 = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* PrintButton = nullptr;
  QPushButton* AnnullButton = nullptr;
  QMenu* MBack = nullptr;
  QAction* MBackOpen = nullptr;
  QAction* MBackEnable = nullptr;
  QAction* MBackDisable = nullptr;
  QAction* MBackStatistico = nullptr;

  bool debugErrate() const { return debugErrate_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void addItem(const DebugItem& item);
  void openSelected();
  void keepColumn();

  QPointer<QWidget> caller_;
  bool testBusy_ = false;
  bool debugErrate_ = true;
};

}  // namespace quintor
