// The n-1 and n-2 covering reductions of the single columns of k triples
// (the other matches fixed), with the size of the covering they keep beside
// the sphere bound (no kept column covers more than itself and its 2k
// neighbours, so at least 3^k / (1 + 2k) are kept) and, where known, the
// size of the best ternary covering code of radius one; and their time
// beside the floor: one pass reading the same set, then a greedy covering
// of its columns with a bucket queue of gains and neighbours found by index
// arithmetic. The n-2 reduction also runs on about half of the space, where
// it may keep columns from outside the set, and so may its floor. The n-1
// reduction runs beside a floor that does its very work: its own sweeps
// written plainly, which must keep the same columns with the same marks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bucket_greedy.h"
#include "colset_mem.h"
#include "columns_hash.h"
#include "passes/riduzione.h"

namespace {

using namespace ternacore;

// Whether the k-th single column is in the set that keeps about one in
// keepOneIn (a fixed choice).
bool Kept(int32_t k, int keepOneIn) {
  return keepOneIn <= 1 || (static_cast<uint32_t>(k) * 2654435761u >> 16) % keepOneIn == 0;
}

// The single columns of `triples` triples at the front, "1" elsewhere, that
// Kept chooses.
void Fill(CColSetMem& set, int triples, uint8_t* slots, int keepOneIn = 1) {
  set.ClearSet();
  int32_t n = 1;
  for (int m = 0; m < triples; ++m) n *= 3;
  for (int m = 0; m < kMatches; ++m) {
    slots[3 * m] = 1;
    slots[3 * m + 1] = m < triples ? 2 : 0;
    slots[3 * m + 2] = m < triples ? 4 : 0;
  }
  for (int32_t k = 0; k < n; ++k) {
    uint8_t signs[kMatches];
    int32_t rest = k;
    for (int m = kMatches - 1; m >= 0; --m) {
      if (m < triples) {
        signs[m] = static_cast<uint8_t>(1u << (rest % 3));
        rest /= 3;
      } else {
        signs[m] = 1;
      }
    }
    if (Kept(k, keepOneIn)) set.AddColSigns(signs);
  }
}

// The same-work floor of the n-1 reduction of a set of single columns
// without copies: the method's own sweeps written plainly over the places
// of the prognosis, numbered so that they run in the order the sorted set
// does (the larger sign first, matches in the order of the packed key),
// with each place's digits carried along instead of divided out. Answers
// the kept columns with their marks (kept, and the kept ones around them).
std::vector<TotocalcioColRec> SweepFloor(CColSetMem& set, const uint8_t* slots,
                                         const ReductionParams& params) {
  // The matches from the most significant of the key down.
  int order[kMatches];
  for (int m = 0; m < kMatches; ++m) order[m] = m;
  std::sort(order, order + kMatches, [](int a, int b) {
    return kMatchWord[a] != kMatchWord[b] ? kMatchWord[a] < kMatchWord[b]
                                          : kMatchShift[a] > kMatchShift[b];
  });
  // Per match: the digit of each sign (the larger sign the smaller digit),
  // the sign of each digit, the weight of a digit, and for each digit the
  // steps to the other signs in slot order (the order the method meets
  // them in).
  struct Match {
    int8_t digitOf[8];
    uint8_t signOf[3];
    int32_t weight;
    int steps;
    int32_t step[3][2];
    uint8_t to[3][2];
  };
  Match match[kMatches] = {};
  int32_t space = 1;
  for (int k = kMatches - 1; k >= 0; --k) {
    Match& mt = match[order[k]];
    const uint8_t* s = slots + 3 * order[k];
    int radix = 0;
    while (radix < 3 && s[radix] != 0) ++radix;
    for (int8_t& d : mt.digitOf) d = -1;
    for (int a = 0; a < radix; ++a) {
      int8_t d = 0;
      for (int b = 0; b < radix; ++b) d += s[b] > s[a];
      mt.digitOf[s[a]] = d;
      mt.signOf[d] = s[a];
    }
    mt.weight = space;
    mt.steps = radix - 1;
    for (int d = 0; d < radix; ++d)
      for (int a = 0, j = 0; a < radix; ++a) {
        const int e = mt.digitOf[s[a]];
        if (e == d) continue;
        mt.step[d][j] = (e - d) * space;
        mt.to[d][j++] = static_cast<uint8_t>(e);
      }
    space *= radix;
  }
  // The matches of more than one sign, in match order and from the least
  // significant up.
  int live[kMatches], lives = 0, carry[kMatches], carries = 0;
  for (int m = 0; m < kMatches; ++m)
    if (match[m].steps > 0) live[lives++] = m;
  for (int k = kMatches - 1; k >= 0; --k)
    if (match[order[k]].steps > 0) carry[carries++] = order[k];
  using Digits = std::array<uint8_t, kMatches>;

  // 3 marks a place outside the set.
  std::vector<uint8_t> kind(static_cast<size_t>(space), 3), value(static_cast<size_t>(space), 0),
      count(static_cast<size_t>(space), 0);
  const int32_t n = set.GetStoredCount();
  int32_t undecided = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TotocalcioColRec c = set.GetCol(i);
    int32_t r = 0;
    for (int m = 0; m < kMatches; ++m) r += match[m].digitOf[GetSign(c, m)] * match[m].weight;
    kind[static_cast<size_t>(r)] = static_cast<uint8_t>(GetColKind(c));
    value[static_cast<size_t>(r)] = static_cast<uint8_t>(GetColValue(c));
    undecided += GetColKind(c) == 0;
  }
  // Walks the places in order with their digits.
  auto walk = [&](auto&& f) {
    Digits d{};
    for (int32_t r = 0; r < space; ++r) {
      f(r, d);
      for (int k = 0; k < carries; ++k) {
        const int m = carry[k];
        if (++d[m] <= match[m].steps) break;
        d[m] = 0;
      }
    }
  };
  walk([&](int32_t r, const Digits& d) {
    if (kind[static_cast<size_t>(r)] == 3) return;
    int c = 1;
    for (int l = 0; l < lives; ++l) {
      const Match& mt = match[live[l]];
      for (int j = 0; j < mt.steps; ++j)
        c += kind[static_cast<size_t>(r + mt.step[d[live[l]]][j])] == 0;
    }
    count[static_cast<size_t>(r)] = static_cast<uint8_t>(c);
  });
  auto leave = [&](int32_t r, const Digits& d) {
    --undecided;
    for (int l = 0; l < lives; ++l) {
      const Match& mt = match[live[l]];
      for (int j = 0; j < mt.steps; ++j) --count[static_cast<size_t>(r + mt.step[d[live[l]]][j])];
    }
  };
  auto open = [&](int32_t r) { return kind[static_cast<size_t>(r)] < 2; };
  int32_t taken = 0;
  for (int64_t threshold = params.threshold; undecided > 0; threshold -= params.step) {
    walk([&](int32_t r, const Digits& d) {
      if (kind[static_cast<size_t>(r)] != 0) return;
      // The first place of the most undecided around it, from r itself on.
      int64_t best = threshold - 1;
      int32_t chosen = -1;
      int at = -1, to = 0;
      if (count[static_cast<size_t>(r)] > best) {
        best = count[static_cast<size_t>(r)];
        chosen = r;
      }
      for (int l = 0; l < lives; ++l) {
        const Match& mt = match[live[l]];
        for (int j = 0; j < mt.steps; ++j) {
          const int32_t q = r + mt.step[d[live[l]]][j];
          if (count[static_cast<size_t>(q)] <= best || !open(q)) continue;
          best = count[static_cast<size_t>(q)];
          chosen = q;
          at = live[l];
          to = mt.to[d[live[l]]][j];
        }
      }
      if (chosen < 0) return;
      Digits dq = d;
      if (at >= 0) dq[at] = static_cast<uint8_t>(to);
      if (kind[static_cast<size_t>(chosen)] == 0) leave(chosen, dq);
      kind[static_cast<size_t>(chosen)] = 2;
      ++taken;
      for (int l = 0; l < lives; ++l) {
        const Match& mt = match[live[l]];
        for (int j = 0; j < mt.steps; ++j) {
          const int32_t a = chosen + mt.step[dq[live[l]]][j];
          if (!open(a)) continue;
          const uint32_t v = value[static_cast<size_t>(a)] + 1u;
          value[static_cast<size_t>(a)] = static_cast<uint8_t>(v & 0x3Fu);
          if (v != params.cover) continue;
          if (kind[static_cast<size_t>(a)] == 0) {
            Digits da = dq;
            da[live[l]] = mt.to[dq[live[l]]][j];
            leave(a, da);
          }
          kind[static_cast<size_t>(a)] = 1;
        }
      }
    });
  }
  std::vector<TotocalcioColRec> kept;
  kept.reserve(static_cast<size_t>(taken));
  walk([&](int32_t r, const Digits& d) {
    if (kind[static_cast<size_t>(r)] != 2) return;
    uint32_t around = 0;
    uint8_t signs[kMatches];
    for (int m = 0; m < kMatches; ++m) signs[m] = match[m].signOf[d[m]];
    for (int l = 0; l < lives; ++l) {
      const Match& mt = match[live[l]];
      for (int j = 0; j < mt.steps; ++j)
        around += kind[static_cast<size_t>(r + mt.step[d[live[l]]][j])] == 2;
    }
    TotocalcioColRec c;
    PackSigns(signs, c);
    SetColKind(c, 2);
    SetColValue(c, around & 0x3Fu);
    kept.push_back(c);
  });
  return kept;
}

