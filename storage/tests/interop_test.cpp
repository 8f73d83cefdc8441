// Documents written here read by other compound-file readers, and theirs
// read here: Debian's python3-olefile and libgsf's gsf tool.
#include "test_util.h"

#include <fstream>
#include <map>
#include <sstream>

using namespace dstest;

namespace {

// The outside programs are looked for at fixed paths, and a test whose program is absent skips
// itself. A run without them therefore passes but says nothing about other readers and writers.
const std::string kPython = "/usr/bin/python3";
const std::string kGsf = "/usr/bin/gsf";

// Lists every element as "D path" or "F path hex", names as Latin-1 bytes
// and components joined by backslashes.
const char* kOlefileLister = R"(
import sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
out = sys.stdout.buffer
for entry in ole.listdir(streams=True, storages=True):
    path = '\\'.join(entry).encode('latin-1')
    if ole.get_type(entry) == olefile.STGTY_STORAGE:
        out.write(b'D ' + path + b'\n')
    else:
        out.write(b'F ' + path + b' ' + ole.openstream(entry).read().hex().encode() + b'\n')
ole.close()
)";

// The interpreter can be there without the module, so a trial import decides; the && avoids
// starting a program that does not exist.
bool haveOlefile() {
  return haveProgram(kPython) && run({kPython, "-c", "import olefile"}, nullptr) == 0;
}

// Turns each pair of digits into one byte, so "4e6f" becomes "No". Empty text gives an empty
// string, a single digit left at the end is ignored, and text that is not hex makes std::stoi
// throw.
std::string fromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Latin-1 bytes equal the code points U+0000 to U+00FF, so two output bytes are enough: 0xF9
// becomes 0xC3 0xB9. This does not suit Windows-1252 names with bytes 0x80 to 0x9F, where the euro
// sign sits.
std::string latin1ToUtf8(const std::string& text) {
  std::string out;
  // The loop variable must be unsigned: where char is signed, 0xF9 would be negative and pass the
  // test for plain ASCII.
  for (unsigned char c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string slashes(std::string path) {
  for (char& c : path)
    if (c == '\\')
      c = '/';
  return path;
}

using InteropTest = TempDirTest;

// The script prints the whole document and the lines are rebuilt into a Tree, so one comparison
// catches missing, extra and altered elements alike.
TEST_F(InteropTest, OlefileReadsWhatWeWrite) {
  if (!haveOlefile())
    GTEST_SKIP() << "python3-olefile is not installed";
  std::string path = file("ours.cfb");
  Tree expected = writeSampleDocument(path);

  std::string out;
  ASSERT_EQ(run({kPython, "-c", kOlefileLister, path}, &out), 0) << out;
  Tree seen;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("D ", 0) == 0) {
      seen[line.substr(2)] = kFolderMark;
    } else if (line.rfind("F ", 0) == 0) {
      // The last space separates path and hex, since the path may contain spaces and the hex
      // cannot. An empty item leaves the line ending in that space, which gives empty content.
      size_t space = line.rfind(' ');
      seen[line.substr(2, space - 2)] = fromHex(line.substr(space + 1));
    } else {
      ADD_FAILURE() << "unexpected line: " << line;
    }
  }
  EXPECT_EQ(seen, expected);
}

TEST_F(InteropTest, GsfListsAndCatsWhatWeWrite) {
  if (!haveProgram(kGsf))
    GTEST_SKIP() << "gsf (libgsf-bin) is not installed";
  std::string path = file("ours.cfb");
  Tree expected = writeSampleDocument(path);

  std::string out;
  ASSERT_EQ(run({kGsf, "list", path}, &out), 0);
  // Lines: kind, [date time,] size, path; the first names the file.
  std::map<std::string, std::pair<char, uint64_t>> listed;
  std::istringstream lines(out);
  std::string line;
  // Drops the line that names the file before the entries are read.
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;)
      f.push_back(w);
    // Date and time may be missing, so fields are counted from the end: the path is last and the
    // size just before it. This works only while the sample names contain no blanks.
    ASSERT_GE(f.size(), 3u) << line;
    if (f.back() == "*root*")
      continue;
    listed[f.back()] = {f[0][0], std::stoull(f[f.size() - 2])};
  }
  // Equal counts here, together with finding each expected name below, rule out extra entries.
  ASSERT_EQ(listed.size(), expected.size()) << out;
  for (const auto& [name, content] : expected) {
    SCOPED_TRACE(name);
    // gsf shows and takes names in UTF-8 with forward slashes, while the tree keeps single-byte
    // names with backslashes.
    std::string gsfName = latin1ToUtf8(slashes(name));
    auto it = listed.find(gsfName);
    ASSERT_NE(it, listed.end()) << out;
    if (content == kFolderMark) {
      EXPECT_EQ(it->second.second, 0u);
      continue;
    }
    EXPECT_EQ(it->second.first, 'f');
    EXPECT_EQ(it->second.second, content.size());
    std::string cat;
    ASSERT_EQ(run({kGsf, "cat", path, gsfName}, &cat), 0);
    EXPECT_EQ(cat, content);
  }
}

