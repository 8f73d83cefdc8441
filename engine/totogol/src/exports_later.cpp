// Exported routines whose engine parts are not in this library yet: each
// answers as a library with no calculation and no condition list does, so
// hosts can bind every name.
#include <cstring>

#include "quintcore.h"

namespace {

constexpr int32_t kNoCalculation = -3;

void ClearBuffer(uint8_t* buffer, size_t size) {
  if (buffer)
    std::memset(buffer, 0, size);
}

}  // namespace

extern "C" {

QUINTCORE_API int32_t quit(void) {
  return 0;  // no kept calculation to free
}

QUINTCORE_API int32_t setCalc(const char*, uint32_t, const char*, const void*, uint32_t, int32_t,
                              uint32_t) {
  return 0;
}

QUINTCORE_API int32_t startCalc(void) { return 0; }

QUINTCORE_API int32_t runningCalc(void) { return 0; }

QUINTCORE_API int32_t waitCalc(void) { return 0; }

QUINTCORE_API int32_t stopCalc(void) { return 0; }

QUINTCORE_API int32_t endCalc(void) { return 1; }

QUINTCORE_API int32_t getCalcInfo(uint32_t*) { return 0; }

QUINTCORE_API int32_t getCalcError(uint32_t* error) {
  if (error)
    *error = 0;  // the last error word: nothing has failed
  return 1;
}

QUINTCORE_API int32_t getAnalysisData(void*) { return 0; }

QUINTCORE_API int32_t initColLoop(void) { return kNoCalculation; }

QUINTCORE_API int32_t getNextCol(uint8_t*) { return kNoCalculation; }

QUINTCORE_API int32_t getColAt(int32_t, uint8_t* numbers) {
  ClearBuffer(numbers, 16);
  return kNoCalculation;
}

QUINTCORE_API int32_t initDebugLoop(int32_t) { return 0; }

QUINTCORE_API int32_t getNextDebugItem(void*) { return 0; }

QUINTCORE_API int32_t initRendimLoop(void) { return 0; }

QUINTCORE_API int32_t getNextRendim(void*) { return 0; }

QUINTCORE_API int32_t pendingCalc(char*) { return 0; }

QUINTCORE_API int32_t invalidateCalc(const char*, uint32_t) {
  return 1;  // nothing kept, nothing to forget
}

QUINTCORE_API int32_t changeCalcName(const char*, const char*) { return 0; }

QUINTCORE_API int32_t saveAsPrintFile(const char*, const char*, const char*,
                                      const SpoglioHeaderRec*) {
  return 0;
}

}  // extern "C"
