// The tabulato's preview window and its print job: pages drawn on a
// picture of the printer's page, printed through a job that shows its page
// and can be cancelled.
#pragma once

#include "archive/tabulato.h"
#include "print/target.h"

#include <QDialog>

#include <functional>
#include <map>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QScrollBar;
class QStatusBar;

namespace archive {

class FrmMdi;
struct EditDocRec;

// 1: the preview; 0: printed at once.
void RunArchiveTabulato(FrmMdi* main, const EditDocRec& doc, int mode);

class FPreview final : public QDialog {
  Q_OBJECT

 public:
  FPreview(const EditDocRec& doc, int mode, QWidget* parent = nullptr);

  // Reads the document's columns; false (after saying why) when the work
  // file cannot be read.
  bool Init();
  // The window's toolbar commands by key ("Kprint" ... "Kclose").
  void Command(const QString& key);
  // Draws the current page: false when it holds no column.
  bool Redraw(bool newScreen);

  int page() const { return page_; }
  bool busy() const { return busy_; }
  const Tabulato& tabulato() const { return tab_; }
  QAction* button(const char* key) const;
  // Runs while a page is drawn, before each box (tests close or cancel there).
  std::function<void()> duringDraw;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void ScreenSetup();
  void PlacePicture();
  double CmPerPixel() const;
  void EnableMenu(bool restore);
  void EnableArrows();
  void ExitForm();
  void Print();
  void GoTo(bool slip);
  void SetZoom(int index);
  double zoom() const;

  QString workPath_;
  int mode_;
  Tabulato tab_;
  print::FontDesc font_;
  int page_ = 1;
  int slip_ = 0;
  bool cancel_ = false;
  bool busy_ = false;
  bool exit_ = false;
  std::map<QString, bool> kept_;
  QLabel* picture_ = nullptr;
  QWidget* body_ = nullptr;
  QWidget* panel_ = nullptr;
  QStatusBar* status_ = nullptr;
  QScrollBar* hbar_ = nullptr;
  QScrollBar* vbar_ = nullptr;
  // Where the picture stands with both bars at 0, in centimetres from the
  // panel's lower left corner.
  double pictureLeft_ = 0.5;
  double pictureTop_ = 0.3;
  QComboBox* zoom_ = nullptr;
  QComboBox* groups_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QMenu* viewMenu_ = nullptr;
  QLabel* panels_[3] = {};
};

}  // namespace archive