// Seconds of the floor, by number of triples, one column in how many, and
// reduction (n-1, n-2).
double gFloorSeconds[kMatches + 1][4][2] = {};

CColSetMem& TheSet() {
  static CColSetMem set("");
  return set;
}

// The floor of a reduction (flags in range 2) over `triples` triples (range
// 0) of which about one single column in range 1 is in the set: only the
// columns of the set need a cover, and the greedy keeps columns of the set
// (n-1) or of the whole space (n-2).
void BM_Reduce_Floor(benchmark::State& state) {
  const int triples = static_cast<int>(state.range(0));
  const int keepOneIn = static_cast<int>(state.range(1));
  const uint32_t flags = static_cast<uint32_t>(state.range(2));
  CColSetMem& set = TheSet();
  uint8_t slots[39];
  Fill(set, triples, slots, keepOneIn);
  int32_t space = 1;
  for (int m = 0; m < triples; ++m) space *= 3;
  // For every value of the low seven digits (and of the rest), the steps
  // to the columns one digit away.
  constexpr int32_t kLowSpan = 2187;
  const int lowDigits = std::min(triples, 7), highDigits = triples - lowDigits;
  const int lowCount = 2 * lowDigits, highCount = 2 * highDigits;
  auto steps = [](int digits) {
    int32_t span = 1;
    for (int m = 0; m < digits; ++m) span *= 3;
    std::vector<std::vector<int32_t>> out(static_cast<size_t>(span));
    for (int32_t v = 0; v < span; ++v) {
      int32_t rest = v, weight = 1;
      for (int m = 0; m < digits; ++m, rest /= 3, weight *= 3)
        for (int32_t e = 0; e < 3; ++e)
          if (e != rest % 3) out[static_cast<size_t>(v)].push_back((e - rest % 3) * weight);
    }
    return out;
  };
  const std::vector<std::vector<int32_t>> lowSteps = steps(lowDigits);
  const std::vector<std::vector<int32_t>> highSteps = steps(highDigits);
  double best = 1e9;
  int32_t kept = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    uint32_t sum = 0;
    const int32_t n = set.GetStoredCount();
    for (int32_t i = 0; i < n; ++i) sum += set.GetCol(i).words[0] + set.GetColKind(i);
    benchmark::DoNotOptimize(sum);
    auto around = [&](int32_t i, int32_t* out) {
      // The low seven digits and the rest, each neighbour one table step.
      const int32_t low = i % kLowSpan, high = i / kLowSpan;
      const int32_t* a = lowSteps[static_cast<size_t>(low)].data();
      const int32_t* b = highSteps[static_cast<size_t>(high)].data();
      int c = 0;
      for (int k = 0; k < lowCount; ++k) out[c++] = i + a[k];
      for (int k = 0; k < highCount; ++k) out[c++] = i + b[k] * kLowSpan;
      return c;
    };
    // The n-1 reduction keeps columns of the set only: their neighbours
    // outside it are none.
    auto inside = [&](int32_t i, int32_t* out) {
      int c = 0;
      for (int k = 0, m = around(i, out); k < m; ++k)
        if (Kept(out[k], keepOneIn)) out[c++] = out[k];
      return Kept(i, keepOneIn) ? c : 0;
    };
    auto target = [&](int32_t i) { return Kept(i, keepOneIn); };
    if (keepOneIn <= 1)
      kept = enginecommon::bench::BucketGreedy(n, 2 * triples, around);
    else if (flags == 0x20)
      kept = enginecommon::bench::BucketCover(space, 2 * triples, inside, target);
    else
      kept = enginecommon::bench::BucketCover(space, 2 * triples, around, target);
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  gFloorSeconds[triples][keepOneIn][flags >> 6] = best;
  if (keepOneIn <= 1) gFloorSeconds[triples][keepOneIn][1 - (flags >> 6)] = best;
  state.counters["columns"] = set.GetStoredCount();
  state.counters["kept"] = kept;
}

