// CCalcManager: the calculation requests of the host. It builds a request
// from setCalc, decides whether an earlier calculation serves again, runs the
// engine on one worker thread and hands out progress and result columns.
// Every routine is called from the host's thread; the worker touches only
// the request it was started for.
#ifndef TERNACORE_CALC_CALC_MANAGER_H
#define TERNACORE_CALC_CALC_MANAGER_H

#include <cstdint>
#include <memory>

#include "calcolo.h"
#include "colset.h"
#include "enginecommon/calc_request.h"

namespace ternacore {

struct CalcRequest {
  char systemPath[kMaxPath] = {};
  char name[kMaxPath] = {};
  char resultPath[kMaxPath] = {};
  uint32_t flags = 0;
  uint32_t kind = 0;
  uint32_t mode = 0;
  uint32_t store = 0;
  uint32_t pending = 0;
  uint32_t keepsColumns = 0;
  int32_t info[kCalcInfoWords] = {};
  uint8_t params[kCalcParamsSize] = {};
  std::unique_ptr<CCalcolo> calc;
  std::unique_ptr<CColSet> set;
  uint32_t fileHandle = 0;
  // The result file is a temporary file this engine made for the set.
  bool ownsFile = false;
  // A request runs once; a new setCalc makes the next one.
  bool started = false;
};

class CCalcManager {
 public:
  CCalcManager() = default;
  ~CCalcManager();
  CCalcManager(const CCalcManager&) = delete;
  CCalcManager& operator=(const CCalcManager&) = delete;

  int32_t SetCalc(const char* systemPath, uint32_t fileHandle, const char* name, const void* params,
                  int32_t flags, int32_t kind, int32_t mode);
  int32_t StartCalc();
  int32_t RunningCalc() const { return requests_.running() ? 1 : 0; }
  int32_t WaitCalc();
  int32_t StopCalc();
  int32_t EndCalc();
  int32_t Quit();
  int32_t GetCalcInfo(int32_t* info);
  int32_t GetCalcError(int32_t* error) const;
  int32_t PendingCalc(char* path);
  int32_t InvalidateCalc(const char* systemPath, uint32_t fileHandle);
  int32_t ChangeCalcName(const char* oldPath, const char* newPath);
  int32_t InitColLoop();
  int32_t GetNextCol(uint8_t* signs);
  int32_t GetColAt(int32_t index, uint8_t* signs);
  int32_t GetAnalysisData(int32_t* data);
  int32_t InitDebugLoop(int32_t which);
  int32_t GetNextDebugItem(void* item);
  int32_t InitRendimLoop();
  int32_t GetNextRendim(void* row);

  // For the engine's other routines that read the kept calculation.
  CalcRequest* Kept() { return requests_.kept(); }

 private:
  CalcRequest* Current() const { return requests_.current(); }
  void End();
  void Free(CalcRequest*& request) { requests_.Delete(request); }
  void FreeCurrent() { requests_.DeleteCurrent(); }
  void FreeKept() { requests_.DeleteKept(); }
  // What a request leaves behind when it is freed: its engine's error bits,
  // and no unused temporary result file.
  void Forget(CalcRequest& request);
  CalcRequest* Build(const char* systemPath, uint32_t fileHandle, const char* name,
                     const uint8_t* params, uint32_t flags, uint32_t kind, uint32_t mode);
  CalcRequest* LoadKept(const char* systemPath, uint32_t fileHandle);
  bool Reuse(CalcRequest& request, const CalcRequest* earlier) const;
  bool Prepare(CalcRequest*& request, CalcRequest* earlier, bool reuse);
  void Work(CalcRequest* request);
  void CopyInfo(const CalcRequest& request, int32_t* info);

  int32_t lastError_ = 0;
  enginecommon::CalcRequests<CalcRequest> requests_{[this](CalcRequest& r) { Forget(r); }};
};

// Paths of one document compare without regard to case.
bool SamePath(const char* a, const char* b);
// A file whose header says result file (magic and version 1).
bool IsResultFile(const char* path);
std::unique_ptr<CCalcolo> CreateCalc(const CalcRequest& request);

}  // namespace ternacore

#endif
