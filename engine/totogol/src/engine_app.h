// The library's application object: its workers and the state without
// threads that goes after them (enginecommon/engine_app.h).
#ifndef QUINTCORE_ENGINE_APP_H
#define QUINTCORE_ENGINE_APP_H

#include "calc/calc_manager.h"
#include "enginecommon/engine_app.h"
#include "export/spoglio_export.h"
#include "frame.h"
#include "operations/operazioni.h"
#include "printer/printer_handover.h"

namespace quintcore {

struct EngineState {
  // The workers name temporary files: that state is built before them, so
  // it goes after them.
  EngineState() { InitFrameState(); }
  PrinterHandOver printer;
};

struct CEngineApp : enginecommon::EngineApp<EngineState, CCalcManager, COperazioni, CSpoglioExport> {};

// Built at the first call.
CEngineApp& App();

}  // namespace quintcore

#endif
