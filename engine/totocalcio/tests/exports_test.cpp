// The library as a host loads it: by file name, every routine bound by name.
#include "ternacore.h"

#include "library_fixture.h"

#include <docstore.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Each name is looked up exactly as spelled, so a renamed export fails here. The count of 80 below
// must change with the list. SetPrinterDialogProvider, which the printer tests bind, is not among
// these names.
const char* const kExports[] = {
    // frame
    "init", "initAll", "initStorico", "setTempDir", "tempFileName", "version", "saveCurrentCalc",
    "saveAs", "convertFile", "ridInit", "ridNextCol", "ridColAt", "ridCalcRendim",
    "ridInitRendimLoop", "ridGetNextRendim",
    // calculation
    "setCalc", "startCalc", "runningCalc", "waitCalc", "stopCalc", "endCalc", "quit",
    "getCalcInfo", "getCalcError", "pendingCalc", "invalidateCalc", "changeCalcName",
    "initColLoop", "getNextCol", "getColAt", "getAnalysisData", "initDebugLoop",
    "getNextDebugItem", "initRendimLoop", "getNextRendim",
    // results-check files
    "saveAsPrintFile", "SpoglioSave", "SpoglioExport", "SpoglioIsRunning", "SpoglioEnd",
    "SpoglioGetCurrents", "SpoglioSuccess",
    // columns
    "encodeCol", "decodeCol", "setColXBit", "getColXBit", "GetColPoints",
    // printer
    "ShowPrinter", "GetDevMode",
    // condition lists
    "NullIndex", "LastIndex", "IsNullIndex", "IsLastIndex", "GetCondList", "GetPron", "GetCondAt",
    "GetNextIndex", "GetCondBoxInfo", "GetCondBox", "DeleteCondList", "GetCondHandle",
    "GetCondBoxInfoByHandle", "GetCondBoxByHandle", "ReleaseCondHandle",
    // conditions from a column file
    "GenerateFromFile",
    // operations between column files
    "addFile", "clearFiles", "doUnion", "doIntersection", "doDifference", "doFusion",
    "doDifferenceN1", "doDifferenceN2", "doSum", "doShuffle", "doPoints", "operationIsRunning",
    "operationSuccessfull", "operationStopped", "operationEnd",
};

using ternacore::test::Library;

TEST_F(Library, BindsEveryRoutineByName) {
  // Without the count, a name dropped from the list by accident would simply go untested.
  EXPECT_EQ(std::size(kExports), 80u);
  // EXPECT rather than ASSERT lets the loop go on, so one run names every missing export.
  for (const char* name : kExports) EXPECT_NE(dlsym(handle_, name), nullptr) << name;
  // Names are exact, case included, and nothing of the engine's own leaks.
  EXPECT_EQ(dlsym(handle_, "Init"), nullptr);
  EXPECT_EQ(dlsym(handle_, "getcolpoints"), nullptr);
  // The mangled name of a C++ function taking two const TotocalcioColRec pointers. It must follow
  // the function's signature: after a change the lookup would answer null for the wrong reason.
  EXPECT_EQ(dlsym(handle_, "_ZN9ternacore16CompareColSignsEPK16TotocalcioColRecS2_"), nullptr);
}

// decltype takes the signature from the header while dlsym supplies only an address, so each call
// is compiled against the declared prototype. The arguments are arbitrary: these routines answer
// fixed values, and ridInit alone answers -1.
TEST_F(Library, FrameRoutinesAndStubs) {
  EXPECT_EQ(Bind<decltype(version)>("version")(), 0x01050002);
  EXPECT_EQ(Bind<decltype(init)>("init")(), 1);
  EXPECT_EQ(Bind<decltype(initAll)>("initAll")(7, "/nowhere"), 1);
  EXPECT_EQ(Bind<decltype(initStorico)>("initStorico")(3), 1);
  EXPECT_EQ(Bind<decltype(ridInit)>("ridInit")(1, 2, 3, 4), -1);
  EXPECT_EQ(Bind<decltype(saveCurrentCalc)>("saveCurrentCalc")(), 0);
  EXPECT_EQ(Bind<decltype(saveAs)>("saveAs")(1, 2), 0);
  EXPECT_EQ(Bind<decltype(convertFile)>("convertFile")(1, 2, 3, 4), 0);
  EXPECT_EQ(Bind<decltype(ridNextCol)>("ridNextCol")(9), 0);
  EXPECT_EQ(Bind<decltype(ridColAt)>("ridColAt")(1, 2), 0);
  EXPECT_EQ(Bind<decltype(ridCalcRendim)>("ridCalcRendim")(1, 2), 0);
  EXPECT_EQ(Bind<decltype(ridInitRendimLoop)>("ridInitRendimLoop")(), 0);
  EXPECT_EQ(Bind<decltype(ridGetNextRendim)>("ridGetNextRendim")(5), 0);
}

