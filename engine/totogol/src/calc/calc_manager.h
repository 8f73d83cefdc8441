// CCalcManager: the calculation requests of the host. It turns setCalc's
// arguments into a request, creates the engine object of its kind and its
// result set, runs the engine on one worker thread and answers the host's
// questions about progress, errors and result columns.
//
// Every routine is called from the host's thread. The worker touches only
// the request it was started for; the requests change only while no worker
// runs (setCalc, endCalc and quit first stop and join it).
#ifndef QUINTCORE_CALC_CALC_MANAGER_H
#define QUINTCORE_CALC_CALC_MANAGER_H

#include <cstdint>
#include <memory>

#include "calc/calc_types.h"
#include "calc/calcolo.h"
#include "colset.h"
#include "enginecommon/calc_request.h"

namespace quintcore {

struct CalcRequest {
  char systemPath[kMaxPath] = {};
  char elementName[kMaxPath] = {};
  char resultName[kMaxPath] = {};
  uint32_t flags = 0;
  uint32_t kind = 0;
  uint32_t mode = 0;
  uint32_t setType = kStoreNone;
  uint32_t pending = 0;
  uint32_t info[kCalcInfoWords] = {};
  CalcParams params;
  std::unique_ptr<CCalcolo> engine;
  std::unique_ptr<CColSet> set;
  uint32_t fileHandle = 0;
  // A request runs once; a new setCalc makes the next one.
  bool started = false;
};

// The request that setCalc's arguments make; null for a refused kind.
std::unique_ptr<CalcRequest> BuildRequest(const char* systemPath, uint32_t fileHandle,
                                          const char* elementName, const CalcParams& params,
                                          uint32_t flags, int32_t kind, uint32_t mode);
// The engine object of the request's kind, not yet set up; null for a kind
// without one.
std::unique_ptr<CCalcolo> CreateEngine(const CalcRequest& request);

class CCalcManager {
 public:
  CCalcManager() = default;
  ~CCalcManager();
  CCalcManager(const CCalcManager&) = delete;
  CCalcManager& operator=(const CCalcManager&) = delete;

  int32_t SetCalc(const char* systemPath, uint32_t fileHandle, const char* elementName,
                  const void* params, uint32_t flags, int32_t kind, uint32_t mode);
  int32_t StartCalc();
  int32_t RunningCalc() const { return requests_.running() ? 1 : 0; }
  int32_t WaitCalc();
  int32_t StopCalc();
  int32_t EndCalc();
  int32_t Quit();
  int32_t GetCalcInfo(uint32_t* info);
  int32_t GetCalcError(uint32_t* error) const;
  int32_t InitColLoop();
  int32_t GetNextCol(uint8_t* numbers);
  int32_t GetColAt(int32_t index, uint8_t* numbers);
  int32_t GetAnalysisData(void* data);
  int32_t InitDebugLoop(int32_t passed);
  int32_t GetNextDebugItem(void* item);
  int32_t InitRendimLoop();
  int32_t GetNextRendim(void* row);

  // For the routines of the kept calculation.
  CalcRequest* current() const { return requests_.current(); }
  CalcRequest* kept() const { return requests_.kept(); }
  // The request's info block as its worker left it.
  void CopyInfo(const CalcRequest& request, uint32_t* info);
  // Stops a running worker and waits for it; the requests stay.
  void StopAndJoin();
  // Frees the kept request (the current one too when it is the same).
  void FreeKept() { requests_.DeleteKept(); }

 private:
  // Stops and joins the worker; drops the current request when its run
  // ended with errors or by a stop.
  void End();
  void Free(CalcRequest*& request) { requests_.Delete(request); }
  void FreeCurrent() { requests_.DeleteCurrent(); }
  // What a request leaves behind when it is freed: its engine's error.
  void Forget(CalcRequest& request);
  // The kept calculation a document carries, as a request ready to be
  // reused; null when it has none or it cannot serve.
  CalcRequest* LoadKept(const char* systemPath, uint32_t fileHandle);
  // Gives the request its engine (or the earlier request's, on reuse) and
  // its result set; false (request freed) when either cannot be made.
  bool Apply(std::unique_ptr<CalcRequest>& request, CalcRequest* earlier, bool reuse);
  bool PrepareSet(CalcRequest& request);
  void Work(CalcRequest* request);

  uint32_t lastError_ = 0;
  // Why the last setCalc was refused, reported until the next one succeeds.
  uint32_t refusal_ = 0;
  bool refused_ = false;
  enginecommon::CalcRequests<CalcRequest> requests_{[this](CalcRequest& r) { Forget(r); }};
};

}  // namespace quintcore

#endif
