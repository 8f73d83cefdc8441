// Quintor: conditioned systems for the Totogol.
#include "printing/hooks.h"
#include "quintor/calcwindows.h"
#include "quintor/conditions/dispatch.h"
#include "quintor/mainseq.h"
#include "ui/prompt.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quintor"));
  ui::setApplicationTitle(QStringLiteral("Quintor"));
  quintor::printing::InstallPrintingHooks();
  quintor::conditions::InstallConditionEditors(quintor::G().hooks);
  quintor::QuintorMain program;
  quintor::InstallPrognosisEditors();
  if (!program.Run()) return 1;
  return QApplication::exec();
}
