// The routines of Docstore and of the Totogol engine that the shell calls,
// bound at their first call from the libraries in the program's folder.
#pragma once

#include "quintcore.h"
#include "shell/docstore_api.h"
#include "ui/binder.h"

#include <cstdint>

namespace quintor {

using DocstoreApi = shell::DocstoreApi;

// Each routine has the type the engine's header declares.
struct QuintcoreApi {
  ui::Library library{"libquintcore.so"};
  ui::Routine<decltype(::init)> init{library, "init"};
  ui::Routine<decltype(::initIntegrali)> initIntegrali{library, "initIntegrali"};
  ui::Routine<decltype(::setTempDir)> setTempDir{library, "setTempDir"};
  ui::Routine<decltype(::quit)> quit{library, "quit"};
  ui::Routine<decltype(::setCalc)> setCalc{library, "setCalc"};
  ui::Routine<decltype(::startCalc)> startCalc{library, "startCalc"};
  ui::Routine<decltype(::runningCalc)> runningCalc{library, "runningCalc"};
  ui::Routine<decltype(::waitCalc)> waitCalc{library, "waitCalc"};
  ui::Routine<decltype(::stopCalc)> stopCalc{library, "stopCalc"};
  ui::Routine<decltype(::endCalc)> endCalc{library, "endCalc"};
  ui::Routine<decltype(::getCalcInfo)> getCalcInfo{library, "getCalcInfo"};
  ui::Routine<decltype(::getCalcError)> getCalcError{library, "getCalcError"};
  ui::Routine<decltype(::invalidateCalc)> invalidateCalc{library, "invalidateCalc"};
  ui::Routine<decltype(::changeCalcName)> changeCalcName{library, "changeCalcName"};
};

DocstoreApi& Docstore();
QuintcoreApi& Quintcore();

}  // namespace quintor
