// The small dialogs the main program shares: the four-button confirmation,
// the browse bar of element lists and the about box.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>

#include "ui/pointer.h"

#include <cstdint>
#include <functional>

class QAction;
class QLabel;
class QPushButton;
class QToolBar;

namespace shell {

class FConfirm : public QDialog {
  Q_OBJECT

 public:
  enum Code : int16_t { Closed = 0, Yes = 1, YesForAll = 2, No = 3, Annull = 4 };

  explicit FConfirm(QWidget* parent = nullptr);

  void setup(const QString& caption, const QString& message, bool yesForAll);
  int16_t returnCode = Closed;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void done(int r) override;

 private:
  void answer(int16_t code);

  QLabel* message_;
  QPushButton* yes_;
  QPushButton* yesForAll_;
  QPushButton* no_;
  QPushButton* annull_;
  bool loaded_ = false;
  ui::Pointer savedPointer_ = ui::Pointer::Default;  // restored when it closes
};

// Shows the confirmation modally; gives its returnCode.
int16_t ShowConfirm(const QString& caption, const QString& message, bool yesForAll, QWidget* parent = nullptr);

// The browse bar. What its buttons do depends on the program's state, which
// it asks through these.
struct NavigateHooks {
  std::function<bool()> hasCurrentSystem;
  // An element editor is open: step it by the button's key.
  std::function<void(const QString& buttonKey)> navigateEditor;
  // No editor: open the selected element of the current list, if any.
  std::function<void()> openSelected;
};

class FNavigate : public QWidget {
  Q_OBJECT

 public:
  // mainWindow owns the bar; mainToolbar gives its first place.
  FNavigate(QWidget* mainWindow, QWidget* mainToolbar, NavigateHooks hooks);

  void ShowUp();
  QAction* button(const QString& key) const;

  // Where the bar was when it was last closed (twips; 0 until then).
  double lastTop() const { return lastTop_; }
  double lastLeft() const { return lastLeft_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void pressed(const QString& key);
  void forwardF5();

  QWidget* mainWindow_;
  QWidget* mainToolbar_;
  NavigateHooks hooks_;
  QToolBar* bar_;
  double lastTop_ = 0;
  double lastLeft_ = 0;
};

// The release's version numbers: the about box and the page footers.
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 5;
inline constexpr int kVersionRevision = 2;

struct AboutInfo {
  QString product;
  QString description;
  QIcon icon;
  int major = kVersionMajor;
  int minor = kVersionMinor;
  int revision = kVersionRevision;
};

QString AboutText(const AboutInfo& info);

class FAppInfo : public QDialog {
  Q_OBJECT

 public:
  explicit FAppInfo(const AboutInfo& info, QWidget* parent = nullptr);
};

// Shows the about box modally.
void ShowAbout(const AboutInfo& info, QWidget* parent = nullptr);

}  // namespace shell
