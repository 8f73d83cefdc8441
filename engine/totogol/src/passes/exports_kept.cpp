// Exported routines of the kept calculation and of the passes' results.
// Every one runs on the host's thread.
#include <cstring>

#include "calc/calc_manager.h"
#include "engine_app.h"
#include "passes/kept_calc.h"
#include "quintcore.h"

namespace {

using quintcore::App;
using quintcore::CalcRequest;
using quintcore::kCalcInfoWords;
using quintcore::kMaxPath;

bool CopyPath(char* out, const char* text) {
  const size_t n = strnlen(text, kMaxPath);
  if (n >= kMaxPath)
    return false;
  std::memcpy(out, text, n + 1);
  return true;
}

bool EndedCleanly(const CalcRequest& r) {
  uint32_t info[kCalcInfoWords] = {};
  App().calculations.CopyInfo(r, info);
  return info[quintcore::kInfoErrors] == 0 && info[quintcore::kInfoStopped] == 0;
}

}  // namespace

extern "C" {

QUINTCORE_API int32_t getAnalysisData(void* data) {
  return App().calculations.GetAnalysisData(data);
}

QUINTCORE_API int32_t initRendimLoop(void) { return App().calculations.InitRendimLoop(); }

QUINTCORE_API int32_t getNextRendim(void* row) { return App().calculations.GetNextRendim(row); }

QUINTCORE_API int32_t pendingCalc(char* systemPath) {
  const CalcRequest* kept = App().calculations.kept();
  if (!systemPath || !kept || !kept->engine || !kept->set || !EndedCleanly(*kept))
    return 0;
  return CopyPath(systemPath, kept->systemPath) ? 1 : 0;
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
  if (!oldPath || !newPath || strnlen(newPath, kMaxPath) >= kMaxPath)
    return 0;
  auto& manager = App().calculations;
  int32_t changed = 0;
  CalcRequest* kept = manager.kept();
  CalcRequest* current = manager.current();
  // Both are compared before either changes.
  const bool keptNamed = kept && quintcore::passes::SameSystemPath(kept->systemPath, oldPath);
  const bool currentNamed = current && current != kept &&
                            quintcore::passes::SameSystemPath(current->systemPath, oldPath);
  if (keptNamed && CopyPath(kept->systemPath, newPath))
    changed = 1;
  if (currentNamed && CopyPath(current->systemPath, newPath))
    changed = 1;
  return changed;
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
