#include "calc_manager.h"

#include <docstore.h>
#include <enginecommon/bounded_text.h>
#include <enginecommon/byte_order.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "calcolo_analisi.h"
#include "calcolo_filtro.h"
#include "calcolo_sistema.h"
#include "calcolo_storico.h"
#include "colonnare.h"
#include "colset_file.h"
#include "colset_mem.h"

namespace ternacore {

namespace {

using enginecommon::LoadLE32;

constexpr size_t kStatusSize = 590;
constexpr uint32_t kStagesAll = kStageDevelop | kStageReduce | kStageGroup | kStagePicchetti;

// The kinds whose request may keep its result columns.
bool KeepsColumns(uint32_t kind) {
  return kind == kKindSystem || kind == kKindFilter || kind == kKindColumns;
}

// No path of this system is longer than kMaxPath - 1 characters.
bool CopyText(char* out, const char* text) {
  return enginecommon::CopyWholeText(out, kMaxPath, text);
}

// A fixed field of the document that may lack its zero.
void CopyField(char* out, const uint8_t* field) {
  enginecommon::CopyCutText(out, kMaxPath, reinterpret_cast<const char*>(field));
}

bool FileExists(const char* path) {
  struct stat st;
  return path[0] && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool EmptyFile(const char* path) {
  struct stat st;
  return path[0] && stat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

struct KeptItems {
  uint8_t status[kStatusSize];
  int32_t info[kCalcInfoWords];
};

// The kept-calculation items of a document; false when they are not there.
bool ReadKeptItems(const char* systemPath, uint32_t fileHandle, KeptItems& items) {
  const uint32_t file = fileHandle ? fileHandle : OpenXFile(systemPath, 1, 0);
  if (!file) return false;
  uint8_t info[32];
  const bool ok = ReadExactItem(file, "Status\\Data", items.status, kStatusSize) &&
                  ReadExactItem(file, "Status\\Info", info, sizeof info);
  if (file != fileHandle) CloseXFile(file);
  if (!ok) return false;
  for (int i = 0; i < kCalcInfoWords; ++i) items.info[i] = static_cast<int32_t>(LoadLE32(info + 4 * i));
  return true;
}

bool SameDocument(const CalcRequest& a, const CalcRequest& b) {
  return a.fileHandle == b.fileHandle && SamePath(a.systemPath, b.systemPath);
}

bool SameBytes(const CalcRequest& a, const CalcRequest& b, size_t offset, size_t n) {
  return std::memcmp(a.params + offset, b.params + offset, n) == 0;
}

}  // namespace

bool SamePath(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

bool IsResultFile(const char* path) {
  if (!path || !path[0]) return false;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  uint8_t head[8];
  const bool ok = std::fread(head, 1, sizeof head, f) == sizeof head;
  std::fclose(f);
  return ok && LoadLE32(head) == kMagicRisultato && LoadLE32(head + 4) == 1;
}

std::unique_ptr<CCalcolo> CreateCalc(const CalcRequest& r) {
  CCalcolo* calc = nullptr;
  switch (r.kind) {
    case kKindSystem:
      calc =
          new (std::nothrow) CCalcoloSistema(r.systemPath, r.fileHandle, r.name, r.flags, r.params);
      break;
    case kKindStatistics:
      calc = new (std::nothrow) CCalcoloStatistiche(r.systemPath, r.fileHandle, r.name, r.params);
      break;
    case kKindFilter:
      calc =
          new (std::nothrow) CCalcoloFiltro(r.systemPath, r.fileHandle, r.name, r.flags, r.params);
      break;
    case kKindAnalysis:
      calc = new (std::nothrow) CCalcoloAnalisi(r.systemPath, r.fileHandle, r.params);
      break;
    default:
      // kKindColumns passes the request check, but no calculation exists for it.
      break;
  }
  return std::unique_ptr<CCalcolo>(calc);
}

CCalcManager::~CCalcManager() {
  End();
  FreeCurrent();
  FreeKept();
}

void CCalcManager::End() {
  CalcRequest* r = Current();
  if (!r || !r->calc) {
    requests_.Join();
    return;
  }
  requests_.StopAndJoin([r] { r->calc->Stop(); });
  // A stop that reached an engine already done is no stop of its run.
  r->calc->SetStopFlag(static_cast<uint32_t>(r->info[7]));
  if (r->info[7] || r->info[6]) FreeCurrent();
}

void CCalcManager::Forget(CalcRequest& r) {
  if (r.calc) lastError_ = static_cast<int32_t>(r.calc->ErrorBits());
  r.calc.reset();
  r.set.reset();
  // A temporary name the set never used is not worth keeping.
  if (r.ownsFile && EmptyFile(r.resultPath)) unlink(r.resultPath);
}

CalcRequest* CCalcManager::Build(const char* systemPath, uint32_t fileHandle, const char* name,
                                 const uint8_t* params, uint32_t flags, uint32_t kind,
                                 uint32_t mode) {
  if (kind >= kKindLimit) return nullptr;
  CalcRequest* r = new (std::nothrow) CalcRequest();
  if (!r) return nullptr;
  if (!CopyText(r->systemPath, systemPath) || !CopyText(r->name, name)) {
    delete r;
    return nullptr;
  }
  r->fileHandle = fileHandle;
  r->kind = kind;
  uint32_t given = flags;
  if (KeepsColumns(kind)) {
    if (flags & kFlagsNeedKeep) {
      mode = (mode & ~kModeFile) | kModeMemory;
      flags |= kFlagKeep;
      given = flags;
    }
    r->store = flags & kFlagKeep ? mode & kModeStore : kStoreNone;
    if (r->store) {
      r->pending = kPendingNewSet;
    } else {
      r->pending = 0;
      flags &= ~kFlagKeep;
    }
    r->keepsColumns = 1;
  } else {
    flags = kind == kKindStatistics ? kFlagStatArchive : kFlagAnalysisKind;
    mode &= ~kModeStore;
  }
  r->flags = flags;
  r->mode = mode;
  r->info[kInfoFlags] = static_cast<int32_t>(given);
  std::memcpy(r->params, params, kCalcParamsSize);
  return r;
}

CalcRequest* CCalcManager::LoadKept(const char* systemPath, uint32_t fileHandle) {
  KeptItems items;
  if (!ReadKeptItems(systemPath, fileHandle, items)) return nullptr;
  CalcRequest* r = new (std::nothrow) CalcRequest();
  if (!r) return nullptr;
  CopyText(r->systemPath, systemPath);
  r->fileHandle = fileHandle;
  CopyField(r->name, items.status);
  CopyField(r->resultPath, items.status + 260);
  r->flags = LoadLE32(items.status + 520);
  r->kind = LoadLE32(items.status + 524);
  r->mode = LoadLE32(items.status + 528);
  if (LoadLE32(items.status + 532)) {
    r->store = kStoreFile;
    r->pending = kPendingNewSet | kPendingLoad;
  }
  r->keepsColumns = KeepsColumns(r->kind);
  std::memcpy(r->params, items.status + 540, kCalcParamsSize);
  std::memcpy(r->info, items.info, sizeof r->info);
  if (FileExists(r->resultPath)) r->calc = CreateCalc(*r);
  if (!r->calc || !r->calc->InitGlobals()) {
    r->calc.reset();
    delete r;
    return nullptr;
  }
  r->calc->RestoreCalcInfo(r->info);
  return r;
}

bool CCalcManager::Reuse(CalcRequest& n, const CalcRequest* e) const {
  if (!e || !(n.mode & kModeReuse)) return false;
  if (n.kind != e->kind || !SameDocument(n, *e) || strcasecmp(n.name, e->name) != 0 ||
      e->info[kInfoStopped] || e->info[kInfoErrors])
    return false;
  switch (n.kind) {
    case kKindSystem:
    case kKindFilter:
      break;
    case kKindStatistics:
      if (!SameBytes(n, *e, 40, 10)) return false;
      break;
    case kKindAnalysis:
      if (!SameBytes(n, *e, 12, 13)) return false;
      break;
    default:
      return false;
  }
  if (!e->store && n.store) return false;
  if ((n.flags & kFlagsStat) & ~e->flags) return false;

  const uint32_t reduceBits = kFlagsReduce;
  const uint32_t er = e->flags & reduceBits, nr = n.flags & reduceBits;
  const bool eg = (e->flags & kFlagGroup) != 0, ng = (n.flags & kFlagGroup) != 0;
  const bool sameReduction = (!er && !nr) || (er == nr && er != reduceBits &&
                                              SameBytes(n, *e, 0, 6) && SameBytes(n, *e, 8, 4));
  const bool ea = (e->flags & kFlagAnalysis) != 0, na = (n.flags & kFlagAnalysis) != 0;
  const bool sameAnalysis = (!ea && !na) || (ea && na && SameBytes(n, *e, 12, 13));
  const uint32_t analysis = sameAnalysis ? kStageAnalysis : 0;

  uint32_t stages = 0, pending = e->pending;
  if (eg && er) {
    if (!ng || !sameReduction) return false;
    stages = kStagesAll | analysis;
  } else if ((eg || !er) && !nr &&
             ((e->flags ^ n.flags) & ~(kFlagAnalysis | kFlagKeep | kFlagsStat)) == 0) {
    stages = kStagesAll | analysis;
  } else if (!eg && !ng) {
    if (sameReduction) {
      stages = kStageDevelop | kStageReduce | kStagePicchetti | analysis;
    } else {
      stages = kStageDevelop;
      pending |= kPendingClearMarks;
    }
  } else {
    stages = kStageDevelop;
    if (eg) pending |= kPendingExpand;
    if (er) pending |= kPendingClearMarks;
  }
  n.mode |= stages;
  n.pending = pending;
  return true;
}

bool CCalcManager::Prepare(CalcRequest*& r, CalcRequest* e, bool reuse) {
  if (reuse) {
    r->calc = std::move(e->calc);
    std::memcpy(r->info, e->info, sizeof r->info);
    if (r->pending & kPendingClearMarks) r->info[kInfoReduced] = r->info[kInfoFinal] = 0;
    std::memcpy(r->resultPath, e->resultPath, sizeof r->resultPath);
    r->ownsFile = e->ownsFile;
    e->ownsFile = false;
    r->set = std::move(e->set);
    if (!r->store)
      r->store = e->store;
    else if (e->store && r->store != e->store)
      r->pending |= kPendingNewSet | kPendingLoad;
    r->calc->RestoreCalcInfo(r->info);
  } else {
    r->calc = CreateCalc(*r);
    if (!r->calc || !r->calc->InitGlobals()) {
      Free(r);
      return false;
    }
    r->pending &= ~kPendingLoad;
  }
  if (!r->store) return true;
  if (r->pending & kPendingNewSet) {
    r->set.reset();
    const bool temporary = r->resultPath[0] == '\0';
    if (r->store == kStoreFile)
      r->set.reset(new (std::nothrow) CColSetFile(r->resultPath));
    else
      r->set.reset(new (std::nothrow) CColSetMem(r->resultPath));
    if (!r->set) {
      Free(r);
      return false;
    }
    if (const char* name = r->set->GetName()) {
      CopyText(r->resultPath, name);
      if (temporary) r->ownsFile = true;
    }
    if (!r->set->CreateStore(1)) {
      Free(r);
      return false;
    }
    r->pending &= ~kPendingNewSet;
  }
  if (!r->set) {
    Free(r);
    return false;
  }
  if (r->pending & kPendingLoad) {
    if (!r->set->LoadFromFile()) {
      Free(r);
      return false;
    }
    r->pending &= ~kPendingLoad;
  }
  if (r->pending & kPendingExpand) {
    r->set->ExpandToSingles();
    r->pending &= ~(kPendingExpand | kPendingClearMarks);
  }
  if (r->pending & kPendingClearMarks) {
    r->set->ClearMarks();
    r->pending &= ~kPendingClearMarks;
  }
  return true;
}

int32_t CCalcManager::SetCalc(const char* systemPath, uint32_t fileHandle, const char* name,
                              const void* params, int32_t flags, int32_t kind, int32_t mode) {
  End();
  lastError_ = 0;
  if (!params || kind < 0) return 0;
  uint32_t m = static_cast<uint32_t>(mode) & kModeGiven;
  if (m & kModeFile) m = (m & ~kModeFile) | kModeMemory;
  CalcRequest* r = Build(systemPath, fileHandle, name, static_cast<const uint8_t*>(params),
                         static_cast<uint32_t>(flags), static_cast<uint32_t>(kind), m);
  if (!r) return 0;
  if (!r->keepsColumns) {
    const bool reuse = Reuse(*r, Current());
    if (!Prepare(r, Current(), reuse)) return 0;
    if (Current() != Kept()) FreeCurrent();
    requests_.SetCurrent(r);
    return 1;
  }
  if ((r->mode & kModeReuse) && !(Kept() && SameDocument(*Kept(), *r))) {
    FreeKept();
    requests_.SetKept(LoadKept(r->systemPath, r->fileHandle));
  }
  const bool reuse = Reuse(*r, Kept());
  if (!Prepare(r, Kept(), reuse)) return 0;
  FreeKept();
  FreeCurrent();
  requests_.SetCurrent(r);
  requests_.SetKept(r);
  return 1;
}

void CCalcManager::Work(CalcRequest* r) {
  CCalcolo* calc = r->calc.get();
  CColSet* set = r->set.get();
  if (calc->Prepare()) calc->Run(set, r->mode & ~kModeGiven, r->flags);
  calc->Finish();
  int32_t info[kCalcInfoWords];
  calc->FillCalcInfo(info);
  requests_.StoreInfo(r->info, info);
  if (set) {
    set->CommitStore();
    set->ClearBusy();
  }
}

int32_t CCalcManager::StartCalc() {
  CalcRequest* r = Current();
  if (!r || !r->calc || r->started) return 0;
  requests_.Join();
  r->calc->SetCalcParams(r->params);
  r->calc->SetStopFlag(0);
  // Made busy before the worker exists, so that no column request of the
  // host slips in before the run has begun.
  if (CColSet* set = r->set.get()) {
    set->BeginRun();
    if (r->flags & (kFlagGroup | kFlagsReduce)) set->SetBusy();
  }
  if (!requests_.Start([this, r] { Work(r); })) {
    if (r->set) r->set->ClearBusy();
    return 0;
  }
  r->started = true;
  return 1;
}

int32_t CCalcManager::WaitCalc() {
  if (!Current() || !Current()->calc) return 0;
  requests_.Join();
  return 1;
}

int32_t CCalcManager::StopCalc() {
  if (!Current() || !Current()->calc) return 0;
  if (requests_.running()) Current()->calc->Stop();
  return 1;
}

int32_t CCalcManager::EndCalc() {
  End();
  return 1;
}

int32_t CCalcManager::Quit() {
  End();
  FreeCurrent();
  if (!Kept()) return 0;
  FreeKept();
  return 1;
}

int32_t CCalcManager::GetCalcInfo(int32_t* info) {
  if (!info || !Current() || !Current()->calc) return 0;
  Current()->calc->FillCalcInfo(info);
  lastError_ = info[kInfoErrors];
  return 1;
}

int32_t CCalcManager::GetCalcError(int32_t* error) const {
  if (error)
    *error =
        Current() && Current()->calc ? static_cast<int32_t>(Current()->calc->ErrorBits()) : lastError_;
  return 1;
}

void CCalcManager::CopyInfo(const CalcRequest& r, int32_t* info) {
  requests_.CopyInfo(r.info, info);
}

int32_t CCalcManager::PendingCalc(char* path) {
  if (!path || !Kept() || !Kept()->calc || !Kept()->set) return 0;
  int32_t info[kCalcInfoWords];
  CopyInfo(*Kept(), info);
  if (info[kInfoErrors] || info[kInfoStopped]) return 0;
  std::memcpy(path, Kept()->systemPath, std::strlen(Kept()->systemPath) + 1);
  return 1;
}

int32_t CCalcManager::InvalidateCalc(const char* systemPath, uint32_t fileHandle) {
  if (!systemPath || strnlen(systemPath, kMaxPath) >= kMaxPath) return 0;
  KeptItems items;
  if (ReadKeptItems(systemPath, fileHandle, items)) {
    const uint32_t file = fileHandle ? fileHandle : OpenXFile(systemPath, 1, 0);
    if (!file) return 0;
    DestroyElement(file, "Status\\Data", nullptr);
    DestroyElement(file, "Status\\Info", nullptr);
    if (file != fileHandle) CloseXFile(file);
    char result[kMaxPath];
    CopyField(result, items.status + 260);
    // The path comes from the document: only a result file is ours to drop.
    if (LoadLE32(items.status + 532) && IsResultFile(result)) unlink(result);
  }
  if (Kept() && SamePath(Kept()->systemPath, systemPath)) {
    if (Kept() == Current()) requests_.StopAndJoin([this] { Kept()->calc->Stop(); });
    if (Kept()->set) {
      Kept()->set->CloseStore();
      Kept()->set.reset();
      if (Kept()->ownsFile || IsResultFile(Kept()->resultPath)) unlink(Kept()->resultPath);
      Kept()->ownsFile = false;
    }
    FreeKept();
  }
  return 1;
}

int32_t CCalcManager::ChangeCalcName(const char* oldPath, const char* newPath) {
  if (!oldPath || !newPath || strnlen(newPath, kMaxPath) >= kMaxPath) return 0;
  int32_t changed = 0;
  for (CalcRequest* r : {Kept(), Current()}) {
    if (r && SamePath(r->systemPath, oldPath)) {
      CopyText(r->systemPath, newPath);
      changed = 1;
    }
  }
  return changed;
}

int32_t CCalcManager::InitColLoop() {
  if (!Current() || !Current()->set) return kColNoSet;
  Current()->set->SetColCursor(0);
  return Current()->set->GetCount();
}

int32_t CCalcManager::GetNextCol(uint8_t* signs) {
  if (!signs || !Current() || !Current()->set) return kColNoSet;
  return Current()->set->FetchNextCol(signs);
}

int32_t CCalcManager::GetColAt(int32_t index, uint8_t* signs) {
  if (!signs || !Current() || !Current()->set) return kColNoSet;
  return Current()->set->FetchColAt(index, signs);
}

int32_t CCalcManager::GetAnalysisData(int32_t* data) {
  if (!data || !Current() || !Current()->calc) return 0;
  return Current()->calc->GetAnalysisData(data);
}

int32_t CCalcManager::InitDebugLoop(int32_t which) {
  if (!Current() || !Current()->calc) return 0;
  return Current()->calc->InitDebugLoop(which ? 1 : 0);
}

int32_t CCalcManager::GetNextDebugItem(void* item) {
  if (!item || !Current() || !Current()->calc) return 0;
  return Current()->calc->GetNextDebugItem(item);
}

int32_t CCalcManager::InitRendimLoop() {
  if (!Current() || !Current()->calc) return 0;
  // The worker rearranges the set until it ends.
  if (requests_.running()) return 0;
  return Current()->calc->InitRendimLoop(Current()->set.get());
}

int32_t CCalcManager::GetNextRendim(void* row) {
  if (!row || !Current() || !Current()->calc) return 0;
  return Current()->calc->GetNextRendim(row);
}

}  // namespace ternacore
