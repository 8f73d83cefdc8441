// Loads the built library as the host programs do and binds every routine
// of its export table by name.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// Opens the shared library that lies beside the test executable once for the suite and works only
// through pointers that dlsym finds by plain name. The handle is shared static state, so the tests
// assert it before using it. One test looks names up, one calls routines with no calculation or
// operation set up and compares their answers, and one sends two columns through encodeCol into
// GetColPoints. The signatures are written by hand at the point of use; neither compiler nor
// loader checks them against the library.
std::string LibraryPath() {
  char self[PATH_MAX];
  // readlink adds no terminating zero, so one byte is kept back for the one written below.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0)
    return "libquintcore.so";
  self[n] = 0;
  std::string dir(self);
  return dir.substr(0, dir.rfind('/') + 1) + "libquintcore.so";
}

// dlsym compares names exactly, so the spelling here must be that of the library, the double l of
// operationSuccessfull included.
const char* const kExports[] = {
    "ShowPrinter",
    "GetDevMode",
    "initAll",
    "initStorico",
    "setTempDir",
    "tempFileName",
    "version",
    "init",
    "quit",
    "initIntegrali",
    "getCalcInfo",
    "getCalcError",
    "getAnalysisData",
    "initColLoop",
    "getNextCol",
    "getColAt",
    "initDebugLoop",
    "getNextDebugItem",
    "stopCalc",
    "endCalc",
    "setCalc",
    "startCalc",
    "runningCalc",
    "waitCalc",
    "pendingCalc",
    "invalidateCalc",
    "saveCurrentCalc",
    "saveAs",
    "saveAsPrintFile",
    "changeCalcName",
    "initRendimLoop",
    "getNextRendim",
    "decodeCol",
    "encodeCol",
    "encodeColLen",
    "SetXBit",
    "GetXBit",
    "addFile",
    "clearFiles",
    "doUnion",
    "doIntersection",
    "doDifference",
    "doFusion",
    "doDifferenceN1",
    "doDifferenceN2",
    "doSum",
    "doShuffle",
    "operationIsRunning",
    "operationSuccessfull",
    "operationStopped",
    "operationEnd",
    "ridInit",
    "ridNextCol",
    "ridColAt",
    "convertFile",
    "NullIndex",
    "LastIndex",
    "IsNullIndex",
    "IsLastIndex",
    "GetCondList",
    "GetPron",
    "GetCondAt",
    "GetNextIndex",
    "GetCondBoxInfo",
    "GetCondBox",
    "DeleteCondList",
    "SpoglioExport",
    "SpoglioIsRunning",
    "SpoglioEnd",
    "SpoglioGetCurrents",
    "SpoglioSuccess",
    "GetColPoints",
};

class ExportsTest : public ::testing::Test {
 protected:
  // RTLD_NOW resolves undefined symbols at load, so a missing dependency shows up here as a null
  // handle and not in the middle of a call.
  static void SetUpTestSuite() { handle_ = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL); }
  static void TearDownTestSuite() {
    if (handle_)
      dlclose(handle_);
    handle_ = nullptr;
  }
  template <class Fn>
  static Fn Bind(const char* name) {
    // With glibc a null handle means the default search scope, so a lookup after a failed load
    // could find a foreign symbol; hence the handle check that opens the tests.
    return reinterpret_cast<Fn>(dlsym(handle_, name));
  }
  static void* handle_;
};

void* ExportsTest::handle_ = nullptr;

TEST_F(ExportsTest, EveryRoutineOfTheTableIsBound) {
  ASSERT_NE(handle_, nullptr) << dlerror();
  for (const char* name : kExports)
    EXPECT_NE(dlsym(handle_, name), nullptr) << "missing export " << name;
  // Names carry no decoration, and internals stay hidden.
  EXPECT_EQ(dlsym(handle_, "_init@0"), nullptr);
  // The mangled form of quintcore::MakeTempName(const char*, char*).
  EXPECT_EQ(dlsym(handle_, "_ZN9quintcore12MakeTempNameEPKcPc"), nullptr);
}

