// Folders and items held open in an ItemHandle.
#include "test_util.h"

#include <algorithm>
#include <cstring>
#include <functional>

using namespace dstest;

namespace {

// The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined. Low
// 5 and high 1 give 4294967301.
uint64_t sizeOf(const ElementInfoRec& info) {
  return info.sizeLow | static_cast<uint64_t>(info.sizeHigh) << 32;
}

class ElementTest : public DocTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it provides the document; then each folder is created
    // before what goes inside it.
    DocTest::SetUp();
    ASSERT_EQ(CreateFolder(doc, "A", nullptr), 1);
    ASSERT_EQ(CreateFolder(doc, "A\\B", nullptr), 1);
    ASSERT_EQ(CreateItem(doc, "A\\B\\item", "0123456789", 10, nullptr), 1);
  }
};

TEST_F(ElementTest, RecordHoldsTheChainOutermostFirst) {
  ItemHandle h;
  // Filling the record with a known byte shows that the open writes the fields itself and does not
  // rely on a zeroed record.
  std::memset(&h, 0xEE, sizeof h);
  ASSERT_EQ(OpenItem(doc, "A\\B\\item", 0, &h), 1);
  EXPECT_EQ(GetResult(), DS_S_OK);
  // Three storages: the document, A and B. The item is not part of the chain; its id is in the
  // element field.
  EXPECT_EQ(h.count, 3u);
  EXPECT_EQ(h.chain[0], doc);
  EXPECT_NE(h.chain[1], 0u);
  EXPECT_NE(h.chain[2], 0u);
  EXPECT_NE(h.chain[1], h.chain[2]);
  EXPECT_NE(h.element, 0u);
  for (uint32_t id : {h.chain[1], h.chain[2]})
    EXPECT_NE(id, h.element);

  // The folders of the chain are storages like any other start storage.
  EXPECT_EQ(CreateItem(h.chain[2], "other", "x", 1, nullptr), 1);
  // Created through the id of A, so it must turn up as "A\\C" and not below B.
  EXPECT_EQ(CreateItem(h.chain[1], "C", "y", 1, nullptr), 1);
  // Closing the item also closes A and B, which the open call had opened, but not the document,
  // which the caller passed in.
  EXPECT_EQ(CloseItem(&h), 1);

  EXPECT_EQ(bytesOf(readAll(doc, "A\\B\\other")), "x");
  EXPECT_EQ(bytesOf(readAll(doc, "A\\C")), "y");
  // The root stays open; the folders of the chain are gone.
  EXPECT_EQ(CreateItem(h.chain[1], "z", "z", 1, nullptr), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDHANDLE);
}

TEST_F(ElementTest, OpenElementsAreExclusive) {
  ItemHandle h{};
  // The item stays open during the whole table, and with it A and B, which is why the calls on
  // folder A are refused too.
  ASSERT_EQ(OpenItem(doc, "A\\B\\item", 0, &h), 1);
  char buf[16];
  struct {
    const char* what;
    std::function<int32_t()> call;
  } refused[] = {
      {"open the item again",
       [&] {
         // Each attempt uses a record of its own, so a refused call cannot disturb the one that
         // holds the item.
         ItemHandle g{};
         return OpenItem(doc, "A\\B\\item", 0, &g);
       }},
      {"open a folder on the way",
       [&] {
         ItemHandle g{};
         return OpenFolder(doc, "A", 0, &g);
       }},
      {"read it", [&] { return GetItem(doc, "A\\B\\item", buf, sizeof buf, nullptr); }},
      {"replace it", [&] { return CreateItem(doc, "A\\B\\item", "x", 1, nullptr); }},
      {"replace its folder", [&] { return CreateFolder(doc, "A", nullptr); }},
      {"delete it", [&] { return DestroyElement(doc, "A\\B\\item", nullptr); }},
  };
  for (auto& r : refused) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.call(), 0);
    EXPECT_EQ(GetResult(), DS_E_ACCESSDENIED);
  }
  EXPECT_EQ(CloseItem(&h), 1);
  // Nothing of the refused calls stayed open.
  ItemHandle f{};
  // Opens are exclusive, so this succeeds only if neither the first open nor a refused one still
  // holds A.
  ASSERT_EQ(OpenFolder(doc, "A", 0, &f), 1);
  EXPECT_EQ(CloseFolder(&f), 1);
  EXPECT_EQ(bytesOf(readAll(doc, "A\\B\\item")), "0123456789");
}