// One reduction (flags in range 2) of the set of BM_Reduce_Floor.
void BM_Reduce(benchmark::State& state) {
  const int triples = static_cast<int>(state.range(0));
  const int keepOneIn = static_cast<int>(state.range(1));
  const uint32_t flags = static_cast<uint32_t>(state.range(2));
  CColSetMem& set = TheSet();
  uint8_t slots[39];
  std::atomic<uint32_t> stop{0}, errors{0};
  uint32_t kept = 0;
  int32_t columns = 0;
  double seconds = 1e9;
  for (auto _ : state) {
    state.PauseTiming();
    Fill(set, triples, slots, keepOneIn);
    columns = set.GetStoredCount();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    CRiduzione reduction(set, slots, ReductionParams{}, stop, errors, false);
    kept = reduction.Reduce(flags);
    benchmark::DoNotOptimize(kept);
    seconds = std::min(
        seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["ms"] = seconds * 1e3;
  const double floor = gFloorSeconds[triples][keepOneIn][flags >> 6];
  if (floor > 0) {
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["x_floor"] = seconds / floor;
  }
  state.counters["columns"] = columns;
  state.counters["kept"] = kept;
  int64_t all = 1;
  for (int m = 0; m < triples; ++m) all *= 3;
  if (keepOneIn <= 1) {
    state.counters["sphere"] = static_cast<double>((all + 2 * triples) / (1 + 2 * triples));
    // 13 triples hold a perfect code: the ternary Hamming code, 3^10 columns.
    if (triples == 13) state.counters["best_known"] = 59049;
  }
  state.counters["errors"] = errors.load();
}

// The n-1 reduction beside SweepFloor, round by round on freshly filled
// sets; both must keep the same columns with the same marks.
void BM_ReduceN1_SameWork(benchmark::State& state) {
  const int triples = static_cast<int>(state.range(0));
  const int keepOneIn = static_cast<int>(state.range(1));
  CColSetMem& set = TheSet();
  uint8_t slots[39];
  std::atomic<uint32_t> stop{0}, errors{0};
  double floorSeconds = 1e9, seconds = 1e9;
  std::vector<TotocalcioColRec> floorKept, kept;
  int32_t columns = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    state.PauseTiming();
    Fill(set, triples, slots, keepOneIn);
    columns = set.GetStoredCount();
    state.ResumeTiming();
    auto start = Clock::now();
    floorKept = SweepFloor(set, slots, ReductionParams{});
    benchmark::DoNotOptimize(floorKept.data());
    floorSeconds =
        std::min(floorSeconds, std::chrono::duration<double>(Clock::now() - start).count());
    state.PauseTiming();
    Fill(set, triples, slots, keepOneIn);
    state.ResumeTiming();
    start = Clock::now();
    CRiduzione reduction(set, slots, ReductionParams{}, stop, errors, false);
    const uint32_t n = reduction.Reduce(0x20);
    benchmark::DoNotOptimize(n);
    seconds = std::min(seconds, std::chrono::duration<double>(Clock::now() - start).count());
    state.PauseTiming();
    kept.resize(n);
    for (uint32_t i = 0; i < n; ++i) kept[i] = set.GetCol(static_cast<int32_t>(i));
    state.ResumeTiming();
  }
  const bool same = kept.size() == floorKept.size() && test::SortedColumnsHash(kept) == test::SortedColumnsHash(floorKept);
  if (!same) state.SkipWithError("the floor keeps other columns than the reduction");
  state.counters["ms"] = seconds * 1e3;
  state.counters["floor_ms"] = floorSeconds * 1e3;
  state.counters["x_floor"] = seconds / floorSeconds;
  state.counters["columns"] = columns;
  state.counters["kept"] = static_cast<double>(kept.size());
  state.counters["floor_kept"] = static_cast<double>(floorKept.size());
  // The top of the kept columns' hash, to compare runs by.
  state.counters["hash_hi"] = static_cast<double>(test::SortedColumnsHash(kept) >> 40);
  state.counters["errors"] = errors.load();
}

// The n-1 reduction of the whole space and of a third of it, interleaved
// with the same sweeps written plainly: the minimum of three rounds each.
BENCHMARK(BM_ReduceN1_SameWork)
    ->Args({8, 1})->Args({10, 1})->Args({13, 1})->Args({12, 3})
    ->Unit(benchmark::kMillisecond)->Iterations(3);
// The floor first, so that each reduction can show its ratio to it. The
// n-2 reduction of the whole space and of about half of it (where it may
// keep columns from outside the set), and the n-1 of a third of it.
BENCHMARK(BM_Reduce_Floor)
    ->Args({8, 1, 0x40})->Args({10, 1, 0x40})->Args({13, 1, 0x40})
    ->Args({10, 2, 0x40})->Args({12, 2, 0x40})->Args({12, 3, 0x20})->Args({12, 3, 0x40})
    ->Unit(benchmark::kMillisecond);
// The minimum of three rounds, each on a freshly filled set. A third of
// the space is a set too sparse to be indexed by place.
BENCHMARK(BM_Reduce)
    ->Args({8, 1, 0x40})->Args({10, 1, 0x40})->Args({13, 1, 0x40})
    ->Args({10, 2, 0x40})->Args({12, 2, 0x40})->Args({12, 3, 0x20})->Args({12, 3, 0x40})
    ->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
