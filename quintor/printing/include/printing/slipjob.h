// The slip print job: the slips of a range read from the engine's result
// set (while it may still grow), one record per slip with its cost, handed
// to the raw driver of a dedicated slip printer or drawn on any printer.
#pragma once

#include "print/target.h"
#include "printing/slipgraphic.h"
#include "printing/tabulato.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace quintor::printing {

// What the job is doing, for its progress dialog (slips 0-based; last -1
// runs to the end). cancel stops the job after the current slip.
struct SlipJobState {
  int32_t first = 0;
  int32_t last = -1;
  int32_t current = 0;
  bool cancel = false;
};
SlipJobState& SlipJob();

// price × C(picks, 8) over the columns; C is 0 outside 8..14 picks.
int64_t SlipCost(const int16_t (&picks)[6], int columns, int64_t price);

// Slip k of the result set at the configured columns per slip: orientation
// 1 in the flag layout, else in the list layout. The columns it got.
int BuildSlipRecord(ResultColumns& source, int32_t slip, int orientation, int64_t price, SlipRec& out);

struct SlipTotals {
  int64_t cost = 0;
  int64_t columns = 0;
  int64_t slips = 0;
};
// Every slip of the range in order, each handed to visit; an item ends at
// the first slip without columns. False when cancelled.
bool ForEachSlip(ResultColumns& source, const QString& range, int orientation, int64_t price, SlipTotals& totals,
                 const std::function<void(int32_t slip, const SlipRec& record)>& visit);

// The graphic job onto a target: a page per slip, then the trailer when
// there were columns; newPage breaks lazily (the next drawing starts the
// page). False when cancelled.
bool DrawGraphicSlips(print::DrawTarget& target, const std::function<void()>& newPage, ResultColumns& source,
                      const QString& range, int orientation, const GraphicCalibRec& calib, int64_t price,
                      const QString& baseName);

// The configured slip printer's job over the engine's results; false when
// the printer could not be used (the user was told). A cancelled job sends
// nothing.
bool PrintSlipsRaw(const QString& range);
bool PrintSlipsGraphic(const QString& range);

// The calibration of the current type's record in its orientation.
GraphicCalibRec CurrentGraphicCalib();

}  // namespace quintor::printing
