// Forged and stale ids, and paths, names and chains beyond the limits.
#include "test_util.h"

#include <cstring>
#include <functional>

using namespace dstest;

namespace {

// Holds one live object of several kinds plus a table of ids that are wrong somewhere: a closed
// document, made-up numbers, and real ids of the wrong kind. The tests feed the table to the
// calls, expect a refusal each time, and then use expectAlive to show that the fixture's own
// objects survived.
class BadIdTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    ASSERT_EQ(CreateFolder(doc, "A", nullptr), 1);
    ASSERT_EQ(CreateItem(doc, "A\\x", "data", 4, nullptr), 1);
    ASSERT_EQ(CreateXMemFile(&mem), 1);
    // Opened with 0 and kept open for the whole test. ForgedChainsNeverCloseADocument relies on
    // this when a second open of the same item has to fail.
    ASSERT_EQ(OpenItem(doc, "A\\x", 0, &item), 1);
    ASSERT_EQ(EnumStart(doc, nullptr, &ctx, &scratch), 1);

    // The id was valid once and its document is closed at once, so the table holds an id that was
    // really handed out and then retired.
    uint32_t stale = CreateXFile(file("stale.cfb").c_str());
    ASSERT_NE(stale, 0u);
    ASSERT_EQ(CloseXFile(stale), 1);
    ids = {
        {"stale document", stale},
        {"never handed out", 0xDEADBEE9},
        {"small number", 1},
        {"no kind", 0x100},
        {"an open item", item.element},
        {"a byte array", mem.bytes},
        {"an enumerator", ctx.enumerator},
        {"an allocator", ctx.allocator},
        {"all ones", 0xFFFFFFFF},
    };
  }
  // These closes are checks too: had a refused call released the enumeration, the item or the
  // memory file, the matching call here would no longer return 1.
  void TearDown() override {
    EXPECT_EQ(EnumStop(doc, &ctx, &scratch), 1);
    EXPECT_EQ(CloseItem(&item), 1);
    EXPECT_EQ(CloseXMemFile(&mem), 1);
    DocTest::TearDown();
  }
  // After every refusal the real objects must still work.
  void expectAlive() {
    // CreateItem replaces an existing item, so this helper can run several times in one test with
    // the same name.
    EXPECT_EQ(CreateItem(doc, "alive", "1", 1, nullptr), 1);
    EXPECT_EQ(CreateItem(mem.root, "alive", "1", 1, nullptr), 1);
    // The read below moves the item's position, so it is set back to 0 first; otherwise a second
    // expectAlive would start reading after "data".
    uint32_t zero[2] = {0, 0};
    EXPECT_EQ(SeekItem(&item, zero), 1);
    char buf[4];
    EXPECT_EQ(ReadItem(&item, buf, 4), 1);
    EXPECT_EQ(std::string(buf, 4), "data");
  }

  XMemFileRec mem{};
  ItemHandle item{};
  EnumContext ctx{};
  ElementStatusRec scratch{};
  std::vector<std::pair<const char*, uint32_t>> ids;
};

// Tries each id wherever a file handle is accepted, including both sides of CopyTo, so neither a
// bad source nor a bad target gets through.
TEST_F(BadIdTest, AsFileHandle) {
  for (const auto& entry : ids) {
    const char* what = entry.first;
    uint32_t id = entry.second;  // a plain copy: lambdas below capture it
    SCOPED_TRACE(what);
    char buf[4];
    ItemHandle h{};
    EnumContext c{};
    ElementStatusRec s{};
    // Wrapping the calls in one function type lets a single loop demand the same answer from
    // routines with different parameters: 0, and DS_E_INVALIDHANDLE as the result.
    std::function<int32_t()> calls[] = {
        [&] { return CreateItem(id, "x", "1", 1, nullptr); },
        [&] { return GetItem(id, "x", buf, 4, nullptr); },
        [&] { return CreateFolder(id, "x", nullptr); },
        [&] { return DestroyElement(id, "x", nullptr); },
        [&] { return RenameItem(id, "x", "y", nullptr); },
        [&] { return OpenItem(id, "x", 1, &h); },
        [&] { return OpenFolder(id, "x", 1, &h); },
        [&] { return EnumStart(id, nullptr, &c, &s); },
        [&] { return CopyTo(id, mem.root); },
        [&] { return CopyTo(doc, id); },
        [&] { return CloseXFile(id); },
    };
    for (auto& call : calls) {
      EXPECT_EQ(call(), 0);
      EXPECT_EQ(GetResult(), DS_E_INVALIDHANDLE);
    }
    // A root word that is no memory root (the byte array word is tried on
    // its own below).
    XMemFileRec forged{0, id};
    EXPECT_EQ(CloseXMemFile(&forged), 0);
    EXPECT_EQ(GetResult(), DS_E_INVALIDHANDLE);
    // The first word of the record is the byte array and the second the root. In the first place
    // mem.bytes is a genuine id that the fixture still needs, so only the other ids count as
    // forged there.
    if (id != mem.bytes) {
      forged = {id, 0};
      EXPECT_EQ(CloseXMemFile(&forged), 0);
      EXPECT_EQ(GetResult(), DS_E_INVALIDHANDLE);
    }
  }
  // Not through the wrong routine either.
  EXPECT_EQ(CloseXFile(mem.root), 0);
  XMemFileRec wrong{0, doc};
  EXPECT_EQ(CloseXMemFile(&wrong), 0);
  expectAlive();
}

