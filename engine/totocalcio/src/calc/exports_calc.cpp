// The exported calculation routines: each hands its work to the controller.
#include <cstddef>

#include "engine_app.h"
#include "ternacore.h"

using ternacore::TheCalcManager;

namespace {

namespace tc = ternacore;

// The words the header gives the hosts are the library's own.
static_assert(tc::kKindSystem == TC_CALC_KIND_SYSTEM &&
              tc::kKindStatistics == TC_CALC_KIND_STATISTICS &&
              tc::kKindFilter == TC_CALC_KIND_FILTER &&
              tc::kKindAnalysis == TC_CALC_KIND_ANALYSIS &&
              tc::kKindColumns == TC_CALC_KIND_COLUMNS);
// The mode passes through setCalc as a plain integer, so a differing value would select another
// mode without any complaint from the compiler.
static_assert(tc::kModeReuse == TC_CALC_MODE_REUSE && tc::kModeFile == TC_CALC_MODE_FILE &&
              tc::kModeMemory == TC_CALC_MODE_MEMORY);
// Hosts combine these flags into one word, so each bit has to agree by itself.
static_assert(tc::kFlagAnalysisKind == TC_CALC_FLAG_ANALYSISKIND &&
              tc::kFlagStatSystem == TC_CALC_FLAG_STATSYSTEM &&
              tc::kFlagStatArchive == TC_CALC_FLAG_STATARCHIVE &&
              tc::kFlagKeep == TC_CALC_FLAG_KEEP && tc::kFlagGroup == TC_CALC_FLAG_GROUP &&
              tc::kFlagReduce1 == TC_CALC_FLAG_REDUCE1 &&
              tc::kFlagReduce2 == TC_CALC_FLAG_REDUCE2 &&
              tc::kFlagAnalysis == TC_CALC_FLAG_ANALYSIS);
static_assert(tc::kErrSystemFile == TC_CALC_ERR_SYSTEMFILE &&
              tc::kErrPrognosis == TC_CALC_ERR_PROGNOSIS &&
              tc::kErrCondition == TC_CALC_ERR_CONDITION &&
              tc::kErrArchive == TC_CALC_ERR_ARCHIVE &&
              tc::kErrStatistics == TC_CALC_ERR_STATISTICS &&
              tc::kErrSection == TC_CALC_ERR_SECTION && tc::kErrMemory == TC_CALC_ERR_MEMORY);
static_assert(tc::kColBusy == TC_COL_BUSY && tc::kColNotThere == TC_COL_NOTTHERE &&
              tc::kColNoSet == TC_COL_NOSET);
// setCalc takes the parameters as an untyped pointer; this ties the record that hosts fill to the
// size the library works with.
static_assert(sizeof(TotocalcioCalcParamsRec) == tc::kCalcParamsSize);
// The library addresses the info as an array of 32-bit words, the hosts as a record. Word n has to
// lie at byte 4 * n, so word 3 at byte 12; moving a field without its index stops the build.
static_assert(sizeof(TotocalcioCalcInfoRec) == sizeof(int32_t) * tc::kCalcInfoWords &&
              offsetof(TotocalcioCalcInfoRec, accepted) == 4 * tc::kInfoAccepted &&
              offsetof(TotocalcioCalcInfoRec, examined) == 4 * tc::kInfoExamined &&
              offsetof(TotocalcioCalcInfoRec, reduced) == 4 * tc::kInfoReduced &&
              offsetof(TotocalcioCalcInfoRec, finalCount) == 4 * tc::kInfoFinal &&
              offsetof(TotocalcioCalcInfoRec, total) == 4 * tc::kInfoTotal &&
              offsetof(TotocalcioCalcInfoRec, flags) == 4 * tc::kInfoFlags &&
              offsetof(TotocalcioCalcInfoRec, errors) == 4 * tc::kInfoErrors &&
              offsetof(TotocalcioCalcInfoRec, stopped) == 4 * tc::kInfoStopped);

}  // namespace

extern "C" {

int32_t setCalc(const char* systemPath, uint32_t fileHandle, const char* name, const void* params,
                int32_t flags, int32_t kind, int32_t mode) {
  return TheCalcManager().SetCalc(systemPath, fileHandle, name, params, flags, kind, mode);
}
// None of these calls takes a handle: they act on the one controller that TheCalcManager()
// returns, so a host cannot address two calculations side by side.
int32_t startCalc(void) { return TheCalcManager().StartCalc(); }
int32_t runningCalc(void) { return TheCalcManager().RunningCalc(); }
int32_t waitCalc(void) { return TheCalcManager().WaitCalc(); }
int32_t stopCalc(void) { return TheCalcManager().StopCalc(); }
int32_t endCalc(void) { return TheCalcManager().EndCalc(); }
int32_t quit(void) { return TheCalcManager().Quit(); }
// The words are those of TotocalcioCalcInfoRec, so the host passes room for the whole record.
int32_t getCalcInfo(int32_t* info) { return TheCalcManager().GetCalcInfo(info); }
int32_t getCalcError(int32_t* error) { return TheCalcManager().GetCalcError(error); }
int32_t pendingCalc(char* path) { return TheCalcManager().PendingCalc(path); }
int32_t invalidateCalc(const char* systemPath, uint32_t fileHandle) {
  return TheCalcManager().InvalidateCalc(systemPath, fileHandle);
}
int32_t changeCalcName(const char* oldPath, const char* newPath) {
  return TheCalcManager().ChangeCalcName(oldPath, newPath);
}
// getNextCol has no index, so the position of the walk is kept behind the controller and
// initColLoop begins it. getColAt gets its position from the caller instead.
int32_t initColLoop(void) { return TheCalcManager().InitColLoop(); }
int32_t getNextCol(uint8_t* signs) { return TheCalcManager().GetNextCol(signs); }
int32_t getColAt(int32_t index, uint8_t* signs) { return TheCalcManager().GetColAt(index, signs); }
// The statistics and analysis classes answer 0 and leave data untouched, so it holds nothing new
// after such an answer.
int32_t getAnalysisData(int32_t* data) { return TheCalcManager().GetAnalysisData(data); }
int32_t initDebugLoop(int32_t which) { return TheCalcManager().InitDebugLoop(which); }
// An analysis item takes kDebugItemSize = 268 bytes: two 32-bit words, then 260 bytes of text with
// its closing zero.
int32_t getNextDebugItem(void* buffer) { return TheCalcManager().GetNextDebugItem(buffer); }
// The same pairing as the column loop: one call begins the walk, the other fetches a record at a
// time.
int32_t initRendimLoop(void) { return TheCalcManager().InitRendimLoop(); }
int32_t getNextRendim(void* record) { return TheCalcManager().GetNextRendim(record); }

}  // extern "C"
