/*
 * Checks two helpers of the library's frame: MakeTempName, which creates an empty file in the
 * TMPDIR folder, and ReadStoricoPath, which reads a path from the registry into a fixed buffer.
 * Each fixture first points an environment variable at a scratch folder, so the tests work on
 * files and registry values of their own. Both helpers fill a caller's buffer of kMaxPath
 * characters. The tests stay close to that limit, where a result must either fit with its
 * terminating zero or be refused.
 */
#include "settings.h"
#include "temp_name.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <registry/registry.h>

namespace ternacore {
namespace {

namespace fs = std::filesystem;

// Points TMPDIR at a scratch folder for one test.
class TempDirTest : public ::testing::Test {
 protected:
  // Declared before the override, whose initializer reads its path: members are built in order of
  // declaration.
  test::ScratchDir dir_;
  test::EnvOverride tmpdir_{"TMPDIR", dir_.path()};
};

TEST_F(TempDirTest, MakesDistinctEmptyFilesWithTheFirstThreePrefixCharacters) {
  char a[kMaxPath], b[kMaxPath];
  ASSERT_TRUE(MakeTempName("abc", a));
  ASSERT_TRUE(MakeTempName("abcdef", b));
  EXPECT_STRNE(a, b);
  for (const char* p : {a, b}) {
    const fs::path path(p);
    EXPECT_EQ(path.parent_path(), fs::path(dir_.path()));
    EXPECT_EQ(path.filename().string().rfind("abc", 0), 0u) << p;
    // Three prefix characters and mkstemp's six.
    EXPECT_EQ(path.filename().string().size(), 9u) << p;
    ASSERT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(fs::file_size(path), 0u);
  }
  // A null prefix is accepted and still gives a file.
  ASSERT_TRUE(MakeTempName(nullptr, a));
  EXPECT_TRUE(fs::exists(a));
}

TEST_F(TempDirTest, RefusesPrefixesThatNameAFolderAndPathsThatDoNotFit) {
  char out[kMaxPath] = "stale";
  EXPECT_FALSE(MakeTempName("a/b", out));
  EXPECT_STREQ(out, "");

  // The loop stops at kMaxPath - 8 characters or more. A slash, nine name characters and the zero
  // need 11, so no name fits.
  std::string deep = dir_.path();
  while (deep.size() < kMaxPath - 8) deep += "/dddddddddddddddddddddddddddddd";
  fs::create_directories(deep);
  tmpdir_.Set(deep);
  std::strcpy(out, "stale");
  EXPECT_FALSE(MakeTempName("abc", out));
  EXPECT_STREQ(out, "");
  // A refusal must not leave a file behind.
  EXPECT_TRUE(fs::is_empty(deep));

  tmpdir_.Set(dir_.path() + "/missing");
  EXPECT_FALSE(MakeTempName("abc", out));
}

class StoricoPathTest : public ::testing::Test {
 protected:
  // The length is passed apart from the data, so a test can store a value without its terminating
  // zero.
  void SetStorico(const void* data, uint32_t length) {
    registry::Key key;
    ASSERT_EQ(registry::createKey(registry::Key::root(registry::Hive::CurrentUser),
                                  "Software\\Ardeno\\Ternal\\1.0\\Directory", key),
              registry::kOk);
    ASSERT_EQ(registry::setValue(key, "Storico", registry::kRegSz, data, length), registry::kOk);
  }
  test::ScratchDir dir_;
  test::EnvOverride registryDir_{"QUINTOR_REGISTRY_DIR", dir_.path()};
};

TEST_F(StoricoPathTest, MissingValueAnswersZero) {
  char buf[kMaxPath];
  // First the key itself is missing, then the key exists without the value; both answer 0.
  EXPECT_EQ(ReadStoricoPath(buf), 0);
  registry::Key key;
  ASSERT_EQ(registry::createKey(registry::Key::root(registry::Hive::CurrentUser),
                                "Software\\Ardeno\\Ternal\\1.0\\Directory", key),
            registry::kOk);
  EXPECT_EQ(ReadStoricoPath(buf), 0);
  EXPECT_STREQ(buf, "");
}

TEST_F(StoricoPathTest, ReadsTheValueBoundedToItsBuffer) {
  char buf[kMaxPath];
  const char path[] = "/home/user/storico.tav";
  SetStorico(path, sizeof path);
  EXPECT_EQ(ReadStoricoPath(buf), 1);
  EXPECT_STREQ(buf, path);

  // Without its terminating zero.
  SetStorico("/a/b.tav", 8);
  EXPECT_EQ(ReadStoricoPath(buf), 1);
  EXPECT_STREQ(buf, "/a/b.tav");

  // 259 characters and the zero fill the 260 bytes exactly, the longest path accepted.
  std::string longest(kMaxPath - 1, 'p');
  SetStorico(longest.c_str(), kMaxPath);
  EXPECT_EQ(ReadStoricoPath(buf), 1);
  EXPECT_EQ(std::string(buf), longest);

  // 260 bytes with no room for the zero, and more than 260 bytes.
  std::string tooLong(kMaxPath, 'q');
  SetStorico(tooLong.data(), kMaxPath);
  EXPECT_EQ(ReadStoricoPath(buf), 0);
  // 263 characters and the zero make 264 bytes. The value is refused whole, not cut to fit.
  tooLong += "qqq";
  SetStorico(tooLong.c_str(), static_cast<uint32_t>(tooLong.size() + 1));
  EXPECT_EQ(ReadStoricoPath(buf), 0);
  EXPECT_STREQ(buf, "");
}

}  // namespace
}  // namespace ternacore
