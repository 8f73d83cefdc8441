// What a call tells its caller: each thread's own status, read-only
// documents refusing changes, and names in the suite's code page.
#include "test_util.h"

#include <cfb/cfb.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <set>
#include <fstream>
#include <iterator>
#include <thread>

using namespace dstest;

namespace {

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using ResultsTest = TempDirTest;

TEST_F(ResultsTest, ADocumentWithoutWritePermissionReadsAndRefusesChanges) {
  const std::string path = file("sample.qsy");
  const Tree want = writeSampleDocument(path);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  const std::string before = fileBytes(path);

  uint32_t doc = OpenXFile(path.c_str(), 0, 0);
  ASSERT_NE(doc, 0u) << std::hex << GetResult();
  EXPECT_EQ(snapshot(doc), want);
  ItemHandle h{};
  const char data[] = "x";
  const struct {
    const char* what;
    int32_t result;
  } calls[] = {
      {"CreateItem", CreateItem(doc, "new", data, 1, nullptr)},
      {"CreateFolder", CreateFolder(doc, "new", nullptr)},
      {"DestroyElement", DestroyElement(doc, want.begin()->first.c_str(), nullptr)},
      {"RenameItem", RenameItem(doc, want.begin()->first.c_str(), "other", nullptr)},
      {"OpenItem with create", OpenItem(doc, "new", 1, &h)},
  };
  for (const auto& c : calls) EXPECT_EQ(c.result, 0) << c.what;
  // Each answered the refusal when it was made; the last one is still there.
  EXPECT_EQ(GetResult(), DS_E_ACCESSDENIED);
  for (const auto& [name, content] : want) {
    if (content == kFolderMark || name.find('\\') != std::string::npos)
      continue;
    ASSERT_EQ(OpenItem(doc, name.c_str(), 0, &h), 1);
    EXPECT_EQ(WriteItem(&h, data, 1), 0);
    EXPECT_EQ(GetResult(), DS_E_ACCESSDENIED);
    EXPECT_EQ(CloseItem(&h), 1);
    break;
  }
  EXPECT_EQ(CloseXFile(doc), 1);
  EXPECT_EQ(fileBytes(path), before);
}

// Eight threads at once, each with calls whose status it knows.
TEST_F(ResultsTest, GetResultTellsTheCallingThreadsOwnLastCall) {
  const std::string path = file("shared.qsy");
  uint32_t doc = CreateXFile(path.c_str());
  ASSERT_NE(doc, 0u);
  // Each its own item: an open item cannot be opened again.
  for (int t = 0; t < 8; ++t)
    ASSERT_EQ(CreateItem(doc, ("present" + std::to_string(t)).c_str(), "abc", 3, nullptr), 1);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      char buf[8];
      const std::string mine = "present" + std::to_string(t);
      for (int i = 0; i < 1500; ++i) {
        uint32_t want = 0;
        switch ((t + i) % 4) {
          case 0:
            GetItem(doc, mine.c_str(), buf, sizeof buf, nullptr);
            want = DS_S_OK;
            break;
          case 1:
            GetItem(doc, "missing", buf, sizeof buf, nullptr);
            want = DS_E_FILENOTFOUND;
            break;
          case 2:
            CreateItem(doc, "bad:name", buf, 1, nullptr);
            want = DS_E_INVALIDNAME;
            break;
          default:
            GetItem(doc, "nofolder\\x", buf, sizeof buf, nullptr);
            want = DS_E_FILENOTFOUND;
            break;
        }
        if (GetResult() != want)
          wrong.fetch_add(1);
      }
    });
  }
  for (auto& th : threads)
    th.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(CloseXFile(doc), 1);
}

TEST_F(ResultsTest, NamesAreWindows1252BothWays) {
  const std::string path = file("names.qsy");
  uint32_t doc = CreateXFile(path.c_str());
  ASSERT_NE(doc, 0u);
  ASSERT_EQ(CreateItem(doc, "\x80uro", "e", 1, nullptr), 1);  // the euro sign
  ASSERT_EQ(CreateItem(doc, "\x8Apazio", "s", 1, nullptr), 1);  // S caron
  std::vector<Listed> listed = listFolder(doc, nullptr);
  ASSERT_EQ(listed.size(), 2u);
  // Case folds the way the code page does: s caron finds S caron.
  char buf[2] = {};
  EXPECT_EQ(GetItem(doc, "\x9Apazio", buf, 1, nullptr), 1);
  EXPECT_EQ(buf[0], 's');
  ASSERT_EQ(CloseXFile(doc), 1);
  // Stored as the characters they stand for.
  const std::string bytes = fileBytes(path);
  EXPECT_NE(bytes.find(std::string("\xAC\x20u\0r\0o\0", 8)), std::string::npos);
  EXPECT_NE(bytes.find(std::string("\x60\x01p\0", 4)), std::string::npos);
  std::set<std::string> names;
  for (const Listed& l : listed)
    names.insert(l.name);
  EXPECT_EQ(names, (std::set<std::string>{"\x80uro", "\x8Apazio"}));
}

