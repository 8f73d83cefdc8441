// A document has one holder: in this process and across processes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "test_util.h"

// Checks that a compound file has a single holder and that a refused open or create leaves its
// content alone. The fixture writes one known document and closes it, so a test begins with nobody
// holding it. Tests then hold it here or in a helper process driven over two pipes, and try to
// take it from the other side. A helper's status must be read before its hold is relied on, and
// the hold released before the content is read back.
extern char** environ;

namespace cfbtest {
namespace {

using namespace cfb;

// Runs the probe helper; with `hold`, it keeps the document until release().
class Probe {
 public:
  Probe(const std::string& mode, const std::string& path) {
    int in[2], out[2];
    // Close-on-exec keeps the parent's pipe ends out of the child. If the child inherited the
    // write end of its own input, it would never see that input end.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    std::string exe = CFB_PROBE;
    char* argv[] = {exe.data(), const_cast<char*>(mode.c_str()), const_cast<char*>(path.c_str()), nullptr};
    if (posix_spawn(&pid_, exe.c_str(), &fa, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
  }
  ~Probe() { release(); }
  // The status the probe's open answered.
  Status status() {
    char buf[16] = {};
    size_t got = 0;
    // The pipe may deliver the nine bytes in pieces. End of input or a read error, as after a
    // failed spawn, answers 0xFFFFFFFF.
    while (got < 9) {
      ssize_t n = ::read(fromChild_, buf + got, 9 - got);
      if (n <= 0) return 0xFFFFFFFF;
      got += size_t(n);
    }
    return Status(std::strtoul(buf, nullptr, 16));
  }
  void release() {
    // Closing comes before waiting, since a holding probe runs until its input ends. Resetting the
    // fields to -1 lets the destructor follow an explicit release() harmlessly.
    if (toChild_ >= 0) ::close(toChild_);
    toChild_ = -1;
    if (pid_ > 0) {
      int st;
      waitpid(pid_, &st, 0);
      pid_ = -1;
    }
    if (fromChild_ >= 0) ::close(fromChild_);
    fromChild_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1, fromChild_ = -1;
};

class Sharing : public testing::Test {
 protected:
  void SetUp() override {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(createFile(path(), root), kOk);
    ASSERT_EQ(putStream(*root, u"data", pattern(5000, 1)), kOk);
    root->close();
  }
  std::string path() const { return dir_.file("held.cfb"); }
  // Opens the document itself, so the caller must have given up its own hold first.
  void expectIntact() {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(openFile(path(), root), kOk);
    std::vector<uint8_t> got;
    ASSERT_TRUE(getStream(*root, u"data", got));
    EXPECT_EQ(got, pattern(5000, 1));
  }
  TempDir dir_;
};

TEST_F(Sharing, SecondOpenInTheSameProcessIsRefused) {
  std::shared_ptr<Storage> root, again;
  ASSERT_EQ(openFile(path(), root), kOk);
  EXPECT_EQ(openFile(path(), again), kShareViolation);
  EXPECT_EQ(createFile(path(), again), kShareViolation);
  // Another name for the same file is the same document.
  ASSERT_EQ(::link(path().c_str(), dir_.file("alias.cfb").c_str()), 0);
  // A hard link has another path but the same inode, so comparing paths would miss it.
  EXPECT_EQ(openFile(dir_.file("alias.cfb"), again), kShareViolation);
  EXPECT_FALSE(again);
  root->close();
  expectIntact();
}

TEST_F(Sharing, AnotherProcessCannotOpenWhatWeHold) {
  std::shared_ptr<Storage> root;
  ASSERT_EQ(openFile(path(), root), kOk);
  {
    Probe p("open", path());
    EXPECT_EQ(p.status(), kShareViolation);
  }
  {
    Probe p("create", path());
    EXPECT_EQ(p.status(), kShareViolation);
  }
  root->close();
  Probe p("open", path());
  EXPECT_EQ(p.status(), kOk);
}

TEST_F(Sharing, WeCannotOpenOrWipeWhatAnotherProcessHolds) {
  Probe holder("hold", path());
  // Blocks until the probe has answered, so the opens below cannot run ahead of its hold.
  ASSERT_EQ(holder.status(), kOk);
  std::shared_ptr<Storage> root;
  EXPECT_EQ(openFile(path(), root), kShareViolation);
  EXPECT_EQ(createFile(path(), root), kShareViolation);
  holder.release();
  expectIntact();
  // With the holder gone the same call succeeds and replaces the content, hence the empty listing.
  ASSERT_EQ(createFile(path(), root), kOk);
  std::vector<ElementStat> list;
  ASSERT_EQ(root->enumerate(list), kOk);
  EXPECT_TRUE(list.empty());
}

TEST_F(Sharing, OpenFailuresSayWhy) {
  std::shared_ptr<Storage> root;
  EXPECT_EQ(openFile(dir_.file("missing.cfb"), root), kFileNotFound);
  EXPECT_EQ(createFile(dir_.file("no/such/dir.cfb"), root), kPathNotFound);
  // At 2000 bytes the file is longer than a 512-byte header, so its content, not its length, is
  // what gets refused.
  writeFile(dir_.file("text.txt"), std::vector<uint8_t>(2000, 'x'));
  EXPECT_EQ(openFile(dir_.file("text.txt"), root), kInvalidHeader);
  writeFile(dir_.file("empty"), {});
  EXPECT_EQ(openFile(dir_.file("empty"), root), kInvalidHeader);
  EXPECT_EQ(openFile(dir_.path(), root), kAccessDenied);
  EXPECT_FALSE(root);
  // A file that failed to open is not left held.
  ASSERT_EQ(createFile(dir_.file("text.txt"), root), kOk);
  root->close();
  // Root bypasses permission bits, so the read-only case means something only for other users.
  if (geteuid() != 0) {
    ASSERT_EQ(::chmod(path().c_str(), 0400), 0);
    EXPECT_EQ(openFile(path(), root), kAccessDenied);
  }
}

}  // namespace
}  // namespace cfbtest
