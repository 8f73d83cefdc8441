// Words that the host and the calculation engine exchange: the request
// flags, the error bits, the info block and the parameter record.
#ifndef QUINTCORE_CALC_CALC_TYPES_H
#define QUINTCORE_CALC_CALC_TYPES_H

#include <cstddef>
#include <cstdint>

#include "byteorder/little_endian.h"
#include "enginecommon/calc_words.h"
#include "frame.h"

namespace quintcore {

// The request words, the info block and the column answers.
using namespace enginecommon::calc;
using namespace enginecommon::calc::totogol;

// The parameter record: nine little-endian words.
constexpr size_t kParamsTestColumn = 12;  // 8 match numbers
constexpr size_t kParamsRange = 20;       // StoricoRangeRec, 10 bytes

struct CalcParams {
  uint8_t bytes[kCalcParamsSize] = {};
  uint32_t Word(int i) const { return byteorder::LoadLE32(bytes + 4 * i); }
};

}  // namespace quintcore

#endif
