// The development of 13 triples (every single column) through a condition
// list holding one condition of each kind, level by level, as columns
// examined per second, beside the floor: the bare enumeration of the same
// columns by a depth-first walk over 13 sign indexes.
#include <benchmark/benchmark.h>
#include <docstore.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "conditions/kinds.h"
#include "conditions/cond_lista.h"

namespace {

using namespace ternacore;

constexpr uint8_t kAll = '*';

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Fill(std::vector<uint8_t>& b, size_t at, size_t n, uint8_t v) {
  for (size_t i = 0; i < n; ++i) b[at + i] = v;
}

// Stores one condition in a folder named by its code, such as 1.102 under the kind's folder, as an
// Info and a Data item; a second call with the same code would aim at the same names.
void Element(uint32_t doc, int32_t code, const std::vector<uint8_t>& data,
             const char* range = nullptr) {
  const std::string dir = std::string(KindName(code)) + "\\1." + std::to_string(code);
  CreateFolder(doc, KindName(code), nullptr);
  CreateFolder(doc, dir.c_str(), nullptr);
  InfoItemRec info;
  info.kindSlot = 1;
  const auto infoBytes = enginecommon::Encode(info);
  CreateItem(doc, (dir + "\\Info").c_str(), infoBytes.data(), uint32_t(infoBytes.size()), nullptr);
  CreateItem(doc, (dir + "\\Data").c_str(), data.data(), uint32_t(data.size()), nullptr);
  if (range) {
    // One '*' byte, then the range text: at most 30 characters and a closing zero, the rest
    // staying zero.
    uint8_t r[32] = {'*'};
    std::snprintf(reinterpret_cast<char*>(r + 1), 31, "%s", range);
    CreateItem(doc, (dir + "\\Range").c_str(), r, sizeof r, nullptr);
  }
}

// Every kind but the composites and the column-file kinds, each accepting
// widely so the walk goes deep.
std::string MakeSystem() {
  char path[] = "/tmp/kindsbenchXXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  // mkstemp only finds a free name here; its file is removed so that CreateXFile makes its own.
  unlink(path);
  const uint32_t doc = CreateXFile(path);
  for (int32_t code : {101, 102, 112, 113, 118, 123}) CreateFolder(doc, KindName(code), nullptr);
  std::vector<uint8_t> d;
  // Must come first for each condition: it sets the size, clears what the previous condition left
  // and writes 1 in the first two bytes. The comma operator keeps the calls of a line in order.
  auto fresh = [&](size_t n) {
    d.assign(n, 0);
    Put16(d, 0, 1);
  };
  // After 6 leading bytes, bytes 6 to 19 are for the counts 0 to 13 and bytes 20 to 32 for the 13
  // matches; there is one slot more than matches because a count may be 0.
  fresh(33), Fill(d, 6, 14, kAll), Fill(d, 20, 13, 1), Element(doc, 102, d);         // Segni
  fresh(31), Fill(d, 4, 14, kAll), Fill(d, 18, 13, 1), Element(doc, 118, d);         // Distanza Segni
  fresh(55), Put16(d, 2, 2), Fill(d, 10, 14, kAll), d[24] = 1, d[28] = 2;            // Sequele
  Fill(d, 42, 13, 1), Element(doc, 103, d);
  fresh(33), Put16(d, 2, 1), Fill(d, 6, 13, 1), Fill(d, 19, 14, kAll), Element(doc, 104, d);
  fresh(45), Fill(d, 4, 41, kAll), Element(doc, 105, d);                             // Formule
  fresh(33), Fill(d, 6, 14, kAll), Fill(d, 20, 13, 1), Element(doc, 106, d);         // Simmetrie
  fresh(43), Put16(d, 2, 1);                                                         // Punti
  for (int m = 0; m < 13; ++m) d[4 + 3 * m] = 1, d[5 + 3 * m] = 2, d[6 + 3 * m] = 4;
  Element(doc, 107, d, "0-26");
  fresh(31), Fill(d, 4, 14, kAll), Fill(d, 18, 13, 1), Element(doc, 108, d);         // Pari
  fresh(22), Put16(d, 2, 1), Fill(d, 8, 14, kAll), Element(doc, 109, d);             // Attrazione
  fresh(33), Put16(d, 4, 1), Fill(d, 6, 13, 1), Fill(d, 19, 14, kAll), Element(doc, 110, d);
  fresh(31), Fill(d, 4, 13, 1), Fill(d, 17, 14, kAll), Element(doc, 111, d);         // Sequenze
  fresh(58), Put16(d, 4, 1);                                                         // Percentuali
  for (int m = 0; m < 13; ++m) d[6 + 3 * m] = 33, d[7 + 3 * m] = 33, d[8 + 3 * m] = 34;
  Fill(d, 45, 13, 1), Element(doc, 114, d, "0-500");
  fresh(18), Put16(d, 2, 3), Fill(d, 4, 14, kAll), Element(doc, 116, d);             // Consecutività
  fresh(56), Put16(d, 2, 1), Fill(d, 4, 13, 1);                                      // Distanza Colonne
  for (int m = 0; m < 13; ++m) d[17 + 3 * m] = 0, d[18 + 3 * m] = 5, d[19 + 3 * m] = 10;
  Element(doc, 117, d, "0-200");
  fresh(31), Put16(d, 2, 1), d[4] = 'A', d[5] = 255, Element(doc, 115, d, "0-30");   // Recuperi
  fresh(31), Put16(d, 2, 1), d[4] = 'a', d[5] = 255, Element(doc, 119, d, "0-30");   // X-Link
  CloseXFile(doc);
  return path;
}

// Counts the columns the list accepts, depth first over levels 1 to 13. A refused sign cuts its
// whole branch: at level 11 that spares the 9 columns below it. The list is told one sign at a
// time, so a level must be asked after those above it, and AskComplete right after level 13.
int64_t Walk(CCondLista& list, int level) {
  int64_t n = 0;
  for (int s = 0; s < 3; ++s) {
    if (!list.AskLevel(s, level)) continue;
    n += level == 13 ? list.AskComplete() == 1 : Walk(list, level + 1);
  }
  return n;
}

// Visits every column with no pruning. The leaf adds 1 when the first and last signs differ in
// parity, 4 of 9 pairs, so the answer is 4 * 3^11 = 708588, not the number of columns; it makes
// the result depend on the signs walked.
int64_t Bare(int level, int* signs) {
  int64_t n = 0;
  for (int s = 0; s < 3; ++s) {
    signs[level] = s;
    n += level == 13 ? (signs[1] + s) % 2 : Bare(level + 1, signs);
  }
  return n;
}

constexpr int64_t kColumns = 1594323;  // 3^13

void BM_EveryKind(benchmark::State& state) {
  const std::string path = MakeSystem();
  const uint32_t doc = OpenXFile(path.c_str(), 0, 0);
  CCondLista list;
  list.Context().SetCalcContext(nullptr, 0);
  // MakeSystem writes sixteen conditions; with fewer loaded the walk would be lighter and the
  // figure would mislead.
  if (!doc || !list.Load(doc, false, kListStatistical) || list.Count() < 16) {
    state.SkipWithError("the system did not load");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(Walk(list, 1));
  // The rate counts all 3^13 columns per iteration, including those in refused branches, so it
  // compares directly with the floor.
  state.counters["columns/s"] =
      benchmark::Counter(double(kColumns), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["conditions"] = double(list.Count());
  CloseXFile(doc);
  unlink(path.c_str());
}
BENCHMARK(BM_EveryKind)->Unit(benchmark::kMillisecond);

void BM_Floor(benchmark::State& state) {
  // Fourteen entries because levels start at 1; entry 0 stays unused.
  int signs[14] = {};
  for (auto _ : state) benchmark::DoNotOptimize(Bare(1, signs));
  state.counters["columns/s"] =
      benchmark::Counter(double(kColumns), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
