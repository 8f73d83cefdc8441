// CreateItem, GetItem, CreateFolder, DestroyElement and RenameItem, each run
// from the document's root and from inside an enumeration.
#include "test_util.h"

#include <algorithm>
#include <cstring>

using namespace dstest;

namespace {

// All calls work in the folder "Kinds": either by paths from the root, or by
// paths relative to an enumeration of "Kinds" with a file handle that only
// has to be non-zero.
class OneShotTest : public DocTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Chooses the starting point from the test parameter. The tests then use the same short paths in
  // both runs, and the helpers below add whatever the starting point needs.
  void SetUp() override {
    DocTest::SetUp();
    ASSERT_EQ(CreateFolder(doc, "Kinds", nullptr), 1);
    viaContext_ = GetParam();
    if (viaContext_) {
      ASSERT_EQ(EnumStart(doc, "Kinds", &ctx_, &scratch_), 1);
      file = 0x7777;  // anything but 0
      // The last chain entry is the enumerated folder, "Kinds". Checks go through this id because
      // the enumeration holds the folder, and opening a held folder again by its path can be
      // refused.
      start = ctx_.chain[ctx_.count - 1];
    } else {
      file = doc;
      start = doc;
    }
  }
  // The enumeration stayed open during the whole test, so a successful stop also shows that the
  // calls left its record intact.
  void TearDown() override {
    if (viaContext_) {
      EXPECT_EQ(EnumStop(doc, &ctx_, &scratch_), 1);
    }
    DocTest::TearDown();
  }

  // "F\\x" stays as it is inside the enumeration and becomes "Kinds\\F\\x" from the root.
  std::string p(const std::string& path) const { return viaContext_ ? path : "Kinds\\" + path; }
  EnumContext* ctx() { return viaContext_ ? &ctx_ : nullptr; }

  int32_t create(const std::string& path, const std::string& bytes) {
    // Passes pointer and size, so contents with zero bytes are stored whole.
    return CreateItem(file, p(path).c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()),
                      ctx());
  }
  int32_t get(const std::string& path, void* buf, uint32_t count) {
    return GetItem(file, p(path).c_str(), buf, count, ctx());
  }
  int32_t folder(const std::string& path) { return CreateFolder(file, p(path).c_str(), ctx()); }
  int32_t destroy(const std::string& path) { return DestroyElement(file, p(path).c_str(), ctx()); }
  int32_t rename(const std::string& path, const char* to) {
    // Only the path gets the prefix; the new name is a bare element name, since a rename stays
    // within its folder.
    return RenameItem(file, p(path).c_str(), to, ctx());
  }
  // Looks at the results through the storage the calls start from.
  std::string content(const std::string& path) { return bytesOf(readAll(start, p(path).c_str())); }
  std::vector<std::string> names(const char* path) {
    std::vector<std::string> out;
    // A null path means "Kinds" itself. Inside the enumeration that is the start, listed with a
    // null path; from the root it is "Kinds" without the trailing backslash that p("") would add.
    std::string full = path ? p(path) : (viaContext_ ? std::string() : "Kinds");
    for (const Listed& e : listFolder(start, full.empty() ? nullptr : full.c_str()))
      out.push_back(e.name);
    return out;
  }

  // file is what the tested calls receive and start is where the results are read back. They are
  // equal from the root, but inside an enumeration file is a dummy that could not be used for
  // reading.
  uint32_t file = 0;
  uint32_t start = 0;

 private:
  bool viaContext_ = false;
  EnumContext ctx_{};
  ElementStatusRec scratch_{};
};

// Runs each test twice, with the suffix FromRoot or InEnumeration in its name instead of a number.
INSTANTIATE_TEST_SUITE_P(Start, OneShotTest, ::testing::Values(false, true), [](const auto& info) {
  return info.param ? "InEnumeration" : "FromRoot";
});

TEST_P(OneShotTest, ShortItemFillsOnlyItsBytes) {
  ASSERT_EQ(create("info", "0123456789"), 1);
  EXPECT_EQ(GetResult(), DS_S_OK);
  char buf[35];
  // The filler makes unwritten bytes visible: of the 35 bytes asked for, the item supplies 10 and
  // the other 25 must still be 'Z'. A short item counts as success.
  std::memset(buf, 'Z', sizeof buf);
  ASSERT_EQ(get("info", buf, 35), 1);
  EXPECT_EQ(GetResult(), DS_S_OK);
  EXPECT_EQ(std::string(buf, 10), "0123456789");
  EXPECT_EQ(std::string(buf + 10, 25), std::string(25, 'Z'));

  // A shorter read takes the first bytes.
  std::memset(buf, 'Z', sizeof buf);
  ASSERT_EQ(get("info", buf, 4), 1);
  // Compares one byte more than was asked for; the 'Z' in fifth place proves that the read stopped
  // after 4.
  EXPECT_EQ(std::string(buf, 5), "0123Z");
}

