/*
 * Checks the replacing of files against a real temporary folder. The library's fsync and rename
 * calls are diverted to the __wrap_ functions here, which note what was synced and whether the
 * target's lock was free, then pass the call on. The fixture empties those global records before
 * each test, so a test sees only the calls made on its own behalf.
 */
#include "safewrite/safewrite.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

// The linker's wrap option binds the __real_ names to the C library's functions and sends calls to
// fsync and rename to the __wrap_ ones; without it this file doesn't link.
extern "C" int __real_fsync(int fd);
extern "C" int __real_rename(const char* from, const char* to);

namespace {

// Files are known by inode, which a rename keeps, so the work file can be recognised later under
// the target's name.
struct Synced {
  ino_t ino;
  bool directory;
};
std::vector<Synced> synced;
// What a second writer, one that holds no lock, finds at the moment of the
// rename: whether the target's lock could be taken.
std::vector<bool> lockFreeAtRename;

}  // namespace

extern "C" int __wrap_fsync(int fd) {
  struct stat st{};
  if (::fstat(fd, &st) == 0) synced.push_back({st.st_ino, S_ISDIR(st.st_mode)});
  return __real_fsync(fd);
}

extern "C" int __wrap_rename(const char* from, const char* to) {
  // A separate open gets its own flock ownership, so a lock the library holds conflicts here even
  // within one process. With no target yet, nothing is recorded.
  const int fd = ::open(to, O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    lockFreeAtRename.push_back(::flock(fd, LOCK_EX | LOCK_NB) == 0);
    ::close(fd);
  }
  return __real_rename(from, to);
}

