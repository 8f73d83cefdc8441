// The development of a whole prognosis: every 8-number column of 20 and of
// 30 developed matches (125,970 and 5,852,925 columns), with no condition
// and with five typical ones, each accepted column stored in a result set
// held in memory. The floor beside each figure is the enumeration of the
// same combinations, each stored in a plain array.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "calc/calcolo_sistema.h"
#include "colrec.h"
#include "colset_mem.h"
#include "docstore.h"
#include "qcrecords/records.h"
#include "qcrecords/store.h"

namespace {

using namespace quintcore;
using namespace quintcore::records;

// A system document with one prognosis of `matches` developed matches and,
// when asked, five conditions of different kinds on every level.
class BenchDocument {
 public:
  BenchDocument(int matches, bool conditions) {
    dir_ = std::filesystem::temp_directory_path() /
           ("quintcore_calc_bench_" + std::to_string(getpid()) + "_" + std::to_string(matches) +
            (conditions ? "c" : "n"));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "system.qsy").string();
    const uint32_t doc = CreateXFile(path_.c_str());
    for (const quintcore::records::ElementKindRow& kind : quintcore::records::kElementKinds)
      if (const char* folder = KindFolderName(kind.code))
        CreateFolder(doc, folder, nullptr);
    CreateFolder(doc, "Pronostici", nullptr);
    CreateFolder(doc, "Pronostici\\1.120", nullptr);
    uint8_t grid[31] = {};
    for (int m = 0; m < matches; ++m)
      grid[m] = kPronDeveloped;
    grid[30] = 8;
    WriteItemBytes(doc, "Pronostici\\1.120\\Pronostico", grid, sizeof grid);
    if (conditions)
      AddConditions(doc);
    CloseXFile(doc);
  }
  ~BenchDocument() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  static void Info(uint32_t doc, const std::string& element, int code) {
    InfoItemRec info;
    info.kindSlot = KindSlotOfCode(code);
    SetInfoName(info, element);
    WriteInfoItem(doc, element, info);
  }
  static RangeRec Star(const char* text) {
    RangeRec r;
    r.code = kRecCodeStar;
    SetFieldText(r.text, text);
    return r;
  }
  static void AddConditions(uint32_t doc) {
    SommeRec somme;
    somme.rangeCount = 1;
    const RangeRec sums = Star("90-160");
    CreateFolder(doc, "Somme\\1.105", nullptr);
    WriteCondition(doc, "Somme\\1.105", somme, std::span<const RangeRec>(&sums, 1));
    Info(doc, "Somme\\1.105", kKindSomme);

    ConsecutiviRec cons;
    for (int s = 1; s <= 4; ++s)
      cons.scores[s - 1] = kRecCodeStar;
    CreateFolder(doc, "Consecutivi\\2.116", nullptr);
    WriteCondition(doc, "Consecutivi\\2.116", cons);
    Info(doc, "Consecutivi\\2.116", kKindConsecutivi);

    DistanzeRec dist;
    dist.type = 1;
    dist.rangeCount = 1;
    const RangeRec gaps = Star("1-6");
    CreateFolder(doc, "Distanze\\3.103", nullptr);
    WriteCondition(doc, "Distanze\\3.103", dist, std::span<const RangeRec>(&gaps, 1));
    Info(doc, "Distanze\\3.103", kKindDistanze);

    PariRec pari;
    for (int s = 2; s <= 6; ++s)
      pari.scores[s] = kRecCodeStar;
    pari.pconsCount = 0;
    CreateFolder(doc, "Pari\\4.108", nullptr);
    WriteCondition(doc, "Pari\\4.108", pari, std::span<const PConsRec>());
    Info(doc, "Pari\\4.108", kKindPari);

    InterruzioniRec breaks;
    for (int s = 1; s <= 6; ++s)
      breaks.scores[s] = kRecCodeStar;
    CreateFolder(doc, "Interruzioni\\5.104", nullptr);
    WriteCondition(doc, "Interruzioni\\5.104", breaks);
    Info(doc, "Interruzioni\\5.104", kKindInterruzioni);
  }

  std::filesystem::path dir_;
  std::string path_;
};

// Best seconds of the floor, by developed matches.
double gFloorSeconds[31] = {};

// One development of doc into set, timed from a paused state (the
// calculation and the set made outside the time): answers its seconds, or
// -1 when the prognosis was not read.
double RunDevelopment(benchmark::State& state, const BenchDocument& doc, CColSetMem& set,
                      uint64_t& examined, uint64_t& accepted) {
  CCalcoloSistema calc(doc.path().c_str(), 0, "1.120", kFlagKeep, nullptr);
  if (!calc.InitGlobals()) {
    state.SkipWithError("the prognosis was not read");
    return -1;
  }
  set.Init(1);
  set.Open();
  state.ResumeTiming();
  const auto start = std::chrono::steady_clock::now();
  calc.Run(&set, 0, kFlagKeep);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  examined += calc.examinedCount();
  accepted += calc.acceptedCount();
  return seconds;
}

