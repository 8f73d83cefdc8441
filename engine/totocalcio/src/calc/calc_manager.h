// CCalcManager: Totocalcio's calculation requests on the shared manager.
// What is its own: the kinds and their engine objects, when an earlier
// request serves again and which stages it skips, the kept calculation a
// document carries, its temporary result files, and the routines that
// rename or forget a document's calculation.
#ifndef TERNACORE_CALC_CALC_MANAGER_H
#define TERNACORE_CALC_CALC_MANAGER_H

#include <cstdint>
#include <memory>

#include "calcolo.h"
#include "colset.h"
#include "enginecommon/calc_manager.h"

namespace ternacore {

struct CalcRequest : enginecommon::CalcRequestCore<CCalcolo, CColSet, int32_t, kCalcInfoWords,
                                                   uint8_t[kCalcParamsSize], kMaxPath> {
  CalcRequest() = default;
  // The set closes first; then a temporary name it never used goes.
  ~CalcRequest();
  CalcRequest(const CalcRequest&) = delete;
  CalcRequest& operator=(const CalcRequest&) = delete;

  // The result file is a temporary file this engine made for the set.
  bool ownsFile = false;
};

class CCalcManager : public enginecommon::CalcManager<CCalcManager, CalcRequest> {
 public:
  CCalcManager() = default;

  int32_t SetCalc(const char* systemPath, uint32_t fileHandle, const char* name, const void* params,
                  int32_t flags, int32_t kind, int32_t mode);
  int32_t Quit();
  int32_t GetCalcError(int32_t* error) const;
  int32_t InvalidateCalc(const char* systemPath, uint32_t fileHandle);
  int32_t GetAnalysisData(int32_t* data);
  int32_t InitDebugLoop(int32_t which);
  int32_t GetNextDebugItem(void* item);
  int32_t InitRendimLoop();
  int32_t GetNextRendim(void* row);

  // For the engine's other routines that read the kept calculation.
  CalcRequest* Kept() { return kept(); }

 private:
  friend class enginecommon::CalcManager<CCalcManager, CalcRequest>;

  static constexpr uint32_t kFlagsBusySet = kFlagGroup | kFlagsReduce;
  static constexpr size_t kColumnClear = 0;

  // The kinds whose request may keep its result columns.
  static bool KeepsColumns(uint32_t kind) {
    return kind == kKindSystem || kind == kKindFilter || kind == kKindColumns;
  }
  // Paths of one document compare without regard to case.
  static bool SamePath(const char* a, const char* b);
  static std::unique_ptr<CalcRequest> Build(const char* systemPath, uint32_t fileHandle,
                                            const char* name, const uint8_t* params,
                                            uint32_t flags, uint32_t kind, uint32_t mode);
  CalcRequest* LoadKept(const char* systemPath, uint32_t fileHandle);
  bool Reuse(CalcRequest& request, const CalcRequest* earlier) const;
  static std::unique_ptr<CCalcolo> CreateEngine(const CalcRequest& r);
  static void TakeOver(CalcRequest& next, CalcRequest& earlier);
  static CColSet* NewSet(const CalcRequest& r);
  static void NamedSet(CalcRequest& r, bool temporary) {
    if (temporary)
      r.ownsFile = true;
  }
  static bool CreateStore(CColSet& set) { return set.CreateStore(1); }
  static bool LoadStore(CColSet& set) { return set.LoadFromFile(); }
  static void ExpandSet(CalcRequest& r) { r.set->ExpandToSingles(); }
  static void ClearMarks(CColSet& set) { set.ClearMarks(); }
  static void BeginRun(CColSet& set) { set.BeginRun(); }
  static void CommitRun(CColSet& set) { set.CommitStore(); }
  static void RunEngine(CalcRequest& r) {
    if (r.engine->Prepare())
      r.engine->Run(r.set.get(), r.mode & ~kModeGiven, r.flags);
  }
};

}  // namespace ternacore

#endif
