// Reductions of full integral systems of 12 and 16 matches (C(12, 8) = 495
// and C(16, 8) = 12870 columns). Each figure carries the kept count and two
// lower bounds beside it:
//  - "ball": no kept column reaches more than itself and its neighbours
//    within the reduction's distance, so at least C(v, 8) / (1 + that many)
//    are kept;
//  - "schoenheim": the Schönheim bound on the covering number C(v, 8, 7)
//    (n-1) or C(v, 8, 6) (n-2), as given in Gordon, Kuperberg and
//    Patashnik, "New Constructions for Covering Designs" (1995), the paper
//    behind the La Jolla Covering Repository. A covering of every 7-subset
//    (6-subset) is one way to reduce, so a reduction may keep fewer.
// The floor is a bare pass over the same set: filling it and reading every
// record once, which every reduction also does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "colmodel.h"
#include "colset.h"
#include "passes/reduction.h"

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

uint64_t CeilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

// L(v, k, t) = ceil(v/k ceil((v-1)/(k-1) ... ceil((v-t+1)/(k-t+1)))).
uint64_t Schoenheim(int v, int k, int t) {
  uint64_t bound = 1;
  for (int i = t - 1; i >= 0; --i)
    bound = CeilDiv(static_cast<uint64_t>(v - i) * bound, static_cast<uint64_t>(k - i));
  return bound;
}

uint64_t BallBound(int v, bool n2) {
  const uint64_t k = kSingleNumbers, out = static_cast<uint64_t>(v) - k;
  uint64_t ball = 1 + k * out;
  if (n2)
    ball += (k * (k - 1) / 2) * (out * (out - 1) / 2);
  return CeilDiv(Binomial(v, kSingleNumbers), ball);
}

void Report(benchmark::State& state, int v, bool n2, int32_t kept) {
  state.counters["columns"] = Binomial(v, kSingleNumbers);
  state.counters["kept"] = kept;
  state.counters["ball"] = static_cast<double>(BallBound(v, n2));
  state.counters["schoenheim"] = static_cast<double>(Schoenheim(v, kSingleNumbers, n2 ? 6 : 7));
}

void BM_Floor_FillAndRead(benchmark::State& state) {
  const int v = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CColSetMem set;
    FillFull(set, v);
    uint32_t sum = 0;
    TotogolColRec record;
    for (int32_t i = 0; i < set.GetStoredCount(); ++i) {
      set.GetColRecord(record, i);
      sum += ColNumbers(record);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["columns"] = Binomial(v, kSingleNumbers);
}

template <bool kOptimised, bool kN2>
void BM_Reduce(benchmark::State& state) {
  const int v = static_cast<int>(state.range(0));
  const std::vector<uint8_t> numbers = Numbers(v);
  int32_t kept = 0;
  for (auto _ : state) {
    CColSetMem set;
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
  }
  Report(state, v, kN2, kept);
}

BENCHMARK(BM_Floor_FillAndRead)->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reduce<false, false>)->Name("BM_ReduceGreedyN1")->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reduce<true, false>)->Name("BM_ReduceOptimisedN1")->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reduce<false, true>)->Name("BM_ReduceGreedyN2")->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reduce<true, true>)->Name("BM_ReduceOptimisedN2")->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
