// One row of a condition-kind table (kinds.h).
#ifndef QUINTCORE_CONDITIONS_KIND_ROW_H
#define QUINTCORE_CONDITIONS_KIND_ROW_H

#include <cstdint>
#include <string_view>

#include "docstore.h"

namespace quintcore {

class CCondizione;
class CondContext;

// Makes the condition of an element; null when memory is missing or, for a
// kind with variants, when its "data" cannot be read or names no variant.
// ctx: the enumeration of the kind folder in progress, or null.
using CondCreator = CCondizione* (*)(CondContext& context, std::string_view elementName,
                                     uint32_t file, EnumContext* ctx);

struct KindRow {
  int16_t code;
  int16_t dataBytes;   // bytes of "data" the engine reads
  int8_t loaderOrder;  // the place of the kind folder when a system is loaded
  bool hasRanges;      // counts "range"
  bool hasPCons;       // counts "pcons"
  CondCreator create;  // null: the engine does not evaluate the kind
};

}  // namespace quintcore

#endif
