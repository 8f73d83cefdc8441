// The calculation as a host drives it: the library loaded by file name and
// every routine bound by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "calc_fixture.h"
#include "colset_file.h"
#include "conditions/kinds.h"

namespace ternacore {
namespace {

using test::Rule;
using test::Signs;

// Loads the library when constructed and unloads it when destroyed, so the lifetime of this object
// is the lifetime of the code behind every pointer taken from Get. The handle is null when the
// load fails, and the destructor then has nothing to close. RTLD_NOW resolves undefined functions
// during the load, so an unresolved one fails here and not halfway through a test; RTLD_LOCAL
// keeps the library's symbols out of later global lookups.
struct Library {
  void* handle = dlopen(TERNACORE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  template <class Fn>
  Fn* Get(const char* name) {
    // dlsym gives null for an unknown name. The cast cannot check the signature either, so Fn has
    // to match the exported routine exactly.
    return reinterpret_cast<Fn*>(dlsym(handle, name));
  }
  ~Library() {
    if (handle) dlclose(handle);
  }
};

using SetCalcFn = int32_t(const char*, uint32_t, const char*, const void*, int32_t, int32_t,
                          int32_t);
using VoidFn = int32_t();
using InfoFn = int32_t(int32_t*);
using NextFn = int32_t(uint8_t*);

class ExportsCalcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(lib_->handle, nullptr) << dlerror();
    // The pointers were bound by the member initialisers, before SetUp runs. A missing export
    // stops the test here instead of being called through null.
    ASSERT_TRUE(setCalc && startCalc && waitCalc && runningCalc && endCalc && quit &&
                getCalcInfo && initColLoop && getNextCol && pendingCalc && invalidateCalc);
  }
  std::string Path() const { return dir_.File("sys.tcs"); }
  // The columns of the current result set, from its start.
  std::vector<std::string> Columns() {
    std::vector<std::string> got;
    initColLoop();
    Signs s;
    while (getNextCol(s.data()) > 0) got.push_back(test::Text(s));
    return got;
  }

