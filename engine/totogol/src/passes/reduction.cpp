/*
 * Thins a result set by picking columns to keep until the rest are covered by near neighbours, and
 * walks the outcome as rows of counts. RunMethod copies the set into a Work, sorted and indexed by
 * mask, lets Greedy or Optimised mark kinds and values there, and then stores the marks back. Both
 * methods find neighbours by swapping one or two system numbers and looking up the new mask, so
 * the masks must not change after indexing. An unstopped store orders the kept columns first, and
 * CYieldWalk relies on that order to count runs of equal kind and value.
 */
#include "passes/reduction.h"

#include <algorithm>
#include <new>
#include <queue>
#include <utility>
#include <vector>

namespace quintcore::passes {

namespace {

// Coverage counts stay below 127, the "no value" code kept columns carry.
constexpr int32_t kMaxCoverage = 126;

bool Stopped(const ReductionArgs& args) { return args.stop(); }

// Saturates at kMaxCoverage: 125 becomes 126 and 126 stays, so a count cannot turn into the code
// for no value.
uint8_t Bump(uint8_t value) { return value < kMaxCoverage ? static_cast<uint8_t>(value + 1) : value; }

// The system numbers as bits, in match order.
class SystemNumbers {
 public:
  explicit SystemNumbers(std::span<const uint8_t> numbers) {
    for (uint8_t n : numbers) {
      // Numbers outside 1 to kMatches and repeats are dropped, which keeps count_ within the
      // arrays of kMatches entries here and in the caller of Split.
      if (n < 1 || n > kMatches)
        continue;
      const uint32_t bit = 1u << (n - 1);
      if (mask_ & bit)
        continue;
      mask_ |= bit;
      bits_[count_++] = bit;
    }
  }
  int count() const { return count_; }
  // In-numbers (bits of m among the system numbers) and out-numbers.
  void Split(uint32_t m, uint32_t* in, int& inCount, uint32_t* out, int& outCount) const {
    inCount = outCount = 0;
    for (int i = 0; i < count_; ++i) {
      if (m & bits_[i])
        in[inCount++] = bits_[i];
      else
        out[outCount++] = bits_[i];
    }
  }
  // Most distance-1 and distance-2 neighbours of a column of k in-numbers.
  static size_t Distance1(size_t k, size_t s) { return k * (s - k); }
  // Pairs out times pairs in: k = 8 and s = 12 give 28 * 6 = 168, against 8 * 4 = 32 at distance
  // 1. The sizes are unsigned, so k must not exceed s.
  static size_t Distance2(size_t k, size_t s) {
    return k < 2 || s - k < 2 ? 0 : (k * (k - 1) / 2) * ((s - k) * (s - k - 1) / 2);
  }
  uint32_t mask() const { return mask_; }

 private:
  uint32_t bits_[kMatches] = {};
  uint32_t mask_ = 0;
  int count_ = 0;
};

// The set's columns, sorted by mask without duplicates, with their marks.
struct Work {
  std::vector<TotogolColRec> records;
  std::vector<uint32_t> masks;
  std::vector<uint8_t> kind;
  std::vector<uint8_t> value;
  std::vector<int32_t> gain;
  // The set holds the columns in this order (it sorted them itself).
  bool inPlace = true;

  // The index of each mask, by open addressing: every neighbour walk asks
  // for hundreds of masks, most of them absent.
  std::vector<int32_t> slots;
  uint32_t shift = 32;

