#include "passes/riduzione.h"

#include "colset_mem.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace quintcore::passes {

namespace {

// Coverage counts stay below 127, the "no value" code kept columns carry.
constexpr int32_t kMaxCoverage = 126;

bool Stopped(const ReductionArgs& args) { return args.stop(); }

uint8_t Bump(uint8_t value) { return value < kMaxCoverage ? static_cast<uint8_t>(value + 1) : value; }

// The system numbers as bits, in match order.
class SystemNumbers {
 public:
  explicit SystemNumbers(std::span<const uint8_t> numbers) {
    for (uint8_t n : numbers) {
      if (n < 1 || n > kMatches)
        continue;
      const uint32_t bit = 1u << (n - 1);
      if (mask_ & bit)
        continue;
      mask_ |= bit;
      place_[n - 1] = static_cast<int8_t>(count_);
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
  static size_t Distance2(size_t k, size_t s) {
    return k < 2 || s - k < 2 ? 0 : (k * (k - 1) / 2) * ((s - k) * (s - k - 1) / 2);
  }
  uint32_t mask() const { return mask_; }
  // The place of a system bit among the system numbers.
  int Place(uint32_t bit) const { return place_[__builtin_ctz(bit)]; }

 private:
  uint32_t bits_[kMatches] = {};
  int8_t place_[32] = {};
  uint32_t mask_ = 0;
  int count_ = 0;
};

// C(n, k) for n 0..30, k 0..33.
struct Choose {
  // Orders past n read 0: the prefix sums below take a place at orders up
  // to two past its own.
  uint32_t c[kMatches + 1][kMatches + 4] = {};
  Choose() {
    for (int n = 0; n <= kMatches; ++n) {
      c[n][0] = 1;
      for (int k = 1; k <= n; ++k)
        c[n][k] = c[n - 1][k - 1] + (k < n ? c[n - 1][k] : 0);
    }
  }
};
const Choose kChoose;

// The set's columns, sorted by mask without duplicates, with their marks.
struct Work {
  std::vector<TotogolColRec> records;
  std::vector<uint32_t> masks;
  std::vector<uint8_t> kind;
  std::vector<uint8_t> value;
  std::vector<int32_t> gain;
  // The set holds the columns in this order (it sorted them itself).
  bool inPlace = true;

  // Where the columns are found. When every column lies within the system
  // numbers, a column's place is the colex rank of its system places among
  // the columns of as many numbers (after those of fewer), and byRank gives
  // its index: a neighbour's rank follows from the column's by arithmetic.
  // Otherwise an open-addressing table of the masks.
  bool ranked = false;
  std::vector<int32_t> byRank;
  int32_t rankBase[kMatches + 2] = {};
  std::vector<int32_t> slots;
  uint32_t shift = 32;

  int32_t size() const { return static_cast<int32_t>(masks.size()); }
  static uint32_t Hash(uint32_t mask) { return mask * 0x9E3779B1u; }
  void Index(const SystemNumbers& system) {
    if (RankIndex(system))
      return;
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
      if (i < 0 || masks[static_cast<size_t>(i)] == mask)
        return i;
    }
  }

 private:
  bool RankIndex(const SystemNumbers& system) {
    const int s = system.count();
    bool sizes[kMatches + 1] = {};
    for (uint32_t m : masks) {
      if (m & ~system.mask())
        return false;
      sizes[CountNumbers(m)] = true;
    }
    // Worth it only while the space is not much bigger than the set.
    int64_t space = 0;
    for (int k = 0; k <= kMatches; ++k) {
      rankBase[k] = static_cast<int32_t>(space);
      if (sizes[k] && k <= s)
        space += kChoose.c[s][k];
    }
    rankBase[kMatches + 1] = static_cast<int32_t>(space);
    if (space > 8 * static_cast<int64_t>(masks.size()) + 4096)
      return false;
    byRank.assign(static_cast<size_t>(space), -1);
    uint32_t in[kMatches], out[kMatches];
    int inCount, outCount;
    for (size_t i = 0; i < masks.size(); ++i) {
      system.Split(masks[i], in, inCount, out, outCount);
      int32_t rank = rankBase[inCount];
      for (int a = 0; a < inCount; ++a)
        rank += static_cast<int32_t>(kChoose.c[system.Place(in[a])][a + 1]);
      byRank[static_cast<size_t>(rank)] = static_cast<int32_t>(i);
    }
    ranked = true;
    return true;
  }
};

void Load(CColSet& set, const SystemNumbers& system, Work& w) {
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
  w.Index(system);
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
  uint32_t in[kMatches], out[kMatches];
  int inCount, outCount;
  system.Split(mask, in, inCount, out, outCount);
  if (!w.ranked) {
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
    return;
  }
  // The colex rank of a column of places p[0] < p[1] < ... is the sum of
  // C(p[i], i + 1). Taking a number out and putting another in moves the
  // order of the places between them by one, so a neighbour's rank is a few
  // prefix sums of C(p[i], i), C(p[i], i + 1) and C(p[i], i + 2) apart from
  // the column's.
  const auto& C = kChoose.c;
  const int32_t* byRank = w.byRank.data();
  const int32_t base = w.rankBase[inCount];
  int p[kMatches], q[kMatches], under[kMatches];
  for (int a = 0; a < inCount; ++a)
    p[a] = system.Place(in[a]);
  for (int y = 0, c = 0; y < outCount; ++y) {
    q[y] = system.Place(out[y]);
    while (c < inCount && p[c] < q[y])
      ++c;
    under[y] = c;
  }
  int32_t f0[kMatches + 1], f1[kMatches + 1], fm[kMatches + 1];
  f0[0] = f1[0] = fm[0] = 0;
  for (int i = 0; i < inCount; ++i) {
    fm[i + 1] = fm[i] + static_cast<int32_t>(i > 0 ? C[p[i]][i] : 0);
    f0[i + 1] = f0[i] + static_cast<int32_t>(C[p[i]][i + 1]);
    f1[i + 1] = f1[i] + static_cast<int32_t>(C[p[i]][i + 2]);
  }
  const int32_t all = f0[inCount];
  // With d2, the places left after taking two out, and their prefix sums
  // at their own order and one and two past it; below[y]: those under y.
  int kept[kMatches], below[kMatches];
  int32_t s0[kMatches + 1], s1[kMatches + 1], s2[kMatches + 1];
  for (int a = 0; a < inCount; ++a) {
    if (d1) {
      // The out-numbers under the one taken out, then those above it.
      int y = 0;
      const int32_t lowRest = base + f1[a] + all - f0[a + 1];
      for (; y < outCount && under[y] <= a; ++y) {
        const int c = under[y];
        const int32_t j = byRank[lowRest + f0[c] - f1[c] + static_cast<int32_t>(C[q[y]][c + 1])];
        if (j >= 0)
          f(j, true);
      }
      const int32_t highRest = base + f0[a] - fm[a + 1] + all;
      for (; y < outCount; ++y) {
        const int c = under[y];
        const int32_t j = byRank[highRest + fm[c] - f0[c] + static_cast<int32_t>(C[q[y]][c])];
        if (j >= 0)
          f(j, true);
      }
    }
    if (d2)
      for (int b = a + 1; b < inCount; ++b) {
        const int n = inCount - 2;
        for (int i = 0, k = 0; i < inCount; ++i)
          if (i != a && i != b)
            kept[k++] = p[i];
        s0[0] = s1[0] = s2[0] = 0;
        for (int i = 0; i < n; ++i) {
          s0[i + 1] = s0[i] + static_cast<int32_t>(C[kept[i]][i + 1]);
          s1[i + 1] = s1[i] + static_cast<int32_t>(C[kept[i]][i + 2]);
          s2[i + 1] = s2[i] + static_cast<int32_t>(C[kept[i]][i + 3]);
        }
        for (int y = 0; y < outCount; ++y)
          below[y] = under[y] - (a < under[y]) - (b < under[y]);
        for (int y1 = 0; y1 < outCount; ++y1) {
          const int c1 = below[y1];
          const int32_t low = base + s0[c1] + static_cast<int32_t>(C[q[y1]][c1 + 1]) - s1[c1];
          for (int y2 = y1 + 1; y2 < outCount; ++y2) {
            const int c2 = below[y2];
            const int32_t rank =
                low + s1[c2] + static_cast<int32_t>(C[q[y2]][c2 + 2]) + s2[n] - s2[c2];
            const int32_t j = byRank[rank];
            if (j >= 0)
              f(j, false);
          }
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

int32_t Coverage(int32_t multipleWins) { return std::clamp(multipleWins, 1, kMaxCoverage); }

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
        int32_t best = Score(i);
        for (int32_t j : list1_) {
          const int32_t score = Score(j);
          if (score > best) {
            best = score;
            r = j;
          }
        }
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

// The gain of a column is how many columns within its reach, itself
// included, still need coverage; it falls by one for every column within
// reach that stops needing it. The columns sit in buckets by gain, moved
// lazily: one found in the top bucket with a gain that has fallen moves
// then to the bucket of its present gain. No column ever rises to the top
// gain, so the columns of the top gain are picked in index order.
class Optimised {
 public:
  Optimised(Work& w, const SystemNumbers& system, int32_t wins, bool n2)
      : w_(w), system_(system), wins_(wins), n2_(n2) {}

  void Prepare() {
    const int32_t n = w_.size();
    size_t d1, d2;
    ListSizes(w_, system_, d1, d2);
    const size_t most = d1 + (n2_ ? d2 : 0);
    list_.reserve(most + 1);
    std::fill(w_.kind.begin(), w_.kind.end(), static_cast<uint8_t>(kColFree));
    w_.gain.resize(static_cast<size_t>(n));
    // Each column's neighbours are walked once for its gain and again when
    // it gets covered: listed once, when the lists fit.
    if (static_cast<uint64_t>(n) * most <= kMostListed) {
      try {
        start_.resize(static_cast<size_t>(n) + 1);
        listed_.reserve(static_cast<size_t>(n) * most);
      } catch (const std::bad_alloc&) {
        std::vector<uint32_t>().swap(start_);
        std::vector<uint32_t>().swap(listed_);
      }
    }
    const bool list = !start_.empty();
    if (list)
      listed_.resize(static_cast<size_t>(n) * most);
    uint32_t* out = listed_.data();
    int32_t top = 0;
    for (int32_t i = 0; i < n; ++i) {
      int32_t neighbours = 0;
      if (list) {
        start_[static_cast<size_t>(i)] = static_cast<uint32_t>(out - listed_.data());
        ForEachNeighbour(w_, system_, w_.masks[static_cast<size_t>(i)], true, n2_,
                         [&](int32_t j, bool near) {
                           *out++ = static_cast<uint32_t>(j) | (near ? 0u : kFar);
                         });
        neighbours = static_cast<int32_t>(out - listed_.data() - start_[static_cast<size_t>(i)]);
      } else {
        ForEachNeighbour(w_, system_, w_.masks[static_cast<size_t>(i)], true, n2_,
                         [&](int32_t, bool) { ++neighbours; });
      }
      w_.gain[static_cast<size_t>(i)] = 1 + neighbours;
      top = std::max(top, 1 + neighbours);
    }
    if (list)
      start_[static_cast<size_t>(n)] = static_cast<uint32_t>(out - listed_.data());
    uncovered_ = n;
    top_ = top;
    buckets_.assign(static_cast<size_t>(top) + 1, {});
    for (int32_t i = 0; i < n; ++i)
      buckets_[static_cast<size_t>(w_.gain[static_cast<size_t>(i)])].push_back(i);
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
  // Neighbour lists past this many entries (4 bytes each) are walked anew.
  static constexpr uint64_t kMostListed = uint64_t{1} << 24;
  // The mark of a listed neighbour at distance 2.
  static constexpr uint32_t kFar = 0x80000000u;

  bool Uncovered(size_t k) const {
    return w_.kind[k] != kColKept && w_.kind[k] != kColAbsorbed && w_.value[k] < wins_;
  }

  // f(index, isDistance1) for every neighbour of column i, in no set order.
  template <class F>
  void Around(int32_t i, F&& f) const {
    if (start_.empty()) {
      ForEachNeighbour(w_, system_, w_.masks[static_cast<size_t>(i)], true, n2_, f);
      return;
    }
    const uint32_t* at = listed_.data() + start_[static_cast<size_t>(i)];
    const uint32_t* end = listed_.data() + start_[static_cast<size_t>(i) + 1];
    for (; at != end; ++at)
      f(static_cast<int32_t>(*at & ~kFar), (*at & kFar) == 0);
  }

  // The first not kept column with the greatest gain above 0; -1 when none
  // is uncovered or no column gains anything, which also ends the method.
  // Each bucket is sorted when it becomes the top.
  int32_t PickNext() {
    if (uncovered_ == 0)
      return -1;
    while (top_ > 0) {
      std::vector<int32_t>& bucket = buckets_[static_cast<size_t>(top_)];
      if (cursor_ == 0 && !std::is_sorted(bucket.begin(), bucket.end()))
        std::sort(bucket.begin(), bucket.end());
      while (cursor_ < bucket.size()) {
        const int32_t i = bucket[cursor_++];
        const size_t k = static_cast<size_t>(i);
        if (w_.kind[k] == kColKept)
          continue;
        const int32_t g = w_.gain[k];
        if (g == top_)
          return i;
        if (g > 0)
          buckets_[static_cast<size_t>(g)].push_back(i);
      }
      std::vector<int32_t>().swap(bucket);
      cursor_ = 0;
      --top_;
    }
    return -1;
  }

  // A column stops needing coverage: it leaves the gain of every column
  // within reach, its own included.
  void Settle(int32_t j) {
    --uncovered_;
    int32_t* gain = w_.gain.data();
    --gain[j];
    Around(j, [&](int32_t k, bool) { --gain[k]; });
  }

  void ApplyPick(int32_t c) {
    const size_t ck = static_cast<size_t>(c);
    list_.clear();
    Around(c, [&](int32_t j, bool d1) {
      if (w_.kind[static_cast<size_t>(j)] != kColKept)
        list_.push_back({j, d1});
    });
    const bool cUncovered = Uncovered(ck);
    if (cUncovered)
      --w_.gain[ck];
    for (const Entry& e : list_) {
      const size_t k = static_cast<size_t>(e.index);
      if (cUncovered)
        --w_.gain[k];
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
  // Every column's neighbours, those of column i from start_[i]; empty when
  // they are walked anew each time.
  std::vector<uint32_t> start_;
  std::vector<uint32_t> listed_;
  // Column indexes by the gain they had when filed; top_ is the greatest
  // gain a column may still have, cursor_ the next entry of its bucket.
  std::vector<std::vector<int32_t>> buckets_;
  int32_t top_ = 0;
  size_t cursor_ = 0;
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
    Load(*args.set, system, w);
    Method method(w, system, Coverage(args.multipleWins), IsReductionN2(args.calcFlags));
    method.Prepare();
    const int32_t reduced = method.Run(args);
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
  int32_t end = cursor_ + 1;
  while (end < stored && set_->GetColRecord(next, end) && ColKind(next) == ColKind(first) &&
         ColValue(next) == ColValue(first))
    ++end;
  const int32_t value = ColValue(first);
  if (ColKind(first) == kColAbsorbed || !IsReductionN2(calcFlags_))
    row = {0, value, -1, end - cursor_};
  else
    row = {0, 0, value, end - cursor_};
  cursor_ = end;
  return 1;
}

}  // namespace quintcore::passes
