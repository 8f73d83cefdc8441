/*
 * Turns a calculation call into a CalcRequest, gives it the engine for its kind and decides how
 * much of an earlier request's work can stand in for it. SetCalc ends what is under way, builds
 * the request and passes it to Place; the shared base class is a friend, so the private hooks here
 * stay open to it. LoadKept makes a request from two status items in the system document instead.
 * Reuse speaks in bits: stage bits in the mode name work the engine leaves out, pending bits name
 * changes the old set still needs. The query methods at the end go through AskEngine.
 */
#include "calc_manager.h"

#include <docstore.h>
#include <enginecommon/bounded_text.h>
#include <byteorder/little_endian.h>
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

using byteorder::LoadLE32;

// Fields of the status item as read here: element at 0, result path at 260, flags, kind and mode
// at 520, 524 and 528, the file-store mark at 532, parameters from 540.
constexpr size_t kStatusSize = 590;
constexpr uint32_t kStagesAll = kStageDevelop | kStageReduce | kStageGroup | kStagePicchetti;

// A fixed field of the document that may lack its zero.
void CopyField(char* out, const uint8_t* field) {
  enginecommon::CopyCutText(out, kMaxPath, reinterpret_cast<const char*>(field));
}

// Only regular files count; an empty path, a directory or a failed stat answers false.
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
  // A handle given by the caller is used as it is and stays open; with 0 a handle is opened here,
  // and only that one is closed below.
  const uint32_t file = fileHandle ? fileHandle : OpenXFile(systemPath, 1, 0);
  if (!file) return false;
  uint8_t info[32];
  const bool ok = ReadItemStart(file, "Status\\Data", items.status, kStatusSize) &&
                  ReadItemStart(file, "Status\\Info", info, sizeof info);
  if (file != fileHandle) CloseXFile(file);
  if (!ok) return false;
  // The words are little-endian in the document and are decoded one by one, so the host's byte
  // order does not matter.
  for (int i = 0; i < kCalcInfoWords; ++i) items.info[i] = static_cast<int32_t>(LoadLE32(info + 4 * i));
  return true;
}

bool SameBytes(const CalcRequest& a, const CalcRequest& b, size_t offset, size_t n) {
  return std::memcmp(a.params + offset, b.params + offset, n) == 0;
}

}  // namespace

// A null on either side never matches, not even another null.
bool CCalcManager::SamePath(const char* a, const char* b) {
  return a && b && strcasecmp(a, b) == 0;
}

namespace {

// A file whose header says result file (magic and version 1).
bool IsResultFile(const char* path) {
  if (!path || !path[0]) return false;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  uint8_t head[8];
  // A file shorter than eight bytes fails here, so its missing header words are never compared.
  const bool ok = std::fread(head, 1, sizeof head, f) == sizeof head;
  std::fclose(f);
  return ok && LoadLE32(head) == kMagicRisultato && LoadLE32(head + 4) == 1;
}

}  // namespace

