// The column-file benchmarks both engines run: every record written to a
// column file one by one (and in runs of records) and read back, on disk and as an item of a
// document, beside the floors of plain_file_floor.h. Each figure carries
// its ratio to the floor of its direction.
//
// Traits gives what ColumnFileTraits holds, Records() (every record, made
// once), the Create(File&) and Open(File&) of the engine's column-file base,
// and a file name suffix kSuffix.
#ifndef ENGINECOMMON_BENCH_COLUMN_FILE_BENCH_H
#define ENGINECOMMON_BENCH_COLUMN_FILE_BENCH_H

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "docstore.h"
#include "plain_file_floor.h"

namespace enginecommon::bench {

// Rec, Disk and Item (the engine's two forms of its column file, constructed
// as (path, 0) and (document, item, 0)), kHeaderSize and kRecordSize.
template <class RecT, class DiskT, class ItemT, size_t header, size_t record>
struct ColumnFileTraits {
  using Rec = RecT;
  using Disk = DiskT;
  using Item = ItemT;
  static constexpr size_t kHeaderSize = header;
  static constexpr size_t kRecordSize = record;
};

// Wall time of one call of f on the steady clock, which never runs backwards, so a change of the
// system time can't distort a measurement.
template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The benchmarks work on shared files and static floors, so their order matters: a write leaves
// the file that the read of the same form opens, and a floor must have run before a ratio to it
// can be shown. Everything static here exists once per Traits.
template <class Traits>
class ColumnFileBench {
 public:
  using Rec = typename Traits::Rec;

  static void FloorWrite(benchmark::State& state) { FloorWriting(state, false); }
  static void FloorWriteSynced(benchmark::State& state) { FloorWriting(state, true); }

  // Reads back the file that the last floor write left, so one of the two must have run earlier in
  // the same process.
  static void FloorRead(benchmark::State& state) {
    double best = 1e9;
    for (auto _ : state)
      best = std::min(best, Seconds([&] {
                        // The result is otherwise unused; this keeps the compiler from dropping
                        // the read.
                        benchmark::DoNotOptimize(
                            ReadPlain(File("floor"), Traits::kHeaderSize, Traits::kRecordSize));
                      }));
    floorRead_ = best;
  }

  static void DiskWrite(benchmark::State& state) {
    Run(state, [] { return typename Traits::Disk(File("disk").c_str(), 0); }, true);
  }
  static void DiskRead(benchmark::State& state) {
    Run(state, [] { return typename Traits::Disk(File("disk").c_str(), 0); }, false);
  }
  // The item is held against the synced floor, the disk form against the unsynced one. The floor
  // is read when the benchmark runs, not when it is registered, so it holds the measured value by
  // then.
  static void ItemWrite(benchmark::State& state) {
    Run(state, [] { return typename Traits::Item(Document().c_str(), "Colonne", 0); }, true,
        floorWriteSynced_);
  }
  // The same records handed over in runs, as the sets write themselves.
  static void DiskWriteRuns(benchmark::State& state) {
    // The -1 only fills the place before the runs flag: it makes Run choose the unsynced write
    // floor, as DiskWrite does.
    Run(state, [] { return typename Traits::Disk(File("disk").c_str(), 0); }, true, -1, true);
  }
  static void ItemWriteRuns(benchmark::State& state) {
    Run(state, [] { return typename Traits::Item(Document().c_str(), "Colonne", 0); }, true,
        floorWriteSynced_, true);
  }
  static void ItemRead(benchmark::State& state) {
    Run(state, [] { return typename Traits::Item(Document().c_str(), "Colonne", 0); }, false);
  }

 private:
  static void FloorWriting(benchmark::State& state, bool sync) {
    const std::vector<uint8_t> header(Traits::kHeaderSize, 0);
    double best = 1e9;
    for (auto _ : state)
      best = std::min(best, Seconds([&] {
                        // The first call of Packed() builds the bytes inside the timed span;
                        // taking the best iteration keeps that one-time cost out of the floor as
                        // long as a later iteration follows.
                        WritePlain(File("floor"), header.data(), header.size(), Packed().data(),
                                   Traits::Records().size(), Traits::kRecordSize, sync);
                      }));
    (sync ? floorWriteSynced_ : floorWrite_) = best;
  }

  // The directory carries the process id, so two runs at the same time don't overwrite each
  // other's files. Within one process only the name and kSuffix tell files apart.
  static std::string File(const char* name) {
    static const std::string dir = [] {
      const auto d = std::filesystem::temp_directory_path() /
                     ("column_file_bench_" + std::to_string(getpid()));
      std::filesystem::create_directories(d);
      return d.string();
    }();
    return dir + "/" + name + Traits::kSuffix;
  }
  // The document is created on the first call and closed at once; later calls only return its
  // path, so all item benchmarks share one document.
  static std::string Document() {
    static const std::string path = [] {
      const std::string p = File("doc");
      CloseXFile(CreateXFile(p.c_str()));
      return p;
    }();
    return path;
  }
  // The records as one block of bytes, built once, so that the plain floor writes the same amount
  // of record data without a loop over records.
  static const std::vector<uint8_t>& Packed() {
    static const std::vector<uint8_t> packed = [] {
      std::vector<uint8_t> out;
      for (const Rec& r : Traits::Records()) {
        const auto* p = reinterpret_cast<const uint8_t*>(&r);
        // Takes the first kRecordSize bytes of each record as they lie in memory, so Rec must be
        // at least that large; any bytes beyond are left out.
        out.insert(out.end(), p, p + Traits::kRecordSize);
      }
      return out;
    }();
    return packed;
  }

