// Calculations through the built library only, as a host drives them: a
// system document written with the project's own writers, setCalc and
// startCalc, polling while the columns are read, and the end of the run.
// The result is compared with a brute-force filter of every combination.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "qcrecords/records.h"
#include "qcrecords/store.h"
#include "test_doc.h"

namespace {

using namespace quintcore::records;
using Column = std::vector<uint8_t>;

std::string LibraryPath() {
  char self[PATH_MAX];
  // readlink adds no terminator, so one byte is held back for the zero written below. When it
  // fails, the bare name leaves the search to the loader.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "libquintcore.so";
  self[n] = 0;
  std::string dir(self);
  // Keeps the slash: "/build/calc_test" gives "/build/libquintcore.so", the library beside the
  // test program.
  return dir.substr(0, dir.rfind('/') + 1) + "libquintcore.so";
}

// The host's side of the library.
struct Engine {
  // Looks up every entry point once. SetUp checks ok before the first call, so no test runs into a
  // null pointer.
  explicit Engine(void* handle) : handle(handle) {
    Bind(setCalc, "setCalc");
    Bind(startCalc, "startCalc");
    Bind(runningCalc, "runningCalc");
    Bind(waitCalc, "waitCalc");
    Bind(stopCalc, "stopCalc");
    Bind(endCalc, "endCalc");
    Bind(getCalcInfo, "getCalcInfo");
    Bind(getCalcError, "getCalcError");
    Bind(initColLoop, "initColLoop");
    Bind(getNextCol, "getNextCol");
    Bind(getColAt, "getColAt");
    Bind(initDebugLoop, "initDebugLoop");
    Bind(getNextDebugItem, "getNextDebugItem");
    Bind(pendingCalc, "pendingCalc");
    Bind(invalidateCalc, "invalidateCalc");
    Bind(quit, "quit");
  }
  template <class Fn>
  void Bind(Fn& fn, const char* name) {
    // The type comes from the field alone. dlsym knows only the name, so a field whose signature
    // differs from the export would still bind and then fail at the call.
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    // One missing name leaves ok false, whatever is found after it.
    ok = ok && fn != nullptr;
  }
  uint32_t Error() const {
    // A start value that is no expected answer: if the call left it untouched, a comparison with 0
    // would fail.
    uint32_t e = 0xDEAD;
    EXPECT_EQ(getCalcError(&e), 1);
    return e;
  }

  void* handle;
  bool ok = true;
  // In the order Set uses: document path, 0, element or file, the 36 parameter bytes, flags, kind,
  // mode.
  int32_t (*setCalc)(const char*, uint32_t, const char*, const void*, uint32_t, int32_t, uint32_t);
  int32_t (*startCalc)();
  int32_t (*runningCalc)();
  int32_t (*waitCalc)();
  int32_t (*stopCalc)();
  int32_t (*endCalc)();
  int32_t (*getCalcInfo)(uint32_t*);
  int32_t (*getCalcError)(uint32_t*);
  int32_t (*initColLoop)();
  int32_t (*getNextCol)(uint8_t*);
  // A positive answer delivers the column. The tests also rely on -1 for a busy set, -2 for an
  // index that holds no column yet or at all, and -3 when there is no set.
  int32_t (*getColAt)(int32_t, uint8_t*);
  int32_t (*initDebugLoop)(int32_t);
  int32_t (*getNextDebugItem)(void*);
  int32_t (*pendingCalc)(char*);
  int32_t (*invalidateCalc)(const char*, uint32_t);
  int32_t (*quit)();
};

// The request's parameter block: nine little-endian words. A test column overlays it from byte 12
// on, which is where word 3 starts.
struct Params {
  uint8_t bytes[36] = {};
  void Word(int i, uint32_t v) {
    // Word(8, 1000) writes E8 03 00 00 into bytes 32 to 35.
    for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(v >> (8 * b));
  }
  void TestColumn(std::initializer_list<uint8_t> numbers) {
    // One byte per number, and bytes not given stay 0, so a column of seven is followed by a zero.
    // There is no bounds check: 24 bytes remain after the offset.
    std::copy(numbers.begin(), numbers.end(), bytes + 12);
  }
};

// getNextDebugItem fills this through a void pointer, so the order and sizes of the fields are
// part of the interface: 264 bytes. In kind, 255 marks the line of the prognosis.
struct DebugLine {
  uint32_t kind;
  uint32_t score;
  char text[256];
};

// ---- the conditions as the test understands them ---------------------------

int Sum(const Column& c) {
  int s = 0;
  for (uint8_t n : c) s += n;
  return s;
}

int LongestRun(const Column& c) {
  // Needs ascending numbers. {1, 2, 3, 5, 6} gives the runs 1, 2, 3, 1, 2 and so 3; a column
  // without neighbours gives 1.
  int best = 1, run = 1;
  for (size_t i = 1; i < c.size(); ++i) {
    run = c[i] == c[i - 1] + 1 ? run + 1 : 1;
    best = std::max(best, run);
  }
  return best;
}

int LargestGap(const Column& c) {
  // Also for ascending numbers. The gap is the plain difference, so consecutive numbers have gap 1
  // and {1, 3, 4, 8} gives 4.
  int gap = 0;
  for (size_t i = 1; i < c.size(); ++i) gap = std::max(gap, c[i] - c[i - 1]);
  return gap;
}

// Every k-combination of pool, ascending.
void Combinations(const std::vector<uint8_t>& pool, size_t k, std::vector<Column>& out) {
  // Positions in pool, kept strictly ascending. The columns therefore come out in lexicographic
  // order, which the comparisons with the engine's own order depend on.
  std::vector<size_t> idx(k);
  for (size_t i = 0; i < k; ++i) idx[i] = i;
  // Must come before the loop: the unsigned difference pool.size() - k would wrap around for a
  // pool that is too small.
  if (pool.size() < k) return;
  for (;;) {
    Column c;
    for (size_t i : idx) c.push_back(pool[i]);
    out.push_back(c);
    // Finds the last position that can still move up. With 4 elements and k = 2, {0, 3} has its
    // second position at the limit 3, so the first one moves and the rest follow directly: {1, 2}.
    size_t i = k;
    while (i > 0 && idx[i - 1] == pool.size() - k + i - 1) --i;
    // Every position is at its limit, so the combination just stored was the last.
    if (i == 0) return;
    ++idx[i - 1];
    // Resets what lies to the right to the smallest positions allowed, so that no combination is
    // skipped.
    for (size_t j = i; j < k; ++j) idx[j] = idx[j - 1] + 1;
  }
}

// kKeep belongs to the flags argument of setCalc, kMemory and kReuse to its mode argument. They
// are bits of different words and must not be mixed.
constexpr uint32_t kKeep = 0x08;
constexpr uint32_t kMemory = 0x04;
constexpr uint32_t kReuse = 0x01;
// The first word of a column file. A result file starts with kMagicResult instead and has more
// header words filled.
constexpr uint32_t kMagicColumns = 0xF010F9AAu;
constexpr uint32_t kMagicResult = 0x9D76FA61u;

// Every test follows one order: write the elements while doc is open, Release it, then setCalc,
// startCalc, waitCalc or polling, and endCalc. Writing again needs the document reopened and
// released once more.
class CalcLibraryTest : public test::DocTest {
 protected:
  void SetUp() override {
    // The base goes first, because the folders below are created in its document.
    DocTest::SetUp();
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a run; RTLD_LOCAL
    // keeps the library's symbols out of later lookups.
    handle_ = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    engine_ = std::make_unique<Engine>(handle_);
    ASSERT_TRUE(engine_->ok);
    // A system document holds every kind folder from its creation on.
    for (const quintcore::records::ElementKindRow& kind : quintcore::records::kElementKinds) {
      if (const char* folder = KindFolderName(kind.code)) {
        ASSERT_NE(CreateFolder(doc, folder, nullptr), 0) << folder;
      }
    }
  }
  void TearDown() override {
    // TearDown also runs after a SetUp that failed halfway, hence the null checks. The engine is
    // ended and freed while its code is still mapped, since the function pointers mean nothing
    // after dlclose.
    if (engine_) {
      engine_->endCalc();
      engine_->quit();
    }
    engine_.reset();
    if (handle_) dlclose(handle_);
    DocTest::TearDown();
  }

