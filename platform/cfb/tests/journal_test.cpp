// The journal of a disk document against other local users: what another
// user can plant beside a document is never written through nor played,
// the journal can be read only by whoever may read the document, and it
// belongs to the file, not to the name it was opened by; and on a disk
// without room for it.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "test_util.h"

namespace cfbtest {
namespace {

using namespace cfb;

constexpr uid_t kOther = 12345;  // another local user, where we may make its files

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// A writer that changes the document and dies before closing it: the file
// holds the state before the change, the journal beside it the change.
void changeAndDie(const std::string& path) {
  pid_t pid = ::fork();
  if (pid == 0) {
    std::shared_ptr<Storage> root;
    if (openFile(path, root) != kOk) ::_exit(2);
    const std::vector<uint8_t> v = pattern(5000, 77);
    if (root->replaceStream(u"small", v.data(), uint32_t(v.size())) != kOk) ::_exit(3);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

std::vector<uint8_t> smallOf(const std::string& path, Status& status) {
  std::shared_ptr<Storage> root;
  std::vector<uint8_t> got;
  status = openFile(path, root);
  if (status == kOk && !getStream(*root, u"small", got)) got.clear();
  return got;
}

TEST(Journal, OnlyATrustedJournalMadeForThisFileIsPlayed) {
  const bool root = ::geteuid() == 0;
  const struct {
    const char* what;
    bool trusted;
    bool needsRoot;
    std::function<void(const std::string& dir, const std::string& doc, const std::string& j)> tamper;
  } cases[] = {
      {"ours", true, false, [](auto&, auto&, auto&) {}},
      {"owned by another user", false, true,
       [](auto&, auto&, const std::string& j) { ASSERT_EQ(::chown(j.c_str(), kOther, kOther), 0); }},
      {"writable by others", false, false,
       [](auto&, auto&, const std::string& j) { ASSERT_EQ(::chmod(j.c_str(), 0646), 0); }},
      {"with a second link", false, false,
       [](const std::string& dir, auto&, const std::string& j) {
         ASSERT_EQ(::link(j.c_str(), (dir + "/other").c_str()), 0);
       }},
      {"a symbolic link to a journal", false, false,
       [](const std::string& dir, auto&, const std::string& j) {
         ASSERT_EQ(::rename(j.c_str(), (dir + "/elsewhere").c_str()), 0);
         ASSERT_EQ(::symlink("elsewhere", j.c_str()), 0);
       }},
      {"a FIFO", false, false,
       [](auto&, auto&, const std::string& j) {
         ASSERT_EQ(::unlink(j.c_str()), 0);
         ASSERT_EQ(::mkfifo(j.c_str(), 0600), 0);
       }},
      {"made for the file a copy replaced", false, false,
       [](const std::string& dir, const std::string& doc, auto&) {
         writeFile(dir + "/copy", readFile(doc));
         ASSERT_EQ(::rename((dir + "/copy").c_str(), doc.c_str()), 0);
       }},
  };
  for (const auto& c : cases) {
    if (c.needsRoot && !root) continue;
    for (bool readOnly : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (readOnly ? ", read-only" : ""));
      TempDir dir;
      const std::string doc = dir.file("doc.cfb"), j = journalPath(doc);
      writeFile(doc, sampleDocument());
      changeAndDie(doc);
      ASSERT_TRUE(exists(j));
      c.tamper(dir.path(), doc, j);
      if (readOnly) {
        ASSERT_EQ(::chmod(doc.c_str(), 0444), 0);
      }
      const std::vector<uint8_t> file = readFile(doc);
      Status s;
      const std::vector<uint8_t> got = smallOf(doc, s);
      ASSERT_EQ(s, kOk);
      EXPECT_EQ(got, c.trusted ? pattern(5000, 77) : pattern(300, 1));
      if (readOnly || !c.trusted) {
        EXPECT_TRUE(readFile(doc) == file) << "the document was changed";
      }
      // Opened for writing, the journal is played or set aside; read-only,
      // it is left where it is.
      EXPECT_EQ(exists(j), readOnly);
    }
  }
}

TEST(Journal, ALinkPlantedAsTheJournalIsNeverWrittenThrough) {
  TempDir dir;
  const std::string doc = dir.file("doc.cfb"), j = journalPath(doc), victim = dir.file("private");
  writeFile(doc, sampleDocument());
  writeFile(victim, pattern(3000, 5));
  ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
  // Planted before the open: set aside, and a journal of our own is made.
  ASSERT_EQ(::symlink(victim.c_str(), j.c_str()), 0);
  std::shared_ptr<Storage> root;
  ASSERT_EQ(openFile(doc, root), kOk);
  EXPECT_FALSE(exists(j));
  EXPECT_EQ(putStream(*root, u"small", pattern(900, 8)), kOk);
  root->close();
  EXPECT_TRUE(readFile(victim) == pattern(3000, 5));

  // Planted while the document is open: every change is refused untouched.
  const std::vector<uint8_t> before = readFile(doc);
  ASSERT_EQ(openFile(doc, root), kOk);
  ASSERT_EQ(::symlink(victim.c_str(), j.c_str()), 0);
  EXPECT_EQ(putStream(*root, u"small", pattern(700, 9)), kAccessDenied);
  EXPECT_EQ(putStream(*root, u"tiny", pattern(70, 9)), kAccessDenied);
  EXPECT_TRUE(readFile(doc) == before);
  EXPECT_TRUE(readFile(victim) == pattern(3000, 5));
  ASSERT_EQ(::unlink(j.c_str()), 0);
  EXPECT_EQ(putStream(*root, u"small", pattern(700, 9)), kOk);
  root->close();

  // A journal that cannot be set aside refuses the open, and says so.
  ASSERT_EQ(::mkdir(j.c_str(), 0700), 0);
  writeFile(j + "/x", {1});
  EXPECT_EQ(openFile(doc, root), kAccessDenied);
  EXPECT_TRUE(readFile(victim) == pattern(3000, 5));
}

TEST(Journal, TheJournalHasTheDocumentsOwnerAndMode) {
  const bool root = ::geteuid() == 0;
  const mode_t oldMask = ::umask(022);
  for (mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0664)}) {
    SCOPED_TRACE(std::to_string(mode));
    TempDir dir;
    const std::string doc = dir.file("doc.cfb"), j = journalPath(doc);
    writeFile(doc, sampleDocument());
    ASSERT_EQ(::chmod(doc.c_str(), mode), 0);
    if (root) {
      ASSERT_EQ(::chown(doc.c_str(), kOther, kOther), 0);
    }
    std::shared_ptr<Storage> r;
    ASSERT_EQ(openFile(doc, r), kOk);
    ASSERT_EQ(putStream(*r, u"small", pattern(900, 8)), kOk);
    struct stat st;
    ASSERT_EQ(::lstat(j.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, mode);
    if (root) {
      EXPECT_EQ(st.st_uid, kOther);
      EXPECT_EQ(st.st_gid, kOther);
    }
    r->close();
    EXPECT_FALSE(exists(j));
  }
  ::umask(oldMask);
}

TEST(Journal, ADocumentOpenedThroughALinkKeepsItsJournalBesideTheFile) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(dir.file("links").c_str(), 0700), 0);
  const std::string doc = dir.file("real/doc.cfb"), link = dir.file("links/doc.cfb");
  writeFile(doc, sampleDocument());
  ASSERT_EQ(::symlink(doc.c_str(), link.c_str()), 0);

