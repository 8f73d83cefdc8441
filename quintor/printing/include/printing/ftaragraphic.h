// The test slip of the graphic slip type, drawn as the calibration sees
// it: on the calibration window's picture or printed on a real printer.
#pragma once

#include "printing/slipgraphic.h"

#include <QString>

namespace quintor::printing {

// Where the calibration windows' graphic preview puts the slip, whatever
// the values being calibrated.
GraphicCalibRec DefaultPreviewGeometry(int orientation);

// Six columns of all thirty numbers; label empty on previews.
void DrawGraphicTestSlip(print::DrawTarget& target, int orientation, const GraphicCalibRec& calib,
                         const QString& label = QString());
// One page on device ("#N LXXXXXX" under the marks); on what the print
// dialog chooses for it when device is not installed (nothing when
// cancelled). False after telling the user.
bool PrintGraphicTestSlip(int orientation, const QString& device, const GraphicCalibRec& calib);

}  // namespace quintor::printing