  void Info(const std::string& element, int code, const std::string& name) {
    InfoItemRec info;
    // Grid prognoses have a slot of their own; every other kind, prognoses from a file included,
    // gets its slot from the code.
    info.kindSlot = code == kKindPronostici ? kSlotPronostici : KindSlotOfCode(code);
    SetInfoName(info, name);
    ASSERT_TRUE(WriteInfoItem(doc, element, info));
  }

  // A grid prognosis: the matches developed (code 3) and any other codes.
  void Prognosis(const std::string& element, const std::vector<uint8_t>& developed,
                 uint8_t development = 8, std::vector<std::pair<int, uint8_t>> others = {}) {
    MakeFolders(element);
    // Match m sits in entry m - 1, and matches not mentioned keep code 0. The last entry is no
    // match but the development.
    uint8_t grid[31] = {};
    for (uint8_t m : developed) grid[m - 1] = 3;
    // Runs after the developed matches, so a code given here replaces a 3. The pair {20, 7} puts 7
    // into entry 19.
    for (auto [m, code] : others) grid[m - 1] = code;
    grid[30] = development;
    ASSERT_TRUE(WriteItemBytes(doc, ItemPath(element, "Pronostico"), grid, sizeof grid));
    Info(element, kKindPronostici, "Pronostico " + element);
  }

  void CurrentPrognosis(const std::string& element) {
    // The item has a fixed size of 260 bytes. Copying at most 259 leaves the last one zero as the
    // terminator. A test request with an empty element name works on the prognosis named here.
    char bytes[260] = {};
    element.copy(bytes, sizeof bytes - 1);
    ASSERT_TRUE(WriteItemBytes(doc, "Pronostico", bytes, sizeof bytes));
  }

  // A condition record with one range of code 1.
  template <class Rec>
  void OneRange(const std::string& element, Rec& rec, const char* range, int kind,
                const char* caption) {
    MakeFolders(element);
    // Has to agree with the single range passed to WriteCondition. Other fields, such as state and
    // type, must be set by the caller before, since the record is written here.
    rec.rangeCount = 1;
    RangeRec r;
    r.code = 1;
    SetFieldText(r.text, range);
    ASSERT_TRUE(WriteCondition(doc, element, rec, std::span<const RangeRec>(&r, 1)));
    Info(element, kind, caption);
  }

  void Somme(const std::string& element, const char* range, int16_t state = 1) {
    SommeRec rec;
    // State 1 makes the condition filter; the first test uses 0 for a disabled and 2 for a
    // statistical one.
    rec.state = state;
    OneRange(element, rec, range, kKindSomme, "Somma");
  }

  // Accepts a longest run of consecutive numbers in [1, most].
  void Consecutivi(const std::string& element, int most, int16_t state = 1) {
    MakeFolders(element);
    ConsecutiviRec rec;
    rec.state = state;
    // Entry s - 1 stands for a longest run of s. With most = 3 the entries for 1 to 3 accept and
    // those for 4 to 8 do not; with most = 0 none accepts.
    for (int s = 1; s <= 8; ++s) rec.scores[s - 1] = s <= most ? kRecCodeStar : kRecCodeNone;
    ASSERT_TRUE(WriteCondition(doc, element, rec));
    Info(element, kKindConsecutivi, "Consecutivi");
  }

  // Largest gap between neighbours in the range.
  void DistanzeMassima(const std::string& element, const char* range) {
    DistanzeRec rec;
    rec.type = 1;
    OneRange(element, rec, range, kKindDistanze, "Distanze");
  }

  // The document is the engine's from here on (exclusive sharing).
  void Release() {
    if (doc) {
      // An assertion in a helper leaves only the helper: the test itself goes on, and doc keeps
      // its value. After success doc is 0, which makes a second Release harmless and tells the
      // looping tests to reopen.
      ASSERT_NE(CloseXFile(doc), 0);
    }
    doc = 0;
  }

