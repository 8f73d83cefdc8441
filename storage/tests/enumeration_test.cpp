// EnumStart, EnumGetNext, EnumStop.
#include "test_util.h"

#include <cstring>

using namespace dstest;

namespace {

using EnumerationTest = DocTest;

// Joins two words of a record, widening the high one before the shift; the tests use it for sizes
// as well as times.
uint64_t time64(uint32_t low, uint32_t high) { return low | static_cast<uint64_t>(high) << 32; }

TEST_F(EnumerationTest, RootInDirectoryOrderThenTheEnd) {
  // Created out of order on purpose, so that the listing shows the directory's order and not the
  // order of creation.
  for (const char* name : {"12.101", "9.101", "b", "A", "abc"})
    ASSERT_EQ(CreateFolder(doc, name, nullptr), 1);
  ASSERT_EQ(CreateItem(doc, "item", "12345", 5, nullptr), 1);
  // 70000 bytes do not fit in 16 bits, so a size cut to a short word would be noticed.
  std::vector<uint8_t> big = pattern(70000, 3);
  ASSERT_EQ(CreateItem(doc, "Per\xF9", big.data(), static_cast<uint32_t>(big.size()), nullptr), 1);

  EnumContext ctx;
  std::memset(&ctx, 0xEE, sizeof ctx);
  ElementStatusRec scratch;
  // The scratch record may hold anything on entry: the start has to clear its name word and must
  // not take the filling for a name to free.
  std::memset(&scratch, 0xEE, sizeof scratch);
  ASSERT_EQ(EnumStart(doc, nullptr, &ctx, &scratch), 1);
  EXPECT_EQ(ctx.count, 1u);
  EXPECT_EQ(ctx.chain[0], doc);
  EXPECT_NE(ctx.allocator, 0u);
  EXPECT_NE(ctx.enumerator, 0u);
  EXPECT_EQ(scratch.name, 0u);

  // The order is by length first and then by letter without regard to case: "b" comes before
  // "abc", "item" before "Per\xF9", and "9.101" with five characters before "12.101" with six.
  struct Expected {
    const char* name;
    uint32_t kind;
    uint64_t size;
  } expected[] = {{"A", 1, 0},           {"b", 1, 0},     {"abc", 1, 0},   {"item", 2, 5},
                  {"Per\xF9", 2, 70000}, {"9.101", 1, 0}, {"12.101", 1, 0}};
  uint32_t lastName = 0;
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    ElementInfoRec info;
    std::memset(&info, 0xEE, sizeof info);
    ASSERT_EQ(EnumGetNext(&ctx, &scratch, &info), DS_S_OK);
    EXPECT_EQ(GetResult(), DS_S_OK);
    EXPECT_STREQ(info.name, e.name);
    EXPECT_EQ(info.kind, e.kind);
    EXPECT_EQ(time64(info.sizeLow, info.sizeHigh), e.size);
    // The scratch record carries the element status with a fresh name word.
    EXPECT_NE(scratch.name, 0u);
    // Compared with the word of the previous step, so a name left over from the last element would
    // fail.
    EXPECT_NE(scratch.name, lastName);
    lastName = scratch.name;
    EXPECT_EQ(scratch.type, e.kind);
    EXPECT_EQ(time64(scratch.sizeLow, scratch.sizeHigh), e.size);
    if (e.kind == 2) {
      // Items carry no modification or creation time; the folder test below shows that folders do.
      EXPECT_EQ(time64(scratch.mtimeLow, scratch.mtimeHigh), 0u);
      EXPECT_EQ(time64(scratch.ctimeLow, scratch.ctimeHigh), 0u);
    }
    EXPECT_EQ(time64(scratch.atimeLow, scratch.atimeHigh), 0u);
  }
  ElementInfoRec info{};
  // The end is a lasting state: each further call gives the same answer and neither fails nor
  // starts over.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(EnumGetNext(&ctx, &scratch, &info), DS_S_FALSE);
    EXPECT_EQ(GetResult(), DS_S_FALSE);
  }
  // No name is left at the end, so the stop has nothing to free here.
  EXPECT_EQ(scratch.name, 0u);
  EXPECT_EQ(EnumStop(doc, &ctx, &scratch), 1);
  EXPECT_EQ(GetResult(), DS_S_OK);
  // The enumerator is gone with the stop.
  EXPECT_EQ(EnumGetNext(&ctx, &scratch, &info), DS_E_INVALIDHANDLE);
  EXPECT_EQ(GetResult(), DS_E_INVALIDHANDLE);
}

