// Quintor: conditioned systems for the Totogol.
#include "calculation/calchooks.h"
#include "printing/hooks.h"
#include "quintor/mainseq.h"
#include "ui/prompt.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quintor"));
  ui::setApplicationTitle(QStringLiteral("Quintor"));
  quintor::printing::InstallPrintingHooks();
  quintor::calculation::InstallCalcHooks();
  quintor::QuintorMain program;
  if (!program.Run()) return 1;
  return QApplication::exec();
}