  // Declaration order matters from here on. The function pointers are initialised through lib_, so
  // they must follow it, and members are destroyed in reverse, so the library is unloaded before
  // the scratch directory goes.
  test::ScratchDir dir_;
  std::unique_ptr<Library> lib_ = std::make_unique<Library>();
  SetCalcFn* setCalc = lib_->Get<SetCalcFn>("setCalc");
  VoidFn* startCalc = lib_->Get<VoidFn>("startCalc");
  VoidFn* waitCalc = lib_->Get<VoidFn>("waitCalc");
  VoidFn* runningCalc = lib_->Get<VoidFn>("runningCalc");
  VoidFn* endCalc = lib_->Get<VoidFn>("endCalc");
  VoidFn* quit = lib_->Get<VoidFn>("quit");
  InfoFn* getCalcInfo = lib_->Get<InfoFn>("getCalcInfo");
  VoidFn* initColLoop = lib_->Get<VoidFn>("initColLoop");
  NextFn* getNextCol = lib_->Get<NextFn>("getNextCol");
  int32_t (*pendingCalc)(char*) = lib_->Get<int32_t(char*)>("pendingCalc");
  int32_t (*invalidateCalc)(const char*, uint32_t) =
      lib_->Get<int32_t(const char*, uint32_t)>("invalidateCalc");
};

TEST_F(ExportsCalcTest, ADevelopedSystemEqualsTheDirectFilter) {
  const std::string groups = "1X2 1 X2 1X 2 1X2 1 1 12 X 1X2 1 2X";
  std::vector<Rule> rules(2);
  rules[0].kind = 102;
  rules[0].sign = 1;
  // The codes have one place for each score from 0 to 13, and a star accepts that score: here 1 to
  // 3.
  rules[0].codes = ".***..........";
  for (int m = 0; m < 13; ++m) rules[0].chosen[m] = true;
  rules[1].kind = 101;
  // One mask per match, with 1 for the sign 1, 2 for X and 4 for 2. The codes below accept 6 to 13
  // hits.
  const uint8_t sets[13] = {1, 1, 4, 2, 4, 1, 1, 1, 1, 2, 4, 1, 2};
  std::memcpy(rules[1].sets, sets, 13);
  rules[1].codes = "......********";
  {
    // The inner scope ends the document object before setCalc is given the same path.
    test::SystemDoc doc(Path());
    test::WritePronostico(doc, "3.112", groups);
    doc.Element(KindName(102), "1.102", test::RuleData(rules[0]));
    doc.Element(KindName(101), "2.101", test::RuleData(rules[1]));
  }
  const test::Bytes slots = test::Slots(groups);
  Signs allowed{};
  // Slots gives three entries per match; joined by OR they form the mask of allowed signs. The
  // group "1X" becomes 1 | 2 = 3. Singles then expands the masks into 3*2*2*3*2*3*2 = 432 columns.
  for (int m = 0; m < 13; ++m) allowed[m] = slots[3 * m] | slots[3 * m + 1] | slots[3 * m + 2];
  std::vector<std::string> expected;
  const std::vector<Signs> all = test::Singles(allowed);
  for (const Signs& c : all)
    if (test::Accepted(rules, c, nullptr)) expected.push_back(test::Text(c));
  // Without this, a rule set that refuses everything would let the comparison pass on two empty
  // lists.
  ASSERT_FALSE(expected.empty());


  const uint8_t params[50] = {};
  ASSERT_EQ(setCalc(Path().c_str(), 0, "3.112", params, 0x08, 0, 4), 1);
  ASSERT_EQ(startCalc(), 1);
  ASSERT_EQ(waitCalc(), 1);
  EXPECT_EQ(runningCalc(), 0);
  int32_t info[8] = {};
  ASSERT_EQ(getCalcInfo(info), 1);
  // Word 0 counts the accepted columns and word 1 the developed ones, before the conditions.
  EXPECT_EQ(info[0], static_cast<int32_t>(expected.size()));
  EXPECT_EQ(info[1], static_cast<int32_t>(all.size()));
  EXPECT_EQ(info[6], 0);
  // initColLoop returns the number of columns as well as rewinding, and Columns rewinds again. The
  // comparison after it is ordered, so the library must deliver columns in the order of Singles.
  ASSERT_EQ(initColLoop(), static_cast<int32_t>(expected.size()));
  EXPECT_EQ(Columns(), expected);
  EXPECT_EQ(endCalc(), 1);
  EXPECT_EQ(quit(), 0);
}

TEST_F(ExportsCalcTest, UnloadingDuringARunJoinsTheWorker) {
  {
    test::SystemDoc doc(Path());
    // Thirteen triples give 3^13 = 1,594,323 columns, enough work for the run to be still going
    // when the library is unloaded.
    test::WritePronostico(doc, "1.112", "1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2");
  }
  const uint8_t params[50] = {};
  // Counted after the library is loaded but before startCalc, so the difference at the end is down
  // to the run alone.
  const int threads = test::ThreadCount();
  const std::string stored = test::FileBytes(Path());
  ASSERT_EQ(setCalc(Path().c_str(), 0, "1.112", params, 0x08, 0, 4), 1);
  ASSERT_EQ(startCalc(), 1);
  ASSERT_EQ(runningCalc(), 1) << "the run must still be going when the library goes";
  // Destroys Library and so calls dlclose. The bound pointers dangle from here on; the rest of the
  // test uses only functions linked into the test itself.
  lib_.reset();
  // Joined at unload, not left running code that is gone; the system file as it was.
  EXPECT_EQ(test::ThreadCount(), threads);
  EXPECT_EQ(test::FileBytes(Path()), stored);
  const uint32_t doc = OpenXFile(Path().c_str(), 1, 0);
  EXPECT_NE(doc, 0u);
  if (doc) CloseXFile(doc);
}

// A system saved with its calculation, opened again in a new session: an
// equal request answers with the stored columns instead of developing its
// 8; whatever makes the stored calculation stale develops afresh.
TEST_F(ExportsCalcTest, ACalculationStoredInTheDocumentIsTakenUpAgain) {

  // The first column ends in 1, which the prognosis "X2" on match 13 cannot produce, so these
  // three cannot be mistaken for a fresh development.
  const std::vector<std::string> stored = {"1111111111111", "X11111111111X", "X111111111112"};
  const std::string result = dir_.File("kept.tcf");
  // Rebuilds the result file and the document for each case, because some cases delete the file or
  // invalidate the calculation.
  auto save = [&] {
    {
      CColSetFile file(result.c_str());
      ASSERT_TRUE(file.CreateStore(0));
      ASSERT_TRUE(file.BeginRun());
      for (const std::string& text : stored) {
        Signs c{};
        for (int m = 0; m < 13; ++m) c[m] = text[m] == '1' ? 1 : text[m] == 'X' ? 2 : 4;
        ASSERT_TRUE(file.AddColSigns(c.data()));
      }
      ASSERT_TRUE(file.CloseStore());
    }
    test::SystemDoc doc(Path());
    // Both prognoses hold the same signs, so a request for "2.112" differs from the stored one by
    // name alone.
    for (const char* element : {"1.112", "2.112"})
      test::WritePronostico(doc, element, "1X 1X 1 1 1 1 1 1 1 1 1 1 X2");
    doc.Folder("Status");
    // The element name starts at 0 and the result path at 260, with number words from 520. The
    // zero fill terminates both strings.
    test::Bytes status(590, 0);
    std::memcpy(status.data(), "1.112", 5);
    std::memcpy(status.data() + 260, result.data(), result.size());
    test::PutLe32(status, 520, 0x08);  // the columns kept
    test::PutLe32(status, 528, 5);     // reuse, in memory
    test::PutLe32(status, 532, 1);     // the columns are in the result file
    doc.Item("Status\\Data", status);
    test::Bytes info(32, 0);
    for (auto [word, value] : {std::pair{0, 3}, {1, 8}, {3, 3}, {4, 8}, {5, 0x08}})
      test::PutLe32(info, 4 * word, static_cast<uint32_t>(value));
    doc.Item("Status\\Info", info);
  };
  auto exists = [](const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
  };

  enum class Then { Nothing, DeleteResultFile, Invalidate };
  struct Case {
    const char* what;
    const char* element;
    int32_t mode;
    Then then;
    bool reused;
  };
  // Mode 5 is mode 4 plus the reuse bit 1. The first case alone meets every condition for reuse;
  // each other case breaks a single one and must develop 2*2*2 = 8 columns.
  const Case cases[] = {
      {"an equal request", "1.112", 5, Then::Nothing, true},
      {"no reuse bit", "1.112", 4, Then::Nothing, false},
      {"another prognosis", "2.112", 5, Then::Nothing, false},
      {"result file gone", "1.112", 5, Then::DeleteResultFile, false},
      {"system changed since", "1.112", 5, Then::Invalidate, false},
  };
  const uint8_t params[50] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    save();
    if (c.then == Then::DeleteResultFile) {
      ASSERT_EQ(std::remove(result.c_str()), 0);
    }
    if (c.then == Then::Invalidate) {
      ASSERT_EQ(invalidateCalc(Path().c_str(), 0), 1);
      EXPECT_FALSE(exists(result));
    }
    ASSERT_EQ(setCalc(Path().c_str(), 0, c.element, params, 0x08, 0, c.mode), 1);
    ASSERT_EQ(startCalc(), 1);
    ASSERT_EQ(waitCalc(), 1);
    int32_t info[8] = {};
    ASSERT_EQ(getCalcInfo(info), 1);
    const std::vector<std::string> got = Columns();
    if (c.reused) {
      EXPECT_EQ(got, stored);
      EXPECT_EQ(info[0], 3);
    } else {
      EXPECT_EQ(got.size(), 8u);
      EXPECT_EQ(info[0], 8);
    }
    EXPECT_EQ(info[6], 0);
    EXPECT_EQ(endCalc(), 1);
    char pending[260] = {};
    EXPECT_EQ(pendingCalc(pending), 1);
    EXPECT_EQ(std::string(pending), Path());
    // The next case starts as a new session does.
    quit();
  }
}

}  // namespace
}  // namespace ternacore
