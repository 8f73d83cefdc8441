// The covering reductions of a developed result set: keep a subset of the
// columns such that every column lies within one sign of a kept one. The
// n-1 reduction keeps columns of the set only; the n-2 reduction may add
// columns from outside it. Both choose greedily and lazily: a column's count
// of undecided neighbours is only recomputed while the count last found for
// it still reaches the threshold.
//
// Marks on the columns: ColKind 0 undecided, 1 left out, 2 kept; ColValue
// counts the covers; the X bit flags a column the n-2 reduction added.
#ifndef TERNACORE_PASSES_RIDUZIONE_H
#define TERNACORE_PASSES_RIDUZIONE_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "colset.h"

namespace ternacore {

// The column itself and one entry per other sign slot of each match.
constexpr int kMaxNeighbours = 1 + kMatches * 3;

struct ReductionParams {
  int32_t threshold = 11;
  int32_t step = 2;
  // Non-zero makes the n-1 reduction keep nothing.
  int32_t firstSwitch = 0;
  uint32_t cover = 1;
};

class CRiduzione {
 public:
  // slots: 39 prognosis sign slots, three per match in slot order, 0 for
  // an empty slot. copiesAsOne: the set may hold equal columns, which then
  // count as one column (they stand together once the set is sorted).
  CRiduzione(CColSet& set, const uint8_t* slots, const ReductionParams& params,
             const std::atomic<uint32_t>& stop, std::atomic<uint32_t>& errors, bool copiesAsOne);
  CRiduzione(const CRiduzione&) = delete;
  CRiduzione& operator=(const CRiduzione&) = delete;

  // flags: the calculation flags (0x20 n-1, 0x40 n-2). Sorts the set, marks
  // it and, unless stopped, leaves the kept columns first and visible only.
  // Answers the number of kept columns.
  uint32_t Reduce(uint32_t flags);

  // The neighbour list of c (entry 0 is c itself); answers its length.
  int Neighbours(const TotocalcioColRec& c, TotocalcioColRec* out) const;
  // Index of the first column equal to c among the first n (sorted), or -1.
  // While Reduce runs, a search of the columns it indexed is one probe.
  int32_t FindColumn(const TotocalcioColRec& c, int32_t n) const;
  // Drops the entries after the first that are not undecided columns among
  // the first count; answers the new length.
  int CompactNeighbours(TotocalcioColRec* list, int n, int32_t count) const;

 private:
  // Sweeps over the undecided columns among the first total, lowering the
  // threshold after each, until one finds none: visit(index, threshold).
  template <class Visit>
  void Sweeps(int32_t total, Visit visit);
  uint32_t ReduceN1();
  uint32_t ReduceN2();
  int32_t PickN1(const TotocalcioColRec* list, int n, int64_t threshold);
  bool PickN2(const TotocalcioColRec* list, int n, TotocalcioColRec& out, int64_t threshold,
              int32_t total);
  void TakeColumn(int32_t index, const TotocalcioColRec* list, int n);
  void AddColumn(const TotocalcioColRec& c, const TotocalcioColRec* list, int n, int32_t total);
  // Covers the neighbours from entry `from` on, searching the first limit
  // columns.
  void CoverNeighbours(const TotocalcioColRec* list, int from, int n, int32_t limit);
  // Covers the column at idx (none when -1) and its copies.
  void CoverOne(int32_t idx, int32_t limit);
  // The other copies of the kept column at index: left out, no covers.
  void DropCopies(int32_t index, int32_t limit);
  void RecountKeptNeighbours();
  // The undecided neighbours of c among the first count, c included.
  int UndecidedAround(const TotocalcioColRec& c, int32_t count) const;
  // The same for c found at index (or -1), from the kept counts when
  // they hold.
  int UndecidedAround(const TotocalcioColRec& c, int32_t index, int32_t count) const;
  // Counts, for the first of each run of equal indexed columns, the
  // undecided ones around it; the counts then follow every SetKind.
  void CountUndecided();
  // Sets a column's kind; a column that stops being undecided leaves the
  // counts of its neighbours.
  void SetKind(int32_t index, int32_t kind);
  bool Halted() const {
    return stop_.load(std::memory_order_relaxed) != 0 || errors_.load(std::memory_order_relaxed);
  }

  CColSet& set_;
  const uint8_t* slots_;
  ReductionParams params_;
  const std::atomic<uint32_t>& stop_;
  std::atomic<uint32_t>& errors_;
  bool copiesAsOne_;
  uint32_t reduced_ = 0;
  // Indexes the first indexed_ columns by their signs (the first of equal
  // ones); false when there is no memory for it, and searches go to the set.
  bool Index(int32_t count);
  // The index by place in the prognosis, when the set fills most of it.
  bool RankIndex(int32_t count);
  // The place of c among the prognosis' columns; -1 outside it.
  int64_t Rank(const TotocalcioColRec& c) const;
  // With the index by place: the indexes (or -1) of the entries of the
  // neighbour list of the column at index, in the same order.
  int NeighbourIndexes(int32_t index, int32_t* out) const;
  // PickN1 over such indexes, with the kept counts.
  int32_t PickN1Indexed(const int32_t* ids, int n, int64_t threshold);
  // The steps from a place to its neighbours' places, tabled for every
  // value of the last matches and of the first ones.
  bool TableSteps();
  // NeighbourIndexes from the tables.
  int Around(int32_t index, int32_t* out) const;
  // The places of the neighbour list of the column at place rank.
  int AroundRank(int32_t rank, int32_t* out) const;
  // The n-1 reduction (or the n-2 when outside) over a set that fills most
  // of its prognosis without copies: the same choices as the sweeps,
  // visiting only the columns next to a place whose count reaches the
  // threshold, with the marks held aside and written back at the end.
  // False when it cannot run (nothing changed).
  bool ReduceRanked(bool outside);
  // Whether ReduceRanked can run.
  bool Ranked() const;

  // One count per column of the sorted set, alive during Reduce only.
  std::unique_ptr<int8_t[]> marks_;
  // Open addressing over column indexes, -1 empty; alive during Reduce only.
  std::vector<int32_t> index_;
  int32_t indexed_ = -1;
  std::vector<int32_t> byRank_;
  // The place of each indexed column; whether two share one.
  std::vector<int32_t> rankOf_;
  bool copies_ = false;
  // For each value of a part of the place, where its steps start in
  // delta (one past the last at the next value's start).
  struct Steps {
    std::vector<int32_t> start, delta;
  };
  Steps lowSteps_, highSteps_;
  int32_t lowSpan_ = 1;
  // 2^40 / lowSpan_ rounded up: the division of AroundRank as a product.
  uint64_t lowReciprocal_ = uint64_t{1} << 40;
  // The tables hold: the index by place has no copies.
  bool stepped_ = false;
  int8_t slotOf_[kMatches][8] = {};
  int32_t radix_[kMatches] = {};
  int32_t weight_[kMatches] = {};
  // UndecidedAround of each first of equal indexed columns; empty when the
  // counts are not kept.
  std::vector<uint8_t> undecided_;
  uint32_t shift_ = 64;
};

}  // namespace ternacore

#endif
