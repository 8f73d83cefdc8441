// The calculation room's windows behind the shell's calculation service.
#pragma once

namespace quintor::calculation {

// Registers the calculation dialog ("Con&figura...", "&Calcola..."), the
// immediate calculation, the system test, the analyses and the odds editor
// with the shell; call before the program starts.
void InstallCalcHooks();

}  // namespace quintor::calculation