namespace {

class SafeWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/safewrite-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    target_ = dir_ + "/data.bin";
    synced.clear();
    lockFreeAtRename.clear();
  }
  void TearDown() override {
    for (const std::string& name : names()) ::unlink((dir_ + "/" + name).c_str());
    ::rmdir(dir_.c_str());
  }
  // Hidden names count too, so a leftover .data.bin. copy shows up in comparisons and is removed
  // by TearDown.
  std::set<std::string> names() const {
    std::set<std::string> out;
    DIR* d = ::opendir(dir_.c_str());
    while (const dirent* e = d ? ::readdir(d) : nullptr)
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.insert(e->d_name);
    if (d) ::closedir(d);
    return out;
  }
  std::string read() const {
    std::ifstream in(target_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The chmod sets the mode exactly, whatever the umask took away at creation.
  void write(const std::string& text, mode_t mode) const {
    std::ofstream(target_, std::ios::binary) << text;
    ::chmod(target_.c_str(), mode);
  }
  bool replace(const std::string& text, const safewrite::Options& options = {}) const {
    return safewrite::Replace(target_, text.data(), text.size(), dir_ + "/.data.bin.XXXXXX", options);
  }
  mode_t mode() const {
    struct stat st{};
    ::stat(target_.c_str(), &st);
    return st.st_mode & 07777;
  }
  ino_t ino(const std::string& path) const {
    struct stat st{};
    ::stat(path.c_str(), &st);
    return st.st_ino;
  }

  std::string dir_;
  std::string target_;
};

// mkostemp makes files with mode 0600, so neither 0640 nor 0604 can appear unless Publish set it.
TEST_F(SafeWriteTest, TheNewFileKeepsTheModeOfTheOldOneOrTakesTheCallersForANewOne) {
  write("old", 0640);
  ASSERT_TRUE(replace("new"));
  EXPECT_EQ(read(), "new");
  EXPECT_EQ(mode(), 0640u);

  ::unlink(target_.c_str());
  safewrite::Options options;
  options.newMode = 0604;
  ASSERT_TRUE(replace("first", options));
  EXPECT_EQ(read(), "first");
  EXPECT_EQ(mode(), 0604u);
  EXPECT_EQ(names(), std::set<std::string>{"data.bin"});
}

TEST_F(SafeWriteTest, TheCopyAndThenTheFolderReachTheDisk) {
  write("old", 0600);
  ASSERT_TRUE(replace("new"));
  const ino_t file = ino(target_);
  const ino_t folder = ino(dir_);
  ASSERT_FALSE(synced.empty());
  // The copy's data before the rename, the folder's entries after it.
  size_t fileAt = synced.size(), folderAt = synced.size();
  // synced.size() stands for not found. The file keeps its first position and the folder its last,
  // so with the file at 0 and the folder at 1 the final check is 0 < 1.
  for (size_t i = 0; i < synced.size(); ++i) {
    if (!synced[i].directory && synced[i].ino == file && fileAt == synced.size()) fileAt = i;
    if (synced[i].directory && synced[i].ino == folder) folderAt = i;
  }
  ASSERT_LT(fileAt, synced.size());
  ASSERT_LT(folderAt, synced.size());
  EXPECT_LT(fileAt, folderAt);
}

TEST_F(SafeWriteTest, TheTargetsLockIsHeldAcrossTheRename) {
  write("old", 0600);
  safewrite::Options options;
  options.holdTargetLock = true;
  ASSERT_TRUE(replace("new", options));
  // One entry shows that the wrapped rename ran once with a target present, so the lock result
  // belongs to this replacement.
  ASSERT_EQ(lockFreeAtRename.size(), 1u);
  EXPECT_FALSE(lockFreeAtRename[0]);
  EXPECT_EQ(read(), "new");

  // Without the option nothing is held: the lock is free at the rename.
  lockFreeAtRename.clear();
  ASSERT_TRUE(replace("newer"));
  ASSERT_EQ(lockFreeAtRename.size(), 1u);
  EXPECT_TRUE(lockFreeAtRename[0]);
}

TEST_F(SafeWriteTest, AFailureLeavesTheTargetAsItWasAndNoCopy) {
  struct Case {
    const char* name;
    bool held;
    bool noReplace;
    bool missingFolder;
  };
  const Case cases[] = {
      {"a holder has the target open", true, false, false},
      {"never over an existing file", false, true, false},
      {"the copy cannot be made", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("old", 0640);
    int holder = -1;
    if (c.held) {
      holder = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
      // A shared lock is enough to refuse the exclusive one that Publish asks for, and LOCK_NB
      // there makes it fail at once.
      ASSERT_EQ(::flock(holder, LOCK_SH | LOCK_NB), 0);
    }
    safewrite::Options options;
    options.holdTargetLock = c.held;
    options.noReplace = c.noReplace;
    const std::string text = "new";
    const std::string pattern = c.missingFolder ? dir_ + "/gone/.data.bin.XXXXXX" : dir_ + "/.data.bin.XXXXXX";
    EXPECT_FALSE(safewrite::Replace(target_, text.data(), text.size(), pattern, options));
    EXPECT_NE(errno, 0);
    EXPECT_EQ(read(), "old");
    EXPECT_EQ(mode(), 0640u);
    // Besides the old content, the folder must hold just the target: Replace has to remove its
    // hidden copy.
    EXPECT_EQ(names(), std::set<std::string>{"data.bin"});
    if (holder >= 0) {
      ::close(holder);
      // Once the holder lets go, the same replace goes through.
      EXPECT_TRUE(safewrite::Replace(target_, text.data(), text.size(), pattern, options));
      EXPECT_EQ(read(), "new");
    }
  }
}

TEST_F(SafeWriteTest, PublishLeavesAFailedWorkFileToItsCaller) {
  write("old", 0600);
  const std::string work = dir_ + "/work";
  std::ofstream(work) << "new";
  safewrite::Options options;
  options.noReplace = true;
  EXPECT_FALSE(safewrite::Publish(work, target_, options));
  EXPECT_EQ(read(), "old");
  EXPECT_EQ(names(), (std::set<std::string>{"data.bin", "work"}));
  // The same work file is published again without noReplace, which shows that the failed attempt
  // left it usable.
  EXPECT_TRUE(safewrite::Publish(work, target_));
  EXPECT_EQ(read(), "new");
  EXPECT_EQ(names(), std::set<std::string>{"data.bin"});
}

}  // namespace
