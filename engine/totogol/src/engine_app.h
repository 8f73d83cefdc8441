// The library's global objects: built when the library loads, destroyed
// when it unloads. Every worker thread of the library lives here, so that
// unloading stops and joins each of them before any code goes away.
#ifndef QUINTCORE_ENGINE_APP_H
#define QUINTCORE_ENGINE_APP_H

#include "calc/calc_manager.h"
#include "export/spoglio_export.h"
#include "operations/operazioni.h"
#include "printer/printer_handover.h"

namespace quintcore {

struct CEngineApp {
  // State that the threads use belongs above them: members are destroyed
  // in reverse order, so the threads are joined first. The operations
  // manager and the export object each hold their thread as their last
  // member and stop and join it when they are destroyed; so does the
  // calculation manager, after stopping its run.
  PrinterHandOver printer;
  CCalcManager calculations;
  COperazioni operations;
  CSpoglioExport spoglio;
};

CEngineApp& App();

}  // namespace quintcore

#endif
