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

QUINTCORE_API void NullIndex(CondIndexRec* index) {
  if (index)
    *index = CondIndexRec{-1, -1};
}

QUINTCORE_API CondIndexRec* LastIndex(CondIndexRec* index) {
  if (index)
    *index = CondIndexRec{0x7FFFFFFF, 0x7FFFFFFF};
  return index;
}

QUINTCORE_API int32_t IsNullIndex(const CondIndexRec* index) {
  return index && index->condition == -1 && index->page == -1 ? 1 : 0;
}

QUINTCORE_API int32_t IsLastIndex(const CondIndexRec* index) {
  return index && index->condition == 0x7FFFFFFF && index->page == 0x7FFFFFFF ? 1 : 0;
}

QUINTCORE_API int32_t GetCondList(uint32_t, CondListRec*, uint32_t) { return 0; }

QUINTCORE_API uint32_t GetPron(CondListRec*) { return 0; }

QUINTCORE_API uint32_t GetCondAt(CondListRec*, CondIndexRec*) { return 0; }

QUINTCORE_API void GetNextIndex(CondListRec*, CondIndexRec* index) {
  if (index)
    *index = CondIndexRec{-1, -1};  // no list: no condition at any index
}

QUINTCORE_API int32_t GetCondBoxInfo(CondListRec*, void*) { return 0; }

QUINTCORE_API int32_t GetCondBox(CondListRec*, void*, int32_t) { return 0; }

QUINTCORE_API int32_t DeleteCondList(CondListRec* list) {
  if (list)
    std::memset(list, 0, sizeof *list);
  return 0;
}

}  // extern "C"
