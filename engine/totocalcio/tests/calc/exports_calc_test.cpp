// The calculation as a host drives it: the library loaded by file name and
// every routine bound by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "calc_fixture.h"
#include "cond_kinds.h"

namespace ternacore {
namespace {

using test::Rule;
using test::Signs;

struct Library {
  void* handle = dlopen(TERNACORE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  template <class Fn>
  Fn* Get(const char* name) {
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
  void SetUp() override { ASSERT_NE(lib_->handle, nullptr) << dlerror(); }
  std::string Path() const { return dir_.File("sys.tcs"); }

  test::ScratchDir dir_;
  std::unique_ptr<Library> lib_ = std::make_unique<Library>();
};

TEST_F(ExportsCalcTest, ADevelopedSystemEqualsTheDirectFilter) {
  const std::string groups = "1X2 1 X2 1X 2 1X2 1 1 12 X 1X2 1 2X";
  std::vector<Rule> rules(2);
  rules[0].kind = 102;
  rules[0].sign = 1;
  rules[0].codes = ".***..........";
  for (int m = 0; m < 13; ++m) rules[0].chosen[m] = true;
  rules[1].kind = 101;
  const uint8_t sets[13] = {1, 1, 4, 2, 4, 1, 1, 1, 1, 2, 4, 1, 2};
  std::memcpy(rules[1].sets, sets, 13);
  rules[1].codes = "......********";
  {
    test::SystemDoc doc(Path());
    test::WritePronostico(doc, "3.112", groups);
    doc.Element(KindName(102), "1.102", test::RuleData(rules[0]));
    doc.Element(KindName(101), "2.101", test::RuleData(rules[1]));
  }
  const test::Bytes slots = test::Slots(groups);
  Signs allowed{};
  for (int m = 0; m < 13; ++m) allowed[m] = slots[3 * m] | slots[3 * m + 1] | slots[3 * m + 2];
  std::vector<std::string> expected;
  const std::vector<Signs> all = test::Singles(allowed);
  for (const Signs& c : all)
    if (test::Accepted(rules, c, nullptr)) expected.push_back(test::Text(c));
  ASSERT_FALSE(expected.empty());

  auto setCalc = lib_->Get<SetCalcFn>("setCalc");
  auto startCalc = lib_->Get<VoidFn>("startCalc");
  auto waitCalc = lib_->Get<VoidFn>("waitCalc");
  auto runningCalc = lib_->Get<VoidFn>("runningCalc");
  auto endCalc = lib_->Get<VoidFn>("endCalc");
  auto quit = lib_->Get<VoidFn>("quit");
  auto getCalcInfo = lib_->Get<InfoFn>("getCalcInfo");
  auto initColLoop = lib_->Get<VoidFn>("initColLoop");
  auto getNextCol = lib_->Get<NextFn>("getNextCol");
  ASSERT_TRUE(setCalc && startCalc && waitCalc && runningCalc && endCalc && quit && getCalcInfo &&
              initColLoop && getNextCol);

  const uint8_t params[50] = {};
  ASSERT_EQ(setCalc(Path().c_str(), 0, "3.112", params, 0x08, 0, 4), 1);
  ASSERT_EQ(startCalc(), 1);
  ASSERT_EQ(waitCalc(), 1);
  EXPECT_EQ(runningCalc(), 0);
  int32_t info[8] = {};
  ASSERT_EQ(getCalcInfo(info), 1);
  EXPECT_EQ(info[0], static_cast<int32_t>(expected.size()));
  EXPECT_EQ(info[1], static_cast<int32_t>(all.size()));
  EXPECT_EQ(info[6], 0);
  ASSERT_EQ(initColLoop(), static_cast<int32_t>(expected.size()));
  std::vector<std::string> got;
  Signs s;
  while (getNextCol(s.data()) > 0) got.push_back(test::Text(s));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(endCalc(), 1);
  EXPECT_EQ(quit(), 0);
}

TEST_F(ExportsCalcTest, UnloadingDuringARunJoinsTheWorker) {
  {
    test::SystemDoc doc(Path());
    test::WritePronostico(doc, "1.112", "1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2");
  }
  auto setCalc = lib_->Get<SetCalcFn>("setCalc");
  auto startCalc = lib_->Get<VoidFn>("startCalc");
  ASSERT_TRUE(setCalc && startCalc);
  const uint8_t params[50] = {};
  ASSERT_EQ(setCalc(Path().c_str(), 0, "1.112", params, 0x08, 0, 4), 1);
  ASSERT_EQ(startCalc(), 1);
  lib_.reset();
  SUCCEED();
}

}  // namespace
}  // namespace ternacore
