// Reductions of full integral systems of 12 and 16 matches (C(12, 8) = 495
// and C(16, 8) = 12870 columns). Each figure carries the kept count and the
// ball (sphere) lower bound beside it: no kept column reaches more than
// itself and its neighbours within the reduction's distance, so at least
// C(v, 8) / (1 + that many) are kept.
// The floor of each distance is the same work done plainly: filling the
// same set, reading its columns back, and a greedy covering of them with a
// bucket queue of gains and neighbours found by their colex rank; for the
// optimised n-1 method, the same greedy with the method's own choice among
// equal gains, which must keep the very same columns.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bucket_greedy.h"
#include "colrec.h"
#include "colset_mem.h"
#include "passes/riduzione.h"

namespace {

using namespace quintcore;
using namespace quintcore::passes;

std::vector<uint8_t> Numbers(int v) {
  std::vector<uint8_t> out;
  for (int n = 1; n <= v; ++n)
    out.push_back(static_cast<uint8_t>(n));
  return out;
}

void FillFull(CColSetMem& set, int v) {
  CSviluppoColonna walk((1u << v) - 1u, kSingleNumbers);
  TotogolColRec record;
  while (walk.NextColumn(record))
    set.AddColumn(record);
}

// What the method does first, the floors too: every record of the set read.
void ReadEvery(CColSetMem& set) {
  uint32_t sum = 0;
  TotogolColRec record;
  for (int32_t i = 0; i < set.GetStoredCount(); ++i) {
    set.GetColRecord(record, i);
    sum += ColNumbers(record);
  }
  benchmark::DoNotOptimize(sum);
}

uint64_t CeilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

uint64_t BallBound(int v, bool n2) {
  const uint64_t k = kSingleNumbers, out = static_cast<uint64_t>(v) - k;
  uint64_t ball = 1 + k * out;
  if (n2)
    ball += (k * (k - 1) / 2) * (out * (out - 1) / 2);
  return CeilDiv(Binomial(v, kSingleNumbers), ball);
}

// Best seconds of the floor, by [v][n2].
double gFloor[kMatches + 1][2] = {};

template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, int v, bool n2, int32_t kept, double best) {
  state.counters["columns"] = Binomial(v, kSingleNumbers);
  state.counters["kept"] = kept;
  state.counters["ball"] = static_cast<double>(BallBound(v, n2));
  if (gFloor[v][n2] > 0) {
    state.counters["floor_ms"] = gFloor[v][n2] * 1e3;
    state.counters["x_floor"] = best / gFloor[v][n2];
  }
}

// The colex rank of an 8-number mask: its place among all masks over the
// lowest numbers, whatever their count; the sum of C(place, order) over its
// numbers, taken a byte at a time (masks of at most 16 numbers).
int32_t ColexSlow(uint32_t mask, int first) {
  int32_t rank = 0;
  for (int i = first; mask; ++i, mask &= mask - 1)
    rank += static_cast<int32_t>(Binomial(__builtin_ctz(mask), i));
  return rank;
}

struct ColexTable {
  int32_t low[256];
  int32_t high[kSingleNumbers + 1][256];
  ColexTable() {
    for (uint32_t b = 0; b < 256; ++b) {
      low[b] = ColexSlow(b, 1);
      for (int c = 0; c <= kSingleNumbers; ++c)
        high[c][b] = CountNumbers(b) + c <= kSingleNumbers ? ColexSlow(b << 8, c + 1) : 0;
    }
  }
};
const ColexTable kColex;

int32_t Colex(uint32_t mask) {
  const uint32_t lo = mask & 0xFFu;
  return kColex.low[lo] + kColex.high[CountNumbers(lo)][(mask >> 8) & 0xFFu];
}

// Every mask over v numbers, by colex rank.
std::vector<uint32_t> ByColex(int v) {
  std::vector<uint32_t> masks(Binomial(v, kSingleNumbers));
  CSviluppoColonna walk((1u << v) - 1u, kSingleNumbers);
  uint32_t m;
  while (walk.NextNumbers(m))
    masks[static_cast<size_t>(Colex(m))] = m;
  return masks;
}

// The neighbours of the column of colex rank i within distance 1 or 2,
// by rank.
int RankNeighbours(const std::vector<uint32_t>& masks, int v, bool n2, int32_t i, int32_t* out) {
  const uint32_t mask = masks[static_cast<size_t>(i)];
  uint32_t in[kSingleNumbers], outs[kMatches];
  int inCount = 0, outCount = 0;
  for (int b = 0; b < v; ++b)
    ((mask >> b) & 1u ? in[inCount++] : outs[outCount++]) = 1u << b;
  int n = 0;
  for (int a = 0; a < inCount; ++a) {
    const uint32_t without = mask & ~in[a];
    for (int y = 0; y < outCount; ++y)
      out[n++] = Colex(without | outs[y]);
    if (n2)
      for (int b = a + 1; b < inCount; ++b)
        for (int y1 = 0; y1 < outCount; ++y1)
          for (int y2 = y1 + 1; y2 < outCount; ++y2)
            out[n++] = Colex((without & ~in[b]) | outs[y1] | outs[y2]);
  }
  return n;
}

