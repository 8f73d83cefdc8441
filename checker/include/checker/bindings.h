// The routines of Docstore and of the two engines that the checkers call,
// bound at their first call from the libraries in the program's folder.
#pragma once

#include "shell/docstore_api.h"
#include "ui/binder.h"

#include <cstdint>

namespace checker {

using DocstoreApi = shell::DocstoreApi;

// Quintcore's column routines; records are 7-byte TotogolColRec buffers.
struct QuintcoreApi {
  ui::Library library{"libquintcore.so"};
  ui::Routine<int32_t(const uint8_t*, void*)> encodeCol{library, "encodeCol"};
  ui::Routine<int32_t(const void*, uint8_t*)> decodeCol{library, "decodeCol"};
  ui::Routine<int32_t(const void*)> GetXBit{library, "GetXBit"};
  ui::Routine<int32_t(void*, int32_t)> SetXBit{library, "SetXBit"};
  ui::Routine<int32_t(const void*, const void*, uint32_t*)> GetColPoints{library, "GetColPoints"};
};

// Ternacore's column routines; records are 6-byte TotocalcioColRec buffers.
struct TernacoreApi {
  ui::Library library{"libternacore.so"};
  ui::Routine<void(const uint8_t*, void*)> encodeCol{library, "encodeCol"};
  ui::Routine<void(const void*, uint8_t*)> decodeCol{library, "decodeCol"};
  ui::Routine<int32_t(const void*)> getColXBit{library, "getColXBit"};
  ui::Routine<void(void*, int16_t)> setColXBit{library, "setColXBit"};
  ui::Routine<void(const void*, const void*, int32_t*)> GetColPoints{library, "GetColPoints"};
};

DocstoreApi& Docstore();
QuintcoreApi& Quintcore();
TernacoreApi& Ternacore();

}  // namespace checker