void Develop(benchmark::State& state, int matches, bool conditions) {
  BenchDocument doc(matches, conditions);
  uint64_t examined = 0, accepted = 0;
  double best = 1e9;
  for (auto _ : state) {
    state.PauseTiming();
    CColSetMem set;
    const double seconds = RunDevelopment(state, doc, set, examined, accepted);
    if (seconds < 0) return;
    best = std::min(best, seconds);
  }
  state.counters["examined/s"] =
      benchmark::Counter(static_cast<double>(examined), benchmark::Counter::kIsRate);
  state.counters["accepted"] = benchmark::Counter(
      static_cast<double>(accepted) / static_cast<double>(state.iterations()));
  // The floor stores every column: it stands beside the development with
  // no condition, which does the same.
  if (!conditions && gFloorSeconds[matches] > 0) {
    state.counters["floor_ms"] = gFloorSeconds[matches] * 1e3;
    state.counters["x_floor"] = best / gFloorSeconds[matches];
  }
}

// Floor: the same combinations by pool indexes, nothing asked, each one
// stored as a record in a plain array made large enough at once, as the
// development with no condition stores every column.
void Enumerate(benchmark::State& state, int matches) {
  uint64_t examined = 0;
  double best = 1e9;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<TotogolColRec> stored;
    stored.reserve(Binomial(matches, 8));
    int idx[8];
    for (int i = 0; i < 8; ++i)
      idx[i] = i;
    uint32_t sum = 0;
    for (;;) {
      uint32_t mask = 0;
      for (int i = 0; i < 8; ++i)
        mask |= 1u << idx[i];
      sum += mask;
      TotogolColRec r;
      ClearCol(r);
      SetColWord(r, mask);
      stored.push_back(r);
      ++examined;
      int i = 7;
      while (i >= 0 && idx[i] == matches - 8 + i)
        --i;
      if (i < 0)
        break;
      ++idx[i];
      for (int j = i + 1; j < 8; ++j)
        idx[j] = idx[j - 1] + 1;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(stored.data());
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  gFloorSeconds[matches] = best;
  state.counters["examined/s"] =
      benchmark::Counter(static_cast<double>(examined), benchmark::Counter::kIsRate);
}

// The development with no condition beside Gosper's enumeration of the
// same 8-number masks into a fresh block of records, round by round (the
// minimum of three each); both must store the same records in the same
// order.
void DevelopSameWork(benchmark::State& state, int matches) {
  BenchDocument doc(matches, false);
  const size_t count = static_cast<size_t>(Binomial(matches, 8));
  double best = 1e9, floorBest = 1e9;
  bool same = true;
  int32_t stored = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto start = Clock::now();
    // Fresh pages, as a new result set gets.
    std::unique_ptr<TotogolColRec[]> block(new TotogolColRec[count]);
    TotogolColRec record;
    ClearCol(record);
    // Gosper's masks rise in the order that, with the matches read from
    // the last, is the development's order backwards: filled from the end.
    TotogolColRec* out = block.get() + count;
    for (uint32_t v = 0xFFu; v < (1u << matches);) {
      uint32_t w = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
      w = ((w >> 2) & 0x33333333u) | ((w & 0x33333333u) << 2);
      w = ((w >> 4) & 0x0F0F0F0Fu) | ((w & 0x0F0F0F0Fu) << 4);
      SetColWord(record, __builtin_bswap32(w) >> (32 - matches));
      *--out = record;
      const uint32_t low = v & (0u - v), ripple = v + low;
      v = ripple | (((v ^ ripple) >> 2) / low);
    }
    benchmark::DoNotOptimize(block.get());
    floorBest = std::min(floorBest, std::chrono::duration<double>(Clock::now() - start).count());
    state.PauseTiming();
    CColSetMem set;
    uint64_t examined = 0, accepted = 0;
    const double seconds = RunDevelopment(state, doc, set, examined, accepted);
    if (seconds < 0) return;
    best = std::min(best, seconds);
    state.PauseTiming();
    stored = set.GetStoredCount();
    same = stored == static_cast<int32_t>(count);
    for (int32_t i = 0; same && i < stored; ++i) {
      TotogolColRec r;
      same = set.GetColRecord(r, i) == 1 && std::memcmp(r.bytes, block[i].bytes, 5) == 0;
    }
    state.ResumeTiming();
  }
  if (!same) state.SkipWithError("the floor stores other records than the development");
  state.counters["ms"] = best * 1e3;
  state.counters["floor_ms"] = floorBest * 1e3;
  state.counters["x_floor"] = best / floorBest;
  state.counters["stored"] = stored;
}

void BM_Develop30_SameWork(benchmark::State& s) { DevelopSameWork(s, 30); }
void BM_Floor_Enumerate20(benchmark::State& s) { Enumerate(s, 20); }
void BM_Develop20_NoConditions(benchmark::State& s) { Develop(s, 20, false); }
void BM_Develop20_FiveConditions(benchmark::State& s) { Develop(s, 20, true); }
void BM_Floor_Enumerate30(benchmark::State& s) { Enumerate(s, 30); }
void BM_Develop30_NoConditions(benchmark::State& s) { Develop(s, 30, false); }
void BM_Develop30_FiveConditions(benchmark::State& s) { Develop(s, 30, true); }

BENCHMARK(BM_Develop30_SameWork)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Floor_Enumerate20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Develop20_NoConditions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Develop20_FiveConditions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_Enumerate30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Develop30_NoConditions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Develop30_FiveConditions)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