  int32_t Set(const char* element, uint32_t flags, int32_t kind, uint32_t mode,
              const Params& params = {}) {
    return engine_->setCalc(path_.c_str(), 0, element, params.bytes, flags, kind, mode);
  }

  // Reads every column while the worker runs, as the fetch loops do: again
  // while the set is busy, or while the column is not there yet and the
  // calculation still runs.
  std::vector<Column> ReadWhileRunning(std::vector<uint32_t>* infos = nullptr) {
    std::vector<Column> columns;
    uint8_t buffer[16];
    // The index moves on only after a delivered column, so a retry asks for the same one again.
    for (int32_t i = 0;;) {
      if (infos) {
        uint32_t info[9] = {};
        EXPECT_EQ(engine_->getCalcInfo(info), 1);
        infos->push_back(info[1]);
      }
      // Has to be read before getColAt. Asked afterwards, the worker could store its last columns
      // and finish between the two calls, and a -2 that was already out of date would end the loop
      // too early.
      const bool running = engine_->runningCalc() != 0;
      const int32_t answer = engine_->getColAt(i, buffer);
      if (answer > 0) {
        // A column is zero-terminated in its 16 bytes, so it holds at most 15 numbers.
        const size_t n = strnlen(reinterpret_cast<const char*>(buffer), sizeof buffer);
        EXPECT_LT(n, sizeof buffer);
        columns.emplace_back(buffer, buffer + n);
        ++i;
        continue;
      }
      // Busy is retried even after the run has ended; a missing column only if the run was still
      // going before the question.
      if (answer == -1 || (answer == -2 && running)) {
        std::this_thread::yield();
        continue;
      }
      // Another answer, such as -3 for no set, ends the loop as well but fails the test.
      EXPECT_EQ(answer, -2);
      break;
    }
    return columns;
  }

  // A column file of 8-number columns (records may hold more numbers); a
  // result file also carries the counters of its set in the user field.
  std::string ColumnFile(const char* name, const std::vector<Column>& cols,
                         uint32_t magic = kMagicColumns) {
    const std::string file = (dir_ / name).string();
    // The header takes 128 bytes, and unset fields stay zero. Each record after it has 5 bytes:
    // the mask of its numbers and a zero byte.
    std::vector<uint8_t> bytes(128, 0);
    auto put = [&](size_t at, uint32_t v) {
      for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<uint8_t>(v >> (8 * b));
    };
    const auto count = static_cast<uint32_t>(cols.size());
    put(0, magic);
    put(4, 1);
    put(8, count);
    put(12, count);
    // Stays 8 even when a record has more bits set, which the filter test uses with a column of
    // nine.
    put(16, 8);
    if (magic == kMagicResult) {
      put(52, count);  // stored
      put(60, count);  // shown
      put(64, count);  // columns stood for
    }
    for (const Column& c : cols) {
      uint32_t word = 0;
      // Number n is bit n - 1, so {1, 2, 3, 4, 5, 6, 7, 8} becomes the mask 0xFF and the bytes FF
      // 00 00 00 00.
      for (uint8_t n : c) word |= 1u << (n - 1);
      for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(word >> (8 * b)));
      bytes.push_back(0);
    }
    FILE* f = fopen(file.c_str(), "wb");
    // EXPECT and not ASSERT, because a fatal assertion cannot return from a function that has a
    // result.
    EXPECT_NE(f, nullptr);
    if (f) {
      EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
      fclose(f);
    }
    return file;
  }

  // A prognosis taken from a column file.
  void PrognosisFromFile(const std::string& element, const std::string& file) {
    MakeFolders(element);
    std::vector<uint8_t> data(299, 0);
    // The path starts at byte 12, and the zero fill terminates it.
    file.copy(reinterpret_cast<char*>(data.data()) + 12, 254);
    ASSERT_TRUE(WriteItemBytes(doc, ItemPath(element, "data"), data.data(), data.size()));
    Info(element, kKindFileColonnari, "Da file");
  }

  // A calculation kept in the document as a saved system carries it: the
  // request in "Status\Data", its counters in "Status\Info", its columns in
  // a result file.
  void StoredCalculation(const std::string& element, const std::string& resultFile,
                         uint32_t flags, const std::vector<uint32_t>& info) {
    ItemHandle folder{};
    // Opened only to learn whether the folder exists: a test that stores its calculation once per
    // case finds it there from the second case on.
    if (OpenFolder(doc, "Status", 0, &folder))
      CloseFolder(&folder);
    else
      ASSERT_NE(CreateFolder(doc, "Status", nullptr), 0);
    // Two path fields of 260 bytes, element and result file, followed by the request's words from
    // byte 520.
    std::vector<uint8_t> data(576, 0);
    auto put = [&](size_t at, uint32_t v) {
      for (int b = 0; b < 4; ++b) data[at + b] = static_cast<uint8_t>(v >> (8 * b));
    };
    element.copy(reinterpret_cast<char*>(data.data()), 259);
    resultFile.copy(reinterpret_cast<char*>(data.data()) + 260, 259);
    put(520, flags);
    put(524, 0);               // kind: a system from a prognosis
    put(528, kReuse | kMemory);
    put(532, 2);               // the columns are in the result file
    ASSERT_TRUE(WriteItemBytes(doc, "Status\\Data", data.data(), data.size()));
    std::vector<uint8_t> words(36, 0);
    // Counters that are not given stay 0, and those past the ninth are ignored.
    for (size_t i = 0; i < info.size() && i < 9; ++i)
      for (int b = 0; b < 4; ++b) words[4 * i + b] = static_cast<uint8_t>(info[i] >> (8 * b));
    ASSERT_TRUE(WriteItemBytes(doc, "Status\\Info", words.data(), words.size()));
  }

  void* handle_ = nullptr;
  std::unique_ptr<Engine> engine_;
};