// The item sizes lie on both sides of 4096, the size from which a compound file keeps a stream in
// regular sectors instead of the mini stream: 10, 33 and 100 lie below, 4096 is exactly on the
// limit, 70000 is well above, and one item is empty.
TEST_F(InteropTest, WeReadWhatGsfMakesFromAFolderTree) {
  if (!haveProgram(kGsf))
    GTEST_SKIP() << "gsf (libgsf-bin) is not installed";
  // Folders on disk become folders, files become items. (An empty folder is
  // left out: gsf stores it as an empty item.)
  Tree expected = {
      {"Sistema", kFolderMark},
      {"Sistema\\Concorsi", kFolderMark},
      {"Sistema\\Concorsi\\info", bytesOf(pattern(10, 1))},
      {"Sistema\\Concorsi\\grande", bytesOf(pattern(70000, 2))},
      {"Sistema\\soglia", bytesOf(pattern(4096, 3))},
      {"piccolo", bytesOf(pattern(100, 4))},
      {"vuoto", ""},
      {"Per\xF9", bytesOf(pattern(33, 5))},
  };
  std::filesystem::path tree = dir() / "tree";
  for (const auto& [name, content] : expected) {
    // On disk the names are UTF-8, so "Per\xF9" is written with 0xC3 0xB9 and has to come back
    // from our side as the single byte 0xF9.
    std::filesystem::path p = tree / latin1ToUtf8(slashes(name));
    if (content == kFolderMark) {
      std::filesystem::create_directories(p);
    } else {
      std::filesystem::create_directories(p.parent_path());
      std::ofstream(p, std::ios::binary) << content;
    }
  }
  std::string ole = file("theirs.ole");
  std::vector<std::string> argv = {kGsf, "createole", ole};
  // The entries inside "tree" are passed, not "tree" itself, which would otherwise become an extra
  // top folder. Their order is unspecified, so nothing below depends on it.
  for (const auto& entry : std::filesystem::directory_iterator(tree))
    argv.push_back(entry.path().string());
  ASSERT_EQ(run(argv, nullptr), 0);

  uint32_t doc = OpenXFile(ole.c_str(), 0, 0);
  ASSERT_NE(doc, 0u) << std::hex << GetResult();
  EXPECT_EQ(snapshot(doc), expected);
  // And it takes changes that gsf then sees.
  ASSERT_EQ(CreateItem(doc, "Sistema\\nuovo", "N", 1, nullptr), 1);
  ASSERT_EQ(DestroyElement(doc, "piccolo", nullptr), 1);
  // gsf works on the file itself, so the document is closed before the new item and the removal
  // are looked for from outside.
  ASSERT_EQ(CloseXFile(doc), 1);
  std::string cat;
  ASSERT_EQ(run({kGsf, "cat", ole, "Sistema/nuovo"}, &cat), 0);
  EXPECT_EQ(cat, "N");
  std::string list;
  ASSERT_EQ(run({kGsf, "list", ole}, &list), 0);
  EXPECT_EQ(list.find("piccolo"), std::string::npos) << list;
}

// Windows-1252 has the euro sign; a character it lacks comes out as '?',
// and the element still opens by that name.
TEST_F(InteropTest, NamesFromOtherWritersComeOutInTheCodePage) {
  if (!haveProgram(kGsf))
    GTEST_SKIP() << "gsf (libgsf-bin) is not installed";
  std::filesystem::path euro = dir() / "\xE2\x82\xACuro";  // U+20AC in UTF-8
  // The literal is split because "b" is a hex digit and would otherwise be taken into the \x80
  // escape.
  std::filesystem::path macron = dir() / "\xC4\x80" "b";   // U+0100 in UTF-8
  std::ofstream(euro, std::ios::binary) << "E";
  std::ofstream(macron, std::ios::binary) << "M";
  std::string ole = file("theirs.ole");
  ASSERT_EQ(run({kGsf, "createole", ole, euro.string(), macron.string()}, nullptr), 0);
  uint32_t doc = OpenXFile(ole.c_str(), 0, 0);
  ASSERT_NE(doc, 0u) << std::hex << GetResult();
  std::map<std::string, uint64_t> all;
  // Collected in a map so that the comparison does not depend on the order in which the elements
  // are listed.
  for (const Listed& l : listFolder(doc, nullptr))
    all[l.name] = l.size;
  EXPECT_EQ(all, (std::map<std::string, uint64_t>{{"\x80uro", 1}, {"?b", 1}}));
  // Reads by the converted names, including the one with '?', which no longer equals the stored
  // name.
  EXPECT_EQ(bytesOf(readAll(doc, "\x80uro")), "E");
  EXPECT_EQ(bytesOf(readAll(doc, "?b")), "M");
  EXPECT_EQ(CloseXFile(doc), 1);
}

}  // namespace
