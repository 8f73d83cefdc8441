// Quintor: conditioned systems for the Totogol.
#include "calculation/calchooks.h"
#include "printing/hooks.h"
#include "quintor/calcwindows.h"
#include "quintor/conditions/dispatch.h"
#include "quintor/mainseq.h"
#include "quintor/startup.h"
#include "ui/desktop.h"
#include "ui/prompt.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
  // Qt aborts when it has no screen; say what is missing instead.
  if (!ui::HasGraphicalSession()) {
    std::fputs(ui::NoSessionMessage(QStringLiteral("Quintor"), QString::fromLocal8Bit(argv[0])).toLocal8Bit().constData(),
               stderr);
    return 1;
  }
  // Qt's own views (the file dialog's dates) follow the system locale's
  // time format; Quintor speaks Italian whatever the desktop does.
  if (qEnvironmentVariableIsEmpty("LC_ALL")) qputenv("LC_TIME", "it_IT.UTF-8");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quintor"));
  QApplication::setDesktopFileName(QStringLiteral("quintor"));
  QApplication::setWindowIcon(ui::ProgramIcon(QStringLiteral("quintor")));
  ui::UseItalian(app);
  ui::setApplicationTitle(QStringLiteral("Quintor"));
  quintor::printing::InstallPrintingHooks();
  quintor::conditions::InstallConditionEditors();
  quintor::calculation::InstallCalcHooks();

  quintor::MainOptions options;
  options.files = app.arguments().mid(1);
  options.installDesktopEntry = true;
  // One Quintor per user: a second start gives its documents to the first.
  switch (ui::HandOverToRunningInstance(quintor::ProgramApplicationName(), options.files)) {
    case ui::HandOver::Done:
      return 0;
    case ui::HandOver::Refused:
      std::fputs("Quintor è già in esecuzione e non ha aperto i documenti.\n", stderr);
      return 1;
    case ui::HandOver::NoInstance:
      break;
  }
  quintor::QuintorMain program(options);
  quintor::InstallPrognosisEditors();
  if (!program.Run()) return 1;
  return QApplication::exec();
}