  int32_t size() const { return static_cast<int32_t>(masks.size()); }
  static uint32_t Hash(uint32_t mask) { return mask * 0x9E3779B1u; }
  void Index() {
    // The table has a power of two of slots, at least twice the columns, so free slots remain and
    // a probe ends. With 5 columns it has 16 slots, so 4 bits and a shift of 28, which takes the
    // slot from the top bits of the hash.
    uint32_t bits = 1;
    while ((size_t{1} << bits) < masks.size() * 2)
      ++bits;
    shift = 32 - bits;
    slots.assign(size_t{1} << bits, -1);
    const size_t wrap = slots.size() - 1;
    for (size_t i = 0; i < masks.size(); ++i) {
      size_t k = Hash(masks[i]) >> shift;
      while (slots[k] >= 0)
        k = (k + 1) & wrap;
      slots[k] = static_cast<int32_t>(i);
    }
  }
  int32_t Find(uint32_t mask) const {
    const size_t wrap = slots.size() - 1;
    for (size_t k = Hash(mask) >> shift;; k = (k + 1) & wrap) {
      const int32_t i = slots[k];
      // A free slot ends the probe with its -1, the answer for an absent mask. Index must have run
      // first.
      if (i < 0 || masks[static_cast<size_t>(i)] == mask)
        return i;
    }
  }
};

void Load(CColSet& set, Work& w) {
  // Only a memory-held set orders itself; any other is written back whole.
  w.inPlace = dynamic_cast<CColSetMem*>(&set) != nullptr;
  set.SortByNumbers(-1);
  set.RemoveDuplicates();
  const int32_t stored = set.GetStoredCount();
  w.records.resize(static_cast<size_t>(std::max(stored, 0)));
  for (int32_t i = 0; i < stored; ++i)
    if (!set.GetColRecord(w.records[static_cast<size_t>(i)], i)) {
      w.records.resize(static_cast<size_t>(i));
      w.inPlace = false;
      break;
    }
  auto less = [](const TotogolColRec& a, const TotogolColRec& b) {
    return ColNumbers(a) < ColNumbers(b);
  };
  auto same = [](const TotogolColRec& a, const TotogolColRec& b) {
    return ColNumbers(a) == ColNumbers(b);
  };
  // Greater or equal catches both disorder and leftover duplicates. The sort is stable, and the
  // list is turned round because unique keeps the first of each run: a1 a2 b becomes b a2 a1,
  // loses a1 and ends as a2 b.
  if (std::adjacent_find(w.records.begin(), w.records.end(), [](const auto& a, const auto& b) {
        return ColNumbers(a) >= ColNumbers(b);
      }) != w.records.end()) {
    w.inPlace = false;
    std::stable_sort(w.records.begin(), w.records.end(), less);
    // Of equal columns the last one stays, as the sets do it.
    std::reverse(w.records.begin(), w.records.end());
    w.records.erase(std::unique(w.records.begin(), w.records.end(), same), w.records.end());
    std::reverse(w.records.begin(), w.records.end());
  }
  const size_t n = w.records.size();
  w.masks.resize(n);
  w.kind.resize(n);
  w.value.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    w.masks[i] = ColNumbers(w.records[i]);
    w.kind[i] = static_cast<uint8_t>(ColKind(w.records[i]));
  }
  w.Index();
}

// Puts the marks into the set and, unless stopped, orders it kept first
// and shows the kept columns.
void Store(CColSet& set, Work& w, bool withGain, bool stopped, int32_t reduced,
           uint32_t& calcErrors) {
  const int32_t n = w.size();
  for (int32_t i = 0; i < n; ++i) {
    TotogolColRec& r = w.records[static_cast<size_t>(i)];
    SetColKindBits(r, w.kind[static_cast<size_t>(i)]);
    SetColValueBits(r, w.value[static_cast<size_t>(i)]);
    if (withGain)
      SetColExtra(r, static_cast<uint16_t>(std::clamp(w.gain[static_cast<size_t>(i)], 0, 0xFFFF)));
  }
  if (w.inPlace) {
    // Index i still names the same column in the set and in w here, so the marks have to go in
    // before Sort moves the columns.
    for (int32_t i = 0; i < n; ++i) {
      const TotogolColRec& r = w.records[static_cast<size_t>(i)];
      set.SetColKind(i, static_cast<int32_t>(ColKind(r)));
      set.SetColValue(i, r.bytes[4] & 0x7F);
      if (withGain)
        set.SetColExtra(i, ColExtra(r));
    }
    if (!stopped)
      set.Sort(1);
  } else {
    if (!stopped)
      std::sort(w.records.begin(), w.records.end(),
                [](const auto& a, const auto& b) { return CompareKindValue(a, b) < 0; });
    const bool busy = set.IsBusy();
    set.Clear();
    if (busy)
      set.SetBusy();
    for (const TotogolColRec& r : w.records)
      if (!set.AddColumn(r)) {
        calcErrors |= kErrMemory;
        break;
      }
  }
  // After a stop the marks are in the set, but it is not ordered by them and the kept count is not
  // set.
  if (!stopped) {
    set.SetCount(reduced);
    set.SetColumns(-1);
  }
}

// Walks the neighbours of mask that the set holds: for each in-number x in
// order, with d1 the columns without x and with one out-number y (y in
// order), then with d2 those without x and a later in-number and with two
// out-numbers (pairs in order). f(index, isDistance1).
template <class F>
void ForEachNeighbour(const Work& w, const SystemNumbers& system, uint32_t mask, bool d1, bool d2,
                      F&& f) {
  // With system numbers 1 to 4 and mask {1, 2} the visits run {2, 3}, {2, 4}, then {3, 4} at
  // distance 2, then {1, 3}, {1, 4}. Greedy's choice between equal scores depends on this order.
  uint32_t in[kMatches], out[kMatches];
  int inCount, outCount;
  system.Split(mask, in, inCount, out, outCount);
  for (int a = 0; a < inCount; ++a) {
    const uint32_t without = mask & ~in[a];
    if (d1)
      for (int y = 0; y < outCount; ++y) {
        const int32_t j = w.Find(without | out[y]);
        if (j >= 0)
          f(j, true);
      }
    if (d2)
      for (int b = a + 1; b < inCount; ++b) {
        const uint32_t without2 = without & ~in[b];
        for (int y1 = 0; y1 < outCount; ++y1)
          for (int y2 = y1 + 1; y2 < outCount; ++y2) {
            const int32_t j = w.Find(without2 | out[y1] | out[y2]);
            if (j >= 0)
              f(j, false);
          }
      }
  }
}

// Largest neighbour lists of the set's columns.
void ListSizes(const Work& w, const SystemNumbers& system, size_t& d1, size_t& d2) {
  bool seen[kMatches + 1] = {};
  for (uint32_t m : w.masks)
    seen[CountNumbers(m & system.mask())] = true;
  d1 = d2 = 0;
  const size_t s = static_cast<size_t>(system.count());
  for (size_t k = 0; k <= s; ++k)
    if (seen[k]) {
      d1 = std::max(d1, SystemNumbers::Distance1(k, s));
      d2 = std::max(d2, SystemNumbers::Distance2(k, s));
    }
}

// Requests below 1 count as 1 and those above 126 as 126, a level Bump can still reach.
int32_t Coverage(int32_t multipleWins) { return std::clamp(multipleWins, 1, kMaxCoverage); }

// Goes through the columns in order and, for each open one, keeps either it or the distance-1
// neighbour that reaches the most open columns. Columns still short of wins_ are met again in the
// next pass, and a pass that keeps nothing ends the method.
class Greedy {
 public:
  Greedy(Work& w, const SystemNumbers& system, int32_t wins, bool n2)
      : w_(w), system_(system), wins_(wins), n2_(n2) {}

