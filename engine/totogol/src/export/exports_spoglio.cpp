// Exported routines of the results-check export.
#include "engine_app.h"
#include "quintcore.h"

using namespace quintcore;

extern "C" {

// Forwards the host's start, polling, stop and progress calls to the one spoglio object held by
// App(), so they all act on the same export and its worker thread.
QUINTCORE_API int32_t SpoglioExport(uint32_t file, const char* source, const char* output) {
  return App().spoglio.Export(file, source, output);
}

QUINTCORE_API int32_t SpoglioIsRunning(void) { return App().spoglio.IsRunning(); }

QUINTCORE_API void SpoglioEnd(void) { App().spoglio.End(); }

QUINTCORE_API void SpoglioGetCurrents(char* contest, char* system) {
  App().spoglio.GetCurrents(contest, system);
}

QUINTCORE_API int32_t SpoglioSuccess(void) { return App().spoglio.Success(); }

}  // extern "C"
