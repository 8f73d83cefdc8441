/*
 * Checks column files that live as items inside a document instead of on disk. The fixture makes a
 * new document with one folder for each test and closes it, so the column file object can open the
 * document itself. The tests then write rows, read them back as raw item bytes and as records,
 * feed in items whose header disagrees with their size, and pass in a document handle that the
 * caller already holds. Who holds the document matters throughout: it must be closed before
 * another opening by path can succeed.
 */
#include "colonnare.h"
#include "test_util.h"

#include <docstore.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ternacore {
namespace {

using test::Col;

class ColonnareItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const uint32_t doc = CreateXFile(doc_.c_str());
    ASSERT_NE(doc, 0u);
    ASSERT_EQ(CreateFolder(doc, "Concorso 1", nullptr), 1);
    CloseXFile(doc);
  }
  std::vector<uint8_t> Item(const char* path) { return test::ReadDocItem(doc_, path); }
  // Stores raw bytes as an item, past the column file class, so a test can give it headers that
  // class would not write.
  void PutItem(const char* path, const std::vector<uint8_t>& bytes) {
    const uint32_t doc = OpenXFile(doc_.c_str(), 0, 0);
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(CreateItem(doc, path, bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr), 1);
    CloseXFile(doc);
  }

  // Must stay ahead of doc_, whose initializer calls it; members are initialized in the order they
  // are declared.
  test::ScratchDir dir_;
  std::string doc_ = dir_.File("spoglio.ttl");
};

TEST_F(ColonnareItemTest, WritesAndReadsAColumnFileInsideADocument) {
  const TotocalcioColRec rows[] = {Col("1 1 1 1 1 1 1 1 1 1 1 1 1"),
                                   Col("1X2 X 2 1 X 2 1 X 2 1 X 2 1"),
                                   Col("2 2 2 2 2 2 2 2 2 2 2 2 X2")};
  {
    CColonnareItem f(doc_.c_str(), "Concorso 1\\Sistema", kMagicSpoglio);
    ASSERT_TRUE(f.Create(nullptr, 0));
    ASSERT_TRUE(f.Open());
    // The document is held exclusively while the file is open.
    EXPECT_EQ(OpenXFile(doc_.c_str(), 0, 0), 0u);
    for (const auto& r : rows) ASSERT_TRUE(f.Append(r));
    ASSERT_TRUE(f.Close());
  }
  const std::vector<uint8_t> bytes = Item("Concorso 1\\Sistema");
  // The 128 byte header and three records of 6 bytes.
  ASSERT_EQ(bytes.size(), 146u);
  EXPECT_EQ(test::Le32(bytes, 0), kMagicSpoglio);
  EXPECT_EQ(test::Le32(bytes, 16), 3u);

  CColonnareItem f(doc_.c_str(), "Concorso 1\\Sistema", kMagicSpoglio);
  // No Open here: asking for the count opens the file.
  EXPECT_EQ(f.GetRecordCount(), 3);
  TotocalcioColRec c;
  for (const auto& r : rows) {
    ASSERT_NE(f.ReadNext(&c), nullptr);
    EXPECT_TRUE(SameSigns(c, r));
  }
  EXPECT_EQ(f.ReadNext(&c), nullptr);
  EXPECT_TRUE(f.Close());
  const uint32_t doc = OpenXFile(doc_.c_str(), 0, 0);
  EXPECT_NE(doc, 0u);
  CloseXFile(doc);
}

TEST_F(ColonnareItemTest, CountsBeyondTheItemDeliverNoStaleBytes) {
  // Two whole records and three spare bytes, 143 in all, while the header claims 40 records.
  std::vector<uint8_t> bytes(128 + 2 * 6 + 3, 0);
  test::PutLe32(bytes, 0, kMagicColonnare);
  test::PutLe32(bytes, 4, 1);
  test::PutLe32(bytes, 16, 40);
  const TotocalcioColRec r = Col("X X X X X X X X X X X X X");
  std::memcpy(&bytes[128], &r, 6);
  std::memcpy(&bytes[134], &r, 6);
  PutItem("Forged", bytes);

  CColonnareItem f(doc_.c_str(), "Forged", 0);
  ASSERT_TRUE(f.Open());
  EXPECT_EQ(f.GetRecordCount(), 40);
  // The data after the header is 15 bytes, and 15 / 6 leaves two whole records to walk.
  EXPECT_EQ(f.GetWalkCount(), 2);
  TotocalcioColRec c;
  int n = 0;
  for (int i = 0; i < f.GetRecordCount(); ++i) {
    // The third read must fail and end the loop, though the claimed count would allow 40 passes.
    if (!f.ReadNext(&c)) break;
    EXPECT_TRUE(SameSigns(c, r));
    ++n;
  }
  EXPECT_EQ(n, 2);
  EXPECT_EQ(f.ReadAt(2, &c), nullptr);
  EXPECT_TRUE(f.Close());

  // An item shorter than the header is no column file.
  PutItem("Short", std::vector<uint8_t>(100, 0));
  CColonnareItem g(doc_.c_str(), "Short", 0);
  EXPECT_FALSE(g.Open());
  CColonnareItem missing(doc_.c_str(), "Missing", 0);
  EXPECT_FALSE(missing.Open());
}

TEST_F(ColonnareItemTest, BorrowedDocumentStaysOpen) {
  const uint32_t doc = OpenXFile(doc_.c_str(), 0, 0);
  ASSERT_NE(doc, 0u);
  {
    // With a handle the item path comes first and the document second. The object uses the handle
    // but does not own it.
    CColonnareItem f("Concorso 1\\Rid", doc, kMagicRiduttore);
    ASSERT_TRUE(f.Create(nullptr, 0));
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.Append(Col("1 1 1 1 1 1 1 1 1 1 1 1 1")));
    ASSERT_TRUE(f.Close());
    EXPECT_EQ(f.GetRecordCount(), 1);
    // Closing again succeeds, whatever the count request in between did to the file.
    ASSERT_TRUE(f.Close());
    // The new name replaces the last part of the path: the item stays in its folder.
    EXPECT_TRUE(f.RenameTo("Rid2"));
  }
  // Still ours: the objects never closed it.
  uint8_t head[20] = {};
  EXPECT_EQ(GetItem(doc, "Concorso 1\\Rid2", head, sizeof head, nullptr), 1);
  EXPECT_EQ(head[16], 1);
  CloseXFile(doc);
}

}  // namespace
}  // namespace ternacore