TEST_F(ResultsTest, ANameOutsideTheCodePageIsListedWithTheReplacementAndStillOpens) {
  const std::string path = file("foreign.qsy");
  {
    std::shared_ptr<cfb::Storage> root, folder;
    ASSERT_EQ(cfb::createFile(path, root), cfb::kOk);
    auto put = [](cfb::Storage& st, const std::u16string& name, const char* text) {
      ASSERT_EQ(st.replaceStream(name, text, uint32_t(std::strlen(text))), cfb::kOk);
    };
    put(*root, u"A\u0100b", "macron");  // A, a with macron, b
    put(*root, u"Z?y", "literal");       // a real question mark
    put(*root, u"Z\u0101y", "hidden");   // listed as Z?y too: the real one wins
    ASSERT_EQ(root->createStorage(u"F\u4E2D", folder), cfb::kOk);
    put(*folder, u"inner", "deep");
    folder->close();
    root->close();
  }
  uint32_t doc = OpenXFile(path.c_str(), 0, 0);
  ASSERT_NE(doc, 0u);
  std::set<std::string> names;
  for (const Listed& l : listFolder(doc, nullptr))
    names.insert(l.name);
  EXPECT_EQ(names, (std::set<std::string>{"A?b", "Z?y", "Z?y", "F?"}));
  EXPECT_EQ(bytesOf(readAll(doc, "A?b")), "macron");
  EXPECT_EQ(bytesOf(readAll(doc, "a?B")), "macron");
  EXPECT_EQ(bytesOf(readAll(doc, "Z?y")), "literal");
  EXPECT_EQ(bytesOf(readAll(doc, "F?\\inner")), "deep");
  // Through an enumeration's context too.
  EnumContext ctx{};
  ElementStatusRec scratch{};
  ASSERT_EQ(EnumStart(doc, "F?", &ctx, &scratch), 1);
  char buf[8] = {};
  EXPECT_EQ(GetItem(doc, "inner", buf, 4, &ctx), 1);
  EXPECT_EQ(std::string(buf), "deep");
  EXPECT_EQ(EnumStop(doc, &ctx, &scratch), 1);
  EXPECT_EQ(CloseXFile(doc), 1);
}

}  // namespace

namespace {

// Two items whose chains start at the same mini sector: both are refused,
// the others read; a whole-structure defect refuses the document.
TEST_F(ResultsTest, DamageIsReportedWithTheStorageLayersError) {
  const std::string path = file("damaged.qsy");
  uint32_t doc = CreateXFile(path.c_str());
  ASSERT_NE(doc, 0u);
  ASSERT_EQ(CreateItem(doc, "first", "1111111111", 10, nullptr), 1);
  ASSERT_EQ(CreateItem(doc, "second", "2222222222", 10, nullptr), 1);
  ASSERT_EQ(CreateItem(doc, "third", "3333333333", 10, nullptr), 1);
  ASSERT_EQ(CloseXFile(doc), 1);
  const std::string sound = fileBytes(path);
  std::string bytes = sound;
  // Directory entries hold the name in UTF-16 at 0 and the start sector at 116.
  auto entry = [&](const char* name) {
    std::string wide;
    for (const char* p = name; *p; ++p)
      wide += std::string(1, *p) + std::string(1, '\0');
    return bytes.find(wide);
  };
  const size_t first = entry("first"), second = entry("second");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  bytes.replace(second + 116, 4, bytes.substr(first + 116, 4));
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

  doc = OpenXFile(path.c_str(), 0, 0);
  ASSERT_NE(doc, 0u) << std::hex << GetResult();
  char buf[10];
  EXPECT_EQ(GetItem(doc, "first", buf, 10, nullptr), 0);
  EXPECT_EQ(GetResult(), DS_E_DOCFILECORRUPT);
  EXPECT_EQ(GetItem(doc, "second", buf, 10, nullptr), 0);
  EXPECT_EQ(GetResult(), DS_E_DOCFILECORRUPT);
  EXPECT_EQ(bytesOf(readAll(doc, "third")), "3333333333");
  EXPECT_EQ(listFolder(doc, nullptr).size(), 3u);
  EXPECT_EQ(CloseXFile(doc), 1);
  EXPECT_EQ(fileBytes(path), bytes);

  // The first entry's type set to a storage that has a size: no longer
  // the item, and not a folder either.
  bytes = sound;
  bytes[first + 66] = 1;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  doc = OpenXFile(path.c_str(), 0, 0);
  ASSERT_NE(doc, 0u) << std::hex << GetResult();
  ItemHandle h{};
  EXPECT_EQ(OpenFolder(doc, "first", 0, &h), 0);
  EXPECT_EQ(GetResult(), DS_E_DOCFILECORRUPT);
  EXPECT_EQ(CreateItem(doc, "first\\x", "x", 1, nullptr), 0);
  EXPECT_EQ(GetResult(), DS_E_DOCFILECORRUPT);
  EXPECT_EQ(GetItem(doc, "first\\x", buf, 1, nullptr), 0);
  EXPECT_EQ(GetResult(), DS_E_DOCFILECORRUPT);
  EXPECT_EQ(bytesOf(readAll(doc, "second")), "2222222222");
  EXPECT_EQ(CloseXFile(doc), 1);

  // An entry in use that no tree reaches: the whole document is refused.
  std::shared_ptr<cfb::Storage> root;
  ASSERT_EQ(cfb::createFile(path, root), cfb::kOk);
  ASSERT_EQ(root->replaceStream(u"only", "x", 1), cfb::kOk);
  root->close();
  bytes = fileBytes(path);
  const size_t only = entry("only");
  ASSERT_NE(only, std::string::npos);
  // The root entry (the directory's first) points at it as its child.
  const size_t rootEntry = only - 128;
  bytes.replace(rootEntry + 76, 4, std::string("\xFF\xFF\xFF\xFF", 4));
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_EQ(OpenXFile(path.c_str(), 0, 0), 0u);
  EXPECT_EQ(GetResult(), DS_E_DOCFILECORRUPT);
}

}  // namespace