TEST_F(ElementTest, WriteSeekReadStat) {
  ItemHandle h{};
  ASSERT_EQ(OpenItem(doc, "A\\new", 1, &h), 1);
  // The document and A; mode 1 creates the item, which did not exist before.
  EXPECT_EQ(h.count, 2u);
  std::vector<uint8_t> data = pattern(1000, 9);
  ASSERT_EQ(WriteItem(&h, data.data(), 600), 1);
  // The second write gives no offset: it continues at 600, so together they make up the 1000
  // bytes.
  ASSERT_EQ(WriteItem(&h, data.data() + 600, 400), 1);

  ElementInfoRec info;
  std::memset(&info, 0x55, sizeof info);
  ElementStatusRec scratch{};
  ASSERT_EQ(StatItem(&h, &info, &scratch), 1);
  // An open item is reported without its name; the filled record proves that the name is cleared
  // and not just left out.
  EXPECT_EQ(info.name[0], '\0');
  EXPECT_EQ(info.kind, 2u);
  EXPECT_EQ(sizeOf(info), 1000u);
  EXPECT_EQ(scratch.type, 2u);
  EXPECT_EQ(scratch.sizeLow, 1000u);
  EXPECT_EQ(scratch.name, 0u);

  uint32_t start[2] = {0, 0};
  ASSERT_EQ(SeekItem(&h, start), 1);
  std::vector<uint8_t> buf(2000, 0xAA);
  // Only 1000 of the 2000 bytes asked for exist. The call still succeeds, and the rest of the
  // buffer must keep its 0xAA.
  ASSERT_EQ(ReadItem(&h, buf.data(), 2000), 1);  // past the end is no error
  EXPECT_TRUE(std::equal(data.begin(), data.end(), buf.begin()));
  EXPECT_TRUE(std::all_of(buf.begin() + 1000, buf.end(), [](uint8_t b) { return b == 0xAA; }));

  // Low word first.
  uint32_t middle[2] = {250, 0};
  ASSERT_EQ(SeekItem(&h, middle), 1);
  uint8_t four[4];
  ASSERT_EQ(ReadItem(&h, four, 4), 1);
  EXPECT_EQ(0, std::memcmp(four, data.data() + 250, 4));
  // Reading goes on from where it stopped.
  ASSERT_EQ(ReadItem(&h, four, 4), 1);
  // The first four bytes came from 250 to 253, so these start at 254.
  EXPECT_EQ(0, std::memcmp(four, data.data() + 254, 4));

  // Past the end, then a write extends the item.
  uint32_t beyond[2] = {5000, 0};
  // Seeking past the end is allowed and does not fail; the write that follows makes the item 5000
  // + 4 = 5004 bytes long.
  ASSERT_EQ(SeekItem(&h, beyond), 1);
  ASSERT_EQ(WriteItem(&h, "tail", 4), 1);
  ASSERT_EQ(StatItem(&h, &info, nullptr), 1);  // a scratch record of its own
  EXPECT_EQ(sizeOf(info), 5004u);
  EXPECT_EQ(CloseItem(&h), 1);

  std::vector<uint8_t> all = readAll(doc, "A\\new");
  ASSERT_EQ(all.size(), 5004u);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), all.begin()));
  // The old bytes must stand at the front and the new ones at the very end; the gap from 1000 to
  // 5000 is not compared.
  EXPECT_EQ(bytesOf({all.end() - 4, all.end()}), "tail");
}

TEST_F(ElementTest, CreateModeReplacesAndOpenModeNeedsTheElement) {
  ItemHandle h{};
  ASSERT_EQ(OpenItem(doc, "A\\B\\item", 1, &h), 1);
  ElementInfoRec info{};
  ASSERT_EQ(StatItem(&h, &info, nullptr), 1);
  // Mode 1 on an existing item empties it: the ten bytes from the set-up are gone before anything
  // is written.
  EXPECT_EQ(sizeOf(info), 0u);
  EXPECT_EQ(CloseItem(&h), 1);

  ItemHandle f{};
  // On a folder mode 1 drops everything below it, here B with its item, so the listing is empty
  // afterwards.
  ASSERT_EQ(OpenFolder(doc, "A", 1, &f), 1);
  EXPECT_EQ(f.count, 1u);
  EXPECT_EQ(CloseFolder(&f), 1);
  EXPECT_TRUE(listFolder(doc, "A").empty());

  ItemHandle missing;
  std::memset(&missing, 0xEE, sizeof missing);
  EXPECT_EQ(OpenItem(doc, "A\\none", 0, &missing), 0);
  EXPECT_EQ(GetResult(), DS_E_FILENOTFOUND);
  // A failed open must set the element to 0 in the filled record; that is what lets the close
  // below see that there is nothing to close.
  EXPECT_EQ(missing.element, 0u);
  EXPECT_EQ(CloseItem(&missing), 0);  // nothing to close
  EXPECT_EQ(OpenFolder(doc, "none", 0, &missing), 0);
  EXPECT_EQ(GetResult(), DS_E_FILENOTFOUND);
  EXPECT_EQ(missing.element, 0u);
}

