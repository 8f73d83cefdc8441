// The exported routines that store the kept calculation's columns in a
// results-check file.
#include "engine_app.h"
#include "passes/spoglio_save.h"
#include "ternacore.h"

namespace {

// The kept calculation's result set, read once the worker has ended; null
// when there is none.
ternacore::CColSet* KeptSet() {
  ternacore::CCalcManager& manager = ternacore::TheCalcManager();
  ternacore::CalcRequest* kept = manager.Kept();
  if (!kept || !kept->set) return nullptr;
  manager.WaitCalc();
  return kept->set.get();
}

}  // namespace

extern "C" {

int32_t saveAsPrintFile(const char* spoglioPath, const char* itemPath, const char* description,
                        const void* header) {
  ternacore::CColSet* set = KeptSet();
  if (!set) return 0;
  return ternacore::WritePrintFile(*set, spoglioPath, itemPath, description, header);
}

int32_t SpoglioSave(const char*, int32_t, const char* spoglioPath, const char* itemPath,
                    const char* description, const void* header) {
  ternacore::CSpoglioSave save(KeptSet());
  save.SetDescription(description);
  save.SetHeader(header);
  return save.Write(spoglioPath, itemPath);
}

}  // extern "C"
