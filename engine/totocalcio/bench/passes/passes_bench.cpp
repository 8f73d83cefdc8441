// The n-1 and n-2 covering reductions of the single columns of k triples
// (the other matches fixed), with the size of the covering they keep beside
// the sphere bound (no kept column covers more than itself and its 2k
// neighbours, so at least 3^k / (1 + 2k) are kept) and, where known, the
// size of the best ternary covering code of radius one; and their time
// beside the floor: one pass reading the same set, then a greedy covering
// of its columns with a bucket queue of gains and neighbours found by index
// arithmetic. The n-2 reduction also runs on about half of the space, where
// it may keep columns from outside the set, and so may its floor.
#include <benchmark/benchmark.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bucket_greedy.h"
#include "colset_mem.h"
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

// The floor first, so that each reduction can show its ratio to it. The
// n-1 reduction of the whole space, the n-2 of the whole space and of about
// half of it (where it may keep columns from outside the set).
BENCHMARK(BM_Reduce_Floor)
    ->Args({8, 1, 0x20})->Args({10, 1, 0x20})->Args({13, 1, 0x20})
    ->Args({10, 2, 0x40})->Args({12, 2, 0x40})->Args({12, 3, 0x20})->Args({12, 3, 0x40})
    ->Unit(benchmark::kMillisecond);
// The minimum of three rounds, each on a freshly filled set. A third of
// the space is a set too sparse to be indexed by place.
BENCHMARK(BM_Reduce)
    ->Args({8, 1, 0x20})->Args({10, 1, 0x20})->Args({13, 1, 0x20})
    ->Args({8, 1, 0x40})->Args({10, 1, 0x40})->Args({13, 1, 0x40})
    ->Args({10, 2, 0x40})->Args({12, 2, 0x40})->Args({12, 3, 0x20})->Args({12, 3, 0x40})
    ->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
