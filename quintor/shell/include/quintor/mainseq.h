// The start of the program: registration, splash, main window, the
// replay of what the splash queued, and the execute channel handed to the
// main window.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace quintor {

class FLogo;
class FMainMDI;

struct MainOptions {
  // The execute channel's application name; empty: the program's file name.
  QString application;
  // The program registered for the document type; empty: this program.
  QString programPath;
  // Waits of the start (500, 100, 2000 and 1000 ms); empty: WaitWithEvents.
  std::function<void(int ms)> wait;
  // The documents of the command line, opened after what the desktop sent
  // during the start.
  QStringList files;
  // Writes the desktop entry and the document type for the user.
  bool installDesktopEntry = false;
};

class QuintorMain {
 public:
  explicit QuintorMain(MainOptions options = {});
  ~QuintorMain();
  QuintorMain(const QuintorMain&) = delete;
  QuintorMain& operator=(const QuintorMain&) = delete;

  // The start; true when the main window runs, false when the program
  // must end.
  bool Run();

  FMainMDI* mainWindow() const;
  // The splash while it lives (during the waits).
  FLogo* splash() const;

 private:
  void wait(int ms);

  MainOptions options_;
  QPointer<FLogo> splash_;
  QPointer<FMainMDI> main_;
};

}  // namespace quintor
