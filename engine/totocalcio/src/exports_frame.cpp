// The frame's own exported routines and the column routines.
#include "ternacore.h"

#include "colrec.h"
#include "temp_name.h"
#include "file_version.h"

#include <enginecommon/version_text.h>

#include <cstring>

using namespace ternacore;

namespace {

// Copying bytes lets the host pass a record at any alignment; the routines below work on the local
// copy and write back through StoreCol.
TotocalcioColRec LoadCol(const TotocalcioColRec* col) {
  TotocalcioColRec c;
  std::memcpy(&c, col, sizeof c);
  return c;
}

void StoreCol(TotocalcioColRec* col, const TotocalcioColRec& c) { std::memcpy(col, &c, sizeof c); }

}  // namespace

extern "C" {

int32_t init(void) { return 1; }
int32_t initAll(int32_t, const char*) { return 1; }
int32_t initStorico(int32_t) { return 1; }

// Temporary files always go to the system's temporary directory.
void setTempDir(const char*) {}

// The answer counts the terminating zero, so a name of 12 characters gives 13, and 0 is left to
// mean failure.
int32_t tempFileName(const char* prefix, char* buffer) {
  if (!buffer) return 0;
  if (!MakeTempName(prefix, buffer)) return 0;
  return static_cast<int32_t>(std::strlen(buffer) + 1);
}

int32_t version(void) { return static_cast<int32_t>(enginecommon::ParseVersionText(kFileVersion)); }

// These routines ignore their arguments and give fixed answers: ridInit gives -1, the others 0.
int32_t saveCurrentCalc(void) { return 0; }
int32_t saveAs(int32_t, int32_t) { return 0; }
int32_t convertFile(int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t ridInit(int32_t, int32_t, int32_t, int32_t) { return -1; }
int32_t ridNextCol(int32_t) { return 0; }
int32_t ridColAt(int32_t, int32_t) { return 0; }
int32_t ridCalcRendim(int32_t, int32_t) { return 0; }
int32_t ridInitRendimLoop(void) { return 0; }
int32_t ridGetNextRendim(int32_t) { return 0; }

// With either pointer null, nothing is written.
void encodeCol(const uint8_t* signs, TotocalcioColRec* col) {
  if (!signs || !col) return;
  TotocalcioColRec c;
  PackSigns(signs, c);
  StoreCol(col, c);
}

void decodeCol(const TotocalcioColRec* col, uint8_t* signs) {
  if (!col || !signs) return;
  UnpackSigns(LoadCol(col), signs);
}

// Only the lowest bit of value counts: 3 sets the X bit and 2 clears it. The record is loaded
// first so that its other contents are written back with it.
void setColXBit(TotocalcioColRec* col, int16_t value) {
  if (!col) return;
  TotocalcioColRec c = LoadCol(col);
  SetXBit(c, (value & 1) != 0);
  StoreCol(col, c);
}

int32_t getColXBit(const TotocalcioColRec* col) {
  if (!col) return 0;
  return GetXBit(LoadCol(col)) ? 1 : 0;
}

// Without both columns the counters are zeroed, so the host does not read leftovers from an
// earlier call; a null counters pointer ends the call at once.
void GetColPoints(const TotocalcioColRec* system, const TotocalcioColRec* winning,
                  int32_t* counters) {
  if (!counters) return;
  if (!system || !winning) {
    for (int k = 0; k < kPointClasses; ++k) counters[k] = 0;
    return;
  }
  ColPoints(LoadCol(system), LoadCol(winning), counters);
}

}  // extern "C"