  void Prepare() {
    size_t d1, d2;
    ListSizes(w_, system_, d1, d2);
    list1_.reserve(d1 + 1);
    if (n2_)
      list2_.reserve(d2 + 1);
  }

  int32_t Run(const ReductionArgs& args) {
    int32_t reduced = 0;
    bool changed = true;
    while (changed && !Stopped(args)) {
      changed = false;
      for (int32_t i = 0; i < w_.size() && !Stopped(args); ++i) {
        if (!Open(i))
          continue;
        Distance1List(i, list1_);
        int32_t r = i;
        // Only a strictly better score moves the choice, so among equals column i wins, then the
        // neighbour visited first. A neighbour may be chosen although it is no longer open itself.
        int32_t best = Score(i);
        for (int32_t j : list1_) {
          const int32_t score = Score(j);
          if (score > best) {
            best = score;
            r = j;
          }
        }
        // Cover reads list1_, which by then must be the list of r.
        if (r != i)
          Distance1List(r, list1_);
        Cover(r);
        ++reduced;
        changed = true;
      }
    }
    return reduced;
  }

 private:
  bool Open(int32_t i) const {
    const size_t k = static_cast<size_t>(i);
    return w_.kind[k] != kColKept && w_.kind[k] != kColAbsorbed && w_.value[k] < wins_;
  }
  int32_t Score(int32_t c) const {
    int32_t score = 0;
    ForEachNeighbour(w_, system_, w_.masks[static_cast<size_t>(c)], true, false,
                     [&](int32_t j, bool) { score += Open(j) ? 1 : 0; });
    return score;
  }
  void Distance1List(int32_t c, std::vector<int32_t>& list) const {
    list.clear();
    ForEachNeighbour(w_, system_, w_.masks[static_cast<size_t>(c)], true, false,
                     [&](int32_t j, bool) {
                       if (w_.kind[static_cast<size_t>(j)] != kColKept)
                         list.push_back(j);
                     });
  }
  void Cover(int32_t r) {
    if (n2_) {
      list2_.clear();
      ForEachNeighbour(w_, system_, w_.masks[static_cast<size_t>(r)], false, true,
                       [&](int32_t j, bool) {
                         const size_t k = static_cast<size_t>(j);
                         if (w_.kind[k] != kColKept && w_.value[k] < wins_)
                           list2_.push_back(j);
                       });
    }
    const size_t rk = static_cast<size_t>(r);
    w_.value[rk] = kNoValue;
    w_.kind[rk] = kColKept;
    for (int32_t j : list1_) {
      const size_t k = static_cast<size_t>(j);
      // An absorbed column counts distance-1 hits only, so its value starts again from 0 when it
      // is absorbed: a column with 2 distance-2 hits ends at 1 here, and the loop over list2_
      // passes it by.
      if (n2_ && w_.kind[k] != kColAbsorbed) {
        w_.kind[k] = kColAbsorbed;
        w_.value[k] = 0;
      }
      w_.value[k] = Bump(w_.value[k]);
    }
    for (int32_t j : list2_) {
      const size_t k = static_cast<size_t>(j);
      if (w_.kind[k] != kColAbsorbed)
        w_.value[k] = Bump(w_.value[k]);
    }
  }

