// The exported calculation routines: each hands its work to the library's
// one calculation manager.
#include "calc/calc_manager.h"
#include "engine_app.h"
#include "quintcore.h"

using quintcore::App;

extern "C" {

QUINTCORE_API int32_t setCalc(const char* systemPath, uint32_t file, const char* element,
                              const void* params, uint32_t flags, int32_t kind, uint32_t mode) {
  return App().calculations.SetCalc(systemPath, file, element, params, flags, kind, mode);
}

QUINTCORE_API int32_t startCalc(void) { return App().calculations.StartCalc(); }

QUINTCORE_API int32_t runningCalc(void) { return App().calculations.RunningCalc(); }

QUINTCORE_API int32_t waitCalc(void) { return App().calculations.WaitCalc(); }

QUINTCORE_API int32_t stopCalc(void) { return App().calculations.StopCalc(); }

QUINTCORE_API int32_t endCalc(void) { return App().calculations.EndCalc(); }

QUINTCORE_API int32_t quit(void) { return App().calculations.Quit(); }

QUINTCORE_API int32_t getCalcInfo(uint32_t* info) { return App().calculations.GetCalcInfo(info); }

QUINTCORE_API int32_t getCalcError(uint32_t* error) {
  return App().calculations.GetCalcError(error);
}

QUINTCORE_API int32_t initColLoop(void) { return App().calculations.InitColLoop(); }

QUINTCORE_API int32_t getNextCol(uint8_t* numbers) {
  return App().calculations.GetNextCol(numbers);
}

QUINTCORE_API int32_t getColAt(int32_t index, uint8_t* numbers) {
  return App().calculations.GetColAt(index, numbers);
}

QUINTCORE_API int32_t initDebugLoop(int32_t passed) {
  return App().calculations.InitDebugLoop(passed);
}

QUINTCORE_API int32_t getNextDebugItem(void* item) {
  return App().calculations.GetNextDebugItem(item);
}

}  // extern "C"
