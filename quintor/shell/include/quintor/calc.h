// The calculation configuration of a system and the one road by which
// every calculation is launched, ended and reported.
#pragma once

#include "quintor/records.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace quintor {

// Request flags the launch adds.
inline constexpr uint32_t kCalcStatistics = 0x02;
inline constexpr uint32_t kCalcHistorical = 0x04;
inline constexpr uint32_t kCalcSaveResults = 0x08;
inline constexpr uint32_t kCalcGrouped = 0x10;
inline constexpr uint32_t kCalcReducedN1 = 0x20;
inline constexpr uint32_t kCalcReducedN2 = 0x40;
inline constexpr uint32_t kCalcReduced = kCalcReducedN1 | kCalcReducedN2;

using CalcRidConfigs = std::vector<CalcRidConfigRec>;

void DefaultCalcConfig(SisConfigRec& config, CalcRidConfigs& types);
bool WriteCalcConfig(uint32_t file, const SisConfigRec& config, const CalcRidConfigs& types);
bool WriteDefaultCalcConfig(uint32_t file);
// A configuration that cannot be read, or that does not hold together
// (a count the item does not hold, a chosen type that is not there), gives
// message 5 and the defaults; the answer is false then.
bool ReadCalcConfig(uint32_t file, SisConfigRec& config, CalcRidConfigs& types);
uint32_t ReadSisConfig(uint32_t file);
bool WriteSisConfigModif(uint32_t file, int16_t value);
int16_t ReadSisConfigModif(uint32_t file);
bool WriteLastCalc(uint32_t file, int16_t statistics, CalcInfoRec info);
CalcInfoRec ReadLastCalc(uint32_t file);
bool WriteStoricoRange(uint32_t file, const StoricoRangeRec& range);
// -1 when read; 0 when missing, with the record left as it was.
int16_t ReadStoricoRange(uint32_t file, StoricoRangeRec& range);

// 1 when the engine took the request and started; flags come back as sent.
int32_t LaunchCalc(uint32_t& flags, int32_t kind, const uint8_t (&testColumn)[8], const QString& path);
void FinishCalc();
// Opens the current system's file again after a run closed it; message 15
// and false when it cannot be opened.
bool ReopenSistema();
void ShowCalcError(uint32_t errors);
double CalcTotalCost(const CalcInfoRec& info);
void InvalidateStoredCalc(uint32_t& file, const QString& path);
void DropKeptCalc();

}  // namespace quintor