  Work& w_;
  const SystemNumbers& system_;
  const int32_t wins_;
  const bool n2_;
  std::vector<int32_t> list1_;
  std::vector<int32_t> list2_;
};

// Keeps at each step the column that would serve the most uncovered ones, itself included. For a
// column not yet kept, gain is the number of uncovered columns among itself and its neighbours,
// and uncovered_ is the total. ApplyPick and Settle must lower both together, or PickNext chooses
// wrongly or ends at the wrong time.
class Optimised {
 public:
  Optimised(Work& w, const SystemNumbers& system, int32_t wins, bool n2)
      : w_(w), system_(system), wins_(wins), n2_(n2) {}

  void Prepare() {
    const int32_t n = w_.size();
    w_.gain.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      int32_t neighbours = 0;
      ForEachNeighbour(w_, system_, w_.masks[static_cast<size_t>(i)], true, n2_,
                       [&](int32_t, bool) { ++neighbours; });
      // Starts each column as free, whatever kind Load read, since the gains take all of them as
      // uncovered.
      w_.kind[static_cast<size_t>(i)] = kColFree;
      w_.gain[static_cast<size_t>(i)] = 1 + neighbours;
    }
    uncovered_ = n;
    size_t d1, d2;
    ListSizes(w_, system_, d1, d2);
    list_.reserve(1 + d1 + (n2_ ? d2 : 0) + 1);
    std::vector<Candidate> all;
    all.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
      all.push_back({w_.gain[static_cast<size_t>(i)], i});
    heap_ = Heap(Before(), std::move(all));
  }

