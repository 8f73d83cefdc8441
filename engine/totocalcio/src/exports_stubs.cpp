// Exported routines whose work is not in the library yet. Each answers as
// the library does when there is no calculation, no kept result, no loaded
// condition and no running worker.
#include "ternacore.h"

#include <cstring>

extern "C" {

// Calculation.
int32_t setCalc(const char*, uint32_t, const char*, const void*, int32_t, int32_t, int32_t) {
  return 0;
}
int32_t startCalc(void) { return 0; }
int32_t runningCalc(void) { return 0; }
int32_t waitCalc(void) { return 0; }
int32_t stopCalc(void) { return 0; }
int32_t endCalc(void) { return 1; }
int32_t quit(void) { return 0; }
int32_t getCalcInfo(int32_t*) { return 0; }
int32_t getCalcError(int32_t* error) {
  if (error) *error = 0;
  return 1;
}
int32_t pendingCalc(char*) { return 0; }
int32_t invalidateCalc(const char*, uint32_t) { return 1; }
int32_t changeCalcName(const char*, const char*) { return 0; }
int32_t initColLoop(void) { return -3; }
int32_t getNextCol(uint8_t*) { return -3; }
int32_t getColAt(int32_t, uint8_t*) { return -3; }
int32_t getAnalysisData(int32_t*) { return 0; }
int32_t initDebugLoop(int32_t) { return 0; }
int32_t getNextDebugItem(void*) { return 0; }
int32_t initRendimLoop(void) { return 0; }
int32_t getNextRendim(void*) { return 0; }

// Results-check files.
int32_t saveAsPrintFile(const char*, const char*, const char*, const void*) { return 0; }
int32_t SpoglioSave(const char*, int32_t, const char*, const char*, const char*, const void*) {
  return 0;
}
// The request is taken; the export ends at once without success.
int32_t SpoglioExport(uint32_t, const char*, const char*) { return 1; }
int32_t SpoglioIsRunning(void) { return 0; }
void SpoglioEnd(void) {}
void SpoglioGetCurrents(char* folder, char* system) {
  if (folder) folder[0] = '\0';
  if (system) system[0] = '\0';
}
int32_t SpoglioSuccess(void) { return 0; }

// Printer dialog hand-over: without a host's dialog, a cancelled dialog.
int32_t ShowPrinter(void*) { return 0; }
int32_t GetDevMode(const void*, void*) { return 0; }

// Condition lists.
void NullIndex(CondIndexRec* index) {
  if (index) *index = CondIndexRec{-1, -1};
}
void LastIndex(CondIndexRec* index) {
  if (index) *index = CondIndexRec{0x7FFFFFFF, 0x7FFFFFFF};
}
int32_t IsNullIndex(const CondIndexRec* index) {
  return index && index->cond == -1 && index->page == -1 ? 1 : 0;
}
int32_t IsLastIndex(const CondIndexRec* index) {
  return index && index->cond == 0x7FFFFFFF && index->page == 0x7FFFFFFF ? 1 : 0;
}
int32_t GetCondList(uint32_t, CondListRec*, int32_t) { return 0; }
uint32_t GetPron(CondListRec*) { return 0; }
uint32_t GetCondAt(CondListRec*, const CondIndexRec*) { return 0; }
// No condition exists, so every index becomes the null index.
void GetNextIndex(CondListRec*, CondIndexRec* index) { NullIndex(index); }
int32_t GetCondBoxInfo(CondListRec*, void*) { return 0; }
int32_t GetCondBox(CondListRec*, void*, int32_t) { return 0; }
int32_t DeleteCondList(CondListRec* list) {
  if (list) std::memset(list, 0, sizeof *list);
  return 0;
}
uint32_t GetCondHandle(uint32_t, const char*) { return 0; }
int32_t GetCondBoxInfoByHandle(uint32_t, void*, int32_t) { return 0; }
int32_t GetCondBoxByHandle(uint32_t, void*, int32_t, int32_t) { return 0; }
void ReleaseCondHandle(uint32_t) {}

// Operations between column files: no input is kept, and an operation ends
// at once without success.
int32_t addFile(const char*) { return 0; }
void clearFiles(void) {}
int32_t doUnion(const char*) { return 1; }
int32_t doIntersection(const char*) { return 1; }
int32_t doDifference(const char*) { return 1; }
int32_t doFusion(const char*) { return 1; }
int32_t doDifferenceN1(const char*) { return 1; }
int32_t doDifferenceN2(const char*) { return 1; }
int32_t doSum(const char*) { return 1; }
int32_t doShuffle(const char*) { return 1; }
int32_t doPoints(const int32_t*, const char*) { return 1; }
int32_t operationIsRunning(void) { return 0; }
int32_t operationSuccessfull(void) { return 0; }
int32_t operationStopped(void) { return 0; }
void operationEnd(void) {}

}  // extern "C"
