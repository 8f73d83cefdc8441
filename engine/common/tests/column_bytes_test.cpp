/*
 * Runs one set of checks over two kinds of ColumnBytes, a plain disk file and an item inside a
 * docstore document, so both must agree on sizes, short reads, positions and failures. The
 * fixture's bool parameter picks the kind, and Make() builds it on a path shared with SetUp and
 * TearDown. Create stores the first bytes and leaves the object closed, so a test calls Open
 * before it reads or writes. Separate tests cover what differs: renaming, who owns the document
 * handle, and buffered disk writes that fail late.
 */
#include "enginecommon/column_bytes.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "docstore.h"

namespace {

using enginecommon::ColumnBytes;
using enginecommon::DiskColumnBytes;
using enginecommon::ItemColumnBytes;

// The process id keeps test processes that run side by side from sharing a file; within one
// process the tag has to tell the paths apart.
std::string TempPath(const char* tag) {
  return ::testing::TempDir() + "enginecommon_" + tag + "_" + std::to_string(getpid());
}

// The same checks run over a disk file and over an item of a document.
class ColumnBytesTest : public ::testing::TestWithParam<bool> {
 protected:
  // An item needs a document that already exists, so one is made and closed again for
  // ItemColumnBytes to open by path. The disk kind needs no preparation, since Create makes its
  // file.
  void SetUp() override {
    base_ = TempPath(GetParam() ? "item" : "disk");
    if (GetParam()) {
      uint32_t doc = CreateXFile(base_.c_str());
      ASSERT_NE(doc, 0u);
      CloseXFile(doc);
    }
  }
  void TearDown() override {
    std::remove(base_.c_str());
    std::remove((base_ + ".renamed").c_str());
  }
  // The disk kind ignores itemName: whatever the name, it works on base_ itself.
  std::unique_ptr<ColumnBytes> Make(const char* itemName = "cols") {
    if (GetParam())
      return std::make_unique<ItemColumnBytes>(base_, itemName);
    return std::make_unique<DiskColumnBytes>(base_);
  }
  std::string base_;
};

TEST_P(ColumnBytesTest, ShortReadAtTheEndIsCounted) {
  auto bytes = Make();
  const uint8_t header[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ASSERT_TRUE(bytes->Create(header, sizeof header));
  EXPECT_FALSE(bytes->IsOpen());
  ASSERT_TRUE(bytes->Open(false));
  EXPECT_EQ(bytes->Size(), 10u);

  uint8_t buf[8];
  std::memset(buf, 0xEE, sizeof buf);
  // From offset 6 only 4 of the 10 bytes are left, so a read of 8 returns 4 and stores the values
  // 7 to 10.
  ASSERT_TRUE(bytes->Seek(6));
  EXPECT_EQ(bytes->Read(buf, 8), 4u);
  EXPECT_EQ(buf[0], 7);
  EXPECT_EQ(buf[3], 10);
  EXPECT_EQ(buf[4], 0xEE);  // nothing past the data
  EXPECT_EQ(bytes->Read(buf, 8), 0u);
  // ReadAt is all or nothing: two bytes remain at offset 8, but five were asked for.
  EXPECT_FALSE(bytes->ReadAt(8, buf, 5));
  // Seeking past the end succeeds; only the read shows that nothing is there.
  ASSERT_TRUE(bytes->Seek(100));
  EXPECT_EQ(bytes->Read(buf, 1), 0u);
}

TEST_P(ColumnBytesTest, WritesExtendAndReadBack) {
  auto bytes = Make();
  ASSERT_TRUE(bytes->Create("abcd", 4));
  ASSERT_TRUE(bytes->Open(false));
  // Offset 4 is the end of "abcd", so this write grows the data to 8 bytes.
  ASSERT_TRUE(bytes->WriteAt(4, "efgh", 4));
  // A read straight after a write, and a write straight after a read.
  ASSERT_TRUE(bytes->Seek(2));
  // Reads and writes share one position: it starts at 2, "cd" moves it to 4, "EF" to 6, and the
  // last read takes "gh" up to 8.
  char two[2];
  ASSERT_EQ(bytes->Read(two, 2), 2u);
  EXPECT_EQ(std::memcmp(two, "cd", 2), 0);
  ASSERT_TRUE(bytes->Write("EF", 2));
  EXPECT_EQ(bytes->Read(two, 2), 2u);
  EXPECT_EQ(std::memcmp(two, "gh", 2), 0);
  EXPECT_EQ(bytes->Size(), 8u);
  bytes->Close();
  EXPECT_EQ(bytes->Size(), 0u);

  ASSERT_TRUE(bytes->Open(true));
  char all[9] = {};
  EXPECT_TRUE(bytes->ReadAt(0, all, 8));
  EXPECT_STREQ(all, "abcdEFgh");
  EXPECT_FALSE(bytes->WriteAt(0, "x", 1));  // read-only
}

TEST_P(ColumnBytesTest, CreateReplacesAndMissingOpenFails) {
  auto missing = Make("nothing");
  // On disk, missing names the same path as the other objects of this test, so the file must be
  // gone for Open to fail.
  if (!GetParam())
    std::remove(base_.c_str());
  EXPECT_FALSE(missing->Open(true));
  EXPECT_FALSE(missing->IsOpen());
  EXPECT_EQ(missing->Read(nullptr, 0), 0u);
  EXPECT_FALSE(missing->Seek(0));

  auto bytes = Make();
  ASSERT_TRUE(bytes->Create("0123456789", 10));
  // The second Create is shorter, so a size of 2 shows that the old ten bytes were dropped and not
  // just overwritten at the front.
  ASSERT_TRUE(bytes->Create("xy", 2));
  ASSERT_TRUE(bytes->Open(true));
  EXPECT_EQ(bytes->Size(), 2u);
}

TEST_P(ColumnBytesTest, ZeroLengthData) {
  auto bytes = Make();
  ASSERT_TRUE(bytes->Create(nullptr, 0));
  ASSERT_TRUE(bytes->Open(false));
  EXPECT_EQ(bytes->Size(), 0u);
  uint8_t b[4];
  EXPECT_EQ(bytes->Read(b, 4), 0u);
}

INSTANTIATE_TEST_SUITE_P(DiskAndItem, ColumnBytesTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Item" : "Disk"; });

TEST(DiskColumnBytes, RenameReplacesTargetAndKeepsOldName) {
  const std::string a = TempPath("rename_a"), b = TempPath("rename_b");
  DiskColumnBytes target(b);
  ASSERT_TRUE(target.Create("old", 3));
  DiskColumnBytes bytes(a);
  ASSERT_TRUE(bytes.Create("new", 3));
  ASSERT_TRUE(bytes.Rename(b.c_str()));
  // The object keeps pointing at the old path, where no file is left, so opening it fails.
  EXPECT_EQ(bytes.path(), a);
  EXPECT_FALSE(bytes.Open(true));
  ASSERT_TRUE(target.Open(true));
  char got[4] = {};
  EXPECT_TRUE(target.ReadAt(0, got, 3));
  EXPECT_STREQ(got, "new");
  target.Close();
  std::remove(b.c_str());
}

TEST(ItemColumnBytes, BorrowedDocumentStaysOpen) {
  const std::string path = TempPath("borrowed");
  uint32_t doc = CreateXFile(path.c_str());
  ASSERT_NE(doc, 0u);
  {
    // Given a handle instead of a path, the item borrows the document: neither Close nor the
    // destructor may close it.
    ItemColumnBytes bytes("cols", doc);
    ASSERT_TRUE(bytes.Create("abc", 3));
    ASSERT_TRUE(bytes.Open(false));
    EXPECT_EQ(bytes.Size(), 3u);
    bytes.Close();
    ASSERT_TRUE(bytes.Rename("renamed"));
  }
  // Still usable after the item object has gone.
  char got[4] = {};
  EXPECT_EQ(GetItem(doc, "renamed", got, 3, nullptr), 1);
  EXPECT_STREQ(got, "abc");
  EXPECT_EQ(CloseXFile(doc), 1);
  std::remove(path.c_str());
}

TEST(ItemColumnBytes, OwnDocumentIsReleasedOnClose) {
  const std::string path = TempPath("own");
  uint32_t doc = CreateXFile(path.c_str());
  ASSERT_NE(doc, 0u);
  CloseXFile(doc);
  {
    ItemColumnBytes bytes(path, "cols");
    ASSERT_TRUE(bytes.Create("abc", 3));
    ASSERT_TRUE(bytes.Open(false));
    bytes.Close();
    // Exclusive opening: this succeeds only when the item released it.
    doc = OpenXFile(path.c_str(), 1, 0);
    EXPECT_NE(doc, 0u);
    CloseXFile(doc);
    // Left open here, so the destructor has to release the document for the exclusive opening
    // below to succeed.
    ASSERT_TRUE(bytes.Open(true));
  }
  doc = OpenXFile(path.c_str(), 1, 0);
  EXPECT_NE(doc, 0u);
  CloseXFile(doc);
  std::remove(path.c_str());
}

}  // namespace

// Records wait in the buffer; a write that fails when they go in is still
// reported, by the flush that sends them.
TEST(DiskColumnBytes, FailedBufferedWriteIsReportedByFlush) {
  // On Linux this device can be opened, but writes to it fail for lack of space. The ten records
  // make only 50 bytes, which stay in the buffer until Flush.
  DiskColumnBytes bytes("/dev/full");
  ASSERT_TRUE(bytes.Open(false));
  const uint8_t record[5] = {1, 2, 3, 4, 5};
  for (int i = 0; i < 10; ++i)
    EXPECT_TRUE(bytes.Write(record, sizeof record));
  EXPECT_FALSE(bytes.Flush());
  // A write too big for the buffer fails at once.
  std::vector<uint8_t> big(1 << 20);
  EXPECT_FALSE(bytes.Write(big.data(), static_cast<uint32_t>(big.size())));
}
