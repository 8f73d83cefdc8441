/*
 * Drives the calculation manager with a fake engine and a fake set. The hooks of the derived
 * Manager write their names to g_calls, so a test can compare the order of the steps as one
 * string. Set ends the request before, makes a new one and hands it to Place, which calls those
 * hooks. Further tests cover the choice of a store and the order in which EngineApp destroys its
 * parts.
 */
#include "enginecommon/calc_manager.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "enginecommon/engine_app.h"

namespace {

namespace calc = enginecommon::calc;

// What the manager asked of the set, in order.
std::string g_calls;

// Answers with fixed values that tell the calls apart: 3 for the count, 7 for the next column and
// the index itself for a column asked by index. Setting loadable to false makes LoadStore fail.
struct FakeSet {
  const char* GetName() const { return "result.tmp"; }
  void SetBusy() { g_calls += "busy "; }
  void ClearBusy() {}
  void SetColCursor(int32_t) {}
  int32_t GetCount() const { return 3; }
  int32_t FetchNextCol(uint8_t* column) { return column[0] = 7; }
  int32_t FetchColAt(int32_t index, uint8_t*) { return index; }
  bool loadable = true;
};

// Any bit in errors makes InitGlobals fail, which is how a test gets a request refused; the
// refusal then carries the same bits.
struct FakeEngine {
  void SetCalcParams(const uint8_t*) {}
  void SetStopFlag(uint32_t v) { stop = v; }
  void Stop() { stop = 1; }
  bool InitGlobals() { return errors == 0; }
  uint32_t ErrorBits() const { return errors; }
  bool FillCalcInfo(uint32_t* info) const {
    info[calc::kInfoErrors] = errors;
    info[calc::kInfoStopped] = stop;
    return true;
  }
  void RestoreCalcInfo(const uint32_t*) {}
  void Finish() {}
  // Set by the caller's thread while the worker reads it, as an engine's is.
  std::atomic<uint32_t> stop{0};
  uint32_t errors = 0;
};

using Request = enginecommon::CalcRequestCore<FakeEngine, FakeSet, uint32_t, 8, uint8_t[4], 32>;

// A game whose every request keeps its columns and whose earlier request
// serves again with the pending bits the test gives.
class Manager : public enginecommon::CalcManager<Manager, Request> {
 public:
  ~Manager() = default;
  // Places one request as a test describes it: pending counts only when reuse is true, and
  // engineErrors are the bits the new engine starts with.
  int32_t Set(uint32_t store, bool reuse, uint32_t pending, uint32_t engineErrors = 0,
              const char* path = "a") {
    End();
    // A path that does not fit the request's field gives no request, and Set answers 0.
    auto r = NewRequest(path, 0, "e", 0);
    if (!r)
      return 0;
    r->mode = calc::kModeReuse;
    r->store = store;
    // A request without a store has no set to make, so nothing is left pending for it.
    r->pending = store ? calc::kPendingNewSet : 0;
    reuse_ = reuse;
    reusePending_ = pending;
    // Kept in a static member because CreateEngine is a static hook and has no manager to read it
    // from.
    engineErrors_ = engineErrors;
    return Place(std::move(r));
  }
  uint32_t refusal() const { return refusal_; }
  uint32_t lastError() const { return lastError_; }

 private:
  // The base class calls the private hooks below through the derived type, so it has to be a
  // friend.
  friend class enginecommon::CalcManager<Manager, Request>;
  static constexpr uint32_t kFlagsBusySet = calc::kFlagGroup;
  // GetColAt clears this many bytes of the caller's column before it answers; in an 8-byte buffer
  // the bytes from 4 on stay as they were.
  static constexpr size_t kColumnClear = 4;