// The library stays loaded for the whole suite, so a test in it that left a calculation behind
// would change these answers.
TEST_F(Library, WithoutACalculationTheResultLoopsAnswerNone) {
  uint8_t signs[13];
  // Starting at -1 shows that getCalcError really writes the 0.
  int32_t error = -1;
  EXPECT_EQ(Bind<decltype(initColLoop)>("initColLoop")(), -3);
  EXPECT_EQ(Bind<decltype(getNextCol)>("getNextCol")(signs), -3);
  EXPECT_EQ(Bind<decltype(getColAt)>("getColAt")(0, signs), -3);
  EXPECT_EQ(Bind<decltype(startCalc)>("startCalc")(), 0);
  EXPECT_EQ(Bind<decltype(runningCalc)>("runningCalc")(), 0);
  EXPECT_EQ(Bind<decltype(getCalcError)>("getCalcError")(&error), 1);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Bind<decltype(operationIsRunning)>("operationIsRunning")(), 0);
  EXPECT_EQ(Bind<decltype(SpoglioIsRunning)>("SpoglioIsRunning")(), 0);
  EXPECT_EQ(Bind<decltype(ShowPrinter)>("ShowPrinter")(nullptr), 0);
  // Starts at 5, 5 so that the null state can only come from NullIndex. After LastIndex the same
  // record must stop reading as null: the two marks are distinct.
  CondIndexRec index{5, 5};
  Bind<decltype(NullIndex)>("NullIndex")(&index);
  EXPECT_EQ(Bind<decltype(IsNullIndex)>("IsNullIndex")(&index), 1);
  Bind<decltype(LastIndex)>("LastIndex")(&index);
  EXPECT_EQ(Bind<decltype(IsLastIndex)>("IsLastIndex")(&index), 1);
  EXPECT_EQ(Bind<decltype(IsNullIndex)>("IsNullIndex")(&index), 0);
}

TEST_F(Library, ColumnRoutines) {
  auto encode = Bind<decltype(encodeCol)>("encodeCol");
  auto decode = Bind<decltype(decodeCol)>("decodeCol");
  auto setX = Bind<decltype(setColXBit)>("setColXBit");
  auto getX = Bind<decltype(getColXBit)>("getColXBit");
  auto points = Bind<decltype(GetColPoints)>("GetColPoints");

  // Each sign is a mask: 1 for "1", 2 for "X", 4 for "2". So 3 is 1X, 5 is 12, 6 is X2 and 7 is
  // 1X2.
  const uint8_t in[13] = {1, 2, 4, 3, 5, 6, 7, 1, 1, 1, 1, 1, 2};
  // Hosts hand records at any address inside their buffers.
  alignas(8) uint8_t buffer[16];
  // One byte past an 8-aligned address is odd, so the routines must work without any alignment of
  // the record.
  auto* col = reinterpret_cast<TotocalcioColRec*>(buffer + 1);
  // The fill does two jobs: bytes 0 and 7 guard both sides of the record, and the X bit starts
  // set, so encode has to clear it.
  std::memset(buffer, 0xFF, sizeof buffer);
  encode(in, col);
  uint8_t out[13];
  decode(col, out);
  EXPECT_EQ(std::memcmp(in, out, 13), 0);
  EXPECT_EQ(getX(col), 0);
  struct Case {
    int16_t value;
    int32_t x;
  };
  // Only the lowest bit of the value counts, not whether it is nonzero: -1 and 3 set the bit, -2
  // and 2 clear it.
  for (const Case k : {Case{-1, 1}, Case{-2, 0}, Case{1, 1}, Case{0, 0}, Case{3, 1}, Case{2, 0}}) {
    setX(col, k.value);
    EXPECT_EQ(getX(col), k.x) << k.value;
    decode(col, out);
    // The X bit shares the record with the signs, which must survive every change of it.
    EXPECT_EQ(std::memcmp(in, out, 13), 0) << k.value;
  }
  EXPECT_EQ(buffer[0], 0xFF);
  EXPECT_EQ(buffer[7], 0xFF);

  const uint8_t single[13] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  TotocalcioColRec win;
  encode(single, &win);
  int32_t counters[14];
  points(&win, &win, counters);
  // counters[k] is the number of columns with k points. One single column against itself gives one
  // column with 13 and nothing elsewhere.
  for (int k = 0; k < 14; ++k) EXPECT_EQ(counters[k], k == 13 ? 1 : 0) << k;
  points(col, &win, counters);
  int32_t sum = 0;
  for (int k = 0; k < 14; ++k) sum += counters[k];
  // Each single column held in col is counted once, whatever its points. The masks 3, 5 and 6 hold
  // two signs and 7 holds three, so the sum is 2 * 2 * 2 * 3 = 24.
  EXPECT_EQ(sum, 1 * 1 * 1 * 2 * 2 * 2 * 3);
}