TEST_F(ExportsTest, AnswersWithoutACalculation) {
  ASSERT_NE(handle_, nullptr) << dlerror();
  using Fn0 = int32_t (*)();
  struct Case {
    const char* name;
    int32_t expected;
  };
  // Called from top to bottom in one loaded library, so state left by one routine is seen by the
  // next.
  const Case cases[] = {
      {"init", 1},
      {"quit", 0},
      {"saveCurrentCalc", 0},
      {"initColLoop", -3},
      {"startCalc", 0},
      {"runningCalc", 0},
      {"waitCalc", 0},
      {"stopCalc", 0},
      {"endCalc", 1},
      {"initRendimLoop", 0},
      {"clearFiles", 0},
      {"operationIsRunning", 0},
      {"operationSuccessfull", 1},
      {"operationStopped", 0},
      {"operationEnd", 0},
      {"SpoglioIsRunning", 0},
      {"SpoglioSuccess", 0},
  };
  for (const Case& c : cases) {
    auto fn = Bind<Fn0>(c.name);
    ASSERT_NE(fn, nullptr) << c.name;
    EXPECT_EQ(fn(), c.expected) << c.name;
  }
  auto ridInit = Bind<int32_t (*)(int32_t, int32_t, int32_t, int32_t)>("ridInit");
  EXPECT_EQ(ridInit(1, 2, 3, 4), -1);
  auto getColAt = Bind<int32_t (*)(int32_t, uint8_t*)>("getColAt");
  uint8_t buffer[16];
  // The fill differs from 0, so the zeros found below prove that getColAt cleared all 16 bytes
  // although it answers an error.
  std::memset(buffer, 0xEE, sizeof buffer);
  EXPECT_EQ(getColAt(0, buffer), -3);
  for (uint8_t b : buffer)
    EXPECT_EQ(b, 0);
  auto getCalcError = Bind<int32_t (*)(uint32_t*)>("getCalcError");
  uint32_t error = 0xFFFFFFFFu;
  EXPECT_EQ(getCalcError(&error), 1);
  EXPECT_EQ(error, 0u);
  auto version = Bind<uint32_t (*)(int32_t)>("version");
  EXPECT_EQ(version(0), 0x01050002u);

  // Handed to the library by address, so the layout must stay two 32-bit integers. The start
  // values are neither null nor last, so NullIndex has to change them.
  struct Index {
    int32_t condition, page;
  } index{3, 4};
  Bind<void (*)(Index*)>("NullIndex")(&index);
  EXPECT_EQ(Bind<int32_t (*)(const Index*)>("IsNullIndex")(&index), 1);
  EXPECT_EQ(Bind<Index* (*)(Index*)>("LastIndex")(&index), &index);
  EXPECT_EQ(Bind<int32_t (*)(const Index*)>("IsLastIndex")(&index), 1);
  EXPECT_EQ(Bind<int32_t (*)(const Index*)>("IsNullIndex")(&index), 0);
}

TEST_F(ExportsTest, ColumnRoutinesThroughTheLibrary) {
  ASSERT_NE(handle_, nullptr) << dlerror();
  auto encodeCol = Bind<int32_t (*)(const uint8_t*, uint8_t*)>("encodeCol");
  auto getColPoints = Bind<int32_t (*)(const uint8_t*, const uint8_t*, uint32_t*)>("GetColPoints");
  const uint8_t system[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0};
  const uint8_t winning[] = {1, 2, 3, 4, 5, 6, 7, 8, 0};
  uint8_t s[7], w[7];
  encodeCol(system, s);
  encodeCol(winning, w);
  uint32_t counters[9];
  EXPECT_EQ(getColPoints(s, w, counters), 1);
  EXPECT_EQ(counters[8], 1u);
  // The ten numbers hold 45 columns of eight. Seven hits leave out one winning number and take one
  // of 9 and 10: 8 * 2 = 16. Six hits take both: C(8,6) = 28. With the single full hit that makes
  // 45.
  EXPECT_EQ(counters[7], 16u);
  EXPECT_EQ(counters[6], 28u);
}

}  // namespace