template <bool kN2>
void BM_Floor_BucketGreedy(benchmark::State& state) {
  const int v = static_cast<int>(state.range(0));
  const int32_t n = static_cast<int32_t>(Binomial(v, kSingleNumbers));
  const int k = kSingleNumbers, out = v - k;
  const int degree = k * out + (kN2 ? (k * (k - 1) / 2) * (out * (out - 1) / 2) : 0);
  const std::vector<uint32_t> masks = ByColex(v);
  double best = 1e9;
  int32_t kept = 0;
  for (auto _ : state)
    best = std::min(best, Seconds([&] {
      CColSetMem set;
      FillFull(set, v);
      ReadEvery(set);
      kept = enginecommon::bench::BucketGreedy(
          n, degree, [&](int32_t i, int32_t* o) { return RankNeighbours(masks, v, kN2, i, o); });
    }));
  gFloor[v][kN2] = best;
  state.counters["columns"] = n;
  state.counters["kept"] = kept;
}

// Best seconds of the optimised floor and its kept columns, by v.
double gLazyFloor[kMatches + 1] = {};
std::vector<uint32_t> gLazyKept[kMatches + 1];

// The floor of the optimised n-1 method: the same greedy as a plain program
// writes it, keeping the lowest column of the greatest gain as the method
// does, so that it keeps the very same columns.
void BM_Floor_LazyGreedyN1(benchmark::State& state) {
  const int v = static_cast<int>(state.range(0));
  const int32_t n = static_cast<int32_t>(Binomial(v, kSingleNumbers));
  const int degree = kSingleNumbers * (v - kSingleNumbers);
  const std::vector<uint32_t> masks = ByColex(v);
  double best = 1e9;
  std::vector<int32_t> kept;
  for (auto _ : state) {
    CColSetMem set;
    best = std::min(best, Seconds([&] {
      FillFull(set, v);
      ReadEvery(set);
      kept = enginecommon::bench::LazyBucketGreedy(
          n, degree, [&](int32_t i, int32_t* o) { return RankNeighbours(masks, v, false, i, o); });
    }));
  }
  gLazyFloor[v] = best;
  gLazyKept[v].clear();
  for (int32_t i : kept)
    gLazyKept[v].push_back(masks[static_cast<size_t>(i)]);
  std::sort(gLazyKept[v].begin(), gLazyKept[v].end());
  state.counters["columns"] = n;
  state.counters["kept"] = static_cast<double>(kept.size());
}

template <bool kOptimised, bool kN2>
void BM_Reduce(benchmark::State& state) {
  const int v = static_cast<int>(state.range(0));
  const std::vector<uint8_t> numbers = Numbers(v);
  int32_t kept = 0;
  double best = 1e9;
  std::vector<uint32_t> keptMasks;
  for (auto _ : state) {
    CColSetMem set;
    best = std::min(best, Seconds([&] {
      FillFull(set, v);
      ReductionArgs args;
      args.set = &set;
      args.systemNumbers = numbers;
      args.calcFlags = (kN2 ? kFlagReduce2 : kFlagReduce1) | (kOptimised ? kFlagOptimised : 0u);
      uint32_t errors = 0;
      if constexpr (kOptimised)
        kept = ReduceOptimised(args, errors);
      else
        kept = Reduce(args, errors);
    }));
    keptMasks.clear();
    TotogolColRec record;
    for (int32_t i = 0; i < kept; ++i)
      if (set.GetColRecord(record, i))
        keptMasks.push_back(ColNumbers(record));
  }
  Report(state, v, kN2, kept, best);
  if (kOptimised && !kN2 && gLazyFloor[v] > 0) {
    std::sort(keptMasks.begin(), keptMasks.end());
    if (keptMasks != gLazyKept[v])
      state.SkipWithError("the floor kept other columns");
    state.counters["floor_ms"] = gLazyFloor[v] * 1e3;
    state.counters["x_floor"] = best / gLazyFloor[v];
  }
}

// The floors first, so that each reduction can show its ratio to them.
BENCHMARK(BM_Floor_BucketGreedy<false>)->Name("BM_Floor_BucketGreedyN1")->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_LazyGreedyN1)->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_BucketGreedy<true>)->Name("BM_Floor_BucketGreedyN2")->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reduce<false, false>)->Name("BM_ReduceGreedyN1")->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reduce<true, false>)->Name("BM_ReduceOptimisedN1")->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reduce<false, true>)->Name("BM_ReduceGreedyN2")->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reduce<true, true>)->Name("BM_ReduceOptimisedN2")->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
