// The words of the calculation path, named once for both engines: what
// setCalc takes (flags, kind, mode), what getCalcInfo and getCalcError
// give back, the answers of the column loops, and the set-up bits that a
// request keeps between setCalc and its run. The public headers describe
// the same numbers to the hosts; the engines' exports check them against
// these.
#ifndef ENGINECOMMON_CALC_WORDS_H
#define ENGINECOMMON_CALC_WORDS_H

#include <cstdint>

namespace enginecommon::calc {

// Answers of initColLoop, getNextCol and getColAt besides a count or a
// column number.
constexpr int32_t kColBusy = -1;      // the set is being rewritten by a run
constexpr int32_t kColNotThere = -2;  // no column at that place
constexpr int32_t kColNoSet = -3;     // the request keeps no result columns

// The kinds of calculation (setCalc's kind).
constexpr uint32_t kKindSystem = 0;
constexpr uint32_t kKindStatistics = 1;
constexpr uint32_t kKindFilter = 2;
constexpr uint32_t kKindAnalysis = 3;

// setCalc's mode: reuse an earlier calculation of the document, and where
// the result columns are kept. A file request is served from memory.
constexpr uint32_t kModeReuse = 0x01;
constexpr uint32_t kModeFile = 0x02;
constexpr uint32_t kModeMemory = 0x04;
constexpr uint32_t kModeStore = kModeFile | kModeMemory;
constexpr uint32_t kModeGiven = kModeReuse | kModeStore;

// Where a request keeps its result columns: the mode's store bits.
constexpr uint32_t kStoreNone = 0;
constexpr uint32_t kStoreFile = kModeFile;
constexpr uint32_t kStoreMemory = kModeMemory;

// Stage bits added to the mode when a request reuses an earlier one; the
// bits above kStageDevelop are each game's own.
constexpr uint32_t kStageDevelop = 0x08;

// Request flags both games read alike.
constexpr uint32_t kFlagStatSystem = 0x02;
constexpr uint32_t kFlagStatArchive = 0x04;
constexpr uint32_t kFlagKeep = 0x08;
constexpr uint32_t kFlagGroup = 0x10;
constexpr uint32_t kFlagReduce1 = 0x20;
constexpr uint32_t kFlagReduce2 = 0x40;
constexpr uint32_t kFlagsReduce = kFlagReduce1 | kFlagReduce2;
constexpr uint32_t kFlagsStat = kFlagStatSystem | kFlagStatArchive;

// Error bits of getCalcError and of the info block's error word.
constexpr uint32_t kErrSystemFile = 0x01;
constexpr uint32_t kErrPrognosis = 0x02;
constexpr uint32_t kErrCondition = 0x04;
constexpr uint32_t kErrArchive = 0x08;
constexpr uint32_t kErrStatistics = 0x10;
constexpr uint32_t kErrMemory = 0x80;

// The info block of getCalcInfo: these eight words, then each game's own.
enum CalcInfoWord : int {
  kInfoAccepted = 0,
  kInfoExamined = 1,
  kInfoReduced = 2,
  kInfoFinal = 3,
  kInfoTotal = 4,
  kInfoFlags = 5,
  kInfoErrors = 6,
  kInfoStopped = 7,
};

// Work left on a request's result set before its run.
constexpr uint32_t kPendingClearMarks = 0x0400;
constexpr uint32_t kPendingExpand = 0x0800;
constexpr uint32_t kPendingNewSet = 0x1000;
constexpr uint32_t kPendingLoad = 0x2000;

namespace totogol {

constexpr int kCalcInfoWords = 9;
constexpr int kInfoNumbers = 8;  // how many numbers the system plays
constexpr uint32_t kCalcParamsSize = 36;

constexpr uint32_t kFlagAnalysis = 0x01;
constexpr uint32_t kFlagYield = 0x80;
constexpr uint32_t kFlagOptimised = 0x0800;
constexpr uint32_t kFlagOrthogonal = 0x1000;
constexpr uint32_t kFlagIncremental = 0x2000;
constexpr uint32_t kFlagsReduction = kFlagsReduce | kFlagOptimised | kFlagOrthogonal;
// A set is rewritten after the development under these: busy for the run.
constexpr uint32_t kFlagsBusySet = kFlagsReduction | kFlagGroup;
constexpr uint32_t kFlagsNeedKeep = kFlagsBusySet | kFlagYield;

constexpr uint32_t kStageSkipPost = 0x10;
constexpr uint32_t kStageSkipYield = 0x40;
constexpr uint32_t kStageSkipCaselle = 0x80;

constexpr uint32_t kErrColumnFile = 0x40;

// Kinds 4 and 5 have no calculation; 6 and 7 are taken as given.
constexpr uint32_t kKindLimit = 8;

}  // namespace totogol

namespace totocalcio {

constexpr int kCalcInfoWords = 8;
constexpr uint32_t kCalcParamsSize = 50;

// The column analysis of a system calculation; the analysis kind runs
// under kFlagAnalysisKind alone.
constexpr uint32_t kFlagAnalysis = 0x80;
constexpr uint32_t kFlagAnalysisKind = 0x01;
constexpr uint32_t kFlagsNeedKeep = kFlagGroup | kFlagsReduce | kFlagAnalysis;

constexpr uint32_t kStageReduce = 0x10;
constexpr uint32_t kStageGroup = 0x20;
constexpr uint32_t kStageAnalysis = 0x40;
constexpr uint32_t kStagePicchetti = 0x80;

constexpr uint32_t kErrSection = 0x40;

// Kind 4 keeps columns but has no calculation.
constexpr uint32_t kKindColumns = 4;
constexpr uint32_t kKindLimit = 5;

}  // namespace totocalcio

}  // namespace enginecommon::calc

#endif
