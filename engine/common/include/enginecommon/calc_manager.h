// The calculation manager that both engines share: a request per setCalc,
// the reuse of the kept one, the work left on its result set (the pending
// bits), one worker for its run, and the host's questions about progress
// and result columns.
//
// Each engine derives its manager from CalcManager<Game, Request> and
// gives it what is its game's own: the kinds that keep columns, how a
// document's kept calculation is read back, when an earlier request serves
// again, the engine object of a kind and the calls of its result set.
// Those hooks are plain (non-virtual) members of Game, called once per
// request, never per column.
//
// Every routine is called from the host's thread. The worker touches only
// the request it was started for; the requests change only while no
// worker runs (setCalc, endCalc and quit first stop and join it).
#ifndef ENGINECOMMON_CALC_MANAGER_H
#define ENGINECOMMON_CALC_MANAGER_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "enginecommon/bounded_text.h"
#include "enginecommon/calc_request.h"
#include "enginecommon/calc_words.h"

namespace enginecommon {

// What every request holds, whatever the game. Params is the game's
// parameter record (a struct or a byte array).
template <class EngineT, class SetT, class WordT, int kInfoWordsN, class ParamsT, size_t kPath>
struct CalcRequestCore {
  using Engine = EngineT;
  using Set = SetT;
  using Word = WordT;
  using Params = ParamsT;
  static constexpr int kInfoWords = kInfoWordsN;
  static constexpr size_t kPathSize = kPath;

  char systemPath[kPath] = {};
  char element[kPath] = {};
  char resultPath[kPath] = {};
  uint32_t flags = 0;
  uint32_t kind = 0;
  uint32_t mode = 0;
  uint32_t store = calc::kStoreNone;
  uint32_t pending = 0;
  Word info[kInfoWordsN] = {};
  Params params{};
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Set> set;
  uint32_t fileHandle = 0;
  // A request runs once; a new setCalc makes the next one.
  bool started = false;

  // The parameter record as the engine objects take it.
  auto ParamsArg() const {
    if constexpr (std::is_array_v<Params>)
      return &params[0];
    else
      return &params;
  }
};

// A request's flags and mode when its kind may keep its result columns:
// what needs the columns keeps them in memory, and a request that keeps
// none clears its keep flag. Answers the flags before that clearing.
template <class Request>
uint32_t ChooseStore(Request& r, uint32_t needKeep, uint32_t& flags, uint32_t& mode) {
  if (flags & needKeep) {
    flags |= calc::kFlagKeep;
    mode = (mode & ~calc::kModeFile) | calc::kModeMemory;
  }
  const uint32_t kept = flags;
  r.store = (flags & calc::kFlagKeep) ? mode & calc::kModeStore : calc::kStoreNone;
  if (r.store != calc::kStoreNone) {
    r.pending = calc::kPendingNewSet;
  } else {
    r.pending = 0;
    flags &= ~calc::kFlagKeep;
  }
  return kept;
}

// Game provides, as members it may keep private (friend this class):
//   static bool KeepsColumns(uint32_t kind);
//   static bool SamePath(const char*, const char*);  // one document's paths
//   Request* LoadKept(const char* systemPath, uint32_t fileHandle);
//   bool Reuse(Request& next, const Request* earlier);  // sets stages, pending
//   static std::unique_ptr<Engine> CreateEngine(const Request&);
//   static void TakeOver(Request& next, Request& earlier);  // game's own fields
//   static Set* NewSet(const Request&);   // of the request's store
//   static void NamedSet(Request&, bool temporary);
//   static bool CreateStore(Set&), LoadStore(Set&);
//   static void ExpandSet(Request&), ClearMarks(Set&);
//   static void BeginRun(Set&), CommitRun(Set&);
//   static void RunEngine(Request&);
//   static constexpr uint32_t kFlagsBusySet;  // the set is rewritten by the run
//   static constexpr size_t kColumnClear;     // bytes getColAt clears first
template <class Game, class Request>
class CalcManager {
 public:
  using Engine = typename Request::Engine;
  using Set = typename Request::Set;
  using Word = typename Request::Word;

  CalcManager(const CalcManager&) = delete;
  CalcManager& operator=(const CalcManager&) = delete;

