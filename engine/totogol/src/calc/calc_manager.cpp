/*
 * Turns the host's arguments into a CalcRequest, makes the engine object for its kind and passes
 * the host's queries on to that engine. SetCalc ends what is running, has Build make the request
 * and hands it to Place in the shared manager, for which Reuse, CreateEngine and NewSet are the
 * Totogol hooks. LoadKept goes the other way and rebuilds a finished request from a document, so
 * that Reuse can compare it with a new one. The refused_ flag decides which error GetCalcError
 * reports.
 */
#include "calc/calc_manager.h"

#include <cstring>
#include <new>

#include "calc/calcolo_analisi.h"
#include "calc/calcolo_sistema.h"
#include "calc/calcolo_sorgenti.h"
#include "colset_file.h"
#include "colset_mem.h"
#include "enginecommon/bounded_text.h"
#include "byteorder/little_endian.h"
#include "passes/kept_calc.h"

namespace quintcore {

namespace {

// The view points into params of the same object, so the two must live together: a copy would
// still point at the words of its source.
struct ReuseWords {
  uint32_t params[kCalcInfoWords];
  passes::ReuseView view;
};

// A new request has no set yet, so its chosen store stands for one; an earlier request must own a
// set or be waiting to load it.
void View(const CalcRequest& r, bool asksForSet, ReuseWords& out) {
  for (int i = 0; i < kCalcInfoWords; ++i)
    out.params[i] = r.params.Word(i);
  out.view.systemPath = r.systemPath;
  out.view.file = r.fileHandle;
  out.view.element = r.element;
  out.view.kind = r.kind;
  out.view.flags = r.flags;
  out.view.mode = r.mode;
  out.view.pending = r.pending;
  out.view.params = out.params;
  out.view.errors = static_cast<int32_t>(r.info[kInfoErrors]);
  out.view.stopped = static_cast<int32_t>(r.info[kInfoStopped]);
  // A calculation read back from a document has its set still to be made
  // from its result file: that is a result set all the same.
  const bool setFromFile = r.store != kStoreNone && (r.pending & kPendingLoad);
  out.view.resultSet = asksForSet ? r.store != kStoreNone : r.set != nullptr || setFromFile;
}

}  // namespace

std::unique_ptr<CalcRequest> CCalcManager::Build(const char* systemPath, uint32_t fileHandle,
                                                 const char* elementName, const CalcParams& params,
                                                 uint32_t flags, int32_t kind, uint32_t mode) {
  if (kind < 0 || kind == 4 || kind == 5 || static_cast<uint32_t>(kind) >= kKindLimit)
    return nullptr;
  std::unique_ptr<CalcRequest> r =
      NewRequest(systemPath, fileHandle, elementName, static_cast<uint32_t>(kind));
  if (!r)
    return nullptr;
  if (KeepsColumns(r->kind)) {
    enginecommon::ChooseStore(*r, kFlagsNeedKeep, flags, mode);
    r->info[kInfoFlags] = flags;
  } else {
    // The info block keeps the host's flags, so it is filled before flags is replaced by the
    // single one that these kinds run with. They keep no columns, hence the store bits leave the
    // mode.
    r->info[kInfoFlags] = flags;
    flags = r->kind == kKindAnalysis ? kFlagAnalysis : kFlagStatArchive;
    mode &= ~kModeStore;
  }
  r->flags = flags;
  r->mode = mode;
  r->params = params;
  return r;
}

// Running out of memory also gives null, so callers test the result before InitGlobals.
std::unique_ptr<CCalcolo> CCalcManager::CreateEngine(const CalcRequest& r) {
  CCalcolo* engine = nullptr;
  switch (r.kind) {
    case kKindSystem:
      engine = new (std::nothrow)
          CCalcoloSistema(r.systemPath, r.fileHandle, r.element, r.flags, &r.params);
      break;
    case kKindStatistics:
      engine = new (std::nothrow)
          CCalcoloStatistiche(r.systemPath, r.fileHandle, r.element, &r.params);
      break;
    case kKindFilter:
      engine = new (std::nothrow)
          CCalcoloFiltro(r.systemPath, r.fileHandle, r.element, r.flags, &r.params);
      break;
    case kKindAnalysis:
      engine = new (std::nothrow) CCalcoloAnalisi(r.systemPath, r.fileHandle, &r.params);
      break;
    default:
      break;
  }
  return std::unique_ptr<CCalcolo>(engine);
}

bool CCalcManager::SamePath(const char* a, const char* b) { return passes::SameSystemPath(a, b); }

bool CCalcManager::Reuse(CalcRequest& r, const CalcRequest* earlier) {
  if (!earlier || !earlier->engine)
    return false;
  ReuseWords next, before;
  View(r, true, next);
  View(*earlier, false, before);
  const passes::ReuseAnswer answer = passes::TestReuse(next.view, &before.view);
  if (!answer.reuse)
    return false;
  // The stage bits travel in the mode to CCalcolo::Drive, which skips each stage whose bit is set
  // and so leaves the earlier results in place.
  r.mode |= answer.stages;
  r.pending = answer.pending;
  return true;
}

CColSet* CCalcManager::NewSet(const CalcRequest& r) {
  const char* name = r.resultPath[0] ? r.resultPath : nullptr;
  if (r.store == kStoreFile)
    return new (std::nothrow) CColSetFile(name);
  return new (std::nothrow) CColSetMem(name);
}

// The caller owns the returned request; on every early return the unique_ptr frees it.
CalcRequest* CCalcManager::LoadKept(const char* systemPath, uint32_t fileHandle) {
  passes::KeptCalc kept;
  if (!passes::FindKeptCalc(systemPath, fileHandle, kept))
    return nullptr;
  std::unique_ptr<CalcRequest> r(new (std::nothrow) CalcRequest());
  if (!r || !CopyText(r->systemPath, systemPath) || !CopyText(r->element, kept.status.element) ||
      !CopyText(r->resultPath, kept.status.resultFile))
    return nullptr;
  r->fileHandle = fileHandle;
  r->flags = kept.status.flags;
  r->kind = kept.status.kind;
  r->mode = kept.status.mode;
  if (!KeepsColumns(r->kind))
    return nullptr;
  if (kept.status.setType) {
    if (!passes::IsEngineResultFile(r->resultPath))
      return nullptr;
    r->store = kStoreFile;
    // The set itself is made and loaded later; until then View takes kPendingLoad as proof of a
    // result set.
    r->pending = kPendingNewSet | kPendingLoad;
  }
  for (int i = 0; i < kCalcInfoWords; ++i) {
    byteorder::StoreLE32(r->params.bytes + 4 * i, kept.status.params[i]);
    r->info[i] = static_cast<uint32_t>(kept.info.words[i]);
  }
  // The engine's constructor reads r->params, so the parameter words must already be in place.
  r->engine = CreateEngine(*r);
  if (!r->engine || !r->engine->InitGlobals())
    return nullptr;
  r->engine->RestoreCalcInfo(r->info);
  r->started = true;
  return r.release();
}

int32_t CCalcManager::SetCalc(const char* systemPath, uint32_t fileHandle, const char* elementName,
                              const void* params, uint32_t flags, int32_t kind, uint32_t mode) {
  End();
  lastError_ = 0;
  refusal_ = 0;
  // Set ahead of the work, so that any early return below counts as a refusal; only success clears
  // it.
  refused_ = true;
  // The file mode is swapped for the memory mode before Build, which chooses the store from the
  // mode.
  if (mode & kModeFile)
    mode = (mode & ~kModeFile) | kModeMemory;
  // With null params all the words stay zero.
  CalcParams words;
  if (params)
    std::memcpy(words.bytes, params, kCalcParamsSize);
  std::unique_ptr<CalcRequest> r =
      Build(systemPath, fileHandle, elementName, words, flags, kind, mode);
  if (!r || !Place(std::move(r)))
    return 0;
  refused_ = false;
  return 1;
}

int32_t CCalcManager::Quit() {
  End();
  // Must be read before FreeKept, since it is the answer returned.
  const bool hadKept = kept() != nullptr;
  FreeCurrent();
  FreeKept();
  return hadKept ? 1 : 0;
}

int32_t CCalcManager::GetCalcError(uint32_t* error) const {
  if (!error)
    return 1;
  // A refusal hides the error bits of an engine that is still current; lastError_ serves only when
  // there is no engine.
  if (refused_)
    *error = refusal_;
  else if (current() && current()->engine)
    *error = current()->engine->ErrorBits();
  else
    *error = lastError_;
  return 1;
}

int32_t CCalcManager::InitRendimLoop() {
  return AskEngine(true, [](CCalcolo& e) { return e.InitRendimLoop(); });
}

int32_t CCalcManager::GetNextRendim(void* row) {
  return row ? AskEngine(true, [row](CCalcolo& e) { return e.GetNextRendim(row); }) : 0;
}

int32_t CCalcManager::GetAnalysisData(void* data) {
  return data ? AskEngine(false, [data](CCalcolo& e) { return e.GetAnalysisData(data); }) : 0;
}

int32_t CCalcManager::InitDebugLoop(int32_t passed) {
  return AskEngine(true, [passed](CCalcolo& e) { return e.InitDebugLoop(passed ? 1 : 0); });
}

int32_t CCalcManager::GetNextDebugItem(void* item) {
  if (!item)
    return 0;
  return AskEngine(true, [item](CCalcolo& e) {
    // The engine fills a zeroed local record, and all of it is copied even when the answer is 0,
    // so the host's buffer never keeps old bytes.
    DebugItemRec line{};
    const int answer = e.GetNextDebugItem(&line);
    std::memcpy(item, &line, sizeof line);
    return answer;
  });
}

}  // namespace quintcore