// Answers null both for a kind without an engine and when memory runs out; callers must test the
// pointer.
std::unique_ptr<CCalcolo> CCalcManager::CreateEngine(const CalcRequest& r) {
  CCalcolo* calc = nullptr;
  switch (r.kind) {
    case kKindSystem:
      calc = new (std::nothrow)
          CCalcoloSistema(r.systemPath, r.fileHandle, r.element, r.flags, r.params);
      break;
    case kKindStatistics:
      calc = new (std::nothrow)
          CCalcoloStatistiche(r.systemPath, r.fileHandle, r.element, r.params);
      break;
    case kKindFilter:
      calc = new (std::nothrow)
          CCalcoloFiltro(r.systemPath, r.fileHandle, r.element, r.flags, r.params);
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

CalcRequest::~CalcRequest() {
  // The engine goes before the set because Run leaves it holding a plain pointer to that set.
  engine.reset();
  set.reset();
  // A temporary name the set never used is not worth keeping.
  if (ownsFile && EmptyFile(resultPath)) unlink(resultPath);
}

// Ownership of the temporary file moves with the set: were the earlier request still marked as
// owner, its destructor could unlink a file now in use. Counts of a reduction whose marks are to
// be cleared are zeroed too, as they no longer describe the set.
void CCalcManager::TakeOver(CalcRequest& r, CalcRequest& e) {
  if (r.pending & kPendingClearMarks) r.info[kInfoReduced] = r.info[kInfoFinal] = 0;
  r.ownsFile = e.ownsFile;
  e.ownsFile = false;
}

CColSet* CCalcManager::NewSet(const CalcRequest& r) {
  if (r.store == kStoreFile) return new (std::nothrow) CColSetFile(r.resultPath);
  return new (std::nothrow) CColSetMem(r.resultPath);
}

// Makes a request without starting it; params must not be null, which SetCalc checks beforehand.
std::unique_ptr<CalcRequest> CCalcManager::Build(const char* systemPath, uint32_t fileHandle,
                                                 const char* name, const uint8_t* params,
                                                 uint32_t flags, uint32_t kind, uint32_t mode) {
  if (kind >= kKindLimit) return nullptr;
  std::unique_ptr<CalcRequest> r = NewRequest(systemPath, fileHandle, name, kind);
  if (!r) return nullptr;
  uint32_t given = flags;
  if (KeepsColumns(kind)) {
    given = enginecommon::ChooseStore(*r, kFlagsNeedKeep, flags, mode);
  } else {
    // These kinds run with fixed flags whatever the caller passed, and without a column store. The
    // caller's own flags survive in info[kInfoFlags], since given was copied before this change.
    flags = kind == kKindStatistics ? kFlagStatArchive : kFlagAnalysisKind;
    mode &= ~kModeStore;
  }
  r->flags = flags;
  r->mode = mode;
  r->info[kInfoFlags] = static_cast<int32_t>(given);
  std::memcpy(r->params, params, kCalcParamsSize);
  return r;
}

// The request returned belongs to the caller. Null means the items could not be read, the result
// file is gone, or the engine could not be set up.
CalcRequest* CCalcManager::LoadKept(const char* systemPath, uint32_t fileHandle) {
  KeptItems items;
  if (!ReadKeptItems(systemPath, fileHandle, items)) return nullptr;
  CalcRequest* r = new (std::nothrow) CalcRequest();
  if (!r) return nullptr;
  CopyText(r->systemPath, systemPath);
  r->fileHandle = fileHandle;
  CopyField(r->element, items.status);
  CopyField(r->resultPath, items.status + 260);
  r->flags = LoadLE32(items.status + 520);
  r->kind = LoadLE32(items.status + 524);
  r->mode = LoadLE32(items.status + 528);
  if (LoadLE32(items.status + 532)) {
    // The columns are not read here; the pending bits record that the set has yet to be made and
    // loaded.
    r->store = kStoreFile;
    r->pending = kPendingNewSet | kPendingLoad;
  }
  std::memcpy(r->params, items.status + 540, kCalcParamsSize);
  std::memcpy(r->info, items.info, sizeof r->info);
  if (FileExists(r->resultPath)) r->engine = CreateEngine(*r);
  // InitGlobals must succeed before the saved info is put back. On failure the result file stays
  // on disk, as ownsFile was never set.
  if (!r->engine || !r->engine->InitGlobals()) {
    r->engine.reset();
    delete r;
    return nullptr;
  }
  r->engine->RestoreCalcInfo(r->info);
  return r;
}

// Decides whether the earlier request e can serve n, and writes to n only once the answer is yes.
// The same kind, document and element are required, and a run that was stopped or had errors never
// serves.
bool CCalcManager::Reuse(CalcRequest& n, const CalcRequest* e) const {
  if (!e || !(n.mode & kModeReuse)) return false;
  if (n.kind != e->kind || !SameDocument(n, *e) || strcasecmp(n.element, e->element) != 0 ||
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
      // Bytes 12 to 24 hold the 13 signs of the test column, so another test column needs a new
      // run.
      if (!SameBytes(n, *e, 12, 13)) return false;
      break;
    default:
      return false;
  }
  // An earlier run that stored no columns cannot supply a request that needs them.
  if (!e->store && n.store) return false;
  // Statistics are gathered while columns are developed, so each one asked for now must have been
  // on then.
  if ((n.flags & kFlagsStat) & ~e->flags) return false;

  const uint32_t reduceBits = kFlagsReduce;
  const uint32_t er = e->flags & reduceBits, nr = n.flags & reduceBits;
  const bool eg = (e->flags & kFlagGroup) != 0, ng = (n.flags & kFlagGroup) != 0;
  // The same reduction means none on both sides, or the same flag with equal bytes 0 to 11
  // (threshold, first switch, step, cover). With every reduction bit set it never counts as the
  // same.
  const bool sameReduction = (!er && !nr) || (er == nr && er != reduceBits &&
                                              SameBytes(n, *e, 0, 12));
  const bool ea = (e->flags & kFlagAnalysis) != 0, na = (n.flags & kFlagAnalysis) != 0;
  const bool sameAnalysis = (!ea && !na) || (ea && na && SameBytes(n, *e, 12, 13));
  const uint32_t analysis = sameAnalysis ? kStageAnalysis : 0;

  uint32_t stages = 0, pending = e->pending;
  // A set both reduced and grouped serves only a request for the same reduction and grouping;
  // there is no way back from it to another.
  if (eg && er) {
    if (!ng || !sameReduction) return false;
    stages = kStagesAll | analysis;
  } else if ((eg || !er) && !nr &&
             ((e->flags ^ n.flags) & ~(kFlagAnalysis | kFlagKeep | kFlagsStat)) == 0) {
    // The requests differ at most in analysis, keep and statistics flags, so the set stands as it
    // is and at most the analysis is left to run.
    stages = kStagesAll | analysis;
  } else if (!eg && !ng) {
    if (sameReduction) {
      stages = kStageDevelop | kStageReduce | kStagePicchetti | analysis;
    } else {
      // Example: the earlier run had one reduction flag and the new one has none. Development is
      // skipped, but the old reduction marks must be cleared first.
      stages = kStageDevelop;
      pending |= kPendingClearMarks;
    }
  } else {
    // Here grouping is on for one side, or for both with a reduction added now. Only the developed
    // columns carry over: groups are expanded to singles and old marks cleared before the later
    // passes run.
    stages = kStageDevelop;
    if (eg) pending |= kPendingExpand;
    if (er) pending |= kPendingClearMarks;
  }
  n.mode |= stages;
  n.pending = pending;
  return true;
}

int32_t CCalcManager::SetCalc(const char* systemPath, uint32_t fileHandle, const char* name,
                              const void* params, int32_t flags, int32_t kind, int32_t mode) {
  End();
  lastError_ = 0;
  if (!params || kind < 0) return 0;
  // Bits outside kModeGiven are dropped, so a caller cannot set the stage bits that Reuse adds
  // later.
  uint32_t m = static_cast<uint32_t>(mode) & kModeGiven;
  // A caller's wish for a file store is turned into a memory store before Build sees it.
  if (m & kModeFile) m = (m & ~kModeFile) | kModeMemory;
  std::unique_ptr<CalcRequest> r =
      Build(systemPath, fileHandle, name, static_cast<const uint8_t*>(params),
            static_cast<uint32_t>(flags), static_cast<uint32_t>(kind), m);
  return r ? Place(std::move(r)) : 0;
}

// Answers 1 only when a kept calculation was still there to free.
int32_t CCalcManager::Quit() {
  End();
  FreeCurrent();
  if (!kept()) return 0;
  FreeKept();
  return 1;
}

// Without a current engine the code comes from lastError_, which SetCalc resets to 0. The answer
// is 1 even for a null pointer.
int32_t CCalcManager::GetCalcError(int32_t* error) const {
  if (error) {
    const CCalcolo* calc = current() ? current()->engine.get() : nullptr;
    *error = calc ? static_cast<int32_t>(calc->ErrorBits()) : lastError_;
  }
  return 1;
}

// Forgets a calculation in both places, the document's items first and then the kept request in
// memory. It answers 1 also when neither held anything, and 0 for a null or overlong path or a
// document that will not open.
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
  if (kept() && SamePath(kept()->systemPath, systemPath)) {
    // The worker may still be using this set, so it is joined before the set is closed and freed.
    if (kept() == current()) StopAndJoin();
    if (kept()->set) {
      // The store is closed before its file is unlinked, and ownsFile is cleared so the destructor
      // leaves the path alone.
      kept()->set->CloseStore();
      kept()->set.reset();
      if (kept()->ownsFile || IsResultFile(kept()->resultPath)) unlink(kept()->resultPath);
      kept()->ownsFile = false;
    }
    FreeKept();
  }
  return 1;
}

int32_t CCalcManager::GetAnalysisData(int32_t* data) {
  return data ? AskEngine(false, [data](CCalcolo& c) { return c.GetAnalysisData(data); }) : 0;
}

int32_t CCalcManager::InitDebugLoop(int32_t which) {
  // Any non-zero choice becomes 1, because the analysis engine compares it for equality with
  // verdicts of 0 and 1.
  return AskEngine(false, [which](CCalcolo& c) { return c.InitDebugLoop(which ? 1 : 0); });
}

int32_t CCalcManager::GetNextDebugItem(void* item) {
  return item ? AskEngine(false, [item](CCalcolo& c) { return c.GetNextDebugItem(item); }) : 0;
}

int32_t CCalcManager::InitRendimLoop() {
  // The worker rearranges the set until it ends.
  CColSet* set = current() ? current()->set.get() : nullptr;
  return AskEngine(true, [set](CCalcolo& c) { return c.InitRendimLoop(set); });
}

int32_t CCalcManager::GetNextRendim(void* row) {
  return row ? AskEngine(false, [row](CCalcolo& c) { return c.GetNextRendim(row); }) : 0;
}

}  // namespace ternacore