  int32_t StartCalc() {
    Request* r = current();
    if (!r || !r->engine || r->started || requests_.running())
      return 0;
    requests_.Join();
    r->engine->SetCalcParams(r->ParamsArg());
    r->engine->SetStopFlag(0);
    // Opened and made busy before the worker exists, so that no column
    // request of the host slips in before the run has begun.
    if (Set* set = r->set.get()) {
      Game::BeginRun(*set);
      if (r->flags & Game::kFlagsBusySet)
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
  int32_t RunningCalc() const { return requests_.running() ? 1 : 0; }
  int32_t WaitCalc() {
    if (!current() || !current()->engine)
      return 0;
    requests_.Join();
    return 1;
  }
  int32_t StopCalc() {
    if (!current() || !current()->engine)
      return 0;
    if (requests_.running())
      current()->engine->Stop();
    return 1;
  }
  int32_t EndCalc() {
    End();
    return 1;
  }
  int32_t GetCalcInfo(Word* info) {
    if (!info || !current() || !current()->engine)
      return 0;
    if (current()->engine->FillCalcInfo(info))
      lastError_ = info[calc::kInfoErrors];
    return 1;
  }

  int32_t InitColLoop() {
    if (!current() || !current()->set)
      return calc::kColNoSet;
    current()->set->SetColCursor(0);
    return current()->set->GetCount();
  }
  int32_t GetNextCol(uint8_t* column) {
    if (!column || !current() || !current()->set)
      return calc::kColNoSet;
    return current()->set->FetchNextCol(column);
  }
  int32_t GetColAt(int32_t index, uint8_t* column) {
    if (column && Game::kColumnClear)
      std::memset(column, 0, Game::kColumnClear);
    if (!column || !current() || !current()->set)
      return calc::kColNoSet;
    return current()->set->FetchColAt(index, column);
  }

  // The kept calculation's document path into path (kPathSize bytes), when
  // it has result columns and its run ended clean; 1, else 0.
  int32_t PendingCalc(char* path) {
    Request* r = kept();
    if (!path || !r || !r->engine || !r->set)
      return 0;
    Word info[Request::kInfoWords];
    CopyInfo(*r, info);
    if (info[calc::kInfoErrors] || info[calc::kInfoStopped])
      return 0;
    return CopyText(path, r->systemPath) ? 1 : 0;
  }
  // The requests of document oldPath go by newPath; 1 when one did.
  int32_t ChangeCalcName(const char* oldPath, const char* newPath) {
    if (!oldPath || !newPath || strnlen(newPath, Request::kPathSize) >= Request::kPathSize)
      return 0;
    Request* k = kept();
    Request* c = current();
    // Both are compared before either changes.
    const bool keptNamed = k && Game::SamePath(k->systemPath, oldPath);
    const bool currentNamed = c && c != k && Game::SamePath(c->systemPath, oldPath);
    if (keptNamed)
      CopyText(k->systemPath, newPath);
    if (currentNamed)
      CopyText(c->systemPath, newPath);
    return keptNamed || currentNamed ? 1 : 0;
  }

  // For the routines of the kept calculation.
  Request* current() const { return requests_.current(); }
  Request* kept() const { return requests_.kept(); }
  // The request's info block as its worker left it.
  void CopyInfo(const Request& r, Word* info) { requests_.CopyInfo(r.info, info); }
  // Stops a running worker and waits for it; the requests stay.
  void StopAndJoin() {
    requests_.StopAndJoin([this] {
      if (current() && current()->engine)
        current()->engine->Stop();
    });
  }
  // Frees the kept request (the current one too when it is the same).
  void FreeKept() { requests_.DeleteKept(); }

 protected:
  CalcManager() = default;
  // Game's hooks are not called from here: what a request leaves behind
  // beyond its error bits goes with the request itself.
  ~CalcManager() {
    End();
    FreeCurrent();
    FreeKept();
  }

  // Stops and joins the worker; drops the current request when its run
  // ended with errors or by a stop.
  void End() {
    StopAndJoin();
    Request* r = current();
    if (!r || !r->engine || !r->started)
      return;
    // A stop that came after the run had ended is no stop of the run.
    r->engine->SetStopFlag(static_cast<uint32_t>(r->info[calc::kInfoStopped]));
    if (r->info[calc::kInfoErrors] || r->info[calc::kInfoStopped])
      FreeCurrent();
  }
  void Free(Request*& r) { requests_.Delete(r); }
  void FreeCurrent() { requests_.DeleteCurrent(); }
  void SetCurrent(Request* r) { requests_.SetCurrent(r); }
  void SetKept(Request* r) { requests_.SetKept(r); }
  bool running() const { return requests_.running(); }

  static bool SameDocument(const Request& a, const Request& b) {
    return a.fileHandle == b.fileHandle && Game::SamePath(a.systemPath, b.systemPath);
  }

  // No path of this system is longer than kPathSize - 1 characters.
  static bool CopyText(char* out, const char* text) {
    return CopyWholeText(out, Request::kPathSize, text);
  }

  // A request of kind for the document and element; null when a text does
  // not fit or there is no memory.
  static std::unique_ptr<Request> NewRequest(const char* systemPath, uint32_t fileHandle,
                                             const char* element, uint32_t kind) {
    std::unique_ptr<Request> r(new (std::nothrow) Request());
    if (!r || !CopyText(r->systemPath, systemPath) || !CopyText(r->element, element))
      return nullptr;
    r->fileHandle = fileHandle;
    r->kind = kind;
    return r;
  }

  // The request setCalc built, made current: reused from the kept (or, for
  // kinds without columns, the current) calculation when that serves, else
  // given a new engine; its result set readied. 0 (request freed) when its
  // engine or its set cannot be made.
  int32_t Place(std::unique_ptr<Request> owned) {
    Game& game = static_cast<Game&>(*this);
    if (!Game::KeepsColumns(owned->kind)) {
      const bool reuse = game.Reuse(*owned, current());
      Request* r = Apply(owned, current(), reuse);
      if (!r)
        return 0;
      if (current() != kept())
        FreeCurrent();
      SetCurrent(r);
      return 1;
    }
    if ((owned->mode & calc::kModeReuse) && !(kept() && SameDocument(*kept(), *owned))) {
      FreeKept();
      SetKept(game.LoadKept(owned->systemPath, owned->fileHandle));
    }
    const bool reuse = game.Reuse(*owned, kept());
    Request* r = Apply(owned, kept(), reuse);
    if (!r)
      return 0;
    FreeKept();
    FreeCurrent();
    SetCurrent(r);
    SetKept(r);
    return 1;
  }

  // fn(engine) of the current request; 0 when it has none, or, with
  // idleOnly, while its worker runs.
  template <class Fn>
  int32_t AskEngine(bool idleOnly, Fn&& fn) {
    if (!current() || !current()->engine || (idleOnly && running()))
      return 0;
    return fn(*current()->engine);
  }

  Word lastError_ = 0;
  // Why Place last refused a request: the engine's error, or no memory for
  // its set.
  uint32_t refusal_ = 0;

 private:
  Request* Apply(std::unique_ptr<Request>& owned, Request* earlier, bool reuse) {
    Request& r = *owned;
    if (reuse && earlier) {
      r.engine = std::move(earlier->engine);
      r.set = std::move(earlier->set);
      std::memcpy(r.info, earlier->info, sizeof r.info);
      std::memcpy(r.resultPath, earlier->resultPath, sizeof r.resultPath);
      Game::TakeOver(r, *earlier);
      if (r.store == calc::kStoreNone)
        r.store = earlier->store;
      else if (earlier->store != calc::kStoreNone && r.store != earlier->store)
        r.pending |= calc::kPendingNewSet | calc::kPendingLoad;  // in memory, from the kept file
      r.engine->RestoreCalcInfo(r.info);
    } else {
      r.engine = Game::CreateEngine(r);
      if (!r.engine || !r.engine->InitGlobals()) {
        refusal_ = r.engine ? static_cast<uint32_t>(r.engine->ErrorBits()) : 0;
        Request* raw = owned.release();
        Free(raw);
        return nullptr;
      }
      r.pending &= ~calc::kPendingLoad;
    }
    if (!PrepareSet(r)) {
      refusal_ = calc::kErrMemory;
      Request* raw = owned.release();
      Free(raw);
      return nullptr;
    }
    return owned.release();
  }

  // The work the pending bits leave on the request's result set.
  bool PrepareSet(Request& r) {
    if (r.store == calc::kStoreNone)
      return true;
    if (r.pending & calc::kPendingNewSet) {
      r.set.reset();
      const bool temporary = r.resultPath[0] == '\0';
      r.set.reset(Game::NewSet(r));
      if (!r.set)
        return false;
      if (const char* made = r.set->GetName()) {
        CopyText(r.resultPath, made);
        Game::NamedSet(r, temporary);
      }
      if (!Game::CreateStore(*r.set))
        return false;
      r.pending &= ~calc::kPendingNewSet;
    }
    if (!r.set)
      return false;
    if (r.pending & calc::kPendingLoad) {
      if (!Game::LoadStore(*r.set))
        return false;
      r.pending &= ~calc::kPendingLoad;
    }
    if (r.pending & calc::kPendingExpand) {
      Game::ExpandSet(r);
      r.pending &= ~(calc::kPendingExpand | calc::kPendingClearMarks);
    }
    if (r.pending & calc::kPendingClearMarks) {
      Game::ClearMarks(*r.set);
      r.pending &= ~calc::kPendingClearMarks;
    }
    return true;
  }

  void Work(Request* r) {
    Engine* engine = r->engine.get();
    Set* set = r->set.get();
    Game::RunEngine(*r);
    engine->Finish();
    Word info[Request::kInfoWords] = {};
    engine->FillCalcInfo(info);
    requests_.StoreInfo(r->info, info);
    if (set) {
      Game::CommitRun(*set);
      set->ClearBusy();
    }
  }

  // What a request leaves behind when it is freed: its engine's error.
  void Forget(Request& r) {
    if (r.engine)
      lastError_ = static_cast<Word>(r.engine->ErrorBits());
  }

  CalcRequests<Request> requests_{[this](Request& r) { Forget(r); }};
};

}  // namespace enginecommon

#endif
