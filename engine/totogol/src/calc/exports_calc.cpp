// The exported calculation routines: each hands its work to the library's
// one calculation manager.
#include "calc/calc_manager.h"
#include "engine_app.h"
#include "quintcore.h"

using quintcore::App;

namespace {

namespace qc = quintcore;

// The words the header gives the hosts are the engine's own.
static_assert(qc::kKindSystem == QC_CALC_KIND_SYSTEM && qc::kKindStatistics == QC_CALC_KIND_STATISTICS &&
              qc::kKindFilter == QC_CALC_KIND_FILTER && qc::kKindAnalysis == QC_CALC_KIND_ANALYSIS);
static_assert(qc::kModeReuse == QC_CALC_MODE_REUSE && qc::kModeFile == QC_CALC_MODE_FILE &&
              qc::kModeMemory == QC_CALC_MODE_MEMORY);
// The flags arrive from the host as one plain word, so a value that differed between the two
// headers would switch on another option without any message.
static_assert(qc::kFlagAnalysis == QC_CALC_FLAG_ANALYSIS && qc::kFlagStatSystem == QC_CALC_FLAG_STATSYSTEM &&
              qc::kFlagStatArchive == QC_CALC_FLAG_STATARCHIVE && qc::kFlagKeep == QC_CALC_FLAG_KEEP &&
              qc::kFlagGroup == QC_CALC_FLAG_GROUP && qc::kFlagReduce1 == QC_CALC_FLAG_REDUCE1 &&
              qc::kFlagReduce2 == QC_CALC_FLAG_REDUCE2 && qc::kFlagYield == QC_CALC_FLAG_YIELD &&
              qc::kFlagOptimised == QC_CALC_FLAG_OPTIMISED &&
              qc::kFlagOrthogonal == QC_CALC_FLAG_ORTHOGONAL &&
              qc::kFlagIncremental == QC_CALC_FLAG_INCREMENTAL);
// AddError gathers these values in the word that ErrorBits returns, and a host can only tell the
// reasons apart if its constants are the same.
static_assert(qc::kErrSystemFile == QC_CALC_ERR_SYSTEMFILE && qc::kErrPrognosis == QC_CALC_ERR_PROGNOSIS &&
              qc::kErrCondition == QC_CALC_ERR_CONDITION && qc::kErrArchive == QC_CALC_ERR_ARCHIVE &&
              qc::kErrStatistics == QC_CALC_ERR_STATISTICS &&
              qc::kErrColumnFile == QC_CALC_ERR_COLUMNFILE && qc::kErrMemory == QC_CALC_ERR_MEMORY);
static_assert(qc::kColBusy == QC_COL_BUSY && qc::kColNotThere == QC_COL_NOTTHERE &&
              qc::kColNoSet == QC_COL_NOSET);
// The parameters cross the interface as an untyped pointer, and the engine picks fields by byte
// offset, as in params->bytes + kParamsRange. Moving a field in the public record must therefore
// stop the build. Counted in words of four bytes, vincite is word 2 at byte 8 and groupLimit word
// 8 at byte 32.
static_assert(sizeof(CalcParamsRec) == qc::kCalcParamsSize &&
              offsetof(CalcParamsRec, testColumn) == qc::kParamsTestColumn &&
              offsetof(CalcParamsRec, storico) == qc::kParamsRange &&
              offsetof(CalcParamsRec, vincite) == 4 * 2 && offsetof(CalcParamsRec, groupLimit) == 4 * 8);
// The info block is an array of 32-bit words inside the engine and a record with named fields for
// the host. Word k must lie at byte 4 * k, so a new field has to be added to both descriptions
// together.
static_assert(sizeof(CalcInfoRec) == sizeof(uint32_t) * qc::kCalcInfoWords &&
              offsetof(CalcInfoRec, accepted) == 4 * qc::kInfoAccepted &&
              offsetof(CalcInfoRec, examined) == 4 * qc::kInfoExamined &&
              offsetof(CalcInfoRec, reduced) == 4 * qc::kInfoReduced &&
              offsetof(CalcInfoRec, finalCount) == 4 * qc::kInfoFinal &&
              offsetof(CalcInfoRec, total) == 4 * qc::kInfoTotal &&
              offsetof(CalcInfoRec, flags) == 4 * qc::kInfoFlags &&
              offsetof(CalcInfoRec, errors) == 4 * qc::kInfoErrors &&
              offsetof(CalcInfoRec, stopped) == 4 * qc::kInfoStopped &&
              offsetof(CalcInfoRec, numbers) == 4 * qc::kInfoNumbers);

}  // namespace

extern "C" {

// The compiler cannot check what params points to; the layout expected is that of CalcParamsRec,
// as asserted above.
QUINTCORE_API int32_t setCalc(const char* systemPath, uint32_t file, const char* element,
                              const void* params, uint32_t flags, int32_t kind, uint32_t mode) {
  return App().calculations.SetCalc(systemPath, file, element, params, flags, kind, mode);
}

QUINTCORE_API int32_t startCalc(void) { return App().calculations.StartCalc(); }

QUINTCORE_API int32_t runningCalc(void) { return App().calculations.RunningCalc(); }

QUINTCORE_API int32_t waitCalc(void) { return App().calculations.WaitCalc(); }

// This may be called in the middle of a run, since the stop flag it leads to is an atomic word.
QUINTCORE_API int32_t stopCalc(void) { return App().calculations.StopCalc(); }

QUINTCORE_API int32_t endCalc(void) { return App().calculations.EndCalc(); }

QUINTCORE_API int32_t quit(void) { return App().calculations.Quit(); }

// The caller's array takes the place of a CalcInfoRec and needs room for kCalcInfoWords words.
QUINTCORE_API int32_t getCalcInfo(uint32_t* info) { return App().calculations.GetCalcInfo(info); }

QUINTCORE_API int32_t getCalcError(uint32_t* error) {
  return App().calculations.GetCalcError(error);
}

QUINTCORE_API int32_t initColLoop(void) { return App().calculations.InitColLoop(); }

// No index is passed, so the place in the walk is kept inside the library between calls; getColAt
// takes its own index instead.
QUINTCORE_API int32_t getNextCol(uint8_t* numbers) {
  return App().calculations.GetNextCol(numbers);
}

QUINTCORE_API int32_t getColAt(int32_t index, uint8_t* numbers) {
  return App().calculations.GetColAt(index, numbers);
}

// For the analysis kind, a nonzero passed selects the conditions that the test column holds and 0
// those it fails. The base class answers 0, which means there is no walk.
QUINTCORE_API int32_t initDebugLoop(int32_t passed) {
  return App().calculations.InitDebugLoop(passed);
}

// The engine's form of an item is DebugItemRec, 264 bytes: two words and a text of 256 bytes with
// its ending 0.
QUINTCORE_API int32_t getNextDebugItem(void* item) {
  return App().calculations.GetNextDebugItem(item);
}

}  // extern "C"
