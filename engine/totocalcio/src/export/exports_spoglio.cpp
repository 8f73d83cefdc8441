// The exported routines of the results-check export.
#include "engine_app.h"
#include "ternacore.h"

extern "C" {

// An answer of 1 means the worker has started, not that the copy is finished; SpoglioIsRunning
// tells when it ends.
int32_t SpoglioExport(uint32_t fileHandle, const char* selection, const char* outputPath) {
  return ternacore::App().spoglio.Export(fileHandle, selection, outputPath);
}
int32_t SpoglioIsRunning(void) { return ternacore::App().spoglio.IsRunning(); }
// Blocks until the worker has stopped.
void SpoglioEnd(void) { ternacore::App().spoglio.End(); }
void SpoglioGetCurrents(char* folder, char* system) {
  ternacore::App().spoglio.GetCurrents(folder, system);
}
int32_t SpoglioSuccess(void) { return ternacore::App().spoglio.Success(); }

}  // extern "C"