TEST_P(OneShotTest, CreateItemLeavesExactlyTheNewBytes) {
  std::vector<uint8_t> big = pattern(70000, 11);
  ASSERT_EQ(create("x", bytesOf(big)), 1);
  EXPECT_EQ(content("x"), bytesOf(big));
  // From 70000 bytes down to 3: an item written over without being cut would keep the tail of the
  // old content.
  ASSERT_EQ(create("x", "abc"), 1);
  EXPECT_EQ(content("x"), "abc");
  // A null buffer is allowed with a count of 0 and leaves an empty item.
  ASSERT_EQ(CreateItem(file, p("x").c_str(), nullptr, 0, ctx()), 1);
  EXPECT_EQ(content("x"), "");
  ASSERT_EQ(create("x", bytesOf(pattern(5000, 12))), 1);
  EXPECT_EQ(content("x"), bytesOf(pattern(5000, 12)));
}

TEST_P(OneShotTest, TwoFoldersDeep) {
  // Each level is created by its own call, because a missing folder on the way is an error and is
  // not created.
  ASSERT_EQ(folder("F"), 1);
  ASSERT_EQ(folder("F\\G"), 1);
  ASSERT_EQ(create("F\\G\\x", "deep"), 1);
  char buf[8] = {};
  ASSERT_EQ(get("F\\G\\x", buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "deep");
  // Names compare without regard to case.
  std::memset(buf, 0, sizeof buf);
  ASSERT_EQ(get("f\\g\\X", buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "deep");
}

TEST_P(OneShotTest, GetItemOfAFolderOrMissingItemFails) {
  ASSERT_EQ(folder("F"), 1);
  char buf[4] = {'k', 'e', 'e', 'p'};
  EXPECT_EQ(get("F", buf, sizeof buf), 0);
  // Only failure is required for a folder read as an item, not a particular code; the missing item
  // below has a definite one.
  EXPECT_NE(GetResult(), DS_S_OK);
  EXPECT_EQ(get("none", buf, sizeof buf), 0);
  EXPECT_EQ(GetResult(), DS_E_FILENOTFOUND);
  EXPECT_EQ(std::string(buf, 4), "keep");
}

// Creating a folder that exists succeeds and drops its content, subfolders included. The last
// check shows that it was replaced and not added a second time.
TEST_P(OneShotTest, CreateFolderEmptiesAnExistingFolder) {
  ASSERT_EQ(folder("F"), 1);
  ASSERT_EQ(create("F\\a", "1"), 1);
  ASSERT_EQ(folder("F\\sub"), 1);
  ASSERT_EQ(create("F\\sub\\b", "2"), 1);
  EXPECT_EQ(names("F").size(), 2u);
  ASSERT_EQ(folder("F"), 1);
  EXPECT_TRUE(names("F").empty());
  EXPECT_EQ(names(nullptr), std::vector<std::string>{"F"});
}

TEST_P(OneShotTest, DestroyElement) {
  ASSERT_EQ(folder("F"), 1);
  ASSERT_EQ(create("F\\a", "1"), 1);
  ASSERT_EQ(create("item", "2"), 1);
  ASSERT_EQ(create("keep", "3"), 1);
  ASSERT_EQ(destroy("F"), 1);  // with its content
  ASSERT_EQ(destroy("item"), 1);
  EXPECT_EQ(names(nullptr), std::vector<std::string>{"keep"});
  EXPECT_EQ(destroy("item"), 0);
  EXPECT_EQ(GetResult(), DS_E_FILENOTFOUND);
  // A new folder of the old name starts empty.
  ASSERT_EQ(folder("F"), 1);
  EXPECT_TRUE(names("F").empty());
}

TEST_P(OneShotTest, RenameWithinItsFolder) {
  ASSERT_EQ(folder("F"), 1);
  ASSERT_EQ(create("F\\old", "data"), 1);
  ASSERT_EQ(create("F\\taken", "t"), 1);
  ASSERT_EQ(rename("F\\old", "new"), 1);
  EXPECT_EQ(content("F\\new"), "data");
  std::vector<std::string> inF = names("F");
  // Sorted so that the test does not depend on where a renamed element appears in the listing.
  std::sort(inF.begin(), inF.end());
  EXPECT_EQ(inF, (std::vector<std::string>{"new", "taken"}));

  ASSERT_EQ(folder("F\\Sub"), 1);
  ASSERT_EQ(rename("F\\Sub", "Other"), 1);
  EXPECT_EQ(names("F\\Other").size(), 0u);

  // A rename onto a taken name is refused and must not replace the other item; the listing at the
  // end of the test still has both "new" and "taken".
  EXPECT_EQ(rename("F\\new", "taken"), 0);
  EXPECT_EQ(GetResult(), DS_E_FILEALREADYEXISTS);
  EXPECT_EQ(rename("F\\none", "x"), 0);
  EXPECT_EQ(GetResult(), DS_E_FILENOTFOUND);

  // Bad new names are refused, never cut to fit.
  std::string longName(40, 'n');
  // Covers the empty name, the four characters that compound files forbid in element names
  // (backslash, slash, colon and exclamation mark), and a name of 40 characters, beyond the limit
  // of 31.
  const char* bad[] = {"", "a\\b", "a/b", "a:b", "a!b", longName.c_str()};
  for (const char* to : bad) {
    SCOPED_TRACE(to);
    EXPECT_EQ(rename("F\\new", to), 0);
    EXPECT_EQ(GetResult(), DS_E_INVALIDNAME);
  }
  // Capitals sort before small letters in this comparison, hence "Other" first. The list also
  // shows that none of the refused renames had an effect.
  inF = names("F");
  std::sort(inF.begin(), inF.end());
  EXPECT_EQ(inF, (std::vector<std::string>{"Other", "new", "taken"}));
}

TEST_P(OneShotTest, EmptyNamesAndMissingFolders) {
  ASSERT_EQ(folder("F"), 1);
  char buf[4];
  // The first path has no name at all; the second walks into an existing folder and then has an
  // empty last name. Both must fail in each of the five calls.
  for (const std::string& path : {std::string(""), std::string("F\\")}) {
    SCOPED_TRACE(path);
    std::string full = p(path);
    EXPECT_EQ(CreateItem(file, full.c_str(), "x", 1, ctx()), 0);
    EXPECT_EQ(GetItem(file, full.c_str(), buf, sizeof buf, ctx()), 0);
    EXPECT_EQ(CreateFolder(file, full.c_str(), ctx()), 0);
    EXPECT_EQ(DestroyElement(file, full.c_str(), ctx()), 0);
    EXPECT_EQ(RenameItem(file, full.c_str(), "y", ctx()), 0);
    EXPECT_NE(GetResult(), DS_S_OK);
  }
  EXPECT_EQ(create("none\\x", "1"), 0);
  EXPECT_EQ(GetResult(), DS_E_FILENOTFOUND);
  EXPECT_EQ(create("F\\none\\x", "1"), 0);
  EXPECT_EQ(GetResult(), DS_E_FILENOTFOUND);
  // Nothing of the failed walks stays open: F can be replaced.
  ASSERT_EQ(folder("F"), 1);
  EXPECT_EQ(names(nullptr), std::vector<std::string>{"F"});
}

TEST(OneShotZeroHandleTest, ZeroFileHandleGivesZeroAndKeepsTheResult) {
  // This open has to fail: it leaves a result other than DS_S_OK, without which an untouched
  // result could not be told from one that was reset.
  EXPECT_EQ(OpenXFile("/nonexistent-dir/x", 0, 0), 0u);
  uint32_t before = GetResult();
  ASSERT_NE(before, DS_S_OK);
  EnumContext ctx{};
  char buf[4];
  // A zero handle is refused with a null context as well as with a zeroed one. The cast gives both
  // list elements the same type.
  for (EnumContext* c : {static_cast<EnumContext*>(nullptr), &ctx}) {
    EXPECT_EQ(CreateItem(0, "x", "1", 1, c), 0);
    EXPECT_EQ(GetItem(0, "x", buf, 4, c), 0);
    EXPECT_EQ(CreateFolder(0, "x", c), 0);
    EXPECT_EQ(DestroyElement(0, "x", c), 0);
    EXPECT_EQ(RenameItem(0, "x", "y", c), 0);
  }
  EXPECT_EQ(GetResult(), before);
}

}  // namespace

namespace {

// What CreateItem and GetItem answer on the way to the item.
class OneShotWalkTest : public DocTest {};

// Runs each bad path through both calls with its own expected result, then checks that the
// failures left neither changes nor open folders behind.
TEST_F(OneShotWalkTest, EachFailureOnTheWayHasItsResult) {
  ASSERT_EQ(CreateFolder(doc, "F", nullptr), 1);
  ASSERT_EQ(CreateFolder(doc, "F\\G", nullptr), 1);
  ASSERT_EQ(CreateFolder(doc, "Busy", nullptr), 1);
  ASSERT_EQ(CreateItem(doc, "F\\G\\x", "old", 3, nullptr), 1);
  ASSERT_EQ(CreateItem(doc, "item", "i", 1, nullptr), 1);
  ItemHandle busy{};
  // Opened with 0 and kept open, so a walk by path through "Busy" is denied while the handle
  // exists.
  ASSERT_EQ(OpenFolder(doc, "Busy", 0, &busy), 1);
  std::string deep;
  // Builds DS_MAX_CHAIN folders, none of which exists. The expected result is DS_E_INVALIDNAME and
  // not DS_E_FILENOTFOUND, so depth has to be judged before a missing folder is reported.
  for (size_t i = 0; i < DS_MAX_CHAIN; ++i)
    deep += "d\\";
  const std::string tooLong(DS_MAX_PATH, 'n');
  struct Case {
    // The result expected from CreateItem, followed by the one from GetItem. They differ only for
    // the path with an empty last name, which is a bad name when creating and simply not found
    // when reading.
    std::string path;
    uint32_t created;
    uint32_t got;
  };
  const Case cases[] = {
      {"none\\x", DS_E_FILENOTFOUND, DS_E_FILENOTFOUND},
      {"F\\none\\x", DS_E_FILENOTFOUND, DS_E_FILENOTFOUND},
      {"item\\x", DS_E_FILENOTFOUND, DS_E_FILENOTFOUND},
      {"F\\G\\x\\y", DS_E_FILENOTFOUND, DS_E_FILENOTFOUND},
      {"Busy\\x", DS_E_ACCESSDENIED, DS_E_ACCESSDENIED},
      {"F\\\\x", DS_E_FILENOTFOUND, DS_E_FILENOTFOUND},
      {"a:b\\x", DS_E_FILENOTFOUND, DS_E_FILENOTFOUND},
      {deep + "x", DS_E_INVALIDNAME, DS_E_INVALIDNAME},
      {tooLong, DS_E_INVALIDNAME, DS_E_INVALIDNAME},
      {"F\\G\\", DS_E_INVALIDNAME, DS_E_FILENOTFOUND},
  };
  char buf[4] = {'k', 'e', 'e', 'p'};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(CreateItem(doc, c.path.c_str(), "new", 3, nullptr), 0);
    EXPECT_EQ(GetResult(), c.created);
    EXPECT_EQ(GetItem(doc, c.path.c_str(), buf, sizeof buf, nullptr), 0);
    EXPECT_EQ(GetResult(), c.got);
  }
  // The same buffer went through each failed GetItem, so this shows that none of them wrote to it.
  EXPECT_EQ(std::string(buf, 4), "keep");
  EXPECT_EQ(CreateItem(doc, nullptr, "new", 3, nullptr), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDPARAMETER);
  // Unlike handle 0, which leaves the previous result alone, an unknown non-zero handle sets
  // DS_E_INVALIDHANDLE.
  EXPECT_EQ(CreateItem(0xFFFFFFF9u, "F\\G\\x", "new", 3, nullptr), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDHANDLE);
  EXPECT_EQ(bytesOf(readAll(doc, "F\\G\\x")), "old");

  // The folder open through a handle is reached from it, and nothing the
  // failed walks crossed stays open.
  ASSERT_EQ(CreateItem(busy.element, "x", "b", 1, nullptr), 1);
  ASSERT_EQ(CloseFolder(&busy), 1);
  ASSERT_EQ(CreateItem(doc, "Busy\\x", "c", 1, nullptr), 1);
  EXPECT_EQ(bytesOf(readAll(doc, "Busy\\x")), "c");
  ASSERT_EQ(CreateFolder(doc, "F", nullptr), 1);
  ASSERT_EQ(CreateItem(doc, "F\\y", "d", 1, nullptr), 1);
  EXPECT_EQ(bytesOf(readAll(doc, "F\\y")), "d");
}

// Closing a document while one of its folders is still open succeeds. The folder's id then gives a
// result of its own, not DS_E_INVALIDHANDLE as for an unknown id.
TEST_F(OneShotWalkTest, AFolderOfAClosedDocumentIsReverted) {
  ASSERT_EQ(CreateFolder(doc, "F", nullptr), 1);
  ASSERT_EQ(CreateFolder(doc, "F\\G", nullptr), 1);
  ItemHandle h{};
  ASSERT_EQ(OpenFolder(doc, "F", 0, &h), 1);
  ASSERT_EQ(CloseXFile(doc), 1);
  doc = 0;
  constexpr uint32_t kReverted = 0x80030102;
  char buf[4];
  // "x" is reached directly in the held folder, while "G\\x" first has to open a subfolder; both
  // ways must report the same result.
  for (const char* path : {"x", "G\\x"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(CreateItem(h.element, path, "new", 3, nullptr), 0);
    EXPECT_EQ(GetResult(), kReverted);
    EXPECT_EQ(GetItem(h.element, path, buf, sizeof buf, nullptr), 0);
    EXPECT_EQ(GetResult(), kReverted);
  }
  CloseFolder(&h);
}

}  // namespace