// Puts each id in the element word of an otherwise plausible record, so the refusal has to come
// from checking that word.
TEST_F(BadIdTest, AsOpenElement) {
  for (const auto& entry : ids) {
    const char* what = entry.first;
    uint32_t id = entry.second;
    // In this position the fixture's item is a valid element. CloseItem would really close it, and
    // expectAlive and TearDown would then fail.
    if (id == item.element)
      continue;
    SCOPED_TRACE(what);
    ItemHandle h{};
    // One chain entry holding the real document. A close that released the chain before checking
    // the element would shut doc, which expectAlive would reveal.
    h.count = 1;
    h.element = id;
    h.chain[0] = doc;
    char buf[4];
    uint32_t offset[2] = {0, 0};
    ElementInfoRec info{};
    std::function<int32_t()> calls[] = {
        [&] { return ReadItem(&h, buf, 4); }, [&] { return WriteItem(&h, "1", 1); },
        [&] { return SeekItem(&h, offset); }, [&] { return StatItem(&h, &info, nullptr); },
        [&] { return CloseItem(&h); },        [&] { return CloseFolder(&h); },
    };
    for (auto& call : calls) {
      EXPECT_EQ(call(), 0);
      EXPECT_EQ(GetResult(), DS_E_INVALIDHANDLE);
    }
  }
  // A document root is no element of a record.
  ItemHandle root{1, doc, {doc}};
  EXPECT_EQ(CloseFolder(&root), 0);
  EXPECT_EQ(CloseItem(&root), 0);
  expectAlive();
}

TEST_F(BadIdTest, ForgedChainsNeverCloseADocument) {
  ItemHandle h{};
  ASSERT_EQ(OpenItem(doc, "A\\x", 1, &h), 0);  // held by the fixture
  // Nothing named "y" was made before, so with 1 as the third argument the open also creates the
  // item. The record is genuine until the lines below spoil it.
  ASSERT_EQ(OpenItem(doc, "y", 1, &h), 1);
  // A count beyond the record and a chain of roots and garbage.
  h.count = 0xFFFFFFFF;
  for (uint32_t& w : h.chain)
    w = 0xDEADBEE9;
  h.chain[1] = doc;
  h.chain[2] = mem.root;
  // The element word is still real, so the refusal comes from the count and the chain. The close
  // must neither run past the end of the chain nor release the two live roots planted in it.
  EXPECT_EQ(CloseItem(&h), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDHANDLE);
  expectAlive();

  ASSERT_EQ(CreateFolder(doc, "B", nullptr), 1);
  ASSERT_EQ(CreateItem(doc, "B\\x", "1", 1, nullptr), 1);
  EnumContext e{};
  ElementStatusRec s{};
  ASSERT_EQ(EnumStart(doc, "B", &e, &s), 1);
  e.count = 0;  // a chain without its start
  ElementInfoRec info{};
  EXPECT_EQ(GetItem(doc, "x", nullptr, 0, &e), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDPARAMETER);
  // The deepest chain accepted in LimitTest has 20 entries, so 21 is the first count beyond the
  // record. Like the count of 0 above, it is a bad parameter and not a bad handle.
  e.count = 21;
  EXPECT_EQ(CreateItem(doc, "x", "1", 1, &e), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDPARAMETER);
  // Restores what EnumStart gave for "B": the document in chain[0] and the enumerated folder in
  // chain[1].
  e.count = 2;
  // A name word that is not a name: left alone, only cleared.
  s.name = doc;
  ASSERT_EQ(EnumGetNext(&e, &s, &info), DS_S_OK);
  EXPECT_EQ(GetResult(), DS_S_OK);
  e.chain[1] = mem.root;  // the enumerated folder replaced by a root
  // The stop reports failure, and expectAlive then shows that the memory root standing in for "B"
  // was not closed in its place.
  EXPECT_EQ(EnumStop(doc, &e, &s), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDHANDLE);
  expectAlive();
  // "B" itself is still held (its id was lost from the record).
  ItemHandle b{};
  EXPECT_EQ(OpenFolder(doc, "B", 0, &b), 0);
  EXPECT_EQ(GetResult(), DS_E_ACCESSDENIED);

  // EnumGetNext returns the result code itself instead of 0 or 1. The first id was never handed
  // out, the second is live but belongs to an allocator.
  e.enumerator = 0xDEADBEE9;
  EXPECT_EQ(EnumGetNext(&e, &s, &info), DS_E_INVALIDHANDLE);
  e.enumerator = ctx.allocator;
  EXPECT_EQ(EnumGetNext(&e, &s, &info), DS_E_INVALIDHANDLE);
}

