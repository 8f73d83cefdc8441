#include "calc/calc_manager.h"

#include <cstring>
#include <new>

#include "calc/calcolo_analisi.h"
#include "calc/calcolo_sistema.h"
#include "calc/calcolo_sorgenti.h"
#include "enginecommon/bounded_text.h"
#include "enginecommon/byte_order.h"
#include "passes/kept_calc.h"

namespace quintcore {

namespace {

// No path of this system is longer than kMaxPath - 1 characters.
bool CopyText(char* out, const char* text) {
  return enginecommon::CopyWholeText(out, kMaxPath, text);
}

bool KindWithColumns(uint32_t kind) { return kind == kKindSystem || kind == kKindFilter; }

bool SameDocument(const CalcRequest& a, const CalcRequest& b) {
  return a.fileHandle == b.fileHandle && passes::SameSystemPath(a.systemPath, b.systemPath);
}

struct ReuseWords {
  uint32_t params[kCalcInfoWords];
  passes::ReuseView view;
};

void View(const CalcRequest& r, bool asksForSet, ReuseWords& out) {
  for (int i = 0; i < kCalcInfoWords; ++i)
    out.params[i] = r.params.Word(i);
  out.view.systemPath = r.systemPath;
  out.view.file = r.fileHandle;
  out.view.element = r.elementName;
  out.view.kind = r.kind;
  out.view.flags = r.flags;
  out.view.mode = r.mode;
  out.view.pending = r.pending;
  out.view.params = out.params;
  out.view.errors = static_cast<int32_t>(r.info[kInfoErrors]);
  out.view.stopped = static_cast<int32_t>(r.info[kInfoStopped]);
  // A calculation read back from a document has its set still to be made
  // from its result file: that is a result set all the same.
  const bool setFromFile = r.setType != kStoreNone && (r.pending & kPendingLoad);
  out.view.resultSet = asksForSet ? r.setType != kStoreNone : r.set != nullptr || setFromFile;
}

// Whether the earlier request serves the new one again; on reuse the new
// request gets the stages it skips and the work left on the set.
bool TestReuse(CalcRequest& r, const CalcRequest* earlier) {
  if (!earlier || !earlier->engine)
    return false;
  ReuseWords next, before;
  View(r, true, next);
  View(*earlier, false, before);
  const passes::ReuseAnswer answer = passes::TestReuse(next.view, &before.view);
  if (!answer.reuse)
    return false;
  r.mode |= answer.stages;
  r.pending = answer.pending;
  return true;
}

}  // namespace

std::unique_ptr<CalcRequest> BuildRequest(const char* systemPath, uint32_t fileHandle,
                                          const char* elementName, const CalcParams& params,
                                          uint32_t flags, int32_t kind, uint32_t mode) {
  if (kind < 0 || kind == 4 || kind == 5 || static_cast<uint32_t>(kind) >= kKindLimit)
    return nullptr;
  std::unique_ptr<CalcRequest> r(new (std::nothrow) CalcRequest());
  if (!r || !CopyText(r->systemPath, systemPath) || !CopyText(r->elementName, elementName))
    return nullptr;
  r->fileHandle = fileHandle;
  r->kind = static_cast<uint32_t>(kind);
  const uint32_t given = flags;
  if (KindWithColumns(r->kind)) {
    if (flags & kFlagsNeedKeep) {
      flags |= kFlagKeep;
      mode = (mode & ~kModeFile) | kModeMemory;
    }
    if (flags & kFlagKeep)
      r->setType = mode & kModeStore;
    if (r->setType != kStoreNone) {
      r->pending = kPendingNewSet;
    } else {
      r->pending = 0;
      flags &= ~kFlagKeep;
    }
    r->info[kInfoFlags] = flags;
  } else {
    flags = r->kind == kKindAnalysis ? kFlagAnalysis : kFlagStatArchive;
    mode &= ~kModeStore;
    r->setType = kStoreNone;
    r->info[kInfoFlags] = given;
  }
  r->flags = flags;
  r->mode = mode;
  r->params = params;
  return r;
}

std::unique_ptr<CCalcolo> CreateEngine(const CalcRequest& r) {
  CCalcolo* engine = nullptr;
  switch (r.kind) {
    case kKindSystem:
      engine = new (std::nothrow)
          CCalcoloSistema(r.systemPath, r.fileHandle, r.elementName, r.flags, &r.params);
      break;
    case kKindStatistics:
      engine = new (std::nothrow)
          CCalcoloStatistiche(r.systemPath, r.fileHandle, r.elementName, &r.params);
      break;
    case kKindFilter:
      engine = new (std::nothrow)
          CCalcoloFiltro(r.systemPath, r.fileHandle, r.elementName, r.flags, &r.params);
      break;
    case kKindAnalysis:
      engine = new (std::nothrow) CCalcoloAnalisi(r.systemPath, r.fileHandle, &r.params);
      break;
    default:
      break;
  }
  return std::unique_ptr<CCalcolo>(engine);
}

CCalcManager::~CCalcManager() {
  End();
  FreeCurrent();
  FreeKept();
}

void CCalcManager::End() {
  StopAndJoin();
  CalcRequest* r = current();
  if (!r || !r->engine || !r->started)
    return;
  // A stop that came after the run had ended is no stop of the run.
  r->engine->SetStopFlag(r->info[kInfoStopped]);
  if (r->info[kInfoErrors] || r->info[kInfoStopped])
    FreeCurrent();
}

void CCalcManager::Forget(CalcRequest& r) {
  if (r.engine)
    lastError_ = r.engine->GetError();
}

void CCalcManager::StopAndJoin() {
  requests_.StopAndJoin([this] {
    if (current() && current()->engine)
      current()->engine->Stop();
  });
}

CalcRequest* CCalcManager::LoadKept(const char* systemPath, uint32_t fileHandle) {
  passes::KeptCalc kept;
  if (!passes::FindKeptCalc(systemPath, fileHandle, kept))
    return nullptr;
  std::unique_ptr<CalcRequest> r(new (std::nothrow) CalcRequest());
  if (!r || !CopyText(r->systemPath, systemPath) ||
      !CopyText(r->elementName, kept.status.element) ||
      !CopyText(r->resultName, kept.status.resultFile))
    return nullptr;
  r->fileHandle = fileHandle;
  r->flags = kept.status.flags;
  r->kind = kept.status.kind;
  r->mode = kept.status.mode;
  if (!KindWithColumns(r->kind))
    return nullptr;
  if (kept.status.setType) {
    if (!passes::IsEngineResultFile(r->resultName))
      return nullptr;
    r->setType = kStoreFile;
    r->pending = kPendingNewSet | kPendingLoad;
  }
  for (int i = 0; i < kCalcInfoWords; ++i) {
    enginecommon::StoreLE32(r->params.bytes + 4 * i, kept.status.params[i]);
    r->info[i] = static_cast<uint32_t>(kept.info.words[i]);
  }
  r->engine = CreateEngine(*r);
  if (!r->engine || !r->engine->InitGlobals())
    return nullptr;
  r->engine->RestoreCalcInfo(r->info);
  r->started = true;
  return r.release();
}

bool CCalcManager::PrepareSet(CalcRequest& r) {
  if (r.setType == kStoreNone)
    return true;
  if (r.pending & kPendingNewSet) {
    r.set.reset();
    const char* name = r.resultName[0] ? r.resultName : nullptr;
    if (r.setType == kStoreFile)
      r.set.reset(new (std::nothrow) CColSetFile(name));
    else
      r.set.reset(new (std::nothrow) CColSetMem(name));
    if (!r.set)
      return false;
    if (const char* made = r.set->GetName())
      CopyText(r.resultName, made);
    if (!r.set->Init(1))
      return false;
    r.pending &= ~kPendingNewSet;
  }
  if (!r.set)
    return false;
  if (r.pending & kPendingLoad) {
    if (!r.set->Load())
      return false;
    r.pending &= ~kPendingLoad;
  }
  if (r.pending & kPendingExpand) {
    r.set->Expand(r.engine->GetNumbers());
    r.pending &= ~(kPendingExpand | kPendingClearMarks);
  }
  if (r.pending & kPendingClearMarks) {
    r.set->ResetColMarks();
    r.pending &= ~kPendingClearMarks;
  }
  return true;
}

bool CCalcManager::Apply(std::unique_ptr<CalcRequest>& owned, CalcRequest* earlier, bool reuse) {
  CalcRequest& r = *owned;
  if (reuse && earlier) {
    r.engine = std::move(earlier->engine);
    r.set = std::move(earlier->set);
    std::memcpy(r.info, earlier->info, sizeof r.info);
    std::memcpy(r.resultName, earlier->resultName, sizeof r.resultName);
    if (r.setType == kStoreNone)
      r.setType = earlier->setType;
    else if (earlier->setType != kStoreNone && r.setType != earlier->setType)
      r.pending |= kPendingNewSet | kPendingLoad;  // in memory, from the kept file
    r.engine->RestoreCalcInfo(r.info);
  } else {
    r.engine = CreateEngine(r);
    if (!r.engine || !r.engine->InitGlobals()) {
      refusal_ = r.engine ? r.engine->GetError() : 0;
      CalcRequest* raw = owned.release();
      Free(raw);
      return false;
    }
    r.pending &= ~kPendingLoad;
  }
  if (!PrepareSet(r)) {
    refusal_ = kErrMemory;
    CalcRequest* raw = owned.release();
    Free(raw);
    return false;
  }
  return true;
}

int32_t CCalcManager::SetCalc(const char* systemPath, uint32_t fileHandle, const char* elementName,
                              const void* params, uint32_t flags, int32_t kind, uint32_t mode) {
  End();
  lastError_ = 0;
  refusal_ = 0;
  refused_ = true;
  if (mode & kModeFile)
    mode = (mode & ~kModeFile) | kModeMemory;
  CalcParams words;
  if (params)
    std::memcpy(words.bytes, params, kCalcParamsSize);
  std::unique_ptr<CalcRequest> r =
      BuildRequest(systemPath, fileHandle, elementName, words, flags, kind, mode);
  if (!r)
    return 0;

  if (!KindWithColumns(r->kind)) {
    const bool reuse = TestReuse(*r, current());
    if (!Apply(r, current(), reuse))
      return 0;
    if (current() != kept())
      FreeCurrent();
    requests_.SetCurrent(r.release());
    refused_ = false;
    return 1;
  }
  if ((r->mode & kModeReuse) && !(kept() && SameDocument(*kept(), *r))) {
    FreeKept();
    requests_.SetKept(LoadKept(r->systemPath, r->fileHandle));
  }
  const bool reuse = TestReuse(*r, kept());
  if (!Apply(r, kept(), reuse))
    return 0;
  FreeKept();
  FreeCurrent();
  CalcRequest* made = r.release();
  requests_.SetCurrent(made);
  requests_.SetKept(made);
  refused_ = false;
  return 1;
}

void CCalcManager::Work(CalcRequest* r) {
  CCalcolo* engine = r->engine.get();
  CColSet* set = r->set.get();
  engine->Run(set, r->mode, r->flags);
  engine->Finish();
  uint32_t info[kCalcInfoWords] = {};
  engine->FillCalcInfo(info);
  requests_.StoreInfo(r->info, info);
  if (set) {
    set->StoreCounters();
    set->ClearBusy();
  }
}

int32_t CCalcManager::StartCalc() {
  if (!current() || !current()->engine || current()->started || requests_.running())
    return 0;
  requests_.Join();
  CalcRequest* r = current();
  r->engine->SetCalcParams(&r->params);
  r->engine->SetStopFlag(0);
  // Opened and made busy before the worker exists, so that no column
  // request of the host slips in before the run has begun.
  if (CColSet* set = r->set.get()) {
    set->Open();
    if (r->flags & kFlagsBusySet)
      set->SetBusy();
  }
  if (!requests_.Start([this, r] { Work(r); })) {
    if (r->set)
      r->set->ClearBusy();
    return 0;
  }
  r->started = true;
  return 1;
}

int32_t CCalcManager::WaitCalc() {
  if (!current() || !current()->engine)
    return 0;
  requests_.Join();
  return 1;
}

int32_t CCalcManager::StopCalc() {
  if (!current() || !current()->engine)
    return 0;
  if (requests_.running())
    current()->engine->Stop();
  return 1;
}

int32_t CCalcManager::EndCalc() {
  End();
  return 1;
}

int32_t CCalcManager::Quit() {
  End();
  const bool hadKept = kept() != nullptr;
  FreeCurrent();
  FreeKept();
  return hadKept ? 1 : 0;
}

int32_t CCalcManager::GetCalcInfo(uint32_t* info) {
  if (!info || !current() || !current()->engine)
    return 0;
  if (current()->engine->FillCalcInfo(info))
    lastError_ = info[kInfoErrors];
  return 1;
}

int32_t CCalcManager::GetCalcError(uint32_t* error) const {
  if (!error)
    return 1;
  if (refused_)
    *error = refusal_;
  else if (current() && current()->engine)
    *error = current()->engine->GetError();
  else
    *error = lastError_;
  return 1;
}

void CCalcManager::CopyInfo(const CalcRequest& r, uint32_t* info) {
  requests_.CopyInfo(r.info, info);
}

int32_t CCalcManager::InitColLoop() {
  if (!current() || !current()->set)
    return kColNoSet;
  current()->set->SetColCursor(0);
  return current()->set->GetCount();
}

int32_t CCalcManager::GetNextCol(uint8_t* numbers) {
  if (!numbers || !current() || !current()->set)
    return kColNoSet;
  return current()->set->FetchNextCol(numbers);
}

int32_t CCalcManager::GetColAt(int32_t index, uint8_t* numbers) {
  if (numbers)
    std::memset(numbers, 0, kColumnBufferSize);
  if (!numbers || !current() || !current()->set)
    return kColNoSet;
  return current()->set->FetchColAt(index, numbers);
}

int32_t CCalcManager::InitRendimLoop() {
  if (!current() || !current()->engine || requests_.running())
    return 0;
  return current()->engine->InitRendimLoop();
}

int32_t CCalcManager::GetNextRendim(void* row) {
  if (!row || !current() || !current()->engine || requests_.running())
    return 0;
  return current()->engine->GetNextRendim(row);
}

int32_t CCalcManager::GetAnalysisData(void* data) {
  if (!data || !current() || !current()->engine)
    return 0;
  return current()->engine->GetAnalysisData(data);
}

int32_t CCalcManager::InitDebugLoop(int32_t passed) {
  if (!current() || !current()->engine || requests_.running())
    return 0;
  return current()->engine->InitDebugLoop(passed ? 1 : 0);
}

int32_t CCalcManager::GetNextDebugItem(void* item) {
  if (!item || !current() || !current()->engine || requests_.running())
    return 0;
  DebugItemRec line{};
  const int answer = current()->engine->GetNextDebugItem(&line);
  std::memcpy(item, &line, sizeof line);
  return answer;
}

}  // namespace quintcore