  // Common body of the column-file benchmarks. A floor of 0 or more is used as given, even 0 for a
  // floor not yet measured; a negative one selects the unsynced write floor or the read floor by
  // direction.
  template <class Make>
  static void Run(benchmark::State& state, Make make, bool write, double floor = -1,
                  bool runs = false) {
    const std::vector<Rec>& records = Traits::Records();
    double best = 1e9;
    for (auto _ : state) {
      // Constructed outside the timed span, and destroyed outside it too; creating or opening the
      // file and closing it are timed.
      auto file = make();
      uint64_t count = 0;
      best = std::min(best, Seconds([&] {
                        if (write) {
                          Traits::Create(file);
                          // With 20000 records the runs are 8192, 8192 and 3616 long; the minimum
                          // cuts the last one to what is left.
                          if (runs)
                            for (size_t i = 0; i < records.size(); i += kRun)
                              file.AppendRecords(records.data() + i,
                                                 std::min(kRun, records.size() - i));
                          else
                            for (const Rec& r : records) file.Append(r);
                        } else {
                          Traits::Open(file);
                          Rec r;
                          while (file.ReadNext(&r)) ++count;
                        }
                        // Close counts towards the time, so work a file puts off until then is not
                        // hidden from the figure.
                        file.Close();
                      }));
      if (!write && count != records.size())
        state.SkipWithError("the records did not all come back");
    }
    const double floorSeconds = floor >= 0 ? floor : write ? floorWrite_ : floorRead_;
    state.counters["records"] = static_cast<double>(records.size());
    // A floor that was filtered out of the run stays 0; the ratio is then left out instead of
    // dividing by zero. With a floor of 0.020 s and a best of 0.030 s, floor_ms is 20 and x_floor
    // 1.5.
    if (floorSeconds > 0) {
      state.counters["floor_ms"] = floorSeconds * 1e3;
      state.counters["x_floor"] = best / floorSeconds;
    }
  }

  static constexpr size_t kRun = 8192;
  // Best times in seconds, kept from the floor benchmarks for those that run after them; 0 means
  // not measured.
  static inline double floorWrite_ = 0;
  static inline double floorWriteSynced_ = 0;
  static inline double floorRead_ = 0;
};

// The floors first, so that each figure can show its ratio to them.
#define COLUMN_FILE_BENCHMARKS(Traits)                                                    \
  BENCHMARK(enginecommon::bench::ColumnFileBench<Traits>::FloorWrite)                    \
      ->Name("BM_Floor_WritePlain")->Unit(benchmark::kMillisecond)->Iterations(3);       \
  BENCHMARK(enginecommon::bench::ColumnFileBench<Traits>::FloorWriteSynced)              \
      ->Name("BM_Floor_WritePlainSynced")->Unit(benchmark::kMillisecond)->Iterations(3); \
  BENCHMARK(enginecommon::bench::ColumnFileBench<Traits>::FloorRead)                     \
      ->Name("BM_Floor_ReadPlain")->Unit(benchmark::kMillisecond)->Iterations(3);        \
  BENCHMARK(enginecommon::bench::ColumnFileBench<Traits>::DiskWrite)                     \
      ->Name("BM_DiskWrite")->Unit(benchmark::kMillisecond)->Iterations(3);              \
  BENCHMARK(enginecommon::bench::ColumnFileBench<Traits>::DiskRead)                      \
      ->Name("BM_DiskRead")->Unit(benchmark::kMillisecond)->Iterations(3);               \
  BENCHMARK(enginecommon::bench::ColumnFileBench<Traits>::ItemWrite)                     \
      ->Name("BM_ItemWrite")->Unit(benchmark::kMillisecond)->Iterations(3);              \
  BENCHMARK(enginecommon::bench::ColumnFileBench<Traits>::ItemRead)                      \
      ->Name("BM_ItemRead")->Unit(benchmark::kMillisecond)->Iterations(3);               \
  BENCHMARK(enginecommon::bench::ColumnFileBench<Traits>::DiskWriteRuns)                 \
      ->Name("BM_DiskWriteRuns")->Unit(benchmark::kMillisecond)->Iterations(3);          \
  BENCHMARK(enginecommon::bench::ColumnFileBench<Traits>::ItemWriteRuns)                 \
      ->Name("BM_ItemWriteRuns")->Unit(benchmark::kMillisecond)->Iterations(3)

}  // namespace enginecommon::bench

#endif