// ---- limits of paths, names and chains

class LimitTest : public DocTest {};

// Components of 31 characters each, then a last name, joined by backslashes.
std::string deepPath(size_t folders, char letter, const std::string& last, size_t width = 31) {
  // The length is folders * (width + 1) + last.size(): 8 folders of 31 characters and "abc" give 8
  // * 32 + 3 = 259.
  std::string path;
  for (size_t i = 0; i < folders; ++i)
    path += std::string(width, letter) + "\\";
  return path + last;
}

void makeFolders(uint32_t doc, size_t folders, char letter, size_t width = 31) {
  // Works from the outside in, because each folder needs its parent: i = 1 creates the top one and
  // i = 2 the one inside it. A failed ASSERT leaves only this helper, so the calling test still
  // runs on.
  for (size_t i = 1; i <= folders; ++i)
    ASSERT_EQ(CreateFolder(doc, deepPath(i - 1, letter, std::string(width, letter), width).c_str(),
                           nullptr),
              1)
        << i << " " << std::hex << GetResult();
}

TEST_F(LimitTest, PathOf260CharactersIsRefusedUntouched) {
  makeFolders(doc, 8, 'f');
  std::string ok = deepPath(8, 'f', "abc");
  std::string tooLong = deepPath(8, 'f', "abcd");
  ASSERT_EQ(ok.size(), 259u);
  ASSERT_EQ(tooLong.size(), 260u);

  ASSERT_EQ(CreateItem(doc, ok.c_str(), "1", 1, nullptr), 1);
  char buf[2] = {};
  ASSERT_EQ(GetItem(doc, ok.c_str(), buf, 1, nullptr), 1);
  // Frees the name "abc" for the check at the end of the test.
  EXPECT_EQ(RenameItem(doc, ok.c_str(), "abd", nullptr), 1);

  ItemHandle h{};
  EnumContext c{};
  ElementStatusRec s{};
  std::function<int32_t()> calls[] = {
      [&] { return CreateItem(doc, tooLong.c_str(), "1", 1, nullptr); },
      [&] { return GetItem(doc, tooLong.c_str(), buf, 1, nullptr); },
      [&] { return CreateFolder(doc, tooLong.c_str(), nullptr); },
      [&] { return DestroyElement(doc, tooLong.c_str(), nullptr); },
      [&] { return RenameItem(doc, tooLong.c_str(), "x", nullptr); },
      [&] { return OpenItem(doc, tooLong.c_str(), 1, &h); },
      [&] { return OpenFolder(doc, tooLong.c_str(), 1, &h); },
      [&] { return EnumStart(doc, tooLong.c_str(), &c, &s); },
  };
  for (auto& call : calls) {
    EXPECT_EQ(call(), 0);
    EXPECT_EQ(GetResult(), DS_E_INVALIDNAME);
  }
  // Seven folders plus a last name of 31 characters is the path of the eighth folder. A too long
  // path cut to 259 characters would end in "abc", so finding "abd" alone shows that no cut item
  // was left behind.
  std::vector<Listed> deepest = listFolder(doc, deepPath(7, 'f', std::string(31, 'f')).c_str());
  ASSERT_EQ(deepest.size(), 1u);
  EXPECT_EQ(deepest[0].name, "abd");
}