std::vector<uint8_t> Range(int from, int to) {
  std::vector<uint8_t> v;
  // Both ends are included: Range(1, 12) gives twelve matches.
  for (int n = from; n <= to; ++n) v.push_back(static_cast<uint8_t>(n));
  return v;
}

TEST_F(CalcLibraryTest, SystemEqualsBruteForceFilter) {
  const std::vector<uint8_t> developed = {1, 3, 4, 5, 7, 8, 10, 11, 12, 14, 15, 17, 18, 20, 21, 22};
  Prognosis("Pronostici\\1.120", developed);
  Somme("Somme\\2.105", "80-110");
  Consecutivi("Consecutivi\\3.116", 3);
  DistanzeMassima("Distanze\\4.103", "1-4");
  // Neither a disabled nor a statistical condition removes a column.
  Somme("Somme\\5.105", "1-2", 0);
  Consecutivi("Consecutivi\\6.116", 0, 2);
  Release();

  std::vector<Column> all, wanted;
  Combinations(developed, 8, all);
  for (const Column& c : all)
    if (Sum(c) >= 80 && Sum(c) <= 110 && LongestRun(c) <= 3 && LargestGap(c) <= 4)
      wanted.push_back(c);
  // Shows that the conditions really decide something: of the C(16, 8) = 12870 columns more than
  // 100 but fewer than half must remain. A filter passing all or none could not be told from a
  // wrong one.
  ASSERT_GT(wanted.size(), 100u);
  ASSERT_LT(wanted.size(), all.size() / 2);

  ASSERT_EQ(Set("1.120", kKeep, 0, kMemory), 1) << engine_->Error();
  ASSERT_EQ(engine_->startCalc(), 1);
  EXPECT_EQ(engine_->startCalc(), 0);  // one run per request
  std::vector<uint32_t> examined;
  std::vector<Column> got = ReadWhileRunning(&examined);
  EXPECT_EQ(engine_->waitCalc(), 1);
  EXPECT_EQ(engine_->runningCalc(), 0);
  // The examined counter is polled from this thread while the worker raises it, and it must never
  // be seen going back.
  EXPECT_TRUE(std::is_sorted(examined.begin(), examined.end()));

  uint32_t info[9];
  // A pattern no counter is expected to have, so a word that getCalcInfo leaves unwritten shows
  // up.
  std::memset(info, 0xEE, sizeof info);
  ASSERT_EQ(engine_->getCalcInfo(info), 1);
  // The counters by index: 0 accepted, 1 examined, 2 left after a reduction, 3 columns in the set,
  // 4 columns to examine, 5 the flags in force, 6 the error bits, 7 stopped, 8 the numbers per
  // column.
  EXPECT_EQ(info[0], wanted.size());
  EXPECT_EQ(info[1], all.size());  // pruned subtrees counted whole
  EXPECT_EQ(info[2], 0u);
  EXPECT_EQ(info[3], wanted.size());
  EXPECT_EQ(info[4], all.size());
  EXPECT_EQ(info[5], kKeep);
  EXPECT_EQ(info[6], 0u);
  EXPECT_EQ(info[7], 0u);
  EXPECT_EQ(info[8], 8u);
  EXPECT_EQ(got, wanted);  // in development order, which is lexicographic

  EXPECT_EQ(engine_->initColLoop(), static_cast<int32_t>(wanted.size()));
  uint8_t buffer[16];
  // The first read answers with the size of the set, not with 1.
  EXPECT_EQ(engine_->getNextCol(buffer), static_cast<int32_t>(wanted.size()));
  EXPECT_EQ(Column(buffer, buffer + 8), wanted[0]);
  EXPECT_EQ(engine_->endCalc(), 1);
  // A run that ended well stays readable, until quit frees it.
  EXPECT_EQ(engine_->initColLoop(), static_cast<int32_t>(wanted.size()));
  EXPECT_EQ(engine_->quit(), 1);
  EXPECT_EQ(engine_->initColLoop(), -3);
  EXPECT_EQ(engine_->quit(), 0);
}

TEST_F(CalcLibraryTest, AnEqualRequestReusesTheKeptColumns) {
  Prognosis("Pronostici\\1.120", Range(1, 12));
  Release();
  // The literal 1 is kReuse. Twelve matches give C(12, 8) = 495 columns without any condition.
  ASSERT_EQ(Set("1.120", kKeep, 0, kMemory | 1), 1);
  ASSERT_EQ(engine_->startCalc(), 1);
  ASSERT_EQ(engine_->waitCalc(), 1);
  ASSERT_EQ(engine_->endCalc(), 1);
  // A condition added behind the engine's back: a reused calculation does
  // not see it, a new one does.
  doc = OpenXFile(path_.c_str(), 0, 0);
  ASSERT_NE(doc, 0u);
  Consecutivi("Consecutivi\\3.116", 3);
  Release();
  ASSERT_EQ(Set("1.120", kKeep, 0, kMemory | 1), 1);
  ASSERT_EQ(engine_->startCalc(), 1);
  ASSERT_EQ(engine_->waitCalc(), 1);
  EXPECT_EQ(engine_->initColLoop(), 495);
  // The same request without the reuse bit, so the document is read again.
  ASSERT_EQ(Set("1.120", kKeep, 0, kMemory), 1);
  ASSERT_EQ(engine_->startCalc(), 1);
  ASSERT_EQ(engine_->waitCalc(), 1);
  EXPECT_LT(engine_->initColLoop(), 495);
}

