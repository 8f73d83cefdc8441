// Column model and result sets over every single column of the game
// (5,852,925). Each figure has a floor beside it: a bare loop over the same
// count of 32-bit words, the memory limit that the engine is measured by.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "colrec.h"
#include "colset_mem.h"

namespace {

using namespace quintcore;

constexpr int64_t kColumns = kSingleColumns;

// Filled with 1, 2, 3 and so on at the first call and kept for later ones. The caller must take
// the reference before its timed loop, or the fill would count in the first pass.
const std::vector<uint32_t>& Words() {
  static const std::vector<uint32_t> words = [] {
    std::vector<uint32_t> w(kColumns);
    std::iota(w.begin(), w.end(), 1u);
    return w;
  }();
  return words;
}

void Finish(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kColumns); }

// Floor: read every word once.
void BM_Floor_ReadWords(benchmark::State& state) {
  const std::vector<uint32_t>& words = Words();
  for (auto _ : state) {
    uint32_t sum = 0;
    for (uint32_t w : words) {
      sum += w;
      // Forcing the sum out at each word keeps the compiler from folding or vectorising the
      // additions, so the floor stays one load and one add per word.
      benchmark::DoNotOptimize(sum);
    }
  }
  Finish(state);
}

// Floor: write every word once.
void BM_Floor_WriteWords(benchmark::State& state) {
  // Allocated and zeroed before the loop, so that the floor times the stores alone.
  std::vector<uint32_t> words(kColumns);
  for (auto _ : state) {
    for (int64_t i = 0; i < kColumns; ++i)
      words[static_cast<size_t>(i)] = static_cast<uint32_t>(i);
    benchmark::ClobberMemory();
  }
  Finish(state);
}

void BM_Expand(benchmark::State& state) {
  for (auto _ : state) {
    // A walk is used up once NextNumbers returns false, so each pass needs a new one.
    CSviluppoColonna walk(kNumbersMask, 8);
    uint32_t numbers, sum = 0;
    while (walk.NextNumbers(numbers))
      sum += numbers;
    benchmark::DoNotOptimize(sum);
  }
  Finish(state);
}

void BM_ExpandAndRank(benchmark::State& state) {
  for (auto _ : state) {
    CSviluppoColonna walk(kNumbersMask, 8);
    uint32_t numbers, sum = 0;
    // The time includes the walk itself; the cost of ranking is what this adds to BM_Expand. The
    // sum may wrap, as it only keeps the results in use.
    while (walk.NextNumbers(numbers))
      sum += ColumnRank(numbers, 8);
    benchmark::DoNotOptimize(sum);
  }
  Finish(state);
}

void BM_FromRank(benchmark::State& state) {
  for (auto _ : state) {
    uint32_t sum = 0;
    for (uint32_t rank = 0; rank < kSingleColumns; ++rank)
      sum += ColumnFromRank(rank, 8);
    benchmark::DoNotOptimize(sum);
  }
  Finish(state);
}

void BM_MemorySetAddAll(benchmark::State& state) {
  for (auto _ : state) {
    // Built and destroyed within the pass, so the set's growth and release are timed too.
    CColSetMem set(nullptr);
    CSviluppoColonna walk(kNumbersMask, 8);
    TotogolColRec record;
    while (walk.NextColumn(record))
      set.AddRecord(record);
    benchmark::DoNotOptimize(set.GetStoredCount());
  }
  Finish(state);
}

// Built once, never freed and shared by the sort benchmarks, each of which starts from the order
// the one before left.
CColSetMem& FullSet() {
  static CColSetMem* set = [] {
    auto* s = new CColSetMem(nullptr);
    CSviluppoColonna walk(kNumbersMask, 8);
    TotogolColRec record;
    uint32_t i = 0;
    while (walk.NextColumn(record)) {
      // 128 is a multiple of 4, so the value fixes the kind: column 130 gets kind 2 and value 2.
      // That leaves 128 distinct pairs, each on about 45,700 records, so the sorts meet long runs
      // of ties.
      SetColKindBits(record, i % 4);
      SetColValueBits(record, i % 128);
      s->AddRecord(record);
      ++i;
    }
    return s;
  }();
  return *set;
}

void BM_MemorySetSortKindRank(benchmark::State& state) {
  CColSetMem& set = FullSet();
  // No order is restored between passes: from the second on, Sort(0) gets what the previous
  // Sort(0) left.
  for (auto _ : state)
    set.Sort(0);
  Finish(state);
}

void BM_MemorySetSortKindValue(benchmark::State& state) {
  CColSetMem& set = FullSet();
  for (auto _ : state)
    set.Sort(1);
  Finish(state);
}

void BM_MemorySetSortByNumbers(benchmark::State& state) {
  CColSetMem& set = FullSet();
  for (auto _ : state) {
    // The reordering is needed before each pass, or later ones would get input already in numbers
    // order; the pause keeps its cost out of the figure.
    state.PauseTiming();
    set.Sort(1);  // out of numbers order again
    state.ResumeTiming();
    set.SortByNumbers(-1);
  }
  Finish(state);
}

}  // namespace

BENCHMARK(BM_Floor_ReadWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Expand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandAndRank)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromRank)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_WriteWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemorySetAddAll)->Unit(benchmark::kMillisecond);
// Benchmarks run in the order registered, so this one gets the set as the walk filled it; a filter
// or a new order here changes what each sort starts from.
BENCHMARK(BM_MemorySetSortKindRank)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemorySetSortKindValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemorySetSortByNumbers)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
