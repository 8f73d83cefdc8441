// Column files of every single column (5,852,925 records of 5 bytes), on
// disk and as an item of a document, beside a plain file written and read
// through a 64 KB buffer; and a set of them all written as a results-check
// item (what saveAsPrintFile does), beside the same bytes written to a
// plain file and synced once.
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "colrec.h"
#include "colonnare.h"
#include "colset_mem.h"
#include "column_file_bench.h"

namespace {

using namespace quintcore;

struct Totogol : enginecommon::bench::ColumnFileTraits<TotogolColRec, CColonnareDisco,
                                                        CColonnareItem, kHeaderSize,
                                                        kDiskRecordSize> {
  static constexpr const char* kSuffix = ".qcf";
  static const std::vector<Rec>& Records() {
    static const std::vector<Rec> records = [] {
      std::vector<Rec> out;
      CSviluppoColonna walk(kNumbersMask, 8);
      Rec r;
      while (walk.NextColumn(r)) out.push_back(r);
      return out;
    }();
    return records;
  }
  static void Create(CColonnare& f) { f.Create() && f.OpenVerified(); }
  static void Open(CColonnare& f) { f.OpenVerified(); }
};

COLUMN_FILE_BENCHMARKS(Totogol);

double gPrintFloor = 0;

std::string PrintPath(const char* name) {
  return "/tmp/print_file_bench_" + std::to_string(getpid()) + name;
}

void BM_Floor_PrintFilePlainSynced(benchmark::State& state) {
  const std::vector<TotogolColRec>& records = Totogol::Records();
  std::vector<uint8_t> packed;
  packed.reserve(records.size() * kDiskRecordSize);
  for (const TotogolColRec& r : records) packed.insert(packed.end(), r.bytes, r.bytes + kDiskRecordSize);
  const std::vector<uint8_t> header(kHeaderSize, 0);
  double best = 1e9;
  for (auto _ : state)
    best = std::min(best, enginecommon::bench::Seconds([&] {
      enginecommon::bench::WritePlain(PrintPath(".plain"), header.data(), header.size(),
                                      packed.data(), records.size(), kDiskRecordSize, true);
    }));
  gPrintFloor = best;
  unlink(PrintPath(".plain").c_str());
}

void BM_SetPrintFile(benchmark::State& state) {
  CColSetMem set;
  for (const TotogolColRec& r : Totogol::Records()) set.AddColumn(r);
  const std::string doc = PrintPath(".qsp");
  double best = 1e9;
  for (auto _ : state) {
    CloseXFile(CreateXFile(doc.c_str()));
    SpoglioHeaderRec header{};
    best = std::min(best, enginecommon::bench::Seconds([&] {
      if (set.WritePrintFile(doc.c_str(), "sistema", "Il sistema", &header, 8) != 1)
        state.SkipWithError("the print file was not written");
    }));
  }
  unlink(doc.c_str());
  state.counters["records"] = static_cast<double>(Totogol::Records().size());
  if (gPrintFloor > 0) {
    state.counters["floor_ms"] = gPrintFloor * 1e3;
    state.counters["x_floor"] = best / gPrintFloor;
  }
}

BENCHMARK(BM_Floor_PrintFilePlainSynced)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SetPrintFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
