// The exported routines of the conditions.
#include "ternacore.h"

#include "conditions/cond_gruppi.h"

extern "C" {

int32_t GenerateFromFile(uint32_t file, const char* path) {
  return ternacore::GenerateConditionsFromFile(file, path);
}

}  // extern "C"
