// Compound documents against the same bytes in plain files (the floor):
// one 30 MB stream written and read in 64 KB pieces, and 10,000 small
// streams. Each cfb figure is followed by its floors.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cfb/cfb.h"

namespace {

// This is exactly 480 pieces of 64 KB, so the write loops, which send whole pieces, end on this
// size and the readers can demand it to the byte.
constexpr size_t kBigSize = 30u << 20;
constexpr size_t kPiece = 64u << 10;
constexpr int kSmallCount = 10000;
constexpr size_t kSmallSize = 120;

struct Scratch {
  Scratch() {
    // The string can't be const, because mkdtemp writes the chosen name over the X characters in
    // place.
    std::string tmpl = (std::filesystem::temp_directory_path() / "cfbbench.XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir = tmpl;
  }
  ~Scratch() {
    // Taking an error code keeps remove_all from throwing on a file system error, which inside a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
};

// Built on the first call and shared afterwards, so later writes don't pay for filling it. The
// bytes start 7, 138, 13; as 131 is odd, each run of 256 holds every byte value once.
const std::vector<uint8_t>& piece() {
  static std::vector<uint8_t> p = [] {
    std::vector<uint8_t> v(kPiece);
    for (size_t i = 0; i < v.size(); ++i) v[i] = uint8_t(i * 131 + 7);
    return v;
  }();
  return p;
}

std::u16string smallName(int i) {
  std::string s = "item" + std::to_string(i);
  // Widening char by char is enough here because the names are plain ASCII.
  return std::u16string(s.begin(), s.end());
}

void writeBigDoc(const std::string& path) {
  std::shared_ptr<cfb::Storage> root;
  std::shared_ptr<cfb::Stream> s;
  if (cfb::createFile(path, root) != cfb::kOk || root->createStream(u"big", s) != cfb::kOk) std::abort();
  uint32_t w;
  for (size_t done = 0; done < kBigSize; done += kPiece)
    if (s->write(piece().data(), uint32_t(kPiece), w) != cfb::kOk) std::abort();
  s->close();
  root->close();
}

void writeBigPlain(const std::string& path) {
  // The same path is used in each iteration, so O_TRUNC makes every round start from an empty
  // file.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  for (size_t done = 0; done < kBigSize; done += kPiece)
    if (::write(fd, piece().data(), kPiece) != ssize_t(kPiece)) std::abort();
  ::fdatasync(fd);
  ::close(fd);
}

void readBigDoc(const std::string& path) {
  std::vector<uint8_t> buf(kPiece);
  std::shared_ptr<cfb::Storage> root;
  std::shared_ptr<cfb::Stream> s;
  if (cfb::openFile(path, root) != cfb::kOk || root->openStream(u"big", s) != cfb::kOk) std::abort();
  uint32_t got = 0;
  size_t total = 0;
  while (s->read(buf.data(), uint32_t(buf.size()), got) == cfb::kOk && got) total += got;
  // The loop stops on an error as well as at the end of the stream, and the total tells the two
  // apart.
  if (total != kBigSize) std::abort();
  benchmark::DoNotOptimize(buf.data());
  s->close();
  root->close();
}

void readBigPlain(const std::string& path) {
  std::vector<uint8_t> buf(kPiece);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  size_t total = 0;
  ssize_t n;
  while ((n = ::read(fd, buf.data(), buf.size())) > 0) total += size_t(n);
  // This also catches a failed open: read on a descriptor of -1 returns -1, so the total stays 0.
  if (total != kBigSize) std::abort();
  benchmark::DoNotOptimize(buf.data());
  ::close(fd);
}

void writeSmallDoc(const std::string& path) {
  std::shared_ptr<cfb::Storage> root, folder;
  if (cfb::createFile(path, root) != cfb::kOk || root->createStorage(u"items", folder) != cfb::kOk)
    std::abort();
  uint32_t w;
  for (int i = 0; i < kSmallCount; ++i) {
    std::shared_ptr<cfb::Stream> s;
    if (folder->createStream(smallName(i), s) != cfb::kOk) std::abort();
    if (s->write(piece().data(), uint32_t(kSmallSize), w) != cfb::kOk) std::abort();
    // Closing inside the loop keeps one small stream open at a time, rather than 10,000 at the
    // end.
    s->close();
  }
  folder->close();
  root->close();
}

// The floor of the small streams keeps them as a document does: in one
// file, each behind its name, written through a 64 KB buffer and synced
// once like the big floor.
void writeSmallPlain(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  std::vector<uint8_t> buf;
  buf.reserve(kPiece);
  // Does nothing on an empty buffer, and clear keeps the capacity, so the memory reserved above
  // serves the whole run.
  auto flush = [&] {
    if (!buf.empty() && ::write(fd, buf.data(), buf.size()) != ssize_t(buf.size())) std::abort();
    buf.clear();
  };
  for (int i = 0; i < kSmallCount; ++i) {
    const std::string name = "item" + std::to_string(i);
    // Flushing before the record is added keeps the buffer within its reserved 64 KB, so it never
    // reallocates, and no record is split between two writes.
    if (buf.size() + 1 + name.size() + kSmallSize > kPiece) flush();
    // One byte is enough for the length: names run from 5 characters (item0) to 8 (item9999),
    // giving records of 126 to 129 bytes.
    buf.push_back(uint8_t(name.size()));
    buf.insert(buf.end(), name.begin(), name.end());
    buf.insert(buf.end(), piece().begin(), piece().begin() + kSmallSize);
  }
  flush();
  ::fdatasync(fd);
  ::close(fd);
}

// The same, each stream in the kernel when its call returns (as each change
// of a document is, so that a kill keeps it): one write per stream.
void writeSmallPlainEach(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  std::vector<uint8_t> rec;
  size_t total = 0;
  for (int i = 0; i < kSmallCount; ++i) {
    const std::string name = "item" + std::to_string(i);
    // Resets the record to its length byte alone while keeping the memory of the previous one.
    rec.assign(1, uint8_t(name.size()));
    rec.insert(rec.end(), name.begin(), name.end());
    rec.insert(rec.end(), piece().begin(), piece().begin() + kSmallSize);
    if (::write(fd, rec.data(), rec.size()) != ssize_t(rec.size())) std::abort();
    total += rec.size();
  }
  // The size check proves that the records followed one another without loss; for 10,000 items the
  // total is 1,288,890 bytes.
  if (::fdatasync(fd) != 0 || ::close(fd) != 0 || std::filesystem::file_size(path) != total)
    std::abort();
}

void readSmallDoc(const std::string& path) {
  std::vector<uint8_t> buf(kSmallSize);
  std::shared_ptr<cfb::Storage> root, folder;
  if (cfb::openFile(path, root) != cfb::kOk || root->openStorage(u"items", folder) != cfb::kOk)
    std::abort();
  for (int i = 0; i < kSmallCount; ++i) {
    std::shared_ptr<cfb::Stream> s;
    uint32_t got = 0;
    // The tests run from left to right, so the read happens only on a stream that opened, and a
    // short item counts as a failure.
    if (folder->openStream(smallName(i), s) != cfb::kOk ||
        s->read(buf.data(), uint32_t(buf.size()), got) != cfb::kOk || got != kSmallSize)
      std::abort();
    s->close();
  }
  folder->close();
  root->close();
}

// A plain file's bytes, read in pieces as a plain program would.
std::vector<uint8_t> readWhole(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  std::vector<uint8_t> all;
  std::vector<uint8_t> buf(kPiece);
  ssize_t n;
  while ((n = ::read(fd, buf.data(), buf.size())) > 0) all.insert(all.end(), buf.begin(), buf.begin() + n);
  ::close(fd);
  return all;
}

// Walks the records in file order by their length bytes and ignores the names. For item0 the
// length 5 at offset 0 puts the data at 6, and the next record starts at 126.
void readSmallPlain(const std::string& path) {
  const std::vector<uint8_t> all = readWhole(path);
  std::vector<uint8_t> item(kSmallSize);
  size_t at = 0;
  int items = 0;
  while (at < all.size()) {
    at += 1 + all[at];
    // Tested before the copy, so a file cut short aborts instead of being read past its end.
    if (at + kSmallSize > all.size()) std::abort();
    std::copy(all.begin() + at, all.begin() + at + kSmallSize, item.begin());
    benchmark::DoNotOptimize(item.data());
    at += kSmallSize;
    ++items;
  }
  // A file that ends early but on a record boundary passes the check in the loop and is caught
  // here.
  if (items != kSmallCount) std::abort();
}

// The same again, each stream found by its name as the document finds it:
// an index of names built from the file, one look-up per stream.
void readSmallPlainByName(const std::string& path) {
  const std::vector<uint8_t> all = readWhole(path);
  // The keys are views into the bytes of all, not copies, so that vector must stay alive and
  // unchanged as long as the index is used.
  std::unordered_map<std::string_view, size_t> index;
  index.reserve(kSmallCount);
  for (size_t at = 0; at < all.size();) {
    const size_t len = all[at];
    if (at + 1 + len + kSmallSize > all.size()) std::abort();
    // The value is the offset of the data, past the length byte and the name: item0 maps to 6, and
    // item1, whose record starts at 126, maps to 132.
    index.emplace(std::string_view(reinterpret_cast<const char*>(all.data() + at + 1), len), at + 1 + len);
    at += 1 + len + kSmallSize;
  }
  std::vector<uint8_t> item(kSmallSize);
  for (int i = 0; i < kSmallCount; ++i) {
    // The temporary name lives until the end of this statement, which is enough, as the iterator
    // found points into the index and not at the name.
    auto f = index.find("item" + std::to_string(i));
    if (f == index.end()) std::abort();
    std::copy(all.begin() + f->second, all.begin() + f->second + kSmallSize, item.begin());
    benchmark::DoNotOptimize(item.data());
  }
}

using Job = void (*)(const std::string& path);

// Prepares `name` in a scratch folder once (when `prepare` is given), then
// runs `job` on it each iteration.
void BM_Run(benchmark::State& state, Job prepare, Job job, const char* name, int64_t bytes,
            int64_t items) {
  // The library may call this function several times while it settles the iteration count; each
  // call gets its own folder and runs prepare again, outside the timed loop.
  Scratch tmp;
  const std::string path = tmp.dir + "/" + name;
  if (prepare) prepare(path);
  for (auto _ : state) job(path);
  // The bytes and items arguments are per iteration, and a zero leaves that rate out of the
  // report.
  if (bytes) state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
  if (items) state.SetItemsProcessed(int64_t(state.iterations()) * items);
}

constexpr int64_t kBig = int64_t(kBigSize);

}  // namespace

// Real time is used because waiting for the disk, as in fdatasync, barely shows in CPU time.
#define QS_BENCH(name, prepare, job, file, bytes, items) \
  BENCHMARK_CAPTURE(BM_Run, name, prepare, job, file, bytes, items) \
      ->Unit(benchmark::kMillisecond)                                \
      ->UseRealTime()

// Write rows pass no prepare step, as the job creates the file itself. Read rows name the writer
// whose layout their reader expects, and the two must stay paired.
QS_BENCH(BigWrite_Cfb, nullptr, writeBigDoc, "big.cfb", kBig, 0);
QS_BENCH(BigWrite_Floor, nullptr, writeBigPlain, "big.bin", kBig, 0);
QS_BENCH(BigRead_Cfb, writeBigDoc, readBigDoc, "big.cfb", kBig, 0);
QS_BENCH(BigRead_Floor, writeBigPlain, readBigPlain, "big.bin", kBig, 0);
QS_BENCH(SmallWrite_Cfb, nullptr, writeSmallDoc, "small.cfb", 0, kSmallCount);
QS_BENCH(SmallWrite_Floor, nullptr, writeSmallPlain, "small", 0, kSmallCount);
QS_BENCH(SmallWrite_FloorEach, nullptr, writeSmallPlainEach, "small", 0, kSmallCount);
QS_BENCH(SmallRead_Cfb, writeSmallDoc, readSmallDoc, "small.cfb", 0, kSmallCount);
QS_BENCH(SmallRead_Floor, writeSmallPlain, readSmallPlain, "small", 0, kSmallCount);
QS_BENCH(SmallRead_FloorByName, writeSmallPlain, readSmallPlainByName, "small", 0, kSmallCount);

BENCHMARK_MAIN();
