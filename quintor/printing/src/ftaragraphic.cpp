/*
 * Supplies the default preview calibration and draws the graphic test slip. PrintGraphicTestSlip
 * lets the user choose a printer, opens a job on it and hands the job's target to
 * DrawGraphicTestSlip, which picks the renderer for the orientation.
 */
#include "printing/ftaragraphic.h"

#include "print/job.h"
#include "print/printers.h"
#include "printing/slipdrivers.h"
#include "printing/slipgraphic.h"
#include "ui/prompt.h"

#include <QPrinter>

namespace quintor::printing {

// Any orientation other than kVerticale gets the horizontal values.
GraphicCalibRec DefaultPreviewGeometry(int orientation) {
  GraphicCalibRec c;
  c.type = kSlipGrafica;
  if (orientation == kVerticale) {
    c.taraturaX = 63;
    c.taraturaY = 323;
    c.interlinea = 35;
    c.spaziatura = 33;
  } else {
    c.taraturaX = 323;
    c.taraturaY = 276;
    c.interlinea = 33;
    c.spaziatura = 35;
  }
  return c;
}

void DrawGraphicTestSlip(print::DrawTarget& target, int orientation, const GraphicCalibRec& calib,
                         const QString& label) {
  const SlipRec slip = BuildTestSlip(6);
  if (orientation == kVerticale)
    DrawSlipVertical(target, slip, label, calib);
  else
    DrawSlipHorizontal(target, slip, label, calib);
}

bool PrintGraphicTestSlip(int orientation, const QString& device, const GraphicCalibRec& calib) {
  print::JobPrinter own;
  QPrinter& printer = own.printer();
  // Cancelled: nothing printed, nothing to tell.
  if (!ChooseGraphicPrinter(device, printer)) return true;
  // Built after the printer choice, so a cancelled choice opens no job.
  print::GraphicJob job(printer, QStringLiteral("Taratura Schede"));
  DrawGraphicTestSlip(job.target(), orientation, calib, QStringLiteral("#N LXXXXXX"));
  // end() decides the outcome: a failure shows the job's own error text, or a general one if that
  // is empty.
  if (job.end()) return true;
  ui::msgBox(job.error().isEmpty() ? QStringLiteral("Impossibile usare la stampante") : job.error(), 48);
  return false;
}

}  // namespace quintor::printing
