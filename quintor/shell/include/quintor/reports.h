// The report entries' side of printing: whether a report may be opened,
// the system summary it prints, the mode and request it finds when it
// starts, and the immediate calculation.
#pragma once

#include "quintor/globals.h"
#include "quintor/records.h"
#include "quintor/riepilogo.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace quintor {

// The summary the last report entry filled.
RiepilogoRec& Riepilogo();
// 1 preview (or the slip window), 0 print, 3 results check only.
int16_t& PrintMode();
// Set to 1 by the tabulato, prospetto and draft entries.
int16_t& ReportRequest();
// The test column the calculations share (match numbers, zero-padded).
uint8_t (&SharedTestColumn())[8];

// Results out of date: "flags" says so, or the configuration changed
// since the last calculation (a missing "SisConfigModif" counts).
bool ResultsOutOfDate(uint32_t file, const QString& path);
// -1 when a printer is installed; otherwise its message box and 0.
int16_t CheckPrinter();

void FillRiepilogoCalc(const CalcInfoRec& info, RiepilogoRec& rec);
// Fields of the enabled prognosis; needs colonne filled first.
void FillRiepilogoPron(RiepilogoRec& rec);
// The slips of the final columns at the current columns per slip.
int32_t CountSchede(const CalcInfoRec& info);
// The summary of the current system as a report prints it.
RiepilogoRec BuildRiepilogo(bool outOfDate);

// Starts a calculation of the enabled prognosis and hands the progress
// window whether a reduction was asked and the flags sent; false when the
// engine did not start.
bool CalcImmediato(const std::function<void(bool reductionRequired, uint32_t flags)>& showProgress);

}  // namespace quintor
