// CCalcManager: Totogol's calculation requests on the shared manager. What
// is its own: the kinds and their engine objects, the reuse rule of the
// passes, the kept calculation a document carries, and the answers of
// getCalcError after a refused setCalc.
#ifndef QUINTCORE_CALC_CALC_MANAGER_H
#define QUINTCORE_CALC_CALC_MANAGER_H

#include <cstdint>
#include <memory>

#include "calc/calc_types.h"
#include "calc/calcolo.h"
#include "colset.h"
#include "enginecommon/calc_manager.h"

namespace quintcore {

struct CalcRequest
    : enginecommon::CalcRequestCore<CCalcolo, CColSet, uint32_t, kCalcInfoWords, CalcParams,
                                    kMaxPath> {};

class CCalcManager : public enginecommon::CalcManager<CCalcManager, CalcRequest> {
 public:
  CCalcManager() = default;

  int32_t SetCalc(const char* systemPath, uint32_t fileHandle, const char* elementName,
                  const void* params, uint32_t flags, int32_t kind, uint32_t mode);
  int32_t Quit();
  int32_t GetCalcError(uint32_t* error) const;
  int32_t GetAnalysisData(void* data);
  int32_t InitDebugLoop(int32_t passed);
  int32_t GetNextDebugItem(void* item);
  int32_t InitRendimLoop();
  int32_t GetNextRendim(void* row);

  static bool KeepsColumns(uint32_t kind) { return kind == kKindSystem || kind == kKindFilter; }

 private:
  friend class enginecommon::CalcManager<CCalcManager, CalcRequest>;

  static constexpr uint32_t kFlagsBusySet = quintcore::kFlagsBusySet;
  static constexpr size_t kColumnClear = kColumnBufferSize;

  static bool SamePath(const char* a, const char* b);
  // The request that setCalc's arguments make; null for a refused kind.
  static std::unique_ptr<CalcRequest> Build(const char* systemPath, uint32_t fileHandle,
                                            const char* elementName, const CalcParams& params,
                                            uint32_t flags, int32_t kind, uint32_t mode);
  // The kept calculation a document carries, as a request ready to be
  // reused; null when it has none or it cannot serve.
  CalcRequest* LoadKept(const char* systemPath, uint32_t fileHandle);
  bool Reuse(CalcRequest& next, const CalcRequest* earlier);
  // The engine object of the request's kind, not yet set up; null for a
  // kind without one.
  static std::unique_ptr<CCalcolo> CreateEngine(const CalcRequest& r);
  static void TakeOver(CalcRequest&, CalcRequest&) {}
  static CColSet* NewSet(const CalcRequest& r);
  static void NamedSet(CalcRequest&, bool) {}
  static bool CreateStore(CColSet& set) { return set.Init(1); }
  static bool LoadStore(CColSet& set) { return set.Load(); }
  static void ExpandSet(CalcRequest& r) { r.set->Expand(r.engine->GetNumbers()); }
  static void ClearMarks(CColSet& set) { set.ResetColMarks(); }
  static void BeginRun(CColSet& set) { set.Open(); }
  static void CommitRun(CColSet& set) { set.StoreCounters(); }
  static void RunEngine(CalcRequest& r) { r.engine->Run(r.set.get(), r.mode, r.flags); }

  // setCalc's last answer was a refusal: getCalcError reports its reason
  // until the next one succeeds.
  bool refused_ = false;
};

}  // namespace quintcore

#endif
