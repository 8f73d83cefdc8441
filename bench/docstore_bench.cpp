// Small-item changes through Docstore on a disk document against the same
// bytes rewritten in plain files (the floor): replacing items of a folder
// that holds 200 of them, and writing an open item 120 bytes at a time.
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

void BM_WriteItem_Docstore(benchmark::State& state) {
  Scratch tmp;
  const std::string path = tmp.dir + "/write.qsy";
  uint32_t file = CreateXFile(path.c_str());
  ItemHandle h{};
  std::vector<uint8_t> bytes(kSmall, 9);
  if (!file || !OpenItem(file, "log", 1, &h)) std::abort();
  uint64_t written = 0;
  for (auto _ : state) {
    // Stays below a few hundred KB so every figure measures the same thing.
    if (written > (256u << 10)) {
      uint32_t zero[2] = {0, 0};
      SeekItem(&h, zero);
      written = 0;
    }
    if (!WriteItem(&h, bytes.data(), kSmall)) std::abort();
    written += kSmall;
  }
  CloseItem(&h);
  CloseXFile(file);
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_WriteItem_Floor(benchmark::State& state) {
  Scratch tmp;
  const std::string path = tmp.dir + "/write.bin";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::vector<uint8_t> bytes(kSmall, 9);
  uint64_t written = 0;
  for (auto _ : state) {
    if (written > (256u << 10)) written = 0;
    if (::pwrite(fd, bytes.data(), kSmall, off_t(written)) != ssize_t(kSmall)) std::abort();
    written += kSmall;
  }
  ::close(fd);
  state.SetItemsProcessed(int64_t(state.iterations()));
}

}  // namespace

BENCHMARK(BM_ReplaceItem_Docstore)->UseRealTime();
BENCHMARK(BM_ReplaceItem_Floor)->UseRealTime();
BENCHMARK(BM_WriteItem_Docstore)->UseRealTime();
BENCHMARK(BM_WriteItem_Floor)->UseRealTime();

BENCHMARK_MAIN();
