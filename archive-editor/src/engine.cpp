/*
 * Passes each call to the Totogol or the Totocalcio engine, choosing by IsTotogol() at the moment
 * of the call.
 */
#include "archive/engine.h"

#include "archive/game.h"

#include <cstring>

namespace archive {

ui::Library& EngineLibrary() { return IsTotogol() ? totogol::Library() : totocalcio::Library(); }

bool BindEngine() { return IsTotogol() ? totogol::Bind() : totocalcio::Bind(); }

void SetEngineTempDir(const char* folder) {
  if (IsTotogol())
    totogol::SetTempDir(folder);
  else
    totocalcio::SetTempDir(folder);
}

std::string WorkFileName() {
  char buffer[1024] = {};
  const int32_t answer =
      IsTotogol() ? totogol::TempFileName("edt", buffer) : totocalcio::TempFileName("edt", buffer);
  if (answer <= 0) return std::string();
  // strnlen keeps the read inside the buffer even if the engine left no terminator.
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

}  // namespace archive
