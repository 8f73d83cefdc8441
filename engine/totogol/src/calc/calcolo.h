// CCalcolo: the engine object of one calculation. It turns pools of match
// numbers (each kind hands them over with NextGroup) into columns, asks the
// conditions of its own list level by level, cuts a refused branch whole,
// emits the accepted columns into the result set and keeps the counters
// that the host reads while it runs.
//
// Threads: the constructor and InitGlobals run on the host's thread; Run on
// the calculation thread; Stop and FillCalcInfo may come from the host at
// any moment of a run, so the stop flag and every counter they touch are
// atomic words. The conditions, their context and the development state
// belong to the calculation thread while Run lasts.
#ifndef QUINTCORE_CALC_CALCOLO_H
#define QUINTCORE_CALC_CALCOLO_H

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/calc_types.h"
#include "colrec.h"
#include "conditions/cond_context.h"
#include "conditions/cond_lista.h"
#include "enginecommon/calc_core.h"
#include "passes/riduzione.h"

namespace quintcore {

class CColSet;
class CCondizione;

// One pool: up to 30 match numbers ascending, the first 0 ends them; byte
// 30 is carried along unused.
constexpr int kPoolBlockSize = 31;
using PoolBlock = uint8_t[kPoolBlockSize];

// A line of the test walk: kind 0 a condition, 255 the prognosis; the text
// holds at most 255 characters and its 0.
struct DebugItemRec {
  uint32_t kind;
  uint32_t score;
  char text[256];
};
static_assert(sizeof(DebugItemRec) == 264);

// Grouped columns keep within the readers' 16-byte column buffer.
constexpr int kMaxColumnNumbers = 15;

static_assert(enginecommon::CalcCore::kPathSize == kMaxPath);

class CCalcolo : public enginecommon::CalcCore {
 public:
  CCalcolo(const char* systemPath, uint32_t file, uint32_t flags, const CalcParams* params);
  virtual ~CCalcolo();
  CCalcolo(const CCalcolo&) = delete;
  CCalcolo& operator=(const CCalcolo&) = delete;

  virtual void SetCalcParams(const CalcParams* params);
  // The set-up before the first run, on the host's thread; 1, or 0 with
  // the reason in ErrorBits.
  virtual int InitGlobals();
  virtual int Run(CColSet* set, uint32_t stages, uint32_t flags);
  virtual void Finish() {}
  virtual int32_t GetAnalysisData(void* data);
  int32_t InitRendimLoop();
  int32_t GetNextRendim(void* row);
  virtual int FillCalcInfo(uint32_t* info) const;
  virtual void RestoreCalcInfo(const uint32_t* info);
  virtual int InitDebugLoop(int /*passed*/) { return 0; }
  virtual int GetNextDebugItem(DebugItemRec* /*item*/) { return 0; }
  virtual const char* GetElementName() const { return nullptr; }
  // "Pronostici\" and the prognosis name; empty when the kind has none.
  std::string GetPronosticoPath() const;
  virtual uint32_t GetTotal() const;
  virtual int GetNumbers() const { return lastLevel_ + 1; }

  int Drive(uint32_t stages, uint32_t flags);
  // The next pool, or null when there is none.
  virtual const uint8_t* NextGroup() = 0;
  uint32_t Develop(bool emit);
  virtual int EmitColumn(const TotogolColRec& record);
  virtual void CollectStats();
  // The enabled and statistical conditions of the document into the list.
  int LoadConditions();
  // Merges the accepted columns into larger integral ones; the count left.
  int32_t GroupColumns();

  // ---- what the passes after the development read and write ----
  CColSet* resultSet() const { return resultSet_; }
  CCondLista& conditions() { return list_; }
  CondContext& context() { return ctx_; }
  uint32_t columnWeight() const { return columnWeight_; }
  int32_t groupLimit() const { return groupLimit_; }
  int32_t multipleWins() const { return multipleWins_; }
  const uint8_t* testColumn() const { return testColumn_; }
  const std::vector<uint8_t>& systemNumbers() const { return systemNumbers_; }
  uint32_t numberCount(int i) const { return numberCounts_[i]; }
  uint32_t* numberCounts() { return numberCounts_; }
  uint32_t* reducedNumberCounts() { return reducedNumberCounts_; }
  // Result columns by hits against the test column (0..8, 9 the total).
  uint32_t* hitCounts() { return hitCounts_; }
  int32_t maxNumbers() const { return maxNumbers_.load(std::memory_order_relaxed); }

 protected:
  // The info block with the column counters multiplied by factor.
  void FillInfo(uint32_t* info, uint32_t factor) const;
  void SetPool(const uint8_t* block);
  uint32_t SkipCount() const;
  void SetLastLevel(int numbers);
  // Appends a match number (1..30) to the system numbers once.
  void AddSystemNumber(int number);
  void SetTotalPool(int n) { totalPool_.store(n, std::memory_order_relaxed); }
  void SetColumnWeight(uint32_t w) { columnWeight_ = w ? w : 1; }

  CondContext ctx_;
  CCondLista list_;
  int lastLevel_ = 7;
  uint32_t statKinds_ = 0;

 private:
  bool AskLevel(int level);
  bool AskFinal();
  bool WidenColumn(int32_t index, std::vector<std::pair<int32_t, int>>& pairs,
                   std::vector<int32_t>& indexes, int limit);

  int32_t groupLimit_ = 3;
  int32_t multipleWins_ = 1;
  uint8_t testColumn_[kSingleNumbers + 1] = {};
  std::vector<uint8_t> systemNumbers_;

  std::atomic<int32_t> maxNumbers_{8};
  std::atomic<int32_t> totalPool_{0};
  uint32_t columnWeight_ = 1;
  uint32_t numberCounts_[kMatches + 1] = {};
  uint32_t reducedNumberCounts_[kMatches + 1] = {};
  uint32_t hitCounts_[10] = {};
  passes::CYieldWalk yield_;

  CColSet* resultSet_ = nullptr;

  // The development of the current pool.
  uint8_t pool_[kMatches] = {};
  uint8_t poolTail_ = 0;
  int poolSize_ = 0;
  int level_ = 0;
  int8_t poolIndex_[kSingleNumbers] = {};
  std::vector<CCondizione*> asked_;
};

}  // namespace quintcore

#endif
