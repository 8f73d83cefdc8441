#include "archive/engine.h"

#include "archive/game.h"

#include <cstring>

namespace archive {

EngineApi::EngineApi(const char* libraryName) : library(libraryName) {}

EngineApi& Engine() {
  // Both engines stay loaded for the life of the process: the program may
  // call them while other objects are destroyed at exit.
  static EngineApi* quintcore = new EngineApi(kQuintarch.engineLibrary);
  static EngineApi* ternacore = new EngineApi(kTernarch.engineLibrary);
  return IsTotogol() ? *quintcore : *ternacore;
}

std::string WorkFileName() {
  char buffer[1024] = {};
  if (Engine().tempFileName("edt", buffer) <= 0) return std::string();
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

}  // namespace archive