  static bool KeepsColumns(uint32_t) { return true; }
  static bool SamePath(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
  Request* LoadKept(const char*, uint32_t) { return nullptr; }
  bool Reuse(Request& r, const Request* earlier) {
    if (!earlier || !reuse_)
      return false;
    // Replaces the bits that Set put there, so a reused request makes a new set only when the case
    // asks for one.
    r.pending = reusePending_;
    return true;
  }
  static std::unique_ptr<FakeEngine> CreateEngine(const Request&) {
    auto e = std::make_unique<FakeEngine>();
    e->errors = engineErrors_;
    return e;
  }
  static void TakeOver(Request&, Request&) {}
  static FakeSet* NewSet(const Request&) {
    g_calls += "new ";
    return new FakeSet();
  }
  static void NamedSet(Request&, bool temporary) { g_calls += temporary ? "temp " : "named "; }
  static bool CreateStore(FakeSet&) {
    g_calls += "create ";
    return true;
  }
  static bool LoadStore(FakeSet& set) {
    g_calls += "load ";
    return set.loadable;
  }
  static void ExpandSet(Request&) { g_calls += "expand "; }
  static void ClearMarks(FakeSet&) { g_calls += "clear "; }
  static void BeginRun(FakeSet&) { g_calls += "begin "; }
  static void CommitRun(FakeSet&) {}
  // The run does nothing and ends at once; the tests write stops and errors into the info block
  // themselves.
  static void RunEngine(Request&) {}

  bool reuse_ = false;
  uint32_t reusePending_ = 0;
  static inline uint32_t engineErrors_ = 0;
};

// The work each set of pending bits leaves on the kept set when an earlier
// calculation serves again, and what a new request with no earlier one does.
TEST(CalcManager, PendingBitsRunTheirStepsInOrder) {
  struct Case {
    uint32_t pending;
    const char* calls;
  } cases[] = {
      {0, ""},
      {calc::kPendingNewSet, "new named create "},
      {calc::kPendingNewSet | calc::kPendingLoad, "new named create load "},
      {calc::kPendingLoad, "load "},
      // Expanding clears the marks too: no second step for them.
      {calc::kPendingExpand | calc::kPendingClearMarks, "expand "},
      {calc::kPendingClearMarks, "clear "},
  };
  for (const Case& c : cases) {
    // Each case needs a manager of its own, as the first Set must find no earlier request.
    Manager m;
    g_calls.clear();
    ASSERT_EQ(m.Set(calc::kStoreMemory, false, 0), 1);
    // With no earlier request the set is made from nothing and named as a temporary one.
    EXPECT_EQ(g_calls, "new temp create ");
    FakeSet* first = m.current()->set.get();
    g_calls.clear();
    ASSERT_EQ(m.Set(calc::kStoreMemory, true, c.pending), 1) << c.pending;
    EXPECT_EQ(g_calls, c.calls) << c.pending;
    // Bits whose steps have run are cleared, or the same work would be done again.
    EXPECT_EQ(m.current()->pending, 0u) << c.pending;
    EXPECT_EQ(m.kept(), m.current());
    if (!(c.pending & calc::kPendingNewSet)) {
      // The reused request must hold the very object of the first one, not a copy.
      EXPECT_EQ(m.current()->set.get(), first) << c.pending;
    }
  }
}

TEST(CalcManager, RefusedRequestsLeaveTheirReasonAndNoRequest) {
  Manager m;
  // The engine's own bits become the refusal, and no request is left behind.
  EXPECT_EQ(m.Set(calc::kStoreMemory, false, 0, calc::kErrPrognosis), 0);
  EXPECT_EQ(m.refusal(), calc::kErrPrognosis);
  EXPECT_EQ(m.lastError(), calc::kErrPrognosis);
  EXPECT_EQ(m.current(), nullptr);

  ASSERT_EQ(m.Set(calc::kStoreMemory, false, 0), 1);
  // The next request reuses this set, so its load step fails; the refusal is then kErrMemory,
  // although the engine reported no error.
  m.current()->set->loadable = false;
  EXPECT_EQ(m.Set(calc::kStoreMemory, true, calc::kPendingLoad), 0);
  EXPECT_EQ(m.refusal(), calc::kErrMemory);
  uint8_t column[4];
  EXPECT_EQ(m.GetColAt(0, column), calc::kColNoSet);
}

TEST(CalcManager, ColumnQuestionsAndRunEnd) {
  Manager m;
  uint8_t column[8];
  // The filler makes cleared bytes visible: byte 3 must turn to 0 and byte 4 must keep 0xEE.
  std::memset(column, 0xEE, sizeof column);
  EXPECT_EQ(m.GetColAt(0, column), calc::kColNoSet);
  EXPECT_EQ(column[3], 0);  // cleared first, even without a set
  EXPECT_EQ(column[4], 0xEE);
  EXPECT_EQ(m.InitColLoop(), calc::kColNoSet);
  // There is no request yet, so there is nothing to start.
  EXPECT_EQ(m.StartCalc(), 0);

  ASSERT_EQ(m.Set(calc::kStoreMemory, false, 0), 1);
  // The loop's start answers with the set's column count.
  EXPECT_EQ(m.InitColLoop(), 3);
  EXPECT_EQ(m.GetColAt(2, column), 2);
  EXPECT_EQ(m.GetNextCol(column), 7);
  ASSERT_EQ(m.StartCalc(), 1);
  EXPECT_EQ(m.StartCalc(), 0);  // a request runs once
  EXPECT_EQ(m.WaitCalc(), 1);
  uint32_t info[8] = {};
  EXPECT_EQ(m.GetCalcInfo(info), 1);
  EXPECT_EQ(m.EndCalc(), 1);
  EXPECT_NE(m.current(), nullptr);  // ended clean: kept

  ASSERT_EQ(m.Set(calc::kStoreMemory, false, 0), 1);
  ASSERT_EQ(m.StartCalc(), 1);
  m.StopCalc();
  m.WaitCalc();
  // Written by hand, so the outcome does not hang on whether StopCalc reached the worker before
  // its empty run was over.
  m.current()->info[calc::kInfoStopped] = 1;
  EXPECT_EQ(m.EndCalc(), 1);
  EXPECT_EQ(m.current(), nullptr);  // stopped: dropped
}

TEST(ChooseStore, KeepsWhatTheFlagsNeed) {
  constexpr uint32_t kNeed = calc::kFlagGroup;
  // ChooseStore changes flags and mode in place and answers separately. In the third case the keep
  // flag is cleared but still stands in the answer; in the last one the grouping flag adds the
  // keep flag and turns the file mode into memory, while the reuse bit stays.
  struct Case {
    uint32_t flags, mode;
    uint32_t wantFlags, wantMode, wantStore, wantPending, wantAnswer;
  } cases[] = {
      {0, calc::kModeFile, 0, calc::kModeFile, calc::kStoreNone, 0, 0},
      {calc::kFlagKeep, calc::kModeFile, calc::kFlagKeep, calc::kModeFile, calc::kStoreFile,
       calc::kPendingNewSet, calc::kFlagKeep},
      // Keep without a store in the mode keeps nothing.
      {calc::kFlagKeep, 0, 0, 0, calc::kStoreNone, 0, calc::kFlagKeep},
      // What needs the columns keeps them, in memory.
      {kNeed, calc::kModeFile | calc::kModeReuse, kNeed | calc::kFlagKeep,
       calc::kModeMemory | calc::kModeReuse, calc::kStoreMemory, calc::kPendingNewSet,
       kNeed | calc::kFlagKeep},
  };
  for (const Case& c : cases) {
    // A fresh request per case, so store and pending show only what this call set.
    Request r;
    uint32_t flags = c.flags, mode = c.mode;
    EXPECT_EQ(enginecommon::ChooseStore(r, kNeed, flags, mode), c.wantAnswer);
    EXPECT_EQ(flags, c.wantFlags);
    EXPECT_EQ(mode, c.wantMode);
    EXPECT_EQ(r.store, c.wantStore);
    EXPECT_EQ(r.pending, c.wantPending);
  }
}

TEST(CalcManager, PendingAndRenamedDocuments) {
  Manager m;
  char path[32] = {};
  EXPECT_EQ(m.PendingCalc(path), 0);
  EXPECT_EQ(m.ChangeCalcName("a", "b"), 0);
  ASSERT_EQ(m.Set(calc::kStoreNone, false, 0, 0, "a"), 1);
  // A request without a store is placed, but it has no columns that could be pending.
  EXPECT_EQ(m.PendingCalc(path), 0);  // no result columns
  ASSERT_EQ(m.Set(calc::kStoreMemory, false, 0, 0, "a"), 1);
  EXPECT_EQ(m.PendingCalc(path), 1);
  EXPECT_STREQ(path, "a");
  // The old name must match the kept request's document, and "x" does not.
  EXPECT_EQ(m.ChangeCalcName("x", "b"), 0);
  // 32 characters and their terminator need 33 bytes, one more than the field has.
  EXPECT_EQ(m.ChangeCalcName("a", std::string(32, 'b').c_str()), 0);  // too long
  EXPECT_EQ(m.ChangeCalcName("a", "b"), 1);
  EXPECT_STREQ(m.kept()->systemPath, "b");
  // The same request was pending a moment ago; the error word alone turns the answer to 0.
  m.current()->info[calc::kInfoErrors] = calc::kErrMemory;
  EXPECT_EQ(m.PendingCalc(path), 0);  // ended with errors
  // A text longer than the request's field makes no request.
  EXPECT_EQ(m.Set(calc::kStoreMemory, false, 0, 0, std::string(40, 'p').c_str()), 0);
}

// The workers go first, export to calculation, and the shared state last.
TEST(EngineApp, WorkersGoBeforeTheStateTheyShare) {
  // The local classes below cannot use an automatic variable of the test, so the string is static,
  // and it is cleared before use.
  static std::string gone;
  struct Shared {
    ~Shared() { gone += "shared"; }
  };
  struct Calc {
    ~Calc() { gone += "calc "; }
  };
  struct Ops {
    ~Ops() { gone += "ops "; }
  };
  struct Export {
    ~Export() { gone += "export "; }
  };
  gone.clear();
  { enginecommon::EngineApp<Shared, Calc, Ops, Export> app; }
  // Each destructor adds its word, so the string shows the order: the export worker first, the
  // shared state after all three workers.
  EXPECT_EQ(gone, "export ops calc shared");
}

}  // namespace
