// Slips drawn on any printer ("Grafica Generica"): black squares placed by
// the calibration, in hundredths of a centimetre from the printable origin.
#pragma once

#include "print/target.h"

#include <QString>

#include <cstdint>

class QPrinter;

namespace quintor::printing {

struct GraphicCalibRec {
  int16_t taraturaY = 0, taraturaX = 0, interlinea = 0, spaziatura = 0, type = 6, tipoScheda = 0;
};

// One slip in memory. List layout (horizontal): entries 0..13 of a column
// hold its numbers ascending, then 0. Flag layout (vertical): entry n is 1
// when n belongs to the column, entry 0 is 0.
struct SlipRec {
  int16_t columns = 0;
  int16_t picks[6] = {};
  uint8_t numbers[6][31] = {};
  int64_t cost = 0;
};

// A filled square 0.24 cm wide centred on (x, y) hundredths of a cm.
void DrawSlipMark(print::DrawTarget& target, double x, double y);
// Arial bold, 8 pt (small) or 10 pt; the target's font is put back after.
void DrawSlipLabel(print::DrawTarget& target, double x, double y, const QString& text, bool small);
void DrawSlipHorizontal(print::DrawTarget& target, const SlipRec& slip, const QString& label,
                        const GraphicCalibRec& calib);
void DrawSlipVertical(print::DrawTarget& target, const SlipRec& slip, const QString& label,
                      const GraphicCalibRec& calib);
// A record already in the list layout (entry 0 of column 0 not 0) is copied.
SlipRec SlipFlagsToList(const SlipRec& in);
// columns columns of all 30 numbers, list layout.
SlipRec BuildTestSlip(int columns);

// Points printer (a job's own) at the installed printer of that device
// name; when none has it, at what the print dialog chooses for this job.
// False when the dialog was cancelled or its choice cannot be taken.
bool ChooseGraphicPrinter(const QString& device, QPrinter& printer);
// Orientation 0 draws the list layout as it is, 1 turns the flag layout
// first; any other draws nothing.
void DrawGraphicSlip(print::DrawTarget& target, int orientation, const SlipRec& slip, const QString& label,
                     const GraphicCalibRec& calib);
// The closing lines of a job: system, slips, columns and cost, Arial 12,
// beside (horizontal) or under (vertical) the slip's place.
void PrintGraphicTrailer(print::DrawTarget& target, int orientation, const GraphicCalibRec& calib,
                         int64_t slipsPrinted, int64_t totalColumns, int64_t totalCost, const QString& baseName);

}  // namespace quintor::printing
