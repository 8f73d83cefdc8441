// Other readers and writers of the format: Debian's python3-olefile and
// libgsf's gsf tool. Skipped when they are not installed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "test_util.h"

namespace cfbtest {
namespace {

using namespace cfb;
using Tree = std::map<std::string, std::vector<uint8_t>>;  // stream path -> bytes

// A full path, because access() does not search PATH.
const char kPython[] = "/usr/bin/python3";

// Wraps the text in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again, so it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a shell command; its standard output and exit status.
int run(const std::string& cmd, std::string& out) {
  // Standard error is not captured unless the command redirects it, as callers do when they want
  // it in the failure message. The result is -1 if the pipe could not be opened or the command did
  // not exit normally, for example when a signal ended it.
  out.clear();
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // The output is read to its end first: a command still writing to a full pipe would not exit,
  // and pclose waits for the exit.
  int st = pclose(p);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

bool haveOlefile() {
  std::string out;
  // The interpreter can be present without the module, so a trial import decides.
  return access(kPython, X_OK) == 0 &&
         run(std::string(kPython) + " -c 'import olefile' 2>/dev/null", out) == 0;
}

bool haveGsf() {
  std::string out;
  return run("command -v gsf >/dev/null 2>&1", out) == 0;
}

// Test names hold one Latin-1 byte per character, while gsf is given and prints UTF-8. Bytes from
// 0x80 up become two: 0xE8 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x28 = 0xA8.
std::string latin1ToUtf8(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Lists and dumps a document with olefile, refusing any defect it notices.
const char kOleScript[] = R"PY(
import os, sys, olefile
path, out = sys.argv[1], sys.argv[2]
if not olefile.isOleFile(path):
    print("NOT-OLE"); sys.exit(3)
ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
lines = ["ISSUE %r" % (issue,) for issue in ole.parsing_issues]
for i, entry in enumerate(sorted(ole.listdir(streams=True, storages=True))):
    name = "/".join(entry)
    if ole.get_type(entry) == olefile.STGTY_STREAM:
        data = ole.openstream(entry).read()
        if len(data) != ole.get_size(entry):
            lines.append("ISSUE size of " + name)
        with open(os.path.join(out, str(i)), "wb") as f:
            f.write(data)
        lines.append("S %d %s" % (i, name))
    else:
        lines.append("D %s" % name)
ole.close()
sys.stdout.buffer.write(("\n".join(lines) + "\n").encode("latin-1"))
)PY";

// The script reports one item a line: "S number path" for a stream, "D path" for a storage,
// "ISSUE" for a defect. Stream data goes to files named by number, so stream names need not be
// valid file names.
class Interop : public testing::Test {
 protected:
  // Streams and storages as olefile sees them; fails the test on defects.
  void readWithOlefile(const std::string& path, Tree& streams, std::set<std::string>& storages) {
    const std::string script = dir_.file("dump.py"), out = dir_.file("dump");
    // The minus one keeps the string's terminating zero out of the script file.
    writeFile(script, std::vector<uint8_t>(kOleScript, kOleScript + sizeof kOleScript - 1));
    // Files from an earlier dump are removed, since the numbers restart at 0 and old data could
    // pass for new.
    std::filesystem::remove_all(out);
    std::filesystem::create_directory(out);
    std::string text;
    ASSERT_EQ(run(std::string(kPython) + " " + script + " " + quote(path) + " " + out + " 2>&1", text), 0)
        << text;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      ASSERT_NE(line.rfind("ISSUE", 0), 0u) << line;
      if (line.rfind("D ", 0) == 0) {
        storages.insert(line.substr(2));
      } else if (line.rfind("S ", 0) == 0) {
        // In "S 12 Cartella/Media" the search from index 2 finds the space at 4, so the number is
        // "12" and the rest is the path. Splitting at that first space keeps spaces inside the
        // path.
        size_t sp = line.find(' ', 2);
        streams[line.substr(sp + 1)] = readFile(out + "/" + line.substr(2, sp - 2));
      }
    }
  }
  void expectGsfReads(const std::string& path, const Tree& want, const std::set<std::string>& dirs) {
    std::string listing;
    ASSERT_EQ(run("gsf list " + quote(path) + " 2>&1", listing), 0) << listing;
    const std::string utf8 = listing;
    // The space in front and the newline behind tie the match to the whole path: "Sotto" is not
    // found in a line ending in "Cartella/Sotto".
    for (const auto& d : dirs) EXPECT_NE(utf8.find(" " + latin1ToUtf8(d) + "\n"), std::string::npos) << d;
    for (const auto& [name, data] : want) {
      // The newline ends the name, so the line for "n10" cannot stand in for "n1".
      const std::string line = std::to_string(data.size()) + " " + latin1ToUtf8(name) + "\n";
      EXPECT_NE(utf8.find(line), std::string::npos) << name << "\n" << listing;
      std::string content;
      ASSERT_EQ(run("gsf cat " + quote(path) + " " + quote(latin1ToUtf8(name)), content), 0) << name;
      EXPECT_TRUE(std::vector<uint8_t>(content.begin(), content.end()) == data) << name;
    }
  }
  // Belongs to the base class, so it exists before a derived fixture's members are initialised and
  // outlives them.
  TempDir dir_;
};

// Writes a document with folders two deep, streams around the cutoff and one
// large enough for DIFAT sectors, plus renamed, replaced and deleted
// elements; `root` stays open.
void writeSample(const std::string& path, std::shared_ptr<Storage>& rootPtr, Tree& want,
                 std::set<std::string>& dirs) {
  ASSERT_EQ(createFile(path, rootPtr), kOk);
  Storage& root = *rootPtr;
  // Writes a stream and records what a reader should find under its full path. Using a name again
  // replaces both the stream and the expected bytes. A failed ASSERT leaves the lambda, not
  // writeSample.
  auto put = [&](Storage& st, const std::string& prefix, const std::string& name, size_t n, uint32_t seed) {
    ASSERT_EQ(putStream(st, u(name), pattern(n, seed)), kOk);
    want[prefix + name] = pattern(n, seed);
  };
  std::shared_ptr<Storage> a, b, gone;
  put(root, "", "Piccolo", 10, 1);
  put(root, "", "Esatto4096", 4096, 2);
  put(root, "", "Quasi4095", 4095, 3);
  put(root, "", "Vuoto", 0, 4);
  // More than the 7143424 bytes that the 109 FAT sectors listed in the header can cover.
  put(root, "", "Grande", 7500000, 5);
  ASSERT_EQ(root.createStorage(u"Cartella", a), kOk);
  ASSERT_EQ(a->createStorage(u"Sotto", b), kOk);
  dirs = {"Cartella", "Cartella/Sotto"};
  // The same stream is replaced twenty times, growing from 100000 to 118943 bytes, so sectors are
  // freed and taken again. The last version is the one expected.
  for (uint32_t i = 0; i < 20; ++i) put(*a, "Cartella/", "Media", 100000 + i * 997, 10 + i);
  put(*a, "Cartella/", "Cutoff4097", 4097, 6);
  put(*b, "Cartella/Sotto/", "Foglia", 300, 7);
  // The byte 0xE8 is outside ASCII. The script prints names in Latin-1, so its output matches this
  // key byte for byte.
  put(*b, "Cartella/Sotto/", "Caff\xe8", 5000, 8);
  ASSERT_EQ(putStream(*b, u"Vecchio", pattern(2000, 9)), kOk);
  ASSERT_EQ(b->renameElement(u"Vecchio", u"Nuovo"), kOk);
  want["Cartella/Sotto/Nuovo"] = pattern(2000, 9);
  ASSERT_EQ(putStream(*b, u"Cancellato", pattern(6000, 10)), kOk);
  ASSERT_EQ(b->destroyElement(u"Cancellato"), kOk);
  ASSERT_EQ(root.createStorage(u"Via", gone), kOk);
  ASSERT_EQ(putStream(*gone, u"dentro", pattern(100, 11)), kOk);
  gone->close();
  // The folder goes together with the stream inside it; neither was recorded, so the tests expect
  // to see nothing of them.
  ASSERT_EQ(root.destroyElement(u"Via"), kOk);
  for (int i = 0; i < 40; ++i) put(root, "", "n" + std::to_string(i), size_t(i) * 50, uint32_t(i));
}

class InteropSample : public Interop {
 protected:
  // Runs before the test body, so the sample is written even when the tool is missing and the test
  // is then skipped.
  void SetUp() override { writeSample(path_, root_, want_, dirs_); }
  // Initialised from dir_, which the base class has already built.
  const std::string path_ = dir_.file("ours.cfb");
  std::shared_ptr<Storage> root_;
  Tree want_;
  std::set<std::string> dirs_;
};

TEST_F(InteropSample, ReadsInOlefile) {
  if (!haveOlefile()) GTEST_SKIP() << "python3-olefile is not installed";
  // The reader sees the document as it is after a commit.
  ASSERT_EQ(root_->commit(), kOk);
  Tree got;
  std::set<std::string> gotDirs;
  // Read while root_ is still open, so what olefile sees comes from the commit and not from a
  // close.
  readWithOlefile(path_, got, gotDirs);
  root_->close();
  EXPECT_EQ(gotDirs, dirs_);
  // Equal counts rule out extra streams. The check comes before the loop because got[name] adds an
  // empty entry for a missing name and would change the size.
  ASSERT_EQ(got.size(), want_.size());
  for (const auto& [name, data] : want_) EXPECT_TRUE(got[name] == data) << name;
}

TEST_F(InteropSample, ReadsInGsf) {
  if (!haveGsf()) GTEST_SKIP() << "gsf (libgsf-bin) is not installed";
  root_->close();
  expectGsfReads(path_, want_, dirs_);
}

TEST_F(Interop, Version4DocumentsWeChangedReadInOlefile) {
  if (!haveOlefile()) GTEST_SKIP() << "python3-olefile is not installed";
  const std::string path = dir_.file("v4.cfb");
  writeFile(path, buildForeign(12, {{u"a", pattern(100, 1)}, {u"b", pattern(9000, 2)}}));
  std::shared_ptr<Storage> root, f;
  ASSERT_EQ(openFile(path, root), kOk);
  ASSERT_EQ(root->createStorage(u"folder", f), kOk);
  ASSERT_EQ(putStream(*f, u"x", pattern(5000, 3)), kOk);
  ASSERT_EQ(putStream(*f, u"y", pattern(50, 4)), kOk);
  // Replaces 100 bytes with 20000, taking "a" across the cutoff in a version 4 document.
  ASSERT_EQ(putStream(*root, u"a", pattern(20000, 5)), kOk);
  ASSERT_EQ(root->destroyElement(u"b"), kOk);
  f->close();
  root->close();
  Tree got;
  std::set<std::string> dirs;
  readWithOlefile(path, got, dirs);
  EXPECT_EQ(dirs, std::set<std::string>{"folder"});
  EXPECT_EQ(got.size(), 3u);
  EXPECT_TRUE(got["a"] == pattern(20000, 5));
  EXPECT_TRUE(got["folder/x"] == pattern(5000, 3));
  EXPECT_TRUE(got["folder/y"] == pattern(50, 4));
}

TEST_F(Interop, GsfDocumentsReadInOurs) {
  if (!haveGsf()) GTEST_SKIP() << "gsf (libgsf-bin) is not installed";
  std::string help;
  run("gsf help 2>&1", help);
  // The exit status of the help command is not used; its text shows whether this gsf can create
  // documents at all.
  if (help.find("createole") == std::string::npos) GTEST_SKIP() << "gsf cannot create OLE files";
  namespace fs = std::filesystem;
  const fs::path src = dir_.file("tree");
  fs::create_directories(src / "sub" / "deeper");
  Tree want;
  // The size also seeds the content, and want is keyed by the path relative to the source folder.
  auto add = [&](const std::string& rel, size_t n) {
    writeFile((src / rel).string(), pattern(n, uint32_t(n)));
    want[rel] = pattern(n, uint32_t(n));
  };
  for (size_t n : {size_t(1), size_t(63), size_t(4095), size_t(4096), size_t(4097), size_t(70000)})
    add("f" + std::to_string(n), n);
  add("sub/inner", 3000);
  add("sub/deeper/leaf", 9000);
  for (int i = 0; i < 30; ++i) add("sub/many" + std::to_string(i), size_t(i) * 37 + 1);
  const std::string path = dir_.file("gsf.ole");
  std::string out;
  // The command runs from the parent folder so that gsf gets the relative name "tree", which is
  // the storage opened below.
  ASSERT_EQ(run("cd " + quote(dir_.path()) + " && gsf createole " + quote(path) + " tree 2>&1", out), 0) << out;

  const std::vector<uint8_t> written = readFile(path);
  std::shared_ptr<Storage> root, top;
  ASSERT_EQ(openFile(path, root), kOk);
  ASSERT_EQ(root->openStorage(u"tree", top), kOk);
  std::vector<ElementStat> listing;
  ASSERT_EQ(top->enumerate(listing), kOk);
  for (const auto& [rel, data] : want) {
    std::shared_ptr<Storage> st = top, next;
    std::string rest = rel;
    // Opens one storage for each part before a slash. For "sub/deeper/leaf" it goes through sub
    // and deeper and leaves "leaf" as the stream's name.
    for (size_t slash; (slash = rest.find('/')) != std::string::npos; rest = rest.substr(slash + 1)) {
      ASSERT_EQ(st->openStorage(u(rest.substr(0, slash)), next), kOk) << rel;
      st = next;
    }
    std::vector<uint8_t> got;
    ASSERT_TRUE(getStream(*st, u(rest), got)) << rel;
    EXPECT_TRUE(got == data) << rel;
  }
  // Reading changed nothing; and we can change it.
  top->close();
  root->close();
  EXPECT_TRUE(readFile(path) == written);
  ASSERT_EQ(openFile(path, root), kOk);
  ASSERT_EQ(root->openStorage(u"tree", top), kOk);
  ASSERT_EQ(putStream(*top, u"added", pattern(12345, 1)), kOk);
  ASSERT_EQ(top->destroyElement(u"f70000"), kOk);
  top->close();
  root->close();
  want.erase("f70000");
  want["added"] = pattern(12345, 1);
  // The expected paths leave out the top storage, but gsf names elements from the root, so the
  // prefix is added.
  Tree prefixed;
  for (auto& [k, v] : want) prefixed["tree/" + k] = v;
  expectGsfReads(path, prefixed, {"tree", "tree/sub", "tree/sub/deeper"});
}

}  // namespace
}  // namespace cfbtest
