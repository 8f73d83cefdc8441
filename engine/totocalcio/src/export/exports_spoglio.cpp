// The exported routines of the results-check export.
#include "ternacore.h"

#include "export/spoglio_export.h"

namespace {

// Built when the library loads; its destructor waits for a worker that the
// host left running.
ternacore::CSpoglioExport gSpoglioExport;

}  // namespace

extern "C" {

int32_t SpoglioExport(uint32_t fileHandle, const char* selection, const char* outputPath) {
  return gSpoglioExport.Export(fileHandle, selection, outputPath);
}
int32_t SpoglioIsRunning(void) { return gSpoglioExport.IsRunning(); }
void SpoglioEnd(void) { gSpoglioExport.End(); }
void SpoglioGetCurrents(char* folder, char* system) { gSpoglioExport.GetCurrents(folder, system); }
int32_t SpoglioSuccess(void) { return gSpoglioExport.Success(); }

}  // extern "C"
