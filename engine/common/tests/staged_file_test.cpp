/*
 * Checks the life of a staged file in a real temporary folder: a new file is made under the first
 * free numbered name, written, then either published over a destination or discarded. Each test
 * gets its own folder, removed with its contents at the end, so names left by one test cannot take
 * those of another.
 */
#include "enginecommon/staged_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace {

using enginecommon::StagedFile;

class StagedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/stagedXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

  std::string dir_;
};

// Attempts count from 0: with w0 taken, the next try gives w1.
std::string Numbered(unsigned attempt) { return std::to_string(attempt); }

TEST_F(StagedFileTest, TakesTheFirstFreeNameAndPublishesOverTheDestination) {
  Write(dir_ + "/w0", "taken");
  Write(dir_ + "/out", "old");
  StagedFile file;
  ASSERT_TRUE(file.Create(dir_ + "/w", Numbered, 3, 260, 0600));
  EXPECT_EQ(file.path(), dir_ + "/w1");
  EXPECT_EQ(Read(dir_ + "/w0"), "taken");  // a taken name is left alone
  struct stat st {};
  ASSERT_EQ(stat(file.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(Read(dir_ + "/out"), "old");  // the destination keeps its data until published

  Write(file.path(), "new");
  ASSERT_TRUE(file.Publish((dir_ + "/out").c_str()));
  EXPECT_TRUE(file.path().empty());
  EXPECT_EQ(Read(dir_ + "/out"), "new");
  EXPECT_FALSE(Exists(dir_ + "/w1"));
  EXPECT_FALSE(file.Discard());  // nothing left to delete
  EXPECT_FALSE(file.Publish((dir_ + "/out").c_str()));
}

TEST_F(StagedFileTest, RefusesWhatItCannotMakeAndDeletesOnlyItsOwnFile) {
  struct Case {
    const char* what;
    std::string stem;
    unsigned attempts;
    size_t maxPath;
  };
  Write(dir_ + "/w0", "");
  // One attempt tries only w0, which exists. The second limit equals the length of the w1 path, 20
  // characters for /tmp/stagedXXXXXX/w1, so a path must be shorter than the limit.
  const Case cases[] = {
      {"every name taken", dir_ + "/w", 1, 260},
      {"a name too long", dir_ + "/w", 3, (dir_ + "/w1").size()},
      {"no such folder", dir_ + "/none/w", 3, 260},
  };
  for (const Case& c : cases) {
    StagedFile file;
    EXPECT_FALSE(file.Create(c.stem, Numbered, c.attempts, c.maxPath)) << c.what;
    EXPECT_TRUE(file.path().empty()) << c.what;
  }

  StagedFile file;
  ASSERT_TRUE(file.Create(dir_ + "/w", Numbered, 3, 260));
  const std::string made = file.path();
  // Without this check the later absence would prove nothing.
  ASSERT_TRUE(Exists(made));
  EXPECT_TRUE(file.Discard());
  EXPECT_FALSE(Exists(made));
  EXPECT_TRUE(Exists(dir_ + "/w0"));
  EXPECT_FALSE(file.Discard());
}

}  // namespace
