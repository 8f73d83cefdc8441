#include "frame.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "quintcore.h"
#include "test_util.h"

namespace quintcore {
namespace {

// TMP cleared for each test and put back afterwards.
class TempNameTest : public ::testing::Test {
 protected:
  void TearDown() override { setTempDir(""); }
  static std::string Name(const char* prefix) {
    char buffer[QC_MAX_PATH];
    std::memset(buffer, 'x', sizeof buffer);
    const int32_t answer = tempFileName(prefix, buffer);
    EXPECT_EQ(answer, static_cast<int32_t>(std::strlen(buffer) + 1));
    return buffer;
  }
  static std::string Folder(const std::string& name) { return name.substr(0, name.rfind('/') + 1); }
  static std::string FilePart(const std::string& name) { return name.substr(name.rfind('/') + 1); }

  test::ScratchDir dir_;
  test::ScopedEnv tmp_{"TMP", nullptr};
};

TEST_F(TempNameTest, NullPrefixGivesTempAndTheNumberKeepsCounting) {
  ASSERT_GT(setTempDir(dir_.path().c_str()), 0);
  const std::string a = Name(nullptr), b = Name(nullptr);
  EXPECT_EQ(Folder(a), dir_.path().string() + "/");
  EXPECT_EQ(FilePart(a).rfind("Temp", 0), 0u);
  EXPECT_NE(a, b);  // the first file was never made, yet the name moved on
  struct stat st;
  EXPECT_NE(stat(a.c_str(), &st), 0);  // names only: nothing is created
  for (const char* prefix : {"buf", "fcol", "map"}) {
    const std::string n = Name(prefix);
    EXPECT_EQ(FilePart(n).rfind(prefix, 0), 0u) << n;
    EXPECT_GT(FilePart(n).size(), std::strlen(prefix));
  }
}

TEST_F(TempNameTest, ExistingFilesAreSkipped) {
  ASSERT_GT(setTempDir(dir_.path().c_str()), 0);
  const std::string first = Name("skip");
  const std::string number = FilePart(first).substr(4);
  // Make the next few names exist; the following name must be a free one.
  const unsigned long next = std::stoul(number) + 1;
  for (unsigned long i = next; i < next + 3; ++i)
    std::ofstream(dir_.File("skip" + std::to_string(i))) << "x";
  const std::string n = Name("skip");
  struct stat st;
  EXPECT_NE(stat(n.c_str(), &st), 0) << n;
}

TEST_F(TempNameTest, DirectoryOrder) {
  test::ScratchDir other;
  const std::string set = dir_.path().string() + "/";  // already ends with a separator
  ASSERT_EQ(setTempDir(set.c_str()), static_cast<int32_t>(set.size() + 1));
  EXPECT_EQ(Folder(Name(nullptr)), set);  // no doubled separator

  tmp_.Set(other.path().c_str());  // an existing TMP wins
  EXPECT_EQ(Folder(Name(nullptr)), other.path().string() + "/");

  tmp_.Set((other.path().string() + "/missing").c_str());  // a missing one does not
  EXPECT_EQ(Folder(Name(nullptr)), set);

  EXPECT_EQ(setTempDir(""), 1);  // nothing set: the root
  EXPECT_EQ(Folder(Name(nullptr)), "/");
  EXPECT_EQ(initAll(0, (dir_.path().string() + "/nowhere").c_str()), 1);  // missing: the root
  EXPECT_EQ(Folder(Name(nullptr)), "/");
}

TEST_F(TempNameTest, LongPathsAreRefused) {
  ASSERT_GT(setTempDir(dir_.path().c_str()), 0);
  const std::string tooLong(260, 'a');
  EXPECT_EQ(setTempDir(tooLong.c_str()), 0);
  EXPECT_EQ(Folder(Name(nullptr)), dir_.path().string() + "/");  // unchanged
  const std::string longest(259, 'a');
  EXPECT_EQ(setTempDir(longest.c_str()), 260);

  // A prefix that leaves no room for a number gives no name at all.
  ASSERT_GT(setTempDir(dir_.path().c_str()), 0);
  const std::string prefix(260 - dir_.path().string().size() - 1, 'p');
  char buffer[QC_MAX_PATH];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(tempFileName(prefix.c_str(), buffer), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(tempFileName(nullptr, nullptr), 0);
}

TEST(Frame, FixedAnswers) {
  struct Case {
    const char* routine;
    int32_t answer;
    int32_t expected;
  };
  const Case cases[] = {
      {"init", init(), 1},
      {"initStorico", initStorico(77), 1},
      {"ridInit", ridInit(1, 2, 3, 4), -1},
      {"ridNextCol", ridNextCol(9), 0},
      {"ridColAt", ridColAt(1, 2), 0},
      {"convertFile", convertFile(1, 2, 3, 4), 0},
      {"saveAs", saveAs(5, 6), 0},
      {"saveCurrentCalc", saveCurrentCalc(), 0},
      {"quit", quit(), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.answer, c.expected) << c.routine;
  initIntegrali();
}

TEST(Frame, VersionComesFromTheCompiledText) {
  EXPECT_EQ(version(0), 0x01050002u);
  EXPECT_EQ(version(0), 17104898u);
}

}  // namespace
}  // namespace quintcore
