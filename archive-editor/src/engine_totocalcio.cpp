// Ternacore's routines as the editor calls them.
#include "archive/engine.h"
#include "archive/game.h"
#include "ternacore.h"

#include <cstring>

namespace archive::totocalcio {
namespace {

struct TernacoreApi {
  ui::Library library{kTernarch.engineLibrary};
  ui::Routine<decltype(::setTempDir)> setTempDir{library, "setTempDir"};
  ui::Routine<decltype(::tempFileName)> tempFileName{library, "tempFileName"};
  ui::Routine<decltype(::encodeCol)> encodeCol{library, "encodeCol"};
};

// The engine stays loaded for the life of the process (see Quintcore's).
TernacoreApi& Api() {
  static TernacoreApi* api = new TernacoreApi;
  return *api;
}

}  // namespace

ui::Library& Library() { return Api().library; }

bool Bind() { return Api().library.load() && Api().setTempDir.bind() && Api().tempFileName.bind(); }

void SetTempDir(const char* folder) { Api().setTempDir(folder); }

int32_t TempFileName(const char* prefix, char* name) { return Api().tempFileName(prefix, name); }

void EncodeSigns(const uint8_t (&masks)[13], uint8_t* column) {
  TotocalcioColRec c{};
  Api().encodeCol(masks, &c);
  std::memcpy(column, &c, sizeof c);
}

}  // namespace archive::totocalcio
