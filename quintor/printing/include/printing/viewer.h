// The condition-list viewer "Lista Condizioni": the display boxes of the
// current system's conditions side by side on one strip, one box a
// scroll step, with a popup menu to jump to a kind or a name and to show
// the disabled and statistical conditions; a double click opens the
// condition in its editor, and resizing the height zooms the strip.
#pragma once

#include "printing/condlist.h"

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class QAction;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollBar;

namespace quintor::printing {

// The viewer's kinds, in the order of its "Tipo Condizione" menu.
inline constexpr int kViewerKinds = 18;
extern const std::array<const char*, kViewerKinds> kViewerKindNames;

// Forgets the viewer's remembered window state, as at program start
// (tests start each case from here).
void ResetViewerState();

class ViewerFindForm final : public QDialog {
  Q_OBJECT

 public:
  explicit ViewerFindForm(QWidget* parent = nullptr);
  void clearEntries();
  void addEntry(const QString& caption, int box);
  // The box of the selected entry, -1 with none.
  int chosenBox() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void findPrefix(const QString& text);
  QLineEdit* nameText_;
  QListWidget* condNames_;
};

// The strip: a picture kept in memory and painted from it.
class ViewerStrip final : public QWidget {
  Q_OBJECT

 public:
  explicit ViewerStrip(QWidget* parent);
  QPixmap& picture() { return picture_; }

 signals:
  void leftReleased(QPoint at);
  void rightReleased(QPoint at);
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QPixmap picture_;
};

class Viewer final : public QWidget {
  Q_OBJECT

 public:
  explicit Viewer(QWidget* owner = nullptr);
  ~Viewer() override;

  // Shows the viewer when hidden (placing it), reloads, brings it up.
  void ShowUp();
  // Reloads the list and scrolls back to the box shown, when it is on.
  void RefreshViewer();
  void UpdateViewerCaption();
  // Closes it without turning the setting off.
  void closeByProgram();

  int boxCount() const { return boxCount_; }
  // The box under x (twips), counted from the first shown; -1 for none.
  int hitTest(double xTwips) const;
  const std::vector<double>& boxEdges() const { return edges_; }
  double fontSize() const { return fontSize_; }
  // Twips of the strip's picture per pixel.
  double twipsPerPixel() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenu();
  void loadViewerList();
  int scanViewerList();
  void drawViewerStrip(int first);
  void enableViewerMenus();
  void scrollViewerTo(int box);
  void openBox(int box);
  void fitStripHeight();
  void layoutControls();
  void findByName();
  bool systemOpen() const;
  void rememberState();

  ViewerStrip* content_;
  QScrollBar* hScroll_;
  QMenu* menu_;
  std::array<QAction*, kViewerKinds + 1> kindItems_{};
  QAction* findItem_;
  QAction* showDisabled_;
  QAction* showStats_;
  QAction* update_;
  QPointer<ViewerFindForm> findForm_;

  CondListRec list_{};
  std::vector<CondIndexRec> boxStarts_;
  int boxCount_ = 0;
  std::vector<double> edges_;
  std::array<int, kViewerKinds> firstBox_{};
  double fontSize_ = 7;
  int firstStripHeight_ = 0;
  std::optional<QPoint> lastLeft_;
  bool resizing_ = false;
  bool programClose_ = false;
  bool shown_ = false;
  QSize lastSize_;
};

}  // namespace quintor::printing
