// The union of two column files of a million single columns each, beside
// floors over the same data: a bare loop over the records in memory, a
// plain read of both files from the disk with the same loop, and that read
// with the records written out again.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "colrec.h"
#include "colonnare.h"
#include "operations/operations.h"

namespace {

using namespace quintcore;

constexpr int64_t kColumnsPerFile = 1000000;

// Two files of distinct random single columns in the temporary directory,
// made once; their records are kept in memory for the floor.
struct Inputs {
  std::filesystem::path dir;
  std::vector<std::string> files;
  std::vector<uint8_t> records;  // both files' records, 5 bytes each

  Inputs() {
    dir = std::filesystem::temp_directory_path() /
          ("quintcore_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::mt19937 random(8);
    for (int f = 0; f < 2; ++f) {
      const std::string path = (dir / ("in" + std::to_string(f) + ".qcf")).string();
      CColonnareDisco file(path.c_str(), MagicColonnare);
      file.Create();
      file.OpenVerified();
      std::vector<bool> used(kSingleColumns);
      for (int64_t i = 0; i < kColumnsPerFile;) {
        const uint32_t rank = random() % kSingleColumns;
        if (used[rank])
          continue;
        used[rank] = true;
        ++i;
        TotogolColRec r{};
        SetColWord(r, ColumnFromRank(rank, kSingleNumbers));
        file.Append(r);
        records.insert(records.end(), r.bytes, r.bytes + kDiskRecordSize);
      }
      file.header().setColumns(static_cast<uint32_t>(kColumnsPerFile));
      file.header().setNumbers(kSingleNumbers);
      file.setDirty();
      file.Close();
      files.push_back(path);
    }
  }
  ~Inputs() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

Inputs& TheInputs() {
  static Inputs inputs;
  return inputs;
}

void Finish(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * 2 * kColumnsPerFile);
}

uint32_t SumWords(const uint8_t* bytes, size_t size) {
  uint32_t sum = 0;
  for (size_t at = 0; at + kDiskRecordSize <= size; at += kDiskRecordSize)
    sum += byteorder::LoadLE32(bytes + at);
  return sum;
}

// Floor: every record's word, once, from memory.
void BM_Floor_RecordsInMemory(benchmark::State& state) {
  const std::vector<uint8_t>& records = TheInputs().records;
  for (auto _ : state)
    benchmark::DoNotOptimize(SumWords(records.data(), records.size()));
  Finish(state);
}

// Floor: both files read from the disk in large blocks, and the same loop.
void BM_Floor_ReadBothFiles(benchmark::State& state) {
  std::vector<uint8_t> block(1 << 16);
  for (auto _ : state) {
    uint32_t sum = 0;
    for (const std::string& path : TheInputs().files) {
      FILE* f = std::fopen(path.c_str(), "rb");
      std::fseek(f, static_cast<long>(kHeaderSize), SEEK_SET);
      size_t n;
      while ((n = std::fread(block.data(), 1, block.size() / 5 * 5, f)) > 0)
        sum += SumWords(block.data(), n);
      std::fclose(f);
    }
    benchmark::DoNotOptimize(sum);
  }
  Finish(state);
}

// Floor: both files read as above and their records written, as they
// are, into one new file, synced and renamed into place as the operation
// publishes its output: the disk work of the operation without the bitmap.
void BM_Floor_ReadBothWriteOne(benchmark::State& state) {
  const std::string out = (TheInputs().dir / "copy.qcf").string();
  const std::string target = (TheInputs().dir / "copy_done.qcf").string();
  std::vector<uint8_t> block(1 << 16);
  for (auto _ : state) {
    FILE* o = std::fopen(out.c_str(), "wb");
    uint32_t sum = 0;
    for (const std::string& path : TheInputs().files) {
      FILE* f = std::fopen(path.c_str(), "rb");
      std::fseek(f, static_cast<long>(kHeaderSize), SEEK_SET);
      size_t n;
      while ((n = std::fread(block.data(), 1, block.size() / 5 * 5, f)) > 0) {
        sum += SumWords(block.data(), n);
        std::fwrite(block.data(), 1, n, o);
      }
      std::fclose(f);
    }
    std::fflush(o);
    fsync(fileno(o));
    std::fclose(o);
    std::rename(out.c_str(), target.c_str());
    benchmark::DoNotOptimize(sum);
  }
  Finish(state);
}

void BM_Union_TwoFilesOfAMillionColumns(benchmark::State& state) {
  Inputs& inputs = TheInputs();
  const std::string out = (inputs.dir / "union.qcf").string();
  const OperationArgs args{inputs.files, kSingleNumbers, nullptr};
  for (auto _ : state) {
    StagedOutput output(out);
    if (RunOperation(OperationKind::kUnion, args, output) != 1 || !output.Publish()) {
      state.SkipWithError("the union failed");
      break;
    }
  }
  Finish(state);
}

BENCHMARK(BM_Floor_RecordsInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_ReadBothFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_ReadBothWriteOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Union_TwoFilesOfAMillionColumns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
