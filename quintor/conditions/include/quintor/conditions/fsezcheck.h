// The window of the consistency check: the conditions that no longer fit
// the enabled prognosis, from which they are opened, enabled, disabled or
// made statistical.
#pragma once

#include <QWidget>

#include <cstdint>

class QAction;
class QEventLoop;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace quintor::conditions {

class FSezCheck final : public QWidget {
  Q_OBJECT

 public:
  explicit FSezCheck(QWidget* owner);

  // Checks the current system; nothing misplaced says so in a box and
  // shows no window. Otherwise returns once the window has been closed,
  // the caller disabled meanwhile.
  void ShowUp(int development, const uint8_t* pronCodes, QWidget* caller);

  QTreeWidget* ListView1 = nullptr;
  QPushButton* OkButton = nullptr;
  QMenu* MBack = nullptr;
  QAction* MBackOpen = nullptr;
  QAction* MBackEnable = nullptr;
  QAction* MBackDisable = nullptr;
  QAction* MBackStatistico = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void openSelected();
  void enableMenu();

  QWidget* caller_ = nullptr;
  QEventLoop* loop_ = nullptr;
};

// The checking of the current system's enabled prognosis, as the list
// windows' menu starts it.
void CheckSezioni();

}  // namespace quintor::conditions
