// The full development of 13 triples (every single column), with no
// condition and with five typical conditions, each accepted column stored
// in a memory result set, as columns examined per second, beside the floor
// of the development with no condition: the enumeration of the same columns
// by an odometer over 13 sign indexes, each one packed and stored; and
// with sixteen sign-count rules beside the same odometer testing the
// sixteen rules by popcount on its masks of the matches of each sign and
// storing the very same records.
#include <benchmark/benchmark.h>
#include <docstore.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "calc/calcolo_sistema.h"
#include "colset_mem.h"
#include "conditions/kinds.h"

namespace {

using namespace ternacore;

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void Element(uint32_t doc, int32_t code, const char* element, const uint8_t* data, uint32_t n) {
  const std::string dir = std::string(KindName(code)) + "\\" + element;
  CreateFolder(doc, dir.c_str(), nullptr);
  InfoItemRec info;
  info.kindSlot = 1;
  const auto infoBytes = enginecommon::Encode(info);
  CreateItem(doc, (dir + "\\Info").c_str(), infoBytes.data(), uint32_t(infoBytes.size()), nullptr);
  CreateItem(doc, (dir + "\\Data").c_str(), data, n, nullptr);
}

// The sixteen sign-count rules: rule k counts sign k % 3 over matches
// first(k) .. first(k) + 8 and accepts a count from low(k) to low(k) + 3.
int RuleFirst(int k) { return k % 5; }
int RuleLow(int k) { return 1 + k % 2; }

// A system of 13 triples, with no condition, the five typical ones or the
// sixteen rules.
std::string MakeSystem(int conditions) {
  char path[] = "/tmp/calcbenchXXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  unlink(path);
  const uint32_t doc = CreateXFile(path);
  CreateFolder(doc, "Pronostici", nullptr);
  CreateFolder(doc, "Pronostici\\1.112", nullptr);
  uint8_t slots[39];
  for (int m = 0; m < 13; ++m) {
    slots[3 * m] = 1;
    slots[3 * m + 1] = 2;
    slots[3 * m + 2] = 4;
  }
  CreateItem(doc, "Pronostici\\1.112\\Pronostico", slots, sizeof slots, nullptr);
  // The list reads every kind folder it knows.
  for (int32_t code : {101, 102, 112, 113, 118, 123}) CreateFolder(doc, KindName(code), nullptr);
  if (conditions == 16) {
    for (int k = 0; k < 16; ++k) {
      uint8_t d[33] = {};
      Put16(d, 1);
      Put16(d + 2, static_cast<uint16_t>(k % 3));
      for (int s = RuleLow(k); s <= RuleLow(k) + 3; ++s) d[6 + s] = 1;
      for (int m = RuleFirst(k); m < RuleFirst(k) + 9; ++m) d[20 + m] = 1;
      const std::string name = std::to_string(k + 1) + ".102";
      Element(doc, 102, name.c_str(), d, sizeof d);
    }
  } else if (conditions) {
    // Signs "1", "X" and "2" each 3 to 6 times; the longest gap between
    // two "X" and between two "2" at most 4.
    for (uint16_t sign = 0; sign < 3; ++sign) {
      uint8_t d[33] = {};
      Put16(d, 1);
      Put16(d + 2, sign);
      for (int s = 3; s <= 6; ++s) d[6 + s] = 1;
      for (int m = 0; m < 13; ++m) d[20 + m] = 1;
      const std::string name = std::to_string(sign + 1) + ".102";
      Element(doc, 102, name.c_str(), d, sizeof d);
    }
    for (uint16_t sign = 1; sign < 3; ++sign) {
      uint8_t d[31] = {};
      Put16(d, 1);
      Put16(d + 2, sign);
      for (int s = 0; s <= 4; ++s) d[4 + s] = 1;
      for (int m = 0; m < 13; ++m) d[18 + m] = 1;
      const std::string name = std::to_string(sign) + ".118";
      Element(doc, 118, name.c_str(), d, sizeof d);
    }
  }
  CloseXFile(doc);
  return path;
}

double gFloorSeconds = 0;

template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every column of 13 triples by an odometer over the sign indexes; each
// one accept(indexes) takes is packed and stored. Answers the columns
// walked.
template <class Accept>
uint32_t Odometer(std::vector<TotocalcioColRec>& stored, Accept&& accept) {
  uint8_t col[13] = {};
  uint8_t signs[13];
  uint32_t n = 0;
  for (;;) {
    ++n;
    if (accept(col)) {
      for (int m = 0; m < 13; ++m) signs[m] = static_cast<uint8_t>(1u << col[m]);
      TotocalcioColRec c;
      PackSigns(signs, c);
      stored.push_back(c);
    }
    int m = 12;
    while (m >= 0 && ++col[m] == 3) col[m--] = 0;
    if (m < 0) break;
  }
  benchmark::DoNotOptimize(stored.data());
  return n;
}

// Floor: the odometer over the 13 sign indexes, each column packed and
// stored in a plain array, as the development stores every column it keeps.
void BM_Enumeration_Floor(benchmark::State& state) {
  int64_t columns = 0;
  double best = 1e9;
  for (auto _ : state) {
    std::vector<TotocalcioColRec> stored;
    best = std::min(best, Seconds([&] {
      columns += Odometer(stored, [](const uint8_t*) { return true; });
    }));
  }
  gFloorSeconds = best;
  state.counters["examined/s"] =
      benchmark::Counter(static_cast<double>(columns), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Enumeration_Floor)->Unit(benchmark::kMillisecond);

double gRulesFloorSeconds = 0;
uint32_t gRulesFloorAccepted = 0;
uint64_t gRulesFloorHash = 0;

uint64_t RecordsHash(const TotocalcioColRec* records, size_t n) {
  uint64_t h = 1469598103934665603ull;
  const auto* p = reinterpret_cast<const uint8_t*>(records);
  for (size_t i = 0; i < n * sizeof(TotocalcioColRec); ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

// Floor of the development with the sixteen rules: the same odometer
// keeping one 13-bit mask of the matches per sign, each rule a popcount of
// its sign's mask over its matches, the accepted columns packed and stored
// in an array reserved once. Written again as a walk of the sign tree that
// leaves a branch once some rule can no longer hold (too many of its sign
// already, or too few matches left for enough): the faster of the two is
// the floor.
void BM_SixteenRules_Floor(benchmark::State& state) {
  uint16_t window[16];
  uint8_t signOf[16], low[16];
  for (int k = 0; k < 16; ++k) {
    window[k] = static_cast<uint16_t>(((1u << 9) - 1) << RuleFirst(k));
    signOf[k] = static_cast<uint8_t>(k % 3);
    low[k] = static_cast<uint8_t>(RuleLow(k));
  }
  auto store = [](const uint8_t* col, std::vector<TotocalcioColRec>& stored) {
    uint8_t signs[13];
    for (int m = 0; m < 13; ++m) signs[m] = static_cast<uint8_t>(1u << col[m]);
    TotocalcioColRec c;
    PackSigns(signs, c);
    stored.push_back(c);
  };
  auto odometer = [&](std::vector<TotocalcioColRec>& stored) {
    uint8_t col[13] = {};
    uint16_t masks[3] = {0x1FFF, 0, 0};
    for (;;) {
      bool ok = true;
      for (int k = 0; k < 16 && ok; ++k)
        ok = static_cast<unsigned>(__builtin_popcount(masks[signOf[k]] & window[k]) - low[k]) <= 3u;
      if (ok) store(col, stored);
      int m = 12;
      for (; m >= 0; --m) {
        masks[col[m]] = static_cast<uint16_t>(masks[col[m]] & ~(1u << m));
        col[m] = static_cast<uint8_t>(col[m] == 2 ? 0 : col[m] + 1);
        masks[col[m]] = static_cast<uint16_t>(masks[col[m]] | (1u << m));
        if (col[m] != 0) break;
      }
      if (m < 0) break;
    }
  };
  auto walk = [&](std::vector<TotocalcioColRec>& stored) {
    // For each rule the count of its sign so far, per depth.
    uint8_t count[14][16] = {};
    uint8_t col[13] = {};
    // At match m with sign s: what each rule adds, and the counts it
    // holds within.
    uint8_t add[13][3][16], least[13][3][16], most[16];
    for (int k = 0; k < 16; ++k) most[k] = static_cast<uint8_t>(low[k] + 3);
    for (int m = 0; m < 13; ++m)
      for (int sign = 0; sign < 3; ++sign)
        for (int k = 0; k < 16; ++k) {
          add[m][sign][k] = ((window[k] >> m) & 1u) && signOf[k] == sign;
          const int left = __builtin_popcount(window[k] >> (m + 1));
          least[m][sign][k] = static_cast<uint8_t>(std::max(0, low[k] - left));
        }
    auto holds = [&](int m, int sign) {
      const uint8_t* before = count[m];
      uint8_t* after = count[m + 1];
      const uint8_t* a = add[m][sign];
      const uint8_t* l = least[m][sign];
      bool ok = true;
      for (int k = 0; k < 16; ++k) {
        const uint8_t c = static_cast<uint8_t>(before[k] + a[k]);
        after[k] = c;
        ok &= c <= most[k] && c >= l[k];
      }
      return ok;
    };
    int m = 0;
    col[0] = 0;
    for (;;) {
      if (holds(m, col[m])) {
        if (m == 12) {
          store(col, stored);
        } else {
          col[++m] = 0;
          continue;
        }
      }
      while (m >= 0 && col[m] == 2) --m;
      if (m < 0) break;
      ++col[m];
    }
  };
  double best = 1e9, bestOdometer = 1e9, bestWalk = 1e9;
  std::vector<TotocalcioColRec> stored, walked;
  for (auto _ : state) {
    stored = std::vector<TotocalcioColRec>();
    walked = std::vector<TotocalcioColRec>();
    bestOdometer = std::min(bestOdometer, Seconds([&] {
      stored.reserve(size_t{1} << 19);
      odometer(stored);
      benchmark::DoNotOptimize(stored.data());
    }));
    bestWalk = std::min(bestWalk, Seconds([&] {
      walked.reserve(size_t{1} << 19);
      walk(walked);
      benchmark::DoNotOptimize(walked.data());
    }));
  }
  best = std::min(bestOdometer, bestWalk);
  state.counters["odometer_ms"] = bestOdometer * 1e3;
  state.counters["walk_ms"] = bestWalk * 1e3;
  if (walked.size() != stored.size() ||
      RecordsHash(walked.data(), walked.size()) != RecordsHash(stored.data(), stored.size()))
    state.SkipWithError("the two floors stored other columns");
  gRulesFloorAccepted = static_cast<uint32_t>(stored.size());
  gRulesFloorHash = RecordsHash(stored.data(), stored.size());
  gRulesFloorSeconds = best;
  state.counters["accepted"] = gRulesFloorAccepted;
}
BENCHMARK(BM_SixteenRules_Floor)->Unit(benchmark::kMillisecond);

void Develop(benchmark::State& state, int conditions) {
  const std::string path = MakeSystem(conditions);
  int64_t columns = 0;
  uint32_t accepted = 0;
  uint64_t storedHash = 0;
  double best = 1e9;
  for (auto _ : state) {
    state.PauseTiming();
    CCalcoloSistema calc(path.c_str(), 0, "1.112", kFlagKeep, nullptr);
    if (!calc.InitGlobals()) {
      state.SkipWithError("the system cannot be set up");
      break;
    }
    CColSetMem set(nullptr);
    set.CreateStore(1);
    set.BeginRun();
    state.ResumeTiming();
    best = std::min(best, Seconds([&] { calc.Run(&set, 0, calc.calcFlags()); }));
    columns += calc.examinedCount();
    accepted = calc.acceptedCount();
    if (conditions == 16) {
      std::vector<TotocalcioColRec> records(static_cast<size_t>(set.GetStoredCount()));
      for (int32_t i = 0; i < set.GetStoredCount(); ++i) records[static_cast<size_t>(i)] = set.GetCol(i);
      storedHash = RecordsHash(records.data(), records.size());
    }
    if (set.GetStoredCount() != static_cast<int32_t>(accepted))
      state.SkipWithError("the accepted columns were not all stored");
  }
  const double floorSeconds =
      conditions == 0 ? gFloorSeconds : conditions == 16 ? gRulesFloorSeconds : 0;
  if (floorSeconds > 0) {
    state.counters["floor_ms"] = floorSeconds * 1e3;
    state.counters["x_floor"] = best / floorSeconds;
  }
  if (conditions == 16 && (accepted != gRulesFloorAccepted || storedHash != gRulesFloorHash))
    state.SkipWithError("the floor accepted other columns");
  unlink(path.c_str());
  state.counters["examined/s"] =
      benchmark::Counter(static_cast<double>(columns), benchmark::Counter::kIsRate);
  state.counters["accepted"] = accepted;
}

void BM_Develop_NoCondition(benchmark::State& state) { Develop(state, 0); }
void BM_Develop_FiveConditions(benchmark::State& state) { Develop(state, 5); }
void BM_Develop_SixteenConditions(benchmark::State& state) { Develop(state, 16); }
BENCHMARK(BM_Develop_NoCondition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Develop_FiveConditions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Develop_SixteenConditions)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
