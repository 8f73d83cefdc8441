// Exported routines of the kept calculation and of the passes' results.
// Every one runs on the host's thread.
#include "calc/calc_manager.h"
#include "engine_app.h"
#include "passes/kept_calc.h"
#include "quintcore.h"

using quintcore::App;
using quintcore::CalcRequest;

extern "C" {

QUINTCORE_API int32_t getAnalysisData(void* data) {
  return App().calculations.GetAnalysisData(data);
}

QUINTCORE_API int32_t initRendimLoop(void) { return App().calculations.InitRendimLoop(); }

QUINTCORE_API int32_t getNextRendim(void* row) { return App().calculations.GetNextRendim(row); }

QUINTCORE_API int32_t pendingCalc(char* systemPath) {
  return App().calculations.PendingCalc(systemPath);
}

QUINTCORE_API int32_t invalidateCalc(const char* systemPath, uint32_t file) {
  if (!systemPath)
    return 1;
  // What the document keeps: its two items and, when the columns were kept
  // in a file, that file, but only one this engine made.
  const int32_t answer = quintcore::passes::ForgetKeptCalc(systemPath, file);
  auto& manager = App().calculations;
  CalcRequest* kept = manager.kept();
  if (kept && quintcore::passes::SameSystemPath(kept->systemPath, systemPath)) {
    manager.StopAndJoin();
    if (kept->set) {
      kept->set->CloseFile();
      quintcore::passes::DeleteResultFile(kept->set->GetName());
    }
    manager.FreeKept();
  }
  return answer;
}

QUINTCORE_API int32_t changeCalcName(const char* oldPath, const char* newPath) {
  return App().calculations.ChangeCalcName(oldPath, newPath);
}

QUINTCORE_API int32_t saveAsPrintFile(const char* spoglioPath, const char* itemPath,
                                      const char* description, const SpoglioHeaderRec* header) {
  auto& manager = App().calculations;
  if (!manager.kept() || !manager.kept()->set)
    return 0;
  manager.WaitCalc();
  CalcRequest* kept = manager.kept();
  if (!kept || !kept->set || !kept->engine)
    return 0;
  return kept->set->WritePrintFile(spoglioPath, itemPath, description, header,
                                   static_cast<uint32_t>(kept->engine->GetNumbers()));
}

}  // extern "C"
