/*
 * Prints one drawing supplied by the caller: it checks for a printer, lets the user choose one,
 * runs the draw callback on a job and reports a failed end.
 */
#include "quintor/graphicprint.h"

#include "print/job.h"
#include "print/printers.h"
#include "ui/prompt.h"

#include <QApplication>

namespace quintor {

void PrintGraphic(const QString& title, const std::function<void(print::GraphicJob&)>& draw, bool waitCursor) {
  if (print::CheckPrinter() != -1) return;
  print::JobPrinter own;
  if (!print::ChooseJobPrinter(own.printer(), print::CurrentPrinterDevice())) return;
  if (waitCursor) QApplication::setOverrideCursor(Qt::WaitCursor);
  print::GraphicJob job(own.printer(), title);
  draw(job);
  const bool ok = job.end();
  // Restored before the error box, so the message does not appear under a wait cursor.
  if (waitCursor) QApplication::restoreOverrideCursor();
  if (!ok) ui::prompts().message({job.error(), QStringLiteral("Errore stampa"), ui::Icon::Critical}, nullptr);
}

}  // namespace quintor
