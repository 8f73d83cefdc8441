// "Anteprima Prospetto": the prospetto of the current system page by page
// at a chosen zoom, and its printing, whole or a range of pages.
#pragma once

#include "printing/fpreview.h"
#include "printing/prospetto.h"

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QMap>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;

namespace quintor::printing {

class FProspetto final : public QDialog {
  Q_OBJECT

 public:
  explicit FProspetto(QWidget* parent = nullptr);
  ~FProspetto() override;

  // Loads the system's condition list and shows page 1 (preview) or
  // prints at once.
  void init();
  // A toolbar button's action, by key ("Kprint", "Knext" ...).
  void command(const QString& key);

  int32_t currentPage() const { return currentPage_; }
  double zoomFactor() const;
  const QImage& picture() const { return image_; }
  ProspettoLayout& layout() { return layout_; }
  bool busy() const { return busy_; }
  // Stops what runs and reopens the system document when it was closed;
  // the window closes once the running command has returned.
  void exitform();
  // With false the toolbar (but "Kclose") and the menus are disabled,
  // their states kept; with true they get them back.
  void enableMenu(bool flag);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int showPage();
  void print();
  void goPage();
  void zoomStep(int step);
  // Font or printer changed: the pages are laid out again from page 1.
  void restart();
  void updateToolbar();
  void setButton(const QString& key, bool enabled);
  void freeList();

  ProspettoLayout layout_;
  int32_t currentPage_ = 1;
  bool busy_ = false;
  bool printCancel_ = false;
  bool closeRequested_ = false;
  bool printing_ = false;  // one print loop at a time
  QFont font_;
  QImage image_;
  std::unique_ptr<PreviewPicture> page_;
  QComboBox* scaleCombo_;
  QLabel* panelPag_;
  QLabel* panelZoom_;
  PreviewCommands commands_;
};

}  // namespace quintor::printing