TEST_F(ElementTest, FailedOpenLeavesNothingOpen) {
  struct {
    const char* path;
    bool folder;
    // A 0 stands for any failure; other values must match exactly.
    uint32_t status;
  } cases[] = {
      {"A\\B\\none\\x", false, DS_E_FILENOTFOUND},  // a missing folder on the way
      {"A\\B\\item\\x", false, 0},                  // an item taken for a folder
      {"A\\B\\", false, 0},                         // empty name
      {"", true, 0},
      {"A\\B\\item", true, 0},  // an item opened as a folder
      {"A\\B", false, 0},       // a folder opened as an item
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ItemHandle h{};
    EXPECT_EQ(c.folder ? OpenFolder(doc, c.path, 0, &h) : OpenItem(doc, c.path, 0, &h), 0);
    EXPECT_NE(GetResult(), DS_S_OK);
    if (c.status != 0) {
      EXPECT_EQ(GetResult(), c.status);
    }
    EXPECT_EQ(h.element, 0u);
    // The folders the walk went through are free again.
    ItemHandle g{};
    // Reopening the item walks through A and B again, which would be refused if the failed call
    // had left either of them open.
    ASSERT_EQ(OpenItem(doc, "A\\B\\item", 0, &g), 1) << std::hex << GetResult();
    EXPECT_EQ(CloseItem(&g), 1);
  }
}

TEST_F(ElementTest, ElementsBelowAnOpenFolder) {
  ItemHandle f{};
  ASSERT_EQ(OpenFolder(doc, "A\\B", 0, &f), 1);
  // The document and A. B is the opened element itself and so not counted.
  EXPECT_EQ(f.count, 2u);

  ElementInfoRec info{};
  ASSERT_EQ(StatItem(&f, &info, nullptr), 1);
  EXPECT_EQ(info.kind, 1u);
  EXPECT_EQ(sizeOf(info), 0u);

  // The open folder as the start storage of an item: closing the item keeps it.
  ItemHandle h{};
  ASSERT_EQ(OpenItem(f.element, "item", 0, &h), 1);
  // The walk starts at B, so B is the whole chain and belongs to the caller, not to this record.
  EXPECT_EQ(h.count, 1u);
  EXPECT_EQ(h.chain[0], f.element);
  char buf[10];
  ASSERT_EQ(ReadItem(&h, buf, 10), 1);
  EXPECT_EQ(std::string(buf, 10), "0123456789");
  EXPECT_EQ(CloseItem(&h), 1);
  EXPECT_EQ(CreateItem(f.element, "later", "L", 1, nullptr), 1);

  // A folder record is not closed as an item, and the reverse.
  EXPECT_EQ(CloseItem(&f), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDHANDLE);
  // Creating below the folder still works, so the refused CloseItem did not close it halfway.
  EXPECT_EQ(CreateItem(f.element, "still", "S", 1, nullptr), 1);
  EXPECT_EQ(CloseFolder(&f), 1);
  EXPECT_EQ(bytesOf(readAll(doc, "A\\B\\later")), "L");
  EXPECT_EQ(bytesOf(readAll(doc, "A\\B\\still")), "S");

  // Closing twice finds stale ids.
  EXPECT_EQ(CloseFolder(&f), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDHANDLE);
}

TEST_F(ElementTest, ClosingNothingTouchesNothing) {
  EXPECT_EQ(OpenItem(doc, "missing", 0, nullptr), 0);
  EXPECT_EQ(GetResult(), DS_E_INVALIDPARAMETER);
  // This sets a known failure status; the calls below must leave it as it is.
  EXPECT_EQ(GetItem(doc, "missing", nullptr, 0, nullptr), 0);
  uint32_t before = GetResult();
  ASSERT_NE(before, DS_S_OK);
  ItemHandle empty{};
  EXPECT_EQ(CloseItem(nullptr), 0);
  EXPECT_EQ(CloseFolder(nullptr), 0);
  EXPECT_EQ(CloseItem(&empty), 0);
  EXPECT_EQ(CloseFolder(&empty), 0);
  ItemHandle h{};
  // A start storage of 0 is ignored without a new status, while the null record above was reported
  // as a bad parameter.
  EXPECT_EQ(OpenItem(0, "A\\B\\item", 0, &h), 0);
  EXPECT_EQ(OpenFolder(0, "A", 0, &h), 0);
  EXPECT_EQ(GetResult(), before);
}

}  // namespace
