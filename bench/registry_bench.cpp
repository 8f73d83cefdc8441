// Settings reads and writes against the same work done plainly (the
// floors): a read must give the value the hive file holds now, so its floor
// checks the file's identity (one stat) and looks the name up in a hash map
// built once; a write's floor writes the same hive text to a new file,
// fsyncs it, renames it over the old one and fsyncs the folder. Each
// registry figure is followed by its floors; every result is checked.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unordered_map>

#include "registry/registry.h"

namespace {

struct Scratch {
  Scratch() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "regbench.XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    setenv("QUINTOR_REGISTRY_DIR", dir.c_str(), 1);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string hive() const { return dir + "/HKEY_CURRENT_USER.reg"; }
  std::string dir;
};

std::string valueName(int i) { return "Valore" + std::to_string(i); }
std::string valueText(int i) { return "testo del valore " + std::to_string(i * 7919); }

// A hive of n text values in one key, as the registry editor exports it.
void writeHive(const std::string& path, int n) {
  std::string text = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Bench]\r\n";
  for (int i = 0; i < n; ++i) {
    text += '"';
    text += valueName(i);
    text += "\"=\"";
    text += valueText(i);
    text += "\"\r\n";
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Until the file's times are old enough to be trusted, the registry also
// compares the file's bytes on a read; the settled figure is the common case.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(3100)); }

void registryRead(benchmark::State& state, bool settled) {
  const int n = int(state.range(0));
  Scratch s;
  writeHive(s.hive(), n);
  if (settled) settle();
  registry::Key k;
  if (registry::openKey(registry::Key::root(registry::Hive::CurrentUser), "Software\\Bench", k) != registry::kOk)
    std::abort();
  int i = 0;
  std::string v;
  for (auto _ : state) {
    if (registry::getString(k, valueName(i), v) != registry::kOk || v != valueText(i)) {
      state.SkipWithError("wrong value");
      break;
    }
    i = (i + 1) % n;
  }
}

void BM_RegistryRead(benchmark::State& state) { registryRead(state, true); }
// Within a few seconds of a change: the bytes are read and compared too.
void BM_RegistryReadJustChanged(benchmark::State& state) { registryRead(state, false); }

// The same answers from a map built once, after a stat of the file.
void BM_FloorStatAndMapRead(benchmark::State& state) {
  const int n = int(state.range(0));
  Scratch s;
  writeHive(s.hive(), n);
  std::unordered_map<std::string, std::string> map;
  for (int j = 0; j < n; ++j) map.emplace(valueName(j), valueText(j));
  struct stat first;
  if (::stat(s.hive().c_str(), &first) != 0) std::abort();
  int i = 0;
  std::string v;
  for (auto _ : state) {
    struct stat st;
    if (::stat(s.hive().c_str(), &st) != 0 || st.st_ino != first.st_ino) std::abort();
    const auto at = map.find(valueName(i));
    if (at == map.end() || (v = at->second) != valueText(i)) {
      state.SkipWithError("wrong value");
      break;
    }
    i = (i + 1) % n;
  }
}

// The map alone: what a read would cost with no file to follow.
void BM_FloorMapRead(benchmark::State& state) {
  const int n = int(state.range(0));
  std::unordered_map<std::string, std::string> map;
  for (int j = 0; j < n; ++j) map.emplace(valueName(j), valueText(j));
  int i = 0;
  std::string v;
  for (auto _ : state) {
    const auto at = map.find(valueName(i));
    if (at == map.end() || (v = at->second) != valueText(i)) {
      state.SkipWithError("wrong value");
      break;
    }
    i = (i + 1) % n;
  }
}

// One changed value of a hive of n values.
void BM_RegistryWrite(benchmark::State& state) {
  const int n = int(state.range(0));
  Scratch s;
  writeHive(s.hive(), n);
  registry::Key k;
  if (registry::openKey(registry::Key::root(registry::Hive::CurrentUser), "Software\\Bench", k) != registry::kOk)
    std::abort();
  int round = 0;
  for (auto _ : state) {
    const std::string text = "nuovo " + std::to_string(++round);
    std::string back;
    if (registry::setString(k, valueName(0), text) != registry::kOk ||
        registry::getString(k, valueName(0), back) != registry::kOk || back != text) {
      state.SkipWithError("write lost");
      break;
    }
  }
}

// The same file written plainly: new copy, fsync, rename, fsync of the folder.
void BM_FloorReplaceFile(benchmark::State& state) {
  const int n = int(state.range(0));
  Scratch s;
  writeHive(s.hive(), n);
  std::string text;
  {
    std::ifstream in(s.hive(), std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string tmp = s.hive() + ".new";
  for (auto _ : state) {
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != ssize_t(text.size()) || ::fsync(fd) != 0) std::abort();
    ::close(fd);
    if (std::rename(tmp.c_str(), s.hive().c_str()) != 0) std::abort();
    const int dfd = ::open(s.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dfd);
    ::close(dfd);
  }
  std::ifstream in(s.hive(), std::ios::binary);
  if (std::string(std::istreambuf_iterator<char>(in), {}) != text) state.SkipWithError("file differs");
}

}  // namespace

BENCHMARK(BM_RegistryRead)->Arg(25)->Arg(400)->Arg(800);
BENCHMARK(BM_RegistryReadJustChanged)->Arg(25)->Arg(400)->Arg(800);
BENCHMARK(BM_FloorStatAndMapRead)->Arg(25)->Arg(400)->Arg(800);
BENCHMARK(BM_FloorMapRead)->Arg(25)->Arg(400)->Arg(800);
BENCHMARK(BM_RegistryWrite)->Arg(25)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorReplaceFile)->Arg(25)->Arg(400)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