TEST_F(EnumerationTest, FoldersCarryTheirTimes) {
  ASSERT_EQ(CreateFolder(doc, "F", nullptr), 1);
  EnumContext ctx{};
  ElementStatusRec scratch{};
  // The loop is left after one element on purpose, with its name still in the scratch record when
  // the stop comes.
  ASSERT_EQ(EnumStart(doc, nullptr, &ctx, &scratch), 1);
  ElementInfoRec info{};
  ASSERT_EQ(EnumGetNext(&ctx, &scratch, &info), DS_S_OK);
  EXPECT_NE(time64(scratch.mtimeLow, scratch.mtimeHigh), 0u);
  EXPECT_NE(time64(scratch.ctimeLow, scratch.ctimeHigh), 0u);
  // A leftover name is freed by the stop, which clears the word.
  EXPECT_NE(scratch.name, 0u);
  EXPECT_EQ(EnumStop(doc, &ctx, &scratch), 1);
  EXPECT_EQ(scratch.name, 0u);
}

TEST_F(EnumerationTest, EmptyFolderEndsAtOnce) {
  ASSERT_EQ(CreateFolder(doc, "Empty", nullptr), 1);
  // Two empty folders: the root of a new memory document, reached with a null path, and a named
  // folder. The cast gives both list entries the same type.
  for (const char* path : {static_cast<const char*>(nullptr), "Empty"}) {
    uint32_t file = doc;
    XMemFileRec mem{};
    if (!path) {  // an empty document's root
      ASSERT_EQ(CreateXMemFile(&mem), 1);
      file = mem.root;
    }
    EnumContext ctx{};
    ElementStatusRec scratch{};
    ASSERT_EQ(EnumStart(file, path, &ctx, &scratch), 1);
    ElementInfoRec info{};
    EXPECT_EQ(EnumGetNext(&ctx, &scratch, &info), DS_S_FALSE);
    // The second call checks that an enumeration without a single element also stays at its end.
    EXPECT_EQ(EnumGetNext(&ctx, &scratch, &info), DS_S_FALSE);
    EXPECT_EQ(EnumStop(file, &ctx, &scratch), 1);
    if (!path) {
      EXPECT_EQ(CloseXMemFile(&mem), 1);
    }
  }
}

// Callers enumerate a folder of element folders and read and write the
// items of each through the enumeration's context.
TEST_F(EnumerationTest, ItemsOfEachElementThroughTheContext) {
  ASSERT_EQ(CreateFolder(doc, "Sistema", nullptr), 1);
  ASSERT_EQ(CreateFolder(doc, "Sistema\\Concorsi", nullptr), 1);
  for (const char* name : {"12.101", "9.101"}) {
    std::string folder = std::string("Sistema\\Concorsi\\") + name;
    ASSERT_EQ(CreateFolder(doc, folder.c_str(), nullptr), 1);
    std::string info = std::string("info of ") + name;
    ASSERT_EQ(CreateItem(doc, (folder + "\\info").c_str(), info.data(),
                         static_cast<uint32_t>(info.size()), nullptr),
              1);
  }
  // An item beside the folders, which the loop must skip by its kind.
  ASSERT_EQ(CreateItem(doc, "Sistema\\Concorsi\\note", "n", 1, nullptr), 1);

  EnumContext ctx{};
  ElementStatusRec scratch{};
  ASSERT_EQ(EnumStart(doc, "Sistema\\Concorsi", &ctx, &scratch), 1);
  // The document, Sistema and Concorsi. Here the enumerated folder is the last entry of the chain,
  // while an ItemHandle keeps the opened element apart from it.
  EXPECT_EQ(ctx.count, 3u);
  EXPECT_EQ(ctx.chain[0], doc);
  // The enumerated folder and the one on the way are held.
  ItemHandle h{};
  EXPECT_EQ(OpenFolder(doc, "Sistema", 0, &h), 0);
  EXPECT_EQ(GetResult(), DS_E_ACCESSDENIED);

  std::vector<std::string> seen;
  ElementInfoRec info{};
  while (EnumGetNext(&ctx, &scratch, &info) == 0) {
    if (info.kind != 1)
      continue;
    seen.push_back(info.name);
    std::string path = std::string(info.name) + "\\info";
    char buf[64] = {};
    // The file handle is made up: with a context, the path must start at the enumerated folder.
    // One byte of the zeroed buffer is held back so that the text stays terminated.
    ASSERT_EQ(GetItem(0xABCD, path.c_str(), buf, sizeof buf - 1, &ctx), 1)
        << std::hex << GetResult();
    EXPECT_EQ(std::string(buf), std::string("info of ") + info.name);
    std::string result = std::string(info.name) + "\\result";
    // Writing below an element while the enumeration runs must not disturb it; the list of seen
    // names after the loop confirms that.
    ASSERT_EQ(CreateItem(1, result.c_str(), "ok", 2, &ctx), 1);

    // A nested enumeration starting from the enumerated folder's id.
    EnumContext inner{};
    ElementStatusRec innerScratch{};
    // The enumerated folder is already held, so it cannot be opened again by path; its id from the
    // chain is the way in.
    uint32_t folder = ctx.chain[ctx.count - 1];
    ASSERT_EQ(EnumStart(folder, info.name, &inner, &innerScratch), 1);
    // The start folder and the element below it.
    EXPECT_EQ(inner.count, 2u);
    EXPECT_EQ(inner.chain[0], folder);
    ElementInfoRec innerInfo{};
    std::vector<std::string> names;
    while (EnumGetNext(&inner, &innerScratch, &innerInfo) == 0)
      names.push_back(innerInfo.name);
    // Finds the item written just above, and lists "info" first as the shorter name.
    EXPECT_EQ(names, (std::vector<std::string>{"info", "result"}));
    // The inner stop closes only what the inner start opened; the outer loop goes on with the
    // folder it started from.
    EXPECT_EQ(EnumStop(folder, &inner, &innerScratch), 1);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"9.101", "12.101"}));
  EXPECT_EQ(EnumStop(doc, &ctx, &scratch), 1);

  EXPECT_EQ(bytesOf(readAll(doc, "Sistema\\Concorsi\\12.101\\result")), "ok");
  // Refused before, possible now: the stop released the whole chain below the document.
  ASSERT_EQ(OpenFolder(doc, "Sistema", 0, &h), 1);
  EXPECT_EQ(CloseFolder(&h), 1);
}