// A system saved with its calculation, opened again in a new session: an
// equal request answers with the stored columns instead of developing its
// 495; whatever makes the stored calculation stale develops afresh.
TEST_F(CalcLibraryTest, ACalculationStoredInTheDocumentIsTakenUpAgain) {
  // Three columns against 495 developed ones: the size of the result alone tells which way the
  // request took.
  const std::vector<Column> stored = {
      {1, 2, 3, 4, 5, 6, 7, 8}, {2, 4, 6, 8, 9, 10, 11, 12}, {5, 6, 7, 8, 9, 10, 11, 12}};
  const std::vector<uint32_t> storedInfo = {3, 495, 0, 3, 495, kKeep, 0, 0, 8};
  // What happens to the stored calculation between saving and asking for it.
  enum class Then { Nothing, DeleteResultFile, Invalidate };
  struct Case {
    const char* what;
    const char* element;  // of the new request
    uint32_t flags, mode;
    Then then;
    bool reused;
  };
  const Case cases[] = {
      {"an equal request", "1.120", kKeep, kReuse | kMemory, Then::Nothing, true},
      {"mode 0x02 read as 0x04", "1.120", kKeep, kReuse | 0x02, Then::Nothing, true},
      {"no reuse bit", "1.120", kKeep, kMemory, Then::Nothing, false},
      {"another prognosis", "2.120", kKeep, kReuse | kMemory, Then::Nothing, false},
      {"result file gone", "1.120", kKeep, kReuse | kMemory, Then::DeleteResultFile, false},
      {"system changed since", "1.120", kKeep, kReuse | kMemory, Then::Invalidate, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case still has the document open from SetUp; later ones find doc at 0 because
    // Release closed it.
    if (!doc) doc = OpenXFile(path_.c_str(), 0, 0);
    ASSERT_NE(doc, 0u);
    Prognosis("Pronostici\\1.120", Range(1, 12));
    // Has the same matches as the first prognosis, so only the element name can make the request
    // differ.
    Prognosis("Pronostici\\2.120", Range(1, 12));
    const std::string result = ColumnFile("kept.res", stored, kMagicResult);
    StoredCalculation("1.120", result, kKeep, storedInfo);
    Release();
    if (c.then == Then::DeleteResultFile) std::filesystem::remove(result);
    if (c.then == Then::Invalidate) {
      // Comes after Release, as the engine needs the document for itself. The call also deletes
      // the result file that belonged to the calculation.
      ASSERT_EQ(engine_->invalidateCalc(path_.c_str(), 0), 1);
      EXPECT_FALSE(std::filesystem::exists(result));
    }

    ASSERT_EQ(Set(c.element, c.flags, 0, c.mode), 1) << engine_->Error();
    ASSERT_EQ(engine_->startCalc(), 1);
    const std::vector<Column> got = ReadWhileRunning();
    ASSERT_EQ(engine_->waitCalc(), 1);
    uint32_t info[9] = {};
    ASSERT_EQ(engine_->getCalcInfo(info), 1);
    if (c.reused) {
      EXPECT_EQ(got, stored);
      // All nine counters come from the document, including 495 examined columns although none was
      // developed in this session.
      EXPECT_EQ(std::vector<uint32_t>(info, info + 9), storedInfo);
    } else {
      EXPECT_EQ(got.size(), 495u);
      EXPECT_EQ(info[0], 495u);
    }
    EXPECT_EQ(info[6], 0u);
    EXPECT_EQ(engine_->endCalc(), 1);
    char pending[260] = {};
    // The document's path is still reported after endCalc.
    EXPECT_EQ(engine_->pendingCalc(pending), 1);
    EXPECT_EQ(std::string(pending), path_);
    // The next case starts as a new session does.
    EXPECT_EQ(engine_->quit(), 1);
  }
}

// A request that keeps no columns reads the stored ones from their file;
// the reductions that follow work on a copy in memory, so the saved
// calculation stays as it was and serves an unreduced request again.
TEST_F(CalcLibraryTest, ReducingATakenUpCalculationLeavesItsFileAlone) {
  // The first two differ in one number only: reduction n-1 keeps one of them.
  const std::vector<Column> stored = {{1, 2, 3, 4, 5, 6, 7, 8},
                                      {1, 2, 3, 4, 5, 6, 7, 9},
                                      {2, 4, 6, 8, 9, 10, 11, 12},
                                      {5, 6, 7, 8, 9, 10, 11, 12}};
  Prognosis("Pronostici\\1.120", Range(1, 12));
  const std::string result = ColumnFile("kept.res", stored, kMagicResult);
  StoredCalculation("1.120", result, kKeep, {4, 495, 0, 4, 495, kKeep, 0, 0, 8});
  Release();
  // Reads the file anew at each call, so every step compares what is on disk at that moment.
  auto bytes = [&] {
    std::ifstream in(result, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  };
  const std::vector<char> saved = bytes();
  // The header and four records of 5 bytes make 148 bytes.
  ASSERT_EQ(saved.size(), 128u + 4 * 5);

  struct Step {
    uint32_t flags;
    size_t columns;
    uint32_t reduced;  // info [2]
  };
  // The last step asks without a reduction once more. It would find three columns instead of four
  // if the step before had reduced the stored set itself.
  const Step steps[] = {{0, 4, 0}, {kKeep | 0x20, 3, 3}, {kKeep, 4, 0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.flags);
    ASSERT_EQ(Set("1.120", step.flags, 0, kReuse | kMemory), 1) << engine_->Error();
    ASSERT_EQ(engine_->startCalc(), 1);
    const std::vector<Column> got = ReadWhileRunning();
    uint32_t info[9] = {};
    ASSERT_EQ(engine_->getCalcInfo(info), 1);
    EXPECT_EQ(info[0], 4u);  // never developed again
    EXPECT_EQ(info[2], step.reduced);
    EXPECT_EQ(got.size(), step.columns);
    for (const Column& c : got)
      EXPECT_NE(std::find(stored.begin(), stored.end(), c), stored.end());
    ASSERT_EQ(engine_->endCalc(), 1);
    EXPECT_EQ(bytes(), saved);
  }
}

TEST_F(CalcLibraryTest, RequestFlagsDecideTheResultSet) {
  Prognosis("Pronostici\\1.120", Range(1, 12));
  Release();
  struct Case {
    uint32_t flags, mode;
    uint32_t runFlags;  // info [5]
    bool set;
  };
  // A request with 0x20 runs with 0x28 because the keep bit 0x08 is added. In the other direction
  // 0x08 with mode 0 loses its keep bit and runs with 0.
  const Case cases[] = {
      {0x20, 0, 0x28, true},     // a reduction keeps its columns in memory
      {0x20, 0x02, 0x28, true},  // 0x02 is read as 0x04
      {0x80, 0, 0x88, true},    {0x10, 0, 0x18, true},
      {0x08, 0x04, 0x08, true}, {0x08, 0, 0, false},  // nowhere to keep them: not kept
      {0, 0x04, 0, false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Set("1.120", c.flags, 0, c.mode), 1) << c.flags << " " << c.mode;
    ASSERT_EQ(engine_->startCalc(), 1);
    ASSERT_EQ(engine_->waitCalc(), 1);
    uint32_t info[9] = {};
    ASSERT_EQ(engine_->getCalcInfo(info), 1);
    EXPECT_EQ(info[5], c.runFlags) << c.flags << " " << c.mode;
    // A set answers with its size, which may be 0, and a missing one with a negative number.
    EXPECT_EQ(engine_->initColLoop() >= 0, c.set) << c.flags << " " << c.mode;
    EXPECT_EQ(engine_->endCalc(), 1);
  }
}

TEST_F(CalcLibraryTest, WithoutKeepNothingIsStoredButCountersRun) {
  Prognosis("Pronostici\\1.120", Range(1, 12));
  Consecutivi("Consecutivi\\3.116", 3);
  Release();
  std::vector<Column> all;
  Combinations(Range(1, 12), 8, all);
  const auto wanted =
      std::count_if(all.begin(), all.end(), [](const Column& c) { return LongestRun(c) <= 3; });

  // Without kKeep the memory bit has nothing to act on.
  ASSERT_EQ(Set("1.120", 0, 0, kMemory), 1);
  ASSERT_EQ(engine_->startCalc(), 1);
  ASSERT_EQ(engine_->waitCalc(), 1);
  uint32_t info[9] = {};
  ASSERT_EQ(engine_->getCalcInfo(info), 1);
  EXPECT_EQ(info[0], static_cast<uint32_t>(wanted));
  EXPECT_EQ(info[1], 495u);  // C(12, 8)
  EXPECT_EQ(info[4], 495u);
  EXPECT_EQ(engine_->initColLoop(), -3);
  uint8_t buffer[16];
  std::memset(buffer, 0xEE, sizeof buffer);
  EXPECT_EQ(engine_->getColAt(0, buffer), -3);
  // Even a refused read clears the whole buffer, so the caller never takes old bytes for a column.
  EXPECT_EQ(std::count(buffer, buffer + 16, 0), 16);
}

TEST_F(CalcLibraryTest, StopEndsALongRunAndEndCalcDropsIt) {
  // All thirty matches give C(30, 8) = 5852925 columns, enough for the stop to arrive long before
  // the end.
  Prognosis("Pronostici\\1.120", Range(1, 30));
  Release();
  ASSERT_EQ(Set("1.120", kKeep, 0, kMemory), 1);
  ASSERT_EQ(engine_->startCalc(), 1);
  // Running from the moment startCalc returns.
  EXPECT_EQ(engine_->runningCalc(), 1);
  EXPECT_EQ(engine_->stopCalc(), 1);
  ASSERT_EQ(engine_->waitCalc(), 1);
  EXPECT_EQ(engine_->runningCalc(), 0);
  uint32_t info[9] = {};
  ASSERT_EQ(engine_->getCalcInfo(info), 1);
  EXPECT_EQ(info[7], 1u);
  // Strictly less, otherwise the run would have finished before the stop took effect.
  EXPECT_LT(info[1], 5852925u);
  EXPECT_EQ(info[4], 5852925u);
  EXPECT_EQ(info[0], info[1]);  // no condition: every column examined was taken
  EXPECT_EQ(engine_->endCalc(), 1);
  // A stopped run loses its columns at endCalc, while one that ended well stays readable.
  EXPECT_EQ(engine_->initColLoop(), -3);
  EXPECT_EQ(engine_->stopCalc(), 0);
  EXPECT_EQ(engine_->getCalcInfo(info), 0);
}

TEST_F(CalcLibraryTest, SecondSetCalcStopsAndWaitsForTheFirst) {
  Prognosis("Pronostici\\1.120", Range(1, 30));
  Prognosis("Pronostici\\2.120", Range(1, 9));
  Release();
  ASSERT_EQ(Set("1.120", kKeep, 0, kMemory), 1);
  ASSERT_EQ(engine_->startCalc(), 1);
  // Asked while the first run is still going. It returns only when that worker has ended, so
  // runningCalc is 0 before the new start.
  ASSERT_EQ(Set("2.120", kKeep, 0, kMemory), 1);
  EXPECT_EQ(engine_->runningCalc(), 0);
  ASSERT_EQ(engine_->startCalc(), 1);
  const std::vector<Column> got = ReadWhileRunning();
  std::vector<Column> all;
  Combinations(Range(1, 9), 8, all);
  EXPECT_EQ(got, all);
  uint32_t info[9] = {};
  ASSERT_EQ(engine_->getCalcInfo(info), 1);
  // The stop that ended the first run must not carry over to the second.
  EXPECT_EQ(info[7], 0u);
  EXPECT_EQ(info[4], 9u);
}

TEST_F(CalcLibraryTest, RefusedRequestsTellWhy) {
  Prognosis("Pronostici\\1.120", Range(1, 12));
  Prognosis("Pronostici\\2.120", Range(1, 12), 0);
  Prognosis("Pronostici\\3.120", Range(1, 12), 9);
  // Match 20 gets code 7, outside the codes a grid accepts.
  Prognosis("Pronostici\\4.120", Range(1, 12), 8, {{20, 7}});
  // A reduced section whose adaptation item is missing.
  Prognosis("Pronostici\\5.120", Range(1, 12), 8, {{20, 1}});
  // An adaptation byte that names no position.
  Prognosis("Pronostici\\6.120", Range(1, 12), 8, {{20, 1}});
  // One byte per match, and 255 is used for matches without a position. Entry 19, for match 20,
  // gets 40 and so points past the end.
  std::vector<uint8_t> adat(30, 255);
  adat[19] = 40;
  ASSERT_TRUE(WriteItemBytes(doc, "Pronostici\\6.120\\Adat1", adat.data(), adat.size()));
  Release();

  struct Case {
    const char* what;
    const char* element;
    int32_t kind;
    uint32_t error;
  };
  // Errors are bits: 0x02 for the prognosis, 0x40 for the adaptation. The refused kinds set none,
  // so a caller learns of them only from the 0 that setCalc returns.
  const Case cases[] = {
      {"missing prognosis", "9.120", 0, 0x02},
      {"development 0", "2.120", 0, 0x02},
      {"development 9", "3.120", 0, 0x02},
      {"code outside 0..4", "4.120", 0, 0x02},
      {"missing adaptation", "5.120", 0, 0x40},
      {"adaptation past the positions", "6.120", 0, 0x40},
      {"kind 4", "1.120", 4, 0},
      {"kind 6", "1.120", 6, 0},
      {"kind 8", "1.120", 8, 0},
      {"no current prognosis for a test", "", 3, 0x02},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Set(c.element, kKeep, c.kind, kMemory), 0) << c.what;
    EXPECT_EQ(engine_->Error(), c.error) << c.what;
    // No request has been accepted so far, so there is nothing to start.
    EXPECT_EQ(engine_->startCalc(), 0) << c.what;
  }
  // A refusal is reported even while an earlier request stays current.
  ASSERT_EQ(Set("1.120", kKeep, 0, kMemory), 1);
  EXPECT_EQ(engine_->Error(), 0u);
  // The refusal sets the error but leaves the accepted request in place: the start below still
  // develops its 495 columns.
  EXPECT_EQ(Set("2.120", kKeep, 0, kMemory), 0);
  EXPECT_EQ(engine_->Error(), 0x02u);
  ASSERT_EQ(engine_->startCalc(), 1);
  ASSERT_EQ(engine_->waitCalc(), 1);
  EXPECT_EQ(engine_->initColLoop(), 495);

  const std::string missing = path_ + ".none";
  EXPECT_EQ(engine_->setCalc(missing.c_str(), 0, "1.120", Params{}.bytes, kKeep, 0, kMemory), 0);
  EXPECT_EQ(engine_->Error(), 0x01u);
}

TEST_F(CalcLibraryTest, UnreadableConditionRefusesTheRequest) {
  Prognosis("Pronostici\\1.120", Range(1, 12));
  Somme("Somme\\2.105", "80-110");
  // The condition record still announces one range, but the item holding it is gone.
  ASSERT_NE(DestroyElement(doc, "Somme\\2.105\\range", nullptr), 0);
  Release();
  EXPECT_EQ(Set("1.120", kKeep, 0, kMemory), 0);
  // Checks only this bit, so others may be set beside it.
  EXPECT_EQ(engine_->Error() & 0x04u, 0x04u);
}

TEST_F(CalcLibraryTest, TestColumnWalksPassedAndFailedItems) {
  Prognosis("Pronostici\\1.120", Range(1, 12));
  CurrentPrognosis("Pronostici\\1.120");
  Somme("Somme\\2.105", "30-40");        // 1..8 sums 36: holds
  Consecutivi("Consecutivi\\3.116", 3);  // a run of 8: fails
  Release();
  Params p;
  p.TestColumn({8, 7, 6, 5, 4, 3, 2, 1});  // any order
  // Kind 3 tests a single column. The empty element name selects the current prognosis.
  ASSERT_EQ(Set("", 0, 3, 0, p), 1) << engine_->Error();
  EXPECT_EQ(engine_->initColLoop(), -3);
  ASSERT_EQ(engine_->startCalc(), 1);
  ASSERT_EQ(engine_->waitCalc(), 1);

  // Collects one of the two result lists, 1 for passed and 0 for failed items. The prognosis line
  // gets 1000 added to its score to set it apart from the conditions, so 8 hits appear as 1008.
  auto walk = [&](int passed) {
    std::vector<std::pair<std::string, uint32_t>> lines;
    EXPECT_EQ(engine_->initDebugLoop(passed), 1);
    DebugLine line;
    while (engine_->getNextDebugItem(&line) == 1) {
      EXPECT_LT(strnlen(line.text, sizeof line.text), sizeof line.text);
      lines.emplace_back(line.text, line.score + (line.kind == 255 ? 1000 : 0));
    }
    return lines;
  };
  using Lines = std::vector<std::pair<std::string, uint32_t>>;
  // Every test slot holds a developed match: the prognosis line passes.
  EXPECT_EQ(walk(1), (Lines{{"Somme\\2.105", 36}, {"Pronostici\\1.120", 1008}}));
  // The score is the longest run found, 8, and not the limit of 3.
  EXPECT_EQ(walk(0), (Lines{{"Consecutivi\\3.116", 8}}));
  EXPECT_EQ(engine_->endCalc(), 1);
}

TEST_F(CalcLibraryTest, PrognosisFromFileLineGivesTheBestOverlap) {
  // Against 1 to 8 the first column shares 7 numbers and the second 3, so the best is 7 and the
  // line fails. The other file holds the column itself as its second record, so the search must
  // not stop at the first one.
  const std::string near =
      ColumnFile("near.col", {{1, 2, 3, 4, 5, 6, 7, 9}, {1, 2, 3, 10, 11, 12, 13, 14}});
  const std::string exact =
      ColumnFile("exact.col", {{2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8}});
  PrognosisFromFile("Pronostici da file\\7.122", near);
  PrognosisFromFile("Pronostici da file\\8.122", exact);
  struct Case {
    const char* element;
    int passed;  // the list the prognosis line belongs to
    uint32_t count;
  };
  const Case cases[] = {{"Pronostici da file\\7.122", 0, 7}, {"Pronostici da file\\8.122", 1, 8}};
  for (const Case& c : cases) {
    if (!doc) doc = OpenXFile(path_.c_str(), 0, 0);
    CurrentPrognosis(c.element);
    Release();
    Params p;
    p.TestColumn({1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(Set("", 0, 3, 0, p), 1) << engine_->Error();
    ASSERT_EQ(engine_->startCalc(), 1);
    ASSERT_EQ(engine_->waitCalc(), 1);
    DebugLine line{};
    // The list the line does not belong to is checked first and has to be empty.
    ASSERT_EQ(engine_->initDebugLoop(1 - c.passed), 1);
    EXPECT_EQ(engine_->getNextDebugItem(&line), 0) << c.element;
    ASSERT_EQ(engine_->initDebugLoop(c.passed), 1);
    ASSERT_EQ(engine_->getNextDebugItem(&line), 1) << c.element;
    EXPECT_EQ(line.kind, 255u);
    EXPECT_EQ(line.score, c.count);
    EXPECT_STREQ(line.text, c.element);
    EXPECT_EQ(engine_->getNextDebugItem(&line), 0);
  }
}

TEST_F(CalcLibraryTest, FilterAfterAShortTestColumnStillTakesEightNumbers) {
  Prognosis("Pronostici\\1.120", Range(1, 12));
  CurrentPrognosis("Pronostici\\1.120");
  Consecutivi("Consecutivi\\3.116", 3);
  Release();
  // Three 8-number columns and one of 9 numbers.
  const std::string file = ColumnFile("cols.col", {{1, 2, 3, 4, 5, 6, 7, 8},
                                                   {1, 3, 5, 7, 9, 11, 13, 15},
                                                   {1, 2, 3, 5, 6, 7, 9, 10},
                                                   {1, 2, 3, 5, 6, 7, 9, 10, 20}});
  Params p;
  // Seven numbers on purpose: the filter run that follows in the same session must not take over
  // this length.
  p.TestColumn({1, 2, 3, 4, 5, 6, 7});
  ASSERT_EQ(Set("", 0, 3, 0, p), 1) << engine_->Error();
  ASSERT_EQ(engine_->startCalc(), 1);
  ASSERT_EQ(engine_->waitCalc(), 1);

  // Kind 2 filters a column file, so its path stands where the element name usually goes.
  ASSERT_EQ(Set(file.c_str(), kKeep, 2, kMemory), 1) << engine_->Error();
  ASSERT_EQ(engine_->startCalc(), 1);
  const std::vector<Column> got = ReadWhileRunning();
  std::vector<Column> wanted = {{1, 3, 5, 7, 9, 11, 13, 15}, {1, 2, 3, 5, 6, 7, 9, 10}};
  std::vector<Column> nine;
  Combinations({1, 2, 3, 5, 6, 7, 9, 10, 20}, 8, nine);
  // The record of nine is developed into its C(9, 8) = 9 columns. The one without 20 equals the
  // third record and is expected twice, so duplicates are not removed.
  for (const Column& c : nine)
    if (LongestRun(c) <= 3) wanted.push_back(c);
  EXPECT_EQ(got, wanted);
  uint32_t info[9] = {};
  ASSERT_EQ(engine_->getCalcInfo(info), 1);
  // Three records count as one column each and the fourth as nine, before any condition is
  // applied.
  EXPECT_EQ(info[1], 3u + 9u);
  EXPECT_EQ(info[8], 8u);
}

TEST_F(CalcLibraryTest, GroupedColumnsNeverOverflowTheColumnBuffer) {
  Prognosis("Pronostici\\1.120", Range(1, 20));
  Release();
  Params p;
  // Word 8 asks for the width of a grouped column. The engine must limit it to 15, as a 16-byte
  // buffer also needs its terminator.
  p.Word(8, 1000);  // far past what a column can hold
  ASSERT_EQ(Set("1.120", 0x10, 0, 0, p), 1) << engine_->Error();
  ASSERT_EQ(engine_->startCalc(), 1);
  std::vector<Column> got = ReadWhileRunning();
  uint32_t info[9] = {};
  ASSERT_EQ(engine_->getCalcInfo(info), 1);
  EXPECT_EQ(info[5], 0x18u);
  EXPECT_EQ(info[0], 125970u);  // C(20, 8)
  EXPECT_LE(info[8], 15u);
  EXPECT_GT(info[8], 8u);
  ASSERT_EQ(info[3], got.size());
  // The grouped columns stand for every single column exactly once.
  uint64_t singles = 0;
  for (const Column& c : got) {
    ASSERT_LE(c.size(), 15u);
    uint64_t b = 1;
    // Computes C(size, 8) step by step. Each division is exact because every intermediate value is
    // itself a binomial; ten numbers give 45 single columns.
    for (size_t i = 0; i < 8; ++i) b = b * (c.size() - i) / (i + 1);
    singles += b;
  }
  EXPECT_EQ(singles, 125970u);
}

// All thirty matches keep the worker busy when the library is closed. The child exits with 2, 3 or
// 4 if the preparation fails, so 0 can only come from the end of the block.
TEST(CalcLibraryUnload, UnloadDuringARunJoinsTheWorker) {
  // The child starts the test program afresh instead of continuing from a bare fork, which is
  // unreliable once other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        char dir[] = "/tmp/qcunloadXXXXXX";
        if (!mkdtemp(dir)) _exit(2);
        const std::string path = std::string(dir) + "/s.qsy";
        uint32_t doc = CreateXFile(path.c_str());
        for (const quintcore::records::ElementKindRow& kind : quintcore::records::kElementKinds)
          if (const char* folder = KindFolderName(kind.code)) CreateFolder(doc, folder, nullptr);
        CreateFolder(doc, "Pronostici", nullptr);
        CreateFolder(doc, "Pronostici\\1.120", nullptr);
        uint8_t grid[31] = {};
        for (int i = 0; i < 30; ++i) grid[i] = 3;
        grid[30] = 8;
        WriteItemBytes(doc, "Pronostici\\1.120\\Pronostico", grid, sizeof grid);
        CloseXFile(doc);
        void* h = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!h) _exit(3);
        Engine e(h);
        Params p;
        if (e.setCalc(path.c_str(), 0, "1.120", p.bytes, kKeep, 0, kMemory) != 1 ||
            e.startCalc() != 1)
          _exit(4);
        dlclose(h);
        // The library's globals go at exit at the latest: their destructor
        // must stop and join the worker before its code and state go.
        exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
