#include "quintor/wiring.h"

#include "calculation/calchooks.h"
#include "printing/hooks.h"
#include "quintor/calcwindows.h"
#include "quintor/conditions/dispatch.h"
#include "quintor/globals.h"

namespace quintor {

void InstallRooms() {
  printing::InstallPrintingHooks();
  conditions::InstallConditionEditors();
  calculation::InstallCalcHooks();
}

// The prognosis editors register beside the condition editors; the program
// installs them once its object exists, as it always has.
void InstallRoomWindows() { InstallPrognosisEditors(); }

}  // namespace quintor
