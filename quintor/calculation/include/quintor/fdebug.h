// "Test Sistema": one combination against the system, listing the
// conditions it fails or passes.
#pragma once

#include "quintor/systest.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace print {
class DrawTarget;
}

namespace quintor {

struct DebugPrintRow {
  QString name, kind, errore, score;
};
// The printed list: each page's header (the combination on the first page
// only), then one line per row; newPage starts the next page. The pages.
int DrawDebugList(print::DrawTarget& t, const QString& sisPath, bool errate, const uint8_t (&column)[8],
                  const std::vector<DebugPrintRow>& rows, const std::function<void()>& newPage);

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
  std::vector<DebugPrintRow> printRows() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void addItem(const DebugItem& item);
  void openSelected();

  QPointer<QWidget> caller_;
  bool testBusy_ = false;
  bool debugErrate_ = true;
};

}  // namespace quintor
