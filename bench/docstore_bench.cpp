// Small-item changes through Docstore on a disk document against the same
// bytes in plain files (the floor): 10,000 items made in one document,
// replacing items of a folder that holds 200 of them, appending to an open
// item and overwriting inside one, 120 bytes at a time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "docstore.h"

namespace {

constexpr int kItems = 200;
constexpr uint32_t kSmall = 120;

struct Scratch {
  Scratch() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "dsbench.XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir = tmpl;
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
};

std::string itemPath(int i) { return "items\\item" + std::to_string(i); }

void BM_ReplaceItem_Docstore(benchmark::State& state) {
  Scratch tmp;
  const std::string path = tmp.dir + "/small.qsy";
  uint32_t file = CreateXFile(path.c_str());
  std::vector<uint8_t> bytes(kSmall, 7);
  if (!file || !CreateFolder(file, "items", nullptr)) std::abort();
  for (int i = 0; i < kItems; ++i)
    if (!CreateItem(file, itemPath(i).c_str(), bytes.data(), kSmall, nullptr)) std::abort();
  int i = 0;
  for (auto _ : state) {
    bytes[0] = uint8_t(i);
    if (!CreateItem(file, itemPath(i % kItems).c_str(), bytes.data(), kSmall, nullptr))
      std::abort();
    ++i;
  }
  CloseXFile(file);
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_ReplaceItem_Floor(benchmark::State& state) {
  Scratch tmp;
  std::vector<uint8_t> bytes(kSmall, 7);
  int i = 0;
  for (auto _ : state) {
    std::string p = tmp.dir + "/item" + std::to_string(i % kItems);
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), kSmall) != ssize_t(kSmall)) std::abort();
    ::close(fd);
    ++i;
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}

// A fresh disk document with one item open; closed at the end.
struct ItemDoc {
  explicit ItemDoc(const void* initial = nullptr, uint32_t size = 0) {
    file = CreateXFile((tmp.dir + "/item.qsy").c_str());
    if (!file || (initial && !CreateItem(file, "log", initial, size, nullptr)) ||
        !OpenItem(file, "log", initial ? 0 : 1, &h))
      std::abort();
  }
  ~ItemDoc() {
    CloseItem(&h);
    CloseXFile(file);
  }
  Scratch tmp;
  uint32_t file = 0;
  ItemHandle h{};
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kSmall, 9);
};

// Appends 120-byte records to an item, made anew each 16 KB.
void BM_AppendItem_Docstore(benchmark::State& state) {
  ItemDoc doc;
  uint64_t written = 0;
  for (auto _ : state) {
    if (written > (16u << 10)) {
      CloseItem(&doc.h);
      if (!OpenItem(doc.file, "log", 1, &doc.h)) std::abort();
      written = 0;
    }
    if (!WriteItem(&doc.h, doc.bytes.data(), kSmall)) std::abort();
    written += kSmall;
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}

// Overwrites 120 bytes at a time inside a 64 KB item.
void BM_OverwriteItem_Docstore(benchmark::State& state) {
  std::vector<uint8_t> whole(64u << 10, 1);
  ItemDoc doc(whole.data(), uint32_t(whole.size()));
  uint32_t at[2] = {0, 0};
  for (auto _ : state) {
    at[0] = (at[0] + 4099) % uint32_t(whole.size() - kSmall);
    if (!SeekItem(&doc.h, at) || !WriteItem(&doc.h, doc.bytes.data(), kSmall)) std::abort();
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}

// Both item benchmarks against 120-byte writes into a plain file.
void BM_WriteItem_Floor(benchmark::State& state) {
  Scratch tmp;
  const std::string path = tmp.dir + "/write.bin";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::vector<uint8_t> bytes(kSmall, 9);
  uint64_t written = 0;
  for (auto _ : state) {
    if (written > (16u << 10)) written = 0;
    if (::pwrite(fd, bytes.data(), kSmall, off_t(written)) != ssize_t(kSmall)) std::abort();
    written += kSmall;
  }
  ::close(fd);
  state.SetItemsProcessed(int64_t(state.iterations()));
}

constexpr int kMany = 10000;

std::string manyPath(int i) { return "items\\item" + std::to_string(i); }

// 10,000 items of 120 bytes made in one fresh document, closed at the end.
void BM_CreateItems_Docstore(benchmark::State& state) {
  Scratch tmp;
  const std::string path = tmp.dir + "/many.qsy";
  std::vector<uint8_t> bytes(kSmall, 5);
  for (auto _ : state) {
    uint32_t file = CreateXFile(path.c_str());
    if (!file || !CreateFolder(file, "items", nullptr)) std::abort();
    for (int i = 0; i < kMany; ++i) {
      bytes[0] = uint8_t(i);
      if (!CreateItem(file, manyPath(i).c_str(), bytes.data(), kSmall, nullptr)) std::abort();
    }
    if (!CloseXFile(file)) std::abort();
  }
  // What was made reads back.
  uint32_t file = OpenXFile(path.c_str(), 0, 0);
  std::vector<uint8_t> got(kSmall);
  if (!file || !GetItem(file, manyPath(kMany - 1).c_str(), got.data(), kSmall, nullptr) ||
      got[0] != uint8_t(kMany - 1) || got[1] != 5)
    std::abort();
  CloseXFile(file);
  state.SetItemsProcessed(int64_t(state.iterations()) * kMany);
}

// The same names and bytes, item by item into one plain file (each in the
// kernel when its call returns, as a document's change is), one fdatasync.
void BM_CreateItems_Floor(benchmark::State& state) {
  Scratch tmp;
  const std::string path = tmp.dir + "/many.bin";
  std::vector<uint8_t> bytes(kSmall, 5), rec;
  size_t total = 0;
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    total = 0;
    for (int i = 0; i < kMany; ++i) {
      const std::string name = manyPath(i);
      bytes[0] = uint8_t(i);
      rec.assign(1, uint8_t(name.size()));
      rec.insert(rec.end(), name.begin(), name.end());
      rec.insert(rec.end(), bytes.begin(), bytes.end());
      if (::write(fd, rec.data(), rec.size()) != ssize_t(rec.size())) std::abort();
      total += rec.size();
    }
    if (::fdatasync(fd) != 0 || ::close(fd) != 0) std::abort();
  }
  if (std::filesystem::file_size(path) != total) std::abort();
  state.SetItemsProcessed(int64_t(state.iterations()) * kMany);
}

}  // namespace

BENCHMARK(BM_CreateItems_Docstore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CreateItems_Floor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplaceItem_Docstore)->UseRealTime();
BENCHMARK(BM_ReplaceItem_Floor)->UseRealTime();
BENCHMARK(BM_AppendItem_Docstore)->UseRealTime();
BENCHMARK(BM_OverwriteItem_Docstore)->UseRealTime();
BENCHMARK(BM_WriteItem_Floor)->UseRealTime();

BENCHMARK_MAIN();
