#include "quintor/wiring.h"

#include "calculation/calchooks.h"
#include "printing/hooks.h"
#include "quintor/calcwindows.h"
#include "quintor/conditions/dispatch.h"
#include "quintor/globals.h"

namespace quintor {

void InstallRooms() {
  printing::InstallPrintingHooks();
  conditions::InstallConditionEditors(Hooks());
  calculation::InstallCalcHooks();
}

// The prognosis editors wrap the element-editor wire the condition editors
// set, taking the two prognosis kinds first: so after InstallRooms.
void InstallRoomWindows() { InstallPrognosisEditors(); }

}  // namespace quintor
