// Exported routines whose work is not in the library yet. Each answers as
// the library does when there is no calculation, no kept result, no loaded
// condition and no running worker.
#include "ternacore.h"

#include <cstring>

extern "C" {

// Results-check files.
int32_t saveAsPrintFile(const char*, const char*, const char*, const void*) { return 0; }
int32_t SpoglioSave(const char*, int32_t, const char*, const char*, const char*, const void*) {
  return 0;
}

}  // extern "C"
