// The library's application object: its workers and the state without
// threads that goes after them (enginecommon/engine_app.h).
#ifndef TERNACORE_ENGINE_APP_H
#define TERNACORE_ENGINE_APP_H

#include "calc/calc_manager.h"
#include "conditions/cond_display.h"
#include "enginecommon/engine_app.h"
#include "export/spoglio_export.h"
#include "operations/operazioni.h"
#include "printer/printer_handover.h"

namespace ternacore {

struct EngineState {
  PrinterHandOver printer;
  CondDisplay display;
};

struct CEngineApp : enginecommon::EngineApp<EngineState, CCalcManager, COperazioni, CSpoglioExport> {};

// Built at the first call.
CEngineApp& App();

// The calculation manager of App(), for the calculation's own routines.
inline CCalcManager& TheCalcManager() { return App().calculations; }

}  // namespace ternacore

#endif
