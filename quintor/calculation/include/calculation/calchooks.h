// The calculation room's windows behind the shell's hooks.
#pragma once

namespace quintor::calculation {

// The calculation dialog ("Con&figura...", "&Calcola...") and the progress
// window of the immediate calculation; call before the program starts.
void InstallCalcHooks();

}  // namespace quintor::calculation
