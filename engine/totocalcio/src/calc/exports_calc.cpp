// The exported calculation routines: each hands its work to the controller.
#include "calc_global.h"
#include "ternacore.h"

using ternacore::TheCalcManager;

extern "C" {

int32_t setCalc(const char* systemPath, uint32_t fileHandle, const char* name, const void* params,
                int32_t flags, int32_t kind, int32_t mode) {
  return TheCalcManager().SetCalc(systemPath, fileHandle, name, params, flags, kind, mode);
}
int32_t startCalc(void) { return TheCalcManager().StartCalc(); }
int32_t runningCalc(void) { return TheCalcManager().RunningCalc(); }
int32_t waitCalc(void) { return TheCalcManager().WaitCalc(); }
int32_t stopCalc(void) { return TheCalcManager().StopCalc(); }
int32_t endCalc(void) { return TheCalcManager().EndCalc(); }
int32_t quit(void) { return TheCalcManager().Quit(); }
int32_t getCalcInfo(int32_t* info) { return TheCalcManager().GetCalcInfo(info); }
int32_t getCalcError(int32_t* error) { return TheCalcManager().GetCalcError(error); }
int32_t pendingCalc(char* path) { return TheCalcManager().PendingCalc(path); }
int32_t invalidateCalc(const char* systemPath, uint32_t fileHandle) {
  return TheCalcManager().InvalidateCalc(systemPath, fileHandle);
}
int32_t changeCalcName(const char* oldPath, const char* newPath) {
  return TheCalcManager().ChangeCalcName(oldPath, newPath);
}
int32_t initColLoop(void) { return TheCalcManager().InitColLoop(); }
int32_t getNextCol(uint8_t* signs) { return TheCalcManager().GetNextCol(signs); }
int32_t getColAt(int32_t index, uint8_t* signs) { return TheCalcManager().GetColAt(index, signs); }
int32_t getAnalysisData(int32_t* data) { return TheCalcManager().GetAnalysisData(data); }
int32_t initDebugLoop(int32_t which) { return TheCalcManager().InitDebugLoop(which); }
int32_t getNextDebugItem(void* buffer) { return TheCalcManager().GetNextDebugItem(buffer); }
int32_t initRendimLoop(void) { return TheCalcManager().InitRendimLoop(); }
int32_t getNextRendim(void* record) { return TheCalcManager().GetNextRendim(record); }

}  // extern "C"
