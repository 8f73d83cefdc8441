// A memory result set holding every single column, sorted by the packed
// order and searched, beside the floor: a plain array of the same number of
// 64-bit keys sorted and searched the same way. The set's figure carries its
// ratio to the floor.
#include "colset_mem.h"
#include "single_index.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace ternacore;

constexpr int kLookups = 100000;

// Every single column, in a fixed shuffled order, and the columns looked up.
struct Data {
  std::vector<TotocalcioColRec> cols;
  std::vector<uint64_t> keys;
  std::vector<int32_t> lookups;
  Data() {
    std::vector<int32_t> order(kAllSingles);
    for (int32_t i = 0; i < kAllSingles; ++i) order[i] = i;
    std::mt19937 rng(12345);
    std::shuffle(order.begin(), order.end(), rng);
    for (int32_t n : order) {
      const TotocalcioColRec c = test::NthSingle(n);
      cols.push_back(c);
      keys.push_back(uint64_t{c.words[0]} << 32 | uint64_t{c.words[1]} << 16 | c.words[2]);
    }
    std::uniform_int_distribution<int32_t> pick(0, kAllSingles - 1);
    for (int i = 0; i < kLookups; ++i) lookups.push_back(pick(rng));
  }
};

const Data& TheData() {
  static const Data data;
  return data;
}

double gFloorSeconds = 0;

void BM_SortSearch_Floor(benchmark::State& state) {
  const Data& d = TheData();
  std::vector<uint64_t> keys;
  double total = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    keys = d.keys;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    std::sort(keys.begin(), keys.end(), std::greater<uint64_t>());
    int64_t found = 0;
    for (int32_t i : d.lookups)
      found += std::binary_search(keys.begin(), keys.end(), d.keys[i], std::greater<uint64_t>());
    benchmark::DoNotOptimize(found);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  gFloorSeconds = runs ? total / runs : 0;
  state.SetItemsProcessed(state.iterations() * kAllSingles);
}

void BM_SortSearch_MemSet(benchmark::State& state) {
  const Data& d = TheData();
  CColSetMem set("/dev/null");
  double total = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    set.ClearSet();
    for (const TotocalcioColRec& c : d.cols) set.AddCol(c);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    set.Sort(-1, nullptr);
    int64_t found = 0;
    for (int32_t i : d.lookups) found += set.FindCol(d.cols[i], -1) >= 0;
    benchmark::DoNotOptimize(found);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
    if (found != kLookups) state.SkipWithError("a column was not found");
  }
  state.SetItemsProcessed(state.iterations() * kAllSingles);
  if (runs && gFloorSeconds > 0) state.counters["x_floor"] = total / runs / gFloorSeconds;
}

BENCHMARK(BM_SortSearch_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortSearch_MemSet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
