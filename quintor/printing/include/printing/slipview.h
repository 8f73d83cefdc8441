// What the slip window shows, apart from its widgets: slips of the engine's
// result set as it grows, the status text, the column labels and where each
// mark of the slip picture goes.
#pragma once

#include "printing/tabulato.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace quintor::printing {

// A number with a leading blank unless negative.
QString Str(int64_t n);
// ceil(finalColumns / g); 0 for g below 1.
int32_t SlipCount(uint32_t finalColumns, int g);
// "Scheda:  3/ 12" for slip index 2 of 12.
QString SlipStatusText(int32_t current, int32_t count);
// The three labels of column c (0..5) for a 0-ended buffer of numbers:
// "1:  01  02  03  04  ", then numbers 5-9, then 10 onwards.
QStringList SlipColumnLabels(int c, const uint8_t (&numbers)[16]);
// The mark centres of column c, in design twips, one per number.
std::vector<QPoint> SlipMarkCentres(int c, const uint8_t (&numbers)[16]);
inline constexpr int kSlipMarkRadius = 60;
// The tens digit shown for a contest, -1 when none is shown (below 10).
int ContestTensDigit(int contest);

// Asks for result column index until the engine delivers it, the run ends
// without it, or cancelled() answers true. The run's state is read before
// each request, so a column produced just before the run ends is not lost.
// wait runs between requests (processing events without spinning).
// The wait between two requests: pending events, then a short sleep.
void WaitForColumn();
bool FetchSlipColumn(ResultColumns& source, int32_t index, uint8_t (&numbers)[16],
                     const std::function<bool()>& cancelled, const std::function<void()>& wait);

}  // namespace quintor::printing
