// The routines of Docstore and of the Totogol engine that the shell calls,
// bound at their first call from the libraries in the program's folder.
#pragma once

#include "shell/docstore_api.h"
#include "ui/binder.h"

#include <cstdint>

namespace quintor {

using DocstoreApi = shell::DocstoreApi;

struct QuintcoreApi {
  ui::Library library{"libquintcore.so"};
  ui::Routine<int32_t()> init{library, "init"};
  ui::Routine<void()> initIntegrali{library, "initIntegrali"};
  ui::Routine<int32_t(const char*)> setTempDir{library, "setTempDir"};
  ui::Routine<int32_t()> quit{library, "quit"};
  ui::Routine<int32_t(const char*, uint32_t, const char*, const void*, uint32_t, int32_t, uint32_t)> setCalc{
      library, "setCalc"};
  ui::Routine<int32_t()> startCalc{library, "startCalc"};
  ui::Routine<int32_t()> runningCalc{library, "runningCalc"};
  ui::Routine<int32_t()> waitCalc{library, "waitCalc"};
  ui::Routine<int32_t()> stopCalc{library, "stopCalc"};
  ui::Routine<int32_t()> endCalc{library, "endCalc"};
  ui::Routine<int32_t(uint32_t*)> getCalcInfo{library, "getCalcInfo"};
  ui::Routine<int32_t(uint32_t*)> getCalcError{library, "getCalcError"};
  ui::Routine<int32_t(const char*, uint32_t)> invalidateCalc{library, "invalidateCalc"};
  ui::Routine<int32_t(const char*, const char*)> changeCalcName{library, "changeCalcName"};
};

DocstoreApi& Docstore();
QuintcoreApi& Quintcore();

}  // namespace quintor
