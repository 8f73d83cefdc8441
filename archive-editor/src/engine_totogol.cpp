// Quintcore's routines as the editor calls them.
#include "archive/engine.h"
#include "archive/game.h"
#include "quintcore.h"

#include <cstring>

namespace archive::totogol {
namespace {

struct QuintcoreApi {
  ui::Library library{kQuintarch.engineLibrary};
  ui::Routine<decltype(::setTempDir)> setTempDir{library, "setTempDir"};
  ui::Routine<decltype(::tempFileName)> tempFileName{library, "tempFileName"};
  ui::Routine<decltype(::encodeColLen)> encodeColLen{library, "encodeColLen"};
  ui::Routine<decltype(::decodeCol)> decodeCol{library, "decodeCol"};
};

// The engine stays loaded for the life of the process: the program may
// call it while other objects are destroyed at exit.
QuintcoreApi& Api() {
  static QuintcoreApi* api = new QuintcoreApi;
  return *api;
}

}  // namespace

ui::Library& Library() { return Api().library; }

bool Bind() { return Api().library.load() && Api().setTempDir.bind() && Api().tempFileName.bind(); }

void SetTempDir(const char* folder) { Api().setTempDir(folder); }

int32_t TempFileName(const char* prefix, char* name) { return Api().tempFileName(prefix, name); }

void Decode(const uint8_t* column, uint8_t (&numbers)[31]) {
  TotogolColRec c{};
  std::memcpy(c.bytes, column, sizeof c.bytes);
  Api().decodeCol(&c, numbers);
}

void Encode(const uint8_t* numbers, uint8_t* column) {
  TotogolColRec c{};
  Api().encodeColLen(numbers, &c, 8);
  std::memcpy(column, c.bytes, sizeof c.bytes);
}

}  // namespace archive::totogol