  std::shared_ptr<Storage> root;
  ASSERT_EQ(openFile(link, root), kOk);
  ASSERT_EQ(putStream(*root, u"small", pattern(900, 8)), kOk);
  EXPECT_TRUE(exists(journalPath(doc)));
  EXPECT_FALSE(exists(journalPath(link)));
  root->close();

  // A writer killed while it had the document open through the link: an
  // open by the real name plays its change.
  writeFile(doc, sampleDocument());
  changeAndDie(link);
  ASSERT_FALSE(exists(journalPath(link)));
  Status s;
  EXPECT_EQ(smallOf(doc, s), pattern(5000, 77));
  EXPECT_EQ(s, kOk);
}

// As another user, in a folder of someone else's where it may not create
// files, a change to its own document is refused before anything is
// written, and so is the next.
TEST(Journal, AChangeWhereNoJournalCanBeMadeIsRefusedUntouched) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs another user";
  }
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string doc = dir.file("doc.cfb");
  writeFile(doc, sampleDocument());
  ASSERT_EQ(::chown(doc.c_str(), kOther, kOther), 0);
  const std::vector<uint8_t> before = readFile(doc);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    Status got[3] = {kOk, kOk, kOk};
    if (::setgid(kOther) == 0 && ::setuid(kOther) == 0) {
      std::shared_ptr<Storage> root;
      got[0] = openFile(doc, root);
      if (got[0] == kOk) {
        got[1] = putStream(*root, u"fresh", pattern(3000, 4));
        got[2] = putStream(*root, u"small", pattern(100, 4));
        root->close();
      }
    }
    ::_exit(::write(fds[1], got, sizeof got) == sizeof got ? 0 : 1);
  }
  ::close(fds[1]);
  Status got[3] = {1, 1, 1};
  ASSERT_EQ(::read(fds[0], got, sizeof got), ssize_t(sizeof got));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_EQ(got[0], kOk);
  EXPECT_EQ(got[1], kAccessDenied);
  EXPECT_EQ(got[2], kAccessDenied);
  EXPECT_TRUE(readFile(doc) == before);
}

