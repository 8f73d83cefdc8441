// The library's global objects, in one place so that their order is the
// library's own and not the linker's: built at the first use, destroyed
// when the library unloads.
#ifndef TERNACORE_ENGINE_APP_H
#define TERNACORE_ENGINE_APP_H

#include "calc/calc_manager.h"
#include "conditions/cond_display.h"
#include "export/spoglio_export.h"
#include "operations/operazioni.h"
#include "printer/printer_handover.h"

namespace ternacore {

struct CEngineApp {
  // State without threads first. Members are destroyed in reverse order,
  // so the workers are stopped and joined before it goes: the export's,
  // then the operations', then the calculation's (each object joins its
  // own worker when destroyed).
  PrinterHandOver printer;
  CondDisplay display;
  CCalcManager calculations;
  COperazioni operations;
  CSpoglioExport spoglio;
};

CEngineApp& App();

// The calculation manager of App(), for the calculation's own routines.
inline CCalcManager& TheCalcManager() { return App().calculations; }

}  // namespace ternacore

#endif
