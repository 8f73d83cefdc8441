#include "quintor/mainseq.h"

#include "quintor/flogo.h"
#include "quintor/fmainmdi.h"
#include "quintor/globals.h"
#include "quintor/startup.h"
#include "shell/placement.h"
#include "ui/desktop.h"
#include "ui/pointer.h"
#include "ui/scaling.h"

#include <QLabel>

namespace quintor {

QuintorMain::QuintorMain(MainOptions options) : options_(std::move(options)) {
  if (options_.application.isEmpty()) options_.application = ProgramApplicationName();
  if (options_.programPath.isEmpty()) options_.programPath = ProgramPath();
}

QuintorMain::~QuintorMain() {
  delete splash_;
  delete main_;
}

FMainMDI* QuintorMain::mainWindow() const { return main_; }

FLogo* QuintorMain::splash() const { return splash_; }

void QuintorMain::wait(int ms) {
  if (options_.wait)
    options_.wait(ms);
  else
    WaitWithEvents(ms);
}

bool QuintorMain::Run() {
  Workspace().ddeQueue = QStringList{QString()};
  ui::setScreenPointer(ui::Pointer::Hourglass);

  RegisterSistemaType(QStringLiteral("Quintor.Sistema"), QStringLiteral("Quintor File Sistema"), QStringLiteral(".qsy"),
                      QString(), kRegisterOpen, options_.programPath);
  if (options_.installDesktopEntry) InstallQuintorDesktopEntry(options_.programPath);

  ui::InitScreenScale();
  splash_ = new FLogo(options_.application);
  ui::ScaleForm(splash_);
  ui::ScaleControl(splash_->PictDescription);
  shell::PlaceForm(1, splash_);
  splash_->show();

  // A conversation the desktop opened with the splash holds the start for
  // a while, so that its commands are all queued.
  wait(500);
  for (int i = 0; i < 100 && splash_->bCanExit == 0; ++i) wait(100);

  main_ = new FMainMDI;
  if (!main_->Load()) {
    delete splash_;
    delete main_;
    ui::setScreenPointer(ui::Pointer::Default);
    return false;
  }
  // The rooms registered their seams before the start; the window's own
  // came with Load.
  CheckSeams();
  wait(2000);
  main_->show();
  splash_->repaint();
  wait(1000);

  splash_->EndDdeService();
  splash_->bCanExit = -1;
  splash_->HandOverQueue();
  delete splash_;

  // The command line comes after what the desktop sent meanwhile, as the
  // open verb of a later start would.
  if (!options_.files.isEmpty()) Workspace().ddeQueue.append(ui::OpenCommandFor(options_.files));
  // Each command reports its own failures; a refusal is not an error here.
  const QStringList queue = Workspace().ddeQueue;
  for (const QString& command : queue) {
    int16_t refused = 0;
    RunDdeCommand(command, refused);
  }
  Workspace().ddeQueue = QStringList{QString()};

  main_->StartDdeServer(options_.application);
  ui::setScreenPointer(ui::Pointer::Default);
  return true;
}

}  // namespace quintor