std::u16string itemName(int i) {
  return u"item" + std::u16string(1, char16_t(u'A' + i % 26)) + std::u16string(1, char16_t(u'A' + i / 26));
}

// A disk too full for the journal: the change that finds no room says so and
// leaves nothing of itself; every change that said it was made survives the
// writer's death, and the document takes changes again once there is room.
TEST(Journal, AChangeTheJournalHasNoRoomForFailsAndTheOthersSurviveAKill) {
  TempDir dir;
  const std::string doc = dir.file("doc.cfb");
  writeFile(doc, sampleDocument());
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    int made = -1;
    std::shared_ptr<Storage> root;
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {300 << 10, 300 << 10};
    if (::setrlimit(RLIMIT_FSIZE, &limit) == 0 && openFile(doc, root) == kOk) {
      made = 0;
      for (; made < 1000; ++made) {
        const std::vector<uint8_t> v = pattern(2000, uint32_t(made));
        if (root->replaceStream(itemName(made), v.data(), uint32_t(v.size())) != kOk) break;
      }
    }
    // Dies with the document open: what the journal holds is all there is.
    ::_exit(::write(fds[1], &made, sizeof made) == sizeof made ? 0 : 1);
  }
  ::close(fds[1]);
  int made = -2;
  ASSERT_EQ(::read(fds[0], &made, sizeof made), ssize_t(sizeof made));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_GT(made, 10);
  ASSERT_LT(made, 1000) << "the journal never ran out of room";

  std::shared_ptr<Storage> root;
  ASSERT_EQ(openFile(doc, root), kOk);
  for (int i = 0; i <= made; ++i) {
    std::vector<uint8_t> got;
    const std::u16string name = itemName(i);
    if (i < made) {
      ASSERT_TRUE(getStream(*root, name, got)) << i;
      EXPECT_TRUE(got == pattern(2000, uint32_t(i))) << i;
    } else {
      EXPECT_FALSE(getStream(*root, name, got)) << "the failed change stayed";
    }
  }
  EXPECT_EQ(putStream(*root, u"after", pattern(3000, 9)), kOk);
  root->close();
  root.reset();
  ASSERT_EQ(openFile(doc, root), kOk);
  std::vector<uint8_t> got;
  EXPECT_TRUE(getStream(*root, u"after", got) && got == pattern(3000, 9));
}

}  // namespace
}  // namespace cfbtest