TEST_F(EnumerationTest, FailedStartLeavesNothingOpen) {
  ASSERT_EQ(CreateFolder(doc, "A", nullptr), 1);
  ASSERT_EQ(CreateFolder(doc, "A\\B", nullptr), 1);
  ASSERT_EQ(CreateItem(doc, "A\\item", "1", 1, nullptr), 1);
  struct {
    const char* path;
    uint32_t status;
  } cases[] = {{"A\\none", DS_E_FILENOTFOUND},
               {"A\\none\\B", DS_E_FILENOTFOUND},
               {"A\\item", 0},
               {"A\\", 0},
               {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EnumContext ctx{};
    ElementStatusRec scratch{};
    EXPECT_EQ(EnumStart(doc, c.path, &ctx, &scratch), 0);
    EXPECT_NE(GetResult(), DS_S_OK);
    // A 0 in the table stands for any failure, so only the missing names are held to an exact
    // status.
    if (c.status) {
      EXPECT_EQ(GetResult(), c.status);
    }
    ItemHandle h{};
    // Reaching B goes through A, so this fails if the refused start kept either of them open.
    ASSERT_EQ(OpenFolder(doc, "A\\B", 0, &h), 1);
    EXPECT_EQ(CloseFolder(&h), 1);
  }
}

TEST_F(EnumerationTest, NullArgumentsAndNullFileHandle) {
  ASSERT_EQ(CreateFolder(doc, "A", nullptr), 1);
  EnumContext ctx{};
  ElementStatusRec scratch{};
  ElementInfoRec info{};
  EXPECT_EQ(EnumStart(doc, nullptr, nullptr, &scratch), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDPARAMETER);
  // This call returns the status itself, not 1 or 0 like its neighbours, so the error can be read
  // from the answer.
  EXPECT_EQ(EnumGetNext(nullptr, &scratch, &info), DS_E_INVALIDPARAMETER);

  ASSERT_EQ(EnumStart(doc, "A", &ctx, &scratch), 1);
  EXPECT_EQ(EnumGetNext(&ctx, nullptr, &info), DS_E_INVALIDPARAMETER);
  EXPECT_EQ(EnumGetNext(&ctx, &scratch, nullptr), DS_E_INVALIDPARAMETER);
  uint32_t before = GetResult();
  // The context in use is passed in on purpose: a start with handle 0 must leave it untouched, or
  // the enumeration of A could not go on below.
  EXPECT_EQ(EnumStart(0, nullptr, &ctx, &scratch), 0);
  // A null file handle stops nothing: the enumeration goes on.
  EXPECT_EQ(EnumStop(0, &ctx, &scratch), 0);
  EXPECT_EQ(GetResult(), before);
  // A is empty, so a live enumeration answers with its end; a stopped one would give an invalid
  // handle.
  EXPECT_EQ(EnumGetNext(&ctx, &scratch, &info), DS_S_FALSE);
  EXPECT_EQ(EnumStop(doc, &ctx, &scratch), 1);
  // Stopping twice finds its ids gone.
  EXPECT_EQ(EnumStop(doc, &ctx, &scratch), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDHANDLE);
  ItemHandle h{};
  // The failed second stop must not matter: A was released by the first and can be opened again.
  ASSERT_EQ(OpenFolder(doc, "A", 0, &h), 1);
  EXPECT_EQ(CloseFolder(&h), 1);
}

}  // namespace