  int32_t Run(const ReductionArgs& args) {
    int32_t reduced = 0;
    int32_t c;
    while (!Stopped(args) && (c = PickNext()) >= 0) {
      ApplyPick(c);
      ++reduced;
    }
    return reduced;
  }

 private:
  struct Candidate {
    int32_t gain;
    int32_t index;
  };
  // Greatest gain first; of equal gains the earliest column.
  struct Before {
    bool operator()(const Candidate& a, const Candidate& b) const {
      return a.gain != b.gain ? a.gain < b.gain : a.index > b.index;
    }
  };
  using Heap = std::priority_queue<Candidate, std::vector<Candidate>, Before>;

  bool Uncovered(size_t k) const {
    return w_.kind[k] != kColKept && w_.kind[k] != kColAbsorbed && w_.value[k] < wins_;
  }

  // The first not kept column with the greatest gain above 0; -1 when none
  // is uncovered or no column gains anything, which also ends the method.
  // Gains only fall, so an entry whose gain has fallen goes back in with
  // its present gain.
  int32_t PickNext() {
    if (uncovered_ == 0)
      return -1;
    while (!heap_.empty()) {
      const Candidate top = heap_.top();
      const size_t k = static_cast<size_t>(top.index);
      if (w_.kind[k] == kColKept) {
        heap_.pop();
        continue;
      }
      // A stale entry is corrected only when it reaches the top: {5, i} with a present gain of 3
      // goes back as {3, i}, and an entry of 4 then comes first. A push follows a pop, so the heap
      // does not outgrow its first n entries.
      if (w_.gain[k] != top.gain) {
        heap_.pop();
        if (w_.gain[k] > 0)
          heap_.push({w_.gain[k], top.index});
        continue;
      }
      if (top.gain <= 0)
        return -1;
      heap_.pop();
      return top.index;
    }
    return -1;
  }

  // A column stops needing coverage: it leaves the gain of every column
  // within reach, its own included.
  void Settle(int32_t j) {
    --uncovered_;
    --w_.gain[static_cast<size_t>(j)];
    ForEachNeighbour(w_, system_, w_.masks[static_cast<size_t>(j)], true, n2_,
                     [&](int32_t k, bool) { --w_.gain[static_cast<size_t>(k)]; });
  }

  void ApplyPick(int32_t c) {
    const size_t ck = static_cast<size_t>(c);
    list_.clear();
    ForEachNeighbour(w_, system_, w_.masks[ck], true, n2_, [&](int32_t j, bool d1) {
      if (w_.kind[static_cast<size_t>(j)] != kColKept)
        list_.push_back({j, d1});
    });
    // The pick covers itself, which is taken off its own gain and its neighbours' gains here and
    // off uncovered_ after the loop.
    const bool cUncovered = Uncovered(ck);
    if (cUncovered)
      --w_.gain[ck];
    for (const Entry& e : list_) {
      const size_t k = static_cast<size_t>(e.index);
      if (cUncovered)
        --w_.gain[k];
      // Settle must run once for a column, at the step that covers it. With wins_ 2 and no n2_ the
      // first hit leaves it uncovered and the second settles it; with n2_ a single distance-1 hit
      // absorbs and settles it at once.
      const bool was = Uncovered(k);
      if (!n2_) {
        w_.value[k] = Bump(w_.value[k]);
      } else if (e.distance1) {
        if (w_.kind[k] != kColAbsorbed) {
          w_.kind[k] = kColAbsorbed;
          w_.value[k] = 0;
        }
        w_.value[k] = Bump(w_.value[k]);
      } else if (w_.kind[k] != kColAbsorbed) {
        w_.value[k] = Bump(w_.value[k]);
      }
      if (was && !Uncovered(k))
        Settle(e.index);
    }
    if (cUncovered)
      --uncovered_;
    w_.kind[ck] = kColKept;
    w_.value[ck] = Bump(w_.value[ck]);
  }

