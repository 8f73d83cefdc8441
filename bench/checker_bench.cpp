// The checkers' win search over one stored system of 1,000,000 single
// Totogol columns, followed by its floor: the engine's GetColPoints alone
// over the same records in memory. The search should stay within twice
// its floor.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "checker/bindings.h"
#include "checker/game.h"
#include "checker/quintcore_api.h"
#include "checker/search.h"
#include "checker/spoglio.h"

namespace {

constexpr int kColumns = 1000000;
// The part before the backslash must match the folder made in File, since the item is created
// inside it.
const char kSystem[] = "Concorso 1 del 04-01-2004\\Milione";

// Stores the low byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Random 8-number columns, every 50th annulled.
const std::vector<uint8_t>& records() {
  static std::vector<uint8_t> r = [] {
    // Records lie 5 bytes apart but are handed over as 7-byte ones, so the last would reach 2
    // bytes beyond the data; the 8 spare bytes cover that.
    std::vector<uint8_t> v(size_t(kColumns) * 5 + 8);  // the engine's record is 7 bytes
    std::mt19937 rng(7);
    for (int i = 0; i < kColumns; ++i) {
      uint32_t mask = 0;
      while (__builtin_popcount(mask) < 8) mask |= 1u << (rng() % 30);
      put32(&v[size_t(i) * 5], mask);
      v[size_t(i) * 5 + 4] = uint8_t(i % 50 == 0 ? 0xFF : 0x7F);
    }
    return v;
  }();
  return r;
}

struct File {
  File() {
    path = QDir(dir.path()).filePath(QStringLiteral("bench.qtl")).toStdString();
    checker::DocstoreApi& ds = checker::Docstore();
    ds.library.load();
    auto create = reinterpret_cast<uint32_t (*)(const char*)>(ds.library.resolve("CreateXFile"));
    auto createItem = reinterpret_cast<int32_t (*)(uint32_t, const char*, const void*, uint32_t, void*)>(
        ds.library.resolve("CreateItem"));
    auto createFolder = reinterpret_cast<int32_t (*)(uint32_t, const char*, void*)>(ds.library.resolve("CreateFolder"));
    // The functions are looked up by name at run time, so each pointer is checked before the first
    // call.
    if (!create || !createItem || !createFolder) std::abort();
    const uint32_t f = create(path.c_str());
    uint8_t magic[4];
    put32(magic, checker::TotogolGame().magic);
    std::vector<uint8_t> item(128, 0);
    put32(&item[0], checker::TotogolGame().magic);
    put32(&item[8], kColumns);
    put32(&item[56], 4);
    // Leaves out the 8 spare bytes, so the item is a 128-byte header followed by 5,000,000 bytes
    // of records.
    item.insert(item.end(), records().begin(), records().end() - 8);
    std::vector<uint8_t> teams(1200, 0);
    // The chain runs in order and aborts at the first failure: the folder comes before the items
    // inside it, and the document is closed before the benchmark opens it.
    if (!f || !createItem(f, "Magic", magic, 4, nullptr) ||
        !createFolder(f, "Concorso 1 del 04-01-2004", nullptr) ||
        !createItem(f, "Concorso 1 del 04-01-2004\\Squadre", teams.data(), 1200, nullptr) ||
        !createItem(f, kSystem, item.data(), uint32_t(item.size()), nullptr) || !ds.CloseXFile(f))
      std::abort();
  }
  // Owns the folder on disk and deletes it when destroyed, so path is good only while this object
  // lives.
  QTemporaryDir dir;
  std::string path;
};

checker::WinColumn winning() {
  checker::WinColumn w;
  const uint8_t entries[8] = {1, 5, 9, 13, 17, 21, 25, 29};
  std::memcpy(w.entries, entries, 8);
  for (int k = 5; k <= 8; ++k) w.classes[k] = true;
  return w;
}

void BM_WinSearch(benchmark::State& state) {
  // Static, so the million-column document is built once even if the library calls this function
  // again.
  static File file;
  checker::SpoglioFile spoglio(checker::TotogolGame());
  if (spoglio.open(QString::fromStdString(file.path)) != checker::OpenOutcome::Opened) std::abort();
  const checker::WinColumn w = winning();
  size_t hits = 0;
  for (auto _ : state) {
    // A fresh vector per iteration keeps hits from piling up, and its growth is part of the time
    // measured.
    std::vector<checker::Hit> found;
    checker::SearchSystem(spoglio, QString::fromLatin1(kSystem), w, found, [] { return true; });
    hits = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["hits"] = double(hits);
  state.SetItemsProcessed(int64_t(state.iterations()) * kColumns);
}
BENCHMARK(BM_WinSearch)->Unit(benchmark::kMillisecond);

// The floor: one GetColPoints per record, records already in memory.
void BM_WinSearchFloor(benchmark::State& state) {
  checker::QuintcoreApi& engine = checker::Quintcore();
  uint8_t win[7] = {};
  checker::TotogolGame().encodeWinning(winning().entries, win);
  // Fetched before the loop, so generating the records is not timed.
  const std::vector<uint8_t>& r = records();
  uint32_t counters[9];
  for (auto _ : state) {
    uint64_t sum = 0;
    for (int i = 0; i < kColumns; ++i) {
      engine.GetColPoints(reinterpret_cast<const TotogolColRec*>(&r[size_t(i) * 5]),
                          reinterpret_cast<const TotogolColRec*>(win), counters);
      // Using a counter from each call, and passing the sum to DoNotOptimize, keeps the results in
      // use.
      sum += counters[8];
    }
    benchmark::DoNotOptimize(sum);
  }
  // Both benchmarks count kColumns items per iteration, so their rates compare directly.
  state.SetItemsProcessed(int64_t(state.iterations()) * kColumns);
}
BENCHMARK(BM_WinSearchFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