TEST_F(Library, TempFileNameUsesTheSystemTemporaryFolder) {
  const std::string dir = std::filesystem::temp_directory_path() / "tcoreXXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable copy.
  std::string made = dir;
  ASSERT_NE(mkdtemp(made.data()), nullptr);
  const char* old = std::getenv("TMPDIR");
  // Copied before setenv, which may invalidate the pointer getenv gave. After that, old is only
  // tested for null.
  const std::string saved = old ? old : "";
  setenv("TMPDIR", made.c_str(), 1);

  // This folder must have no effect: the names below are still expected under TMPDIR.
  Bind<decltype(setTempDir)>("setTempDir")("/somewhere/else");
  auto temp = Bind<decltype(tempFileName)>("tempFileName");
  char a[260], b[260];
  const int32_t na = temp("abcdef", a);
  const int32_t nb = temp("abc", b);
  // The answer counts the terminating zero.
  EXPECT_EQ(na, static_cast<int32_t>(std::strlen(a) + 1));
  EXPECT_EQ(nb, static_cast<int32_t>(std::strlen(b) + 1));
  EXPECT_STRNE(a, b);
  for (const char* p : {a, b}) {
    const std::filesystem::path path(p);
    EXPECT_EQ(path.parent_path(), std::filesystem::path(made));
    // rfind at position 0 is a starts-with test. "abcdef" is cut to its first three characters, so
    // both names begin the same way.
    EXPECT_EQ(path.filename().string().rfind("abc", 0), 0u) << p;
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
  }
  EXPECT_EQ(temp("abc", nullptr), 0);

  setenv("TMPDIR", (made + "/missing").c_str(), 1);
  // A failed call must empty the buffer, or the caller could take the earlier name for a new one.
  std::strcpy(a, "stale");
  EXPECT_EQ(temp("abc", a), 0);
  EXPECT_STREQ(a, "");

  // Since the first setenv only EXPECTs are used. An ASSERT there would return early and leave
  // TMPDIR changed for later tests.
  if (old) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
  std::filesystem::remove_all(made);
}

// The host hands its open system document; the column file is on disk.
TEST_F(Library, GenerateFromFileWritesIntoTheHostsDocument) {
  const std::string dir = std::filesystem::temp_directory_path() / "tcoreXXXXXX";
  std::string made = dir;
  ASSERT_NE(mkdtemp(made.data()), nullptr);
  auto encode = Bind<decltype(encodeCol)>("encodeCol");
  auto generate = Bind<decltype(GenerateFromFile)>("GenerateFromFile");

  // A 128-byte header, zero except for the four words put below; the column records follow it
  // directly.
  std::vector<uint8_t> file(128, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    // Low byte first whatever the machine's byte order: 13 at offset 12 becomes 13, 0, 0, 0.
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, 0x8010F9AAu);
  put32(4, 1);
  put32(12, 13);
  put32(16, 2);
  for (const uint8_t first : {uint8_t{7}, uint8_t{6}}) {
    uint8_t signs[13] = {first, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    TotocalcioColRec c;
    encode(signs, &c);
    const auto* p = reinterpret_cast<const uint8_t*>(&c);
    file.insert(file.end(), p, p + sizeof c);
  }
  const std::string path = made + "/colonne.tcf";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(file.data(), 1, file.size(), f);
  // Closing flushes the buffered bytes, so the library reads a complete file.
  std::fclose(f);

  const std::string docPath = made + "/sistema.tsd";
  // The handle is made by docstore calls here and used inside the library, so both must resolve it
  // in the same docstore.
  const uint32_t doc = CreateXFile(docPath.c_str());
  ASSERT_NE(doc, 0u);
  // The folder has to exist first; generating does not create it.
  ASSERT_EQ(CreateFolder(doc, "Colonne Condizionate", nullptr), 1);
  EXPECT_EQ(generate(doc, path.c_str()), 1);
  // 18 leading bytes and three sign slots for each of 13 matches: 18 + 39 = 57.
  uint8_t data[57] = {};
  ASSERT_EQ(GetItem(doc, "Colonne Condizionate\\1.101\\Data", data, sizeof data, nullptr), 1);
  // Conditions are numbered from 0, so 1.101 is the second column. Its first mask, 6, unpacks into
  // the slots as 4 and then 2.
  EXPECT_EQ(data[18], 4);  // "X2" of the second column
  EXPECT_EQ(data[19], 2);
  EXPECT_EQ(generate(doc, (made + "/none.tcf").c_str()), 0);
  EXPECT_EQ(generate(0, path.c_str()), 0);
  CloseXFile(doc);
  std::filesystem::remove_all(made);
}

}  // namespace
