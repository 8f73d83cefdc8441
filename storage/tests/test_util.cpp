/*
 * Makes scratch folders and sample documents, reads documents back in a form that can be compared,
 * and runs child programs. buildSampleTree notes in a Tree what it writes; snapshot walks a
 * document with listFolder and readAll and gives a Tree of the same shape, so a test can compare
 * the two maps. Document calls that go wrong are recorded as test failures, and the helper then
 * goes on or returns what it has.
 */
#include "test_util.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace dstest {

void TempDirTest::SetUp() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "docstore-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in tmpl, so dir_ is taken from it afterwards.
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  dir_ = tmpl;
}

void TempDirTest::TearDown() {
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void DocTest::SetUp() {
  TempDirTest::SetUp();
  docPath = file("doc.cfb");
  doc = CreateXFile(docPath.c_str());
  ASSERT_NE(doc, 0u) << std::hex << GetResult();
}

void DocTest::TearDown() {
  // A test that closes the document itself must set doc to 0 to skip this.
  if (doc != 0) {
    EXPECT_EQ(CloseXFile(doc), 1);
  }
  TempDirTest::TearDown();
}

std::vector<uint8_t> pattern(size_t size, uint32_t seed) {
  std::vector<uint8_t> v(size);
  uint32_t x = seed * 2654435761u + 1;
  for (auto& b : v) {
    // Unsigned arithmetic wraps, so a seed gives the same bytes on every run. Seed 0 starts from x
    // = 1, which becomes 0x41C67EA6 and yields 0xC6.
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return v;
}

std::string bytesOf(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

std::vector<uint8_t> readAll(uint32_t file, const char* path) {
  ItemHandle h{};
  if (!OpenItem(file, path, 0, &h)) {
    ADD_FAILURE() << "cannot open " << path << ": " << std::hex << GetResult();
    return {};
  }
  ElementInfoRec info{};
  EXPECT_EQ(StatItem(&h, &info, nullptr), 1);
  // The high half is widened before the shift: low 5 and high 1 give 4294967301.
  uint64_t size = info.sizeLow | static_cast<uint64_t>(info.sizeHigh) << 32;
  std::vector<uint8_t> data(size);
  EXPECT_EQ(ReadItem(&h, data.data(), static_cast<uint32_t>(size)), 1);
  EXPECT_EQ(CloseItem(&h), 1);
  return data;
}

std::vector<Listed> listFolder(uint32_t file, const char* path) {
  std::vector<Listed> out;
  EnumContext ctx{};
  ElementStatusRec scratch{};
  if (!EnumStart(file, path, &ctx, &scratch)) {
    ADD_FAILURE() << "cannot enumerate " << (path ? path : "(root)") << ": " << std::hex
                  << GetResult();
    return out;
  }
  ElementInfoRec info{};
  uint32_t r;
  // 0 means an element was delivered. DS_S_FALSE is the clean end; another value also stops the
  // loop but fails the check below.
  while ((r = EnumGetNext(&ctx, &scratch, &info)) == 0)
    out.push_back(
        {info.name, info.kind, info.sizeLow | static_cast<uint64_t>(info.sizeHigh) << 32});
  EXPECT_EQ(r, DS_S_FALSE);
  EXPECT_EQ(EnumStop(file, &ctx, &scratch), 1);
  return out;
}

namespace {
void snapshotInto(uint32_t file, const std::string& prefix, Tree& tree) {
  // listFolder ends its enumeration before the loop body runs, so it is not open while items are
  // read or subfolders entered.
  for (const Listed& e : listFolder(file, prefix.empty() ? nullptr : prefix.c_str())) {
    std::string path = prefix.empty() ? e.name : prefix + "\\" + e.name;
    if (e.kind == 1) {
      tree[path] = kFolderMark;
      snapshotInto(file, path, tree);
    } else {
      EXPECT_EQ(e.kind, 2u) << path;
      std::vector<uint8_t> data = readAll(file, path.c_str());
      EXPECT_EQ(data.size(), e.size) << path;
      tree[path] = bytesOf(data);
    }
  }
}
}  // namespace

Tree snapshot(uint32_t file) {
  Tree tree;
  snapshotInto(file, "", tree);
  return tree;
}

Tree buildSampleTree(uint32_t file) {
  Tree tree;
  auto item = [&](const std::string& path, const std::vector<uint8_t>& data) {
    EXPECT_EQ(
        CreateItem(file, path.c_str(), data.data(), static_cast<uint32_t>(data.size()), nullptr), 1)
        << path << " " << std::hex << GetResult();
    tree[path] = bytesOf(data);
  };
  auto folder = [&](const std::string& path) {
    EXPECT_EQ(CreateFolder(file, path.c_str(), nullptr), 1)
        << path << " " << std::hex << GetResult();
    tree[path] = kFolderMark;
  };
  folder("Sistema");
  folder("Sistema\\Concorsi");
  folder("Sistema\\Vuota");
  item("Sistema\\Concorsi\\info", pattern(10, 1));
  item("Sistema\\Concorsi\\grande", pattern(70000, 2));
  // Compound files keep streams under 4096 bytes in the mini stream, so this is the smallest size
  // that goes to ordinary sectors.
  item("Sistema\\soglia", pattern(4096, 3));
  item("piccolo", pattern(100, 4));
  item("vuoto", {});
  item("Per\xF9", pattern(33, 5));
  item("Vecchio", pattern(5000, 6));
  folder("Temp");
  item("Temp\\x", pattern(20, 7));
  EXPECT_EQ(RenameItem(file, "Vecchio", "Nuovo", nullptr), 1);
  tree["Nuovo"] = tree["Vecchio"];
  tree.erase("Vecchio");
  // Takes the folder's contents with it, so the map must drop both entries.
  EXPECT_EQ(DestroyElement(file, "Temp", nullptr), 1);
  tree.erase("Temp");
  tree.erase("Temp\\x");
  return tree;
}

Tree writeSampleDocument(const std::string& path) {
  uint32_t doc = CreateXFile(path.c_str());
  if (doc == 0) {
    ADD_FAILURE() << "cannot create " << path << ": " << std::hex << GetResult();
    return {};
  }
  Tree tree = buildSampleTree(doc);
  EXPECT_EQ(CloseXFile(doc), 1);
  return tree;
}

int run(const std::vector<std::string>& argv, std::string* out, const std::string& cwd) {
  int pipefd[2];
  // Close-on-exec keeps the pipe's own descriptors out of the child; the copy made by adddup2
  // stays open as its stdout.
  if (pipe2(pipefd, O_CLOEXEC) != 0)
    return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (!cwd.empty())
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  std::vector<char*> args;
  for (const auto& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The read loop meets the end of the output only when no write end is left open, this one
  // included.
  close(pipefd[1]);
  if (rc != 0) {
    close(pipefd[0]);
    return -1;
  }
  std::string text;
  char buf[4096];
  ssize_t n;
  // The output is drained before waitpid, because a child blocked on a full pipe would never exit.
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0)
      text.append(buf, static_cast<size_t>(n));
  close(pipefd[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (out)
    *out = std::move(text);
  // A child killed by a signal gives -1, like one that could not start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool haveProgram(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

}  // namespace dstest
