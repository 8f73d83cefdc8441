// Ternacore's column routines as the checkers call them, each with the
// type the library's header declares (see quintcore_api.h for why apart).
#pragma once

#include "ternacore.h"
#include "ui/binder.h"

namespace checker {

struct TernacoreApi {
  ui::Library library{"libternacore.so"};
  ui::Routine<decltype(::encodeCol)> encodeCol{library, "encodeCol"};
  ui::Routine<decltype(::decodeCol)> decodeCol{library, "decodeCol"};
  ui::Routine<decltype(::getColXBit)> getColXBit{library, "getColXBit"};
  ui::Routine<decltype(::setColXBit)> setColXBit{library, "setColXBit"};
  ui::Routine<decltype(::GetColPoints)> GetColPoints{library, "GetColPoints"};
};

TernacoreApi& Ternacore();

}  // namespace checker
