// The game's engine, bound at run time from the program's folder: the
// temporary folder and names of the work files, and the column codecs.
#pragma once

#include "ui/binder.h"

#include <cstdint>
#include <string>

namespace archive {

struct EngineApi {
  explicit EngineApi(const char* libraryName);

  ui::Library library;
  // Quintcore answers the bytes kept (0: nothing kept); Ternacore answers
  // nothing and keeps nothing.
  ui::Routine<int32_t(const char*)> setTempDir{library, "setTempDir"};
  ui::Routine<int32_t(const char*, char*)> tempFileName{library, "tempFileName"};
  // Totogol: numbers (bytes 1..30, a 0 ends them) into a 7-byte record.
  ui::Routine<int32_t(const uint8_t*, uint8_t*, int32_t)> encodeColLen{library, "encodeColLen"};
  ui::Routine<int32_t(const uint8_t*, uint8_t*)> decodeCol{library, "decodeCol"};
  // Totocalcio: 13 sign masks into a 6-byte record (the routine answers
  // nothing; the binder's failure value stands for "not bound").
  ui::Routine<void(const uint8_t*, uint8_t*)> encodeSigns{library, "encodeCol"};
};

// The running game's engine.
EngineApi& Engine();

// A new work-file name from the engine ("edt" prefix), empty when the
// engine gives none.
std::string WorkFileName();

}  // namespace archive