  struct Entry {
    int32_t index;
    bool distance1;
  };

  Work& w_;
  const SystemNumbers& system_;
  const int32_t wins_;
  const bool n2_;
  int32_t uncovered_ = 0;
  std::vector<Entry> list_;
  Heap heap_;
};

// Loads the set, runs the method over it and stores the marks back; a
// failed allocation leaves the set as the method found it.
template <class Method>
int32_t RunMethod(const ReductionArgs& args, uint32_t& calcErrors, bool withGain) {
  if (!args.set || args.set->GetStoredCount() <= 0)
    return 0;
  const SystemNumbers system(args.systemNumbers);
  try {
    Work w;
    Load(*args.set, w);
    Method method(w, system, Coverage(args.multipleWins), IsReductionN2(args.calcFlags));
    method.Prepare();
    const int32_t reduced = method.Run(args);
    // The method marks w alone, and the set receives the marks only here. withGain may be true
    // only for a method that fills w.gain, because Store then reads it for each column.
    Store(*args.set, w, withGain, Stopped(args), reduced, calcErrors);
    return reduced;
  } catch (const std::bad_alloc&) {
    calcErrors |= kErrMemory;
    return 0;
  }
}

}  // namespace

int32_t Reduce(const ReductionArgs& args, uint32_t& calcErrors) {
  return RunMethod<Greedy>(args, calcErrors, false);
}

int32_t ReduceOptimised(const ReductionArgs& args, uint32_t& calcErrors) {
  return RunMethod<Optimised>(args, calcErrors, true);
}

// --- CYieldWalk --------------------------------------------------------------

int32_t CYieldWalk::Start(CColSet* set, uint32_t calcFlags, int32_t reducedCount) {
  // Without a set or a reduction flag the walk is left without a set, and Next answers 0. The set
  // is borrowed, so it must outlive the walk.
  cursor_ = 0;
  if (!set || !(calcFlags & kFlagsReduction)) {
    set_ = nullptr;
    return 0;
  }
  set_ = set;
  calcFlags_ = calcFlags;
  reducedCount_ = std::max(reducedCount, 0);
  return set->GetStoredCount();
}

int32_t CYieldWalk::Next(RendimRec& row) {
  if (!set_)
    return 0;
  const int32_t stored = set_->GetStoredCount();
  if (cursor_ >= stored)
    return 0;
  if (cursor_ < reducedCount_) {
    row = {1, -1, -1, reducedCount_};
    cursor_ = reducedCount_;
    return 1;
  }
  TotogolColRec first, next;
  if (!set_->GetColRecord(first, cursor_))
    return 0;
  // One row stands for a run of equal kind and value. After 3 kept columns, 4 absorbed ones with
  // value 1 and 3 with value 2, the rows are {1, -1, -1, 3}, {0, 1, -1, 4} and {0, 2, -1, 3}, and
  // the next call answers 0.
  int32_t end = cursor_ + 1;
  while (end < stored && set_->GetColRecord(next, end) && ColKind(next) == ColKind(first) &&
         ColValue(next) == ColValue(first))
    ++end;
  const int32_t value = ColValue(first);
  // The value goes into the second field when it counts distance-1 hits, and into the third for a
  // column an N2 reduction did not absorb, where it counts distance-2 hits.
  if (ColKind(first) == kColAbsorbed || !IsReductionN2(calcFlags_))
    row = {0, value, -1, end - cursor_};
  else
    row = {0, 0, value, end - cursor_};
  cursor_ = end;
  return 1;
}

}  // namespace quintcore::passes
