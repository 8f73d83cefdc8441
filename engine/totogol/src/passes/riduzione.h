// Reductions of a developed result set and the yield table over it.
//
// A reduction keeps a subset of the accepted columns so that every accepted
// column lies within one (n-1) or two (n-2) changed numbers of at least
// multipleWins kept columns. The greedy method walks the columns in mask
// order; the optimised one always keeps the column that covers most of what
// is still uncovered. Both mark the set's records (kind: 0 free, 1 absorbed,
// 2 kept; value: how many kept columns lie within reach; extra: the
// optimised method's gain) and then order the set with the kept columns
// first.
//
// Both run on the calculation thread while the set is busy; stopFlag may be
// set from another thread and ends them early, leaving the set marked as far
// as they got and not reordered.
#ifndef QUINTCORE_PASSES_RIDUZIONE_H
#define QUINTCORE_PASSES_RIDUZIONE_H

#include <atomic>
#include <cstdint>
#include <span>

#include "calc/calc_types.h"
#include "colset.h"

namespace quintcore::passes {

// Column kinds a reduction leaves.
constexpr int32_t kColFree = 0;
constexpr int32_t kColAbsorbed = 1;
constexpr int32_t kColKept = 2;

// One row of the yield table; -1 in a category: it does not apply.
struct RendimRec {
  int32_t first;
  int32_t second;
  int32_t third;
  int32_t columns;
};
static_assert(sizeof(RendimRec) == 16);

// Asked at every step of a pass: whether the run was stopped. Built from
// any flag the engine keeps (Flag), or from a function and its context.
struct StopCheck {
  bool (*stopped)(const void* context) = nullptr;
  const void* context = nullptr;

  bool operator()() const { return stopped && stopped(context); }
  template <class T>
  static StopCheck Flag(const std::atomic<T>& flag) {
    return {[](const void* c) {
              return static_cast<const std::atomic<T>*>(c)->load(std::memory_order_relaxed) != 0;
            },
            &flag};
  }
};

struct ReductionArgs {
  CColSet* set = nullptr;
  // Every match whose prognosis code is not 0, in match order.
  std::span<const uint8_t> systemNumbers;
  uint32_t calcFlags = 0;
  int32_t multipleWins = 1;
  StopCheck stop;
};

// True when the reduction covers within two numbers: n-2 alone; n-1
// otherwise, the request with both bits included.
inline bool IsReductionN2(uint32_t calcFlags) {
  return (calcFlags & (kFlagReduce1 | kFlagReduce2)) == kFlagReduce2;
}

// The greedy method; the kept count. A failed allocation sets
// kErrMemory in calcErrors and gives 0.
int32_t Reduce(const ReductionArgs& args, uint32_t& calcErrors);
// The optimised method; the same answers.
int32_t ReduceOptimised(const ReductionArgs& args, uint32_t& calcErrors);

// The yield table of a reduced set: the kept columns as one row, then one
// row per run of equal (kind, value).
class CYieldWalk {
 public:
  // From the first row; answers the set's stored count when a reduction ran
  // (calcFlags holds one of kFlagsReduction) and there is a set, else 0.
  int32_t Start(CColSet* set, uint32_t calcFlags, int32_t reducedCount);
  // The next row; 0 past the last column.
  int32_t Next(RendimRec& row);

 private:
  CColSet* set_ = nullptr;
  uint32_t calcFlags_ = 0;
  int32_t reducedCount_ = 0;
  int32_t cursor_ = 0;
};

}  // namespace quintcore::passes

#endif
