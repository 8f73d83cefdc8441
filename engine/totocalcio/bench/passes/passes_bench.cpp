// The n-1 covering reduction of every single column of k triples (the other
// matches fixed), with the size of the covering it keeps beside the best
// known sizes of a ternary covering code of radius one, and its time beside
// the floor: one bare pass over the same set, reading each column and its
// mark.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "colset_mem.h"
#include "passes/riduzione.h"

namespace {

using namespace ternacore;

// Every single column of `triples` triples at the front; "1" elsewhere.
void Fill(CColSetMem& set, int triples, uint8_t* slots) {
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
    set.AddColSigns(signs);
  }
}

// Seconds of one bare pass, by number of triples.
double gFloorSeconds[kMatches + 1] = {};

CColSetMem& TheSet() {
  static CColSetMem set("");
  return set;
}

void BM_ReduceN1_Floor(benchmark::State& state) {
  const int triples = static_cast<int>(state.range(0));
  CColSetMem& set = TheSet();
  uint8_t slots[39];
  Fill(set, triples, slots);
  double seconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    uint32_t sum = 0;
    const int32_t n = set.GetStoredCount();
    for (int32_t i = 0; i < n; ++i) sum += set.GetCol(i).words[0] + set.GetColKind(i);
    benchmark::DoNotOptimize(sum);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  gFloorSeconds[triples] = runs ? seconds / static_cast<double>(runs) : 0;
  state.counters["columns"] = set.GetStoredCount();
}

void BM_ReduceN1(benchmark::State& state) {
  const int triples = static_cast<int>(state.range(0));
  CColSetMem& set = TheSet();
  uint8_t slots[39];
  std::atomic<uint32_t> stop{0}, errors{0};
  uint32_t kept = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Fill(set, triples, slots);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    CRiduzione reduction(set, slots, ReductionParams{}, stop, errors, false);
    kept = reduction.Reduce(0x20);
    benchmark::DoNotOptimize(kept);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (gFloorSeconds[triples] > 0) {
    state.counters["floor_ms"] = gFloorSeconds[triples] * 1e3;
    state.counters["x_floor"] = seconds / gFloorSeconds[triples];
  }
  state.counters["columns"] = set.GetStoredCount();
  state.counters["kept"] = kept;
  // Known bounds of the smallest covering: K3(8,1) lies between 402 and
  // 486; K3(13,1) = 3^10 (a perfect code).
  if (triples == 8) {
    state.counters["best_low"] = 402;
    state.counters["best_high"] = 486;
  } else if (triples == 13) {
    state.counters["best_low"] = 59049;
    state.counters["best_high"] = 59049;
  }
  state.counters["errors"] = errors.load();
}

// The floor first, so that each reduction can show its ratio to it.
BENCHMARK(BM_ReduceN1_Floor)->Arg(8)->Arg(10)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceN1)->Arg(8)->Arg(10)->Arg(13)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
