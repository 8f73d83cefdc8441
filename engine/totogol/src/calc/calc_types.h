// Words that the host and the calculation engine exchange: the request
// flags, the error bits, the info block and the parameter record.
#ifndef QUINTCORE_CALC_CALC_TYPES_H
#define QUINTCORE_CALC_CALC_TYPES_H

#include <cstddef>
#include <cstdint>

#include "enginecommon/byte_order.h"
#include "frame.h"

namespace quintcore {

// Request flags.
constexpr uint32_t kFlagAnalysis = 0x01;
constexpr uint32_t kFlagStatSystem = 0x02;
constexpr uint32_t kFlagStatArchive = 0x04;
constexpr uint32_t kFlagKeep = 0x08;
constexpr uint32_t kFlagGroup = 0x10;
constexpr uint32_t kFlagReduce1 = 0x20;
constexpr uint32_t kFlagReduce2 = 0x40;
constexpr uint32_t kFlagYield = 0x80;
constexpr uint32_t kFlagOptimised = 0x0800;
constexpr uint32_t kFlagOrthogonal = 0x1000;
constexpr uint32_t kFlagIncremental = 0x2000;
constexpr uint32_t kFlagsReduction = 0x1860;
// A set is rewritten after the development under these: busy for the run.
constexpr uint32_t kFlagsBusySet = 0x1870;
constexpr uint32_t kFlagsNeedKeep = kFlagsBusySet | kFlagYield;

// Request mode.
constexpr uint32_t kModeReuse = 0x01;
constexpr uint32_t kModeMemory = 0x04;

// Stage bits added to the mode when a request reuses an earlier one.
constexpr uint32_t kStageSkipDevelop = 0x08;
constexpr uint32_t kStageSkipPost = 0x10;
constexpr uint32_t kStageSkipYield = 0x40;
constexpr uint32_t kStageSkipCaselle = 0x80;

// Error bits.
constexpr uint32_t kErrSystemFile = 0x01;
constexpr uint32_t kErrPrognosis = 0x02;
constexpr uint32_t kErrCondition = 0x04;
constexpr uint32_t kErrArchive = 0x08;
constexpr uint32_t kErrStatistics = 0x10;
constexpr uint32_t kErrColumnFile = 0x40;
constexpr uint32_t kErrMemory = 0x80;

// The info block: nine words.
constexpr int kCalcInfoWords = 9;
enum CalcInfoWord {
  kInfoAccepted = 0,
  kInfoExamined = 1,
  kInfoReduced = 2,
  kInfoFinal = 3,
  kInfoTotal = 4,
  kInfoFlags = 5,
  kInfoErrors = 6,
  kInfoStopped = 7,
  kInfoNumbers = 8,
};

// The parameter record: nine little-endian words.
constexpr size_t kCalcParamsSize = 36;
constexpr size_t kParamsTestColumn = 12;  // 8 match numbers
constexpr size_t kParamsRange = 20;       // StoricoRangeRec, 10 bytes

struct CalcParams {
  uint8_t bytes[kCalcParamsSize] = {};
  uint32_t Word(int i) const { return enginecommon::LoadLE32(bytes + 4 * i); }
};

// Work left on a request's result set before its run.
constexpr uint32_t kPendingResetMarks = 0x0400;
constexpr uint32_t kPendingExpand = 0x0800;
constexpr uint32_t kPendingCreateSet = 0x1000;
constexpr uint32_t kPendingLoadSet = 0x2000;

// Where a request keeps its result columns.
constexpr uint32_t kSetNone = 0;
constexpr uint32_t kSetFile = 2;
constexpr uint32_t kSetMemory = 4;

// The kinds of calculation.
constexpr uint32_t kKindSystem = 0;
constexpr uint32_t kKindStatistics = 1;
constexpr uint32_t kKindFilter = 2;
constexpr uint32_t kKindAnalysis = 3;

}  // namespace quintcore

#endif