TEST_F(LimitTest, NineteenFoldersButNotTwenty) {
  // Twenty levels really exist, and the paths stay near 40 characters, so the refusals below come
  // from depth and not from a missing folder or from length.
  makeFolders(doc, 20, 'd', 1);
  std::string ok = deepPath(19, 'd', "x", 1);
  std::string tooDeep = deepPath(20, 'd', "x", 1);

  ASSERT_EQ(CreateItem(doc, ok.c_str(), "19", 2, nullptr), 1);
  ItemHandle h{};
  ASSERT_EQ(OpenItem(doc, ok.c_str(), 0, &h), 1);
  // The chain holds the document and the 19 folders on the way, 20 entries in all, which makes
  // chain[19] the innermost folder.
  EXPECT_EQ(h.count, 20u);
  EXPECT_NE(h.chain[19], 0u);
  EXPECT_EQ(CloseItem(&h), 1);

  EXPECT_EQ(CreateItem(doc, tooDeep.c_str(), "20", 2, nullptr), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDNAME);
  EXPECT_EQ(OpenFolder(doc, tooDeep.c_str(), 1, &h), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDNAME);
  EXPECT_EQ(h.element, 0u);

  // An enumeration keeps its folder in the chain too: 18 on the way at most.
  EnumContext c{};
  ElementStatusRec s{};
  // The document, 18 folders on the way and the enumerated folder itself make 20 entries. One more
  // folder on the way would need 21 and is refused further down.
  ASSERT_EQ(EnumStart(doc, deepPath(18, 'd', "d", 1).c_str(), &c, &s), 1);
  EXPECT_EQ(c.count, 20u);
  ElementInfoRec info{};
  ASSERT_EQ(EnumGetNext(&c, &s, &info), DS_S_OK);
  EXPECT_STREQ(info.name, "d");
  char buf[3] = {};
  // The handle 1 names no document. With a context the path starts at the enumerated folder, and
  // the handle only has to be non-zero.
  EXPECT_EQ(GetItem(1, "x", buf, 2, &c), 1);
  EXPECT_STREQ(buf, "19");
  EXPECT_EQ(EnumStop(doc, &c, &s), 1);
  EXPECT_EQ(EnumStart(doc, deepPath(19, 'd', "d", 1).c_str(), &c, &s), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDNAME);
  // Nothing of the deep walks stayed open.
  EXPECT_EQ(DestroyElement(doc, "d", nullptr), 1);
}

TEST_F(LimitTest, NewNamesAndNullTexts) {
  ASSERT_EQ(CreateItem(doc, "x", "1", 1, nullptr), 1);
  // Both lengths fail with the same result but at different limits: 260 is too long for any path,
  // while 259 would pass as a path and is too long as an element name.
  std::string n259(259, 'n'), n260(260, 'n');
  EXPECT_EQ(RenameItem(doc, "x", n260.c_str(), nullptr), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDNAME);
  EXPECT_EQ(RenameItem(doc, "x", n259.c_str(), nullptr), 0);  // longer than an element name
  EXPECT_EQ(GetResult(), DS_E_INVALIDNAME);
  EXPECT_EQ(RenameItem(doc, "x", nullptr, nullptr), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDPARAMETER);
  EXPECT_EQ(CreateItem(doc, nullptr, "1", 1, nullptr), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDPARAMETER);
  // A null buffer is refused because the count is 1; with a count of 0 it is accepted, as
  // CreateItemLeavesExactlyTheNewBytes shows.
  EXPECT_EQ(CreateItem(doc, "y", nullptr, 1, nullptr), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDPARAMETER);

  // Element names of 32 characters are refused by the storage layer, not cut.
  std::string n31(31, 'k'), n32(32, 'k');
  EXPECT_EQ(CreateItem(doc, n32.c_str(), "1", 1, nullptr), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDNAME);
  EXPECT_EQ(CreateFolder(doc, n32.c_str(), nullptr), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDNAME);
  ASSERT_EQ(CreateItem(doc, n31.c_str(), "1", 1, nullptr), 1);
  // Two entries only: "x", which the refused renames left under its old name, and the 31 character
  // name in full. A name of 32 cut to fit would have been created instead of refused.
  std::vector<Listed> all = listFolder(doc, nullptr);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].name, n31);
}

}  // namespace
