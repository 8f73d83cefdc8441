// Quintcore's column routines as the checkers call them, each with the
// type the engine's header declares. The two engines export the same names
// with other types, so each engine's bindings have a header of their own.
#pragma once

#include "quintcore.h"
#include "ui/binder.h"

namespace checker {

struct QuintcoreApi {
  ui::Library library{"libquintcore.so"};
  ui::Routine<decltype(::encodeCol)> encodeCol{library, "encodeCol"};
  ui::Routine<decltype(::decodeCol)> decodeCol{library, "decodeCol"};
  ui::Routine<decltype(::GetXBit)> GetXBit{library, "GetXBit"};
  ui::Routine<decltype(::SetXBit)> SetXBit{library, "SetXBit"};
  ui::Routine<decltype(::GetColPoints)> GetColPoints{library, "GetColPoints"};
};

QuintcoreApi& Quintcore();

}  // namespace checker
