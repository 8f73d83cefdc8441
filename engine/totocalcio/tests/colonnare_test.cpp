/*
 * Checks column files on disk: a 128 byte header followed by records of 6 bytes. Most tests write
 * a small file through the fixture, change its bytes directly where a special header is wanted,
 * and compare what the object reports and what is left on disk. Create writes an empty file and
 * leaves it closed, so Open has to follow before anything is appended. Appending makes the header
 * dirty, and Close or destruction writes it back; reading and replacing records leave it alone.
 */
#include "colonnare.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ternacore {
namespace {

using test::Col;
using test::Le32;
using test::PutLe32;
using test::ReadBytes;
using test::WriteBytes;

class ColonnareDiscoTest : public ::testing::Test {
 protected:
  test::ScratchDir dir_;
  std::string path_ = dir_.File("cols.tcf");

  // A file written the way every writer of the engine writes one.
  void WriteFile(int records, uint32_t magic = kMagicColonnare) {
    CColonnareDisco f(path_.c_str(), magic);
    ASSERT_TRUE(f.Create(nullptr, 0));
    ASSERT_TRUE(f.Open());
    for (int i = 0; i < records; ++i) ASSERT_TRUE(f.Append(Row(i)));
    ASSERT_TRUE(f.Close());
  }
  // Signs rotate with the row: row 0 starts 1 X 2, row 1 starts X 2 1. Rows three apart are equal,
  // so row 5 equals row 2 but differs from row 1.
  static TotocalcioColRec Row(int i) {
    uint8_t signs[kMatches];
    for (int m = 0; m < kMatches; ++m) signs[m] = static_cast<uint8_t>(1u << ((i + m) % 3));
    TotocalcioColRec c;
    PackSigns(signs, c);
    return c;
  }
};

TEST_F(ColonnareDiscoTest, NewFileIsTheHeaderAlone) {
  WriteFile(0);
  std::vector<uint8_t> expected(128, 0);
  // Four little-endian values: the magic, version 1, a zero count and 13 matches.
  const uint8_t lead[] = {0xAA, 0xF9, 0x10, 0x80, 1, 0, 0, 0, 0, 0, 0, 0, 0x0D, 0, 0, 0};
  std::copy(std::begin(lead), std::end(lead), expected.begin());
  EXPECT_EQ(ReadBytes(path_), expected);
}

TEST_F(ColonnareDiscoTest, AppendsCountAndCloseWritesTheCounts) {
  WriteFile(3);
  const std::vector<uint8_t> bytes = ReadBytes(path_);
  ASSERT_EQ(bytes.size(), 146u);
  EXPECT_EQ(Le32(bytes, 16), 3u);
  // Appending raises the count at offset 16; the other one, at offset 8, stays zero.
  EXPECT_EQ(Le32(bytes, 8), 0u);

  CColonnareDisco f(path_.c_str(), 0);
  EXPECT_EQ(f.GetRecordCount(), 3);  // opens on demand
  EXPECT_TRUE(f.IsOpen());
  EXPECT_EQ(f.GetMaxCount(), 3);
  TotocalcioColRec c;
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(f.ReadNext(&c), nullptr) << i;
    EXPECT_TRUE(SameSigns(c, Row(i))) << i;
  }
  EXPECT_EQ(f.ReadNext(&c), nullptr);
  ASSERT_NE(f.ReadAt(1), nullptr);
  // Without a buffer the record is returned through a pointer the object supplies.
  EXPECT_TRUE(SameSigns(*f.ReadAt(1), Row(1)));
  EXPECT_EQ(f.ReadAt(5, &c), nullptr);
  EXPECT_EQ(f.ReadAt(-1, &c), nullptr);
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(ReadBytes(path_), bytes);  // a reader writes nothing
}

TEST_F(ColonnareDiscoTest, MaxCountIsTheLargerCount) {
  WriteFile(4);
  std::vector<uint8_t> bytes = ReadBytes(path_);
  // The count at offset 8 is made larger than the four records, which changes the maximum but not
  // the record count.
  PutLe32(bytes, 8, 10);
  WriteBytes(path_, bytes);
  CColonnareDisco f(path_.c_str(), kMagicColonnare);
  EXPECT_EQ(f.GetRecordCount(), 4);
  EXPECT_EQ(f.GetMaxCount(), 10);
}

TEST_F(ColonnareDiscoTest, OpenChecksMagicAndVersionOnly) {
  struct Case {
    uint32_t magic, version;
    bool opens;
  };
  // The last magic differs from the right one in its top byte alone, so all four bytes have to be
  // compared.
  const Case cases[] = {
      {kMagicColonnare, 1, true},  {kMagicRisultato, 1, false}, {kMagicSpoglio, 1, false},
      {kMagicColonnare, 2, false}, {kMagicColonnare, 0, false}, {0xF010F9AA, 1, false},
  };
  for (const Case& k : cases) {
    WriteFile(2);
    std::vector<uint8_t> bytes = ReadBytes(path_);
    PutLe32(bytes, 0, k.magic);
    PutLe32(bytes, 4, k.version);
    PutLe32(bytes, 12, 99);  // the match count is not looked at
    WriteBytes(path_, bytes);
    {
      CColonnareDisco f(path_.c_str(), kMagicColonnare);
      EXPECT_EQ(f.Open(), k.opens) << std::hex << k.magic << " " << k.version;
      EXPECT_EQ(f.IsOpen(), k.opens);
    }
    // Neither a refused nor an accepted opening may alter the file.
    EXPECT_EQ(ReadBytes(path_), bytes);
  }
}

TEST_F(ColonnareDiscoTest, TruncatedAndForgedFilesAreReadOnlyAsFarAsTheirData) {
  WriteFile(3);
  const std::vector<uint8_t> good = ReadBytes(path_);

  // Shorter than the header.
  for (size_t n : {0u, 1u, 127u}) {
    WriteBytes(path_, std::vector<uint8_t>(good.begin(), good.begin() + n));
    CColonnareDisco f(path_.c_str(), 0);
    EXPECT_FALSE(f.Open()) << n;
    EXPECT_EQ(f.GetRecordCount(), 0);
  }

  // Counts that promise more than the file holds; a trailing partial record.
  std::vector<uint8_t> forged(good.begin(), good.end() - 2);
  PutLe32(forged, 16, 0xFFFFFFFFu);
  WriteBytes(path_, forged);
  CColonnareDisco f(path_.c_str(), 0);
  ASSERT_TRUE(f.Open());
  // The unsigned count does not fit the signed result and is held at the largest value instead of
  // turning negative.
  EXPECT_EQ(f.GetRecordCount(), INT32_MAX);
  EXPECT_EQ(f.GetWalkCount(), 2);
  TotocalcioColRec c;
  int n = 0;
  while (f.ReadNext(&c)) ++n;
  EXPECT_EQ(n, 2);
  EXPECT_EQ(f.ReadAt(2, &c), nullptr);
  // No room left in the count: nothing is appended.
  EXPECT_FALSE(f.Append(Row(0)));
  EXPECT_TRUE(f.Close());
  // The refused append must leave the header clean, or Close would write to the file.
  EXPECT_EQ(ReadBytes(path_), forged);
}

TEST_F(ColonnareDiscoTest, WriteAtReplacesInPlaceWithoutTouchingTheHeader) {
  WriteFile(3);
  CColonnareDisco f(path_.c_str(), 0);
  ASSERT_TRUE(f.Open());
  // Another writer changes the header meanwhile: Close must not put the old
  // one back, since nothing made it dirty.
  std::vector<uint8_t> bytes = ReadBytes(path_);
  PutLe32(bytes, 8, 77);
  WriteBytes(path_, bytes);
  // Row 1 is overwritten with a different row; the record count stays 3 since nothing is added.
  EXPECT_TRUE(f.WriteAt(1, Row(5)));
  EXPECT_FALSE(f.WriteAt(-1, Row(5)));
  EXPECT_EQ(f.GetRecordCount(), 3);
  EXPECT_TRUE(f.Close());
  bytes = ReadBytes(path_);
  ASSERT_EQ(bytes.size(), 146u);
  EXPECT_EQ(Le32(bytes, 8), 77u);
  EXPECT_EQ(Le32(bytes, 16), 3u);
  // The same object can be opened again after Close, and then reads the replaced record from disk.
  ASSERT_TRUE(f.Open());
  TotocalcioColRec c;
  ASSERT_NE(f.ReadAt(1, &c), nullptr);
  EXPECT_TRUE(SameSigns(c, Row(5)));
}

// Opening does not create a missing file, and appending or writing on a closed object fails
// instead of opening it. Close still succeeds with nothing open.
TEST_F(ColonnareDiscoTest, ClosedObjectsWriteNothing) {
  CColonnareDisco f(path_.c_str(), 0);
  EXPECT_FALSE(f.Append(Row(0)));
  EXPECT_FALSE(f.WriteAt(0, Row(0)));
  EXPECT_EQ(f.ReadNext(), nullptr);
  EXPECT_TRUE(f.Close());
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_FALSE(f.Open());
}

TEST_F(ColonnareDiscoTest, CreateReplacesAndKeepsTheUserField) {
  WriteFile(5);
  uint8_t user[60];
  for (int i = 0; i < 60; ++i) user[i] = static_cast<uint8_t>(i + 1);
  CColonnareDisco f(path_.c_str(), 0);
  ASSERT_TRUE(f.Create(user, sizeof user));
  EXPECT_FALSE(f.IsOpen());
  EXPECT_FALSE(f.IsDirty());
  const std::vector<uint8_t> bytes = ReadBytes(path_);
  ASSERT_EQ(bytes.size(), 128u);
  EXPECT_EQ(Le32(bytes, 16), 0u);
  // The user field holds 48 bytes, at offsets 52 to 99. The last 12 of the 60 given are dropped
  // and must not spill into the zero bytes from 100 on.
  for (int i = 0; i < 48; ++i) EXPECT_EQ(bytes[52 + i], i + 1) << i;
  for (int i = 100; i < 128; ++i) EXPECT_EQ(bytes[i], 0) << i;
}

TEST_F(ColonnareDiscoTest, DescriptionIsCutToThirtyOneCharacters) {
  {
    CColonnareDisco f(path_.c_str(), 0);
    ASSERT_TRUE(f.Create(nullptr, 0));
    ASSERT_TRUE(f.Open());
    f.SetDescription("0123456789012345678901234567890123456789");
    ASSERT_TRUE(f.Append(Row(0)));
    // Left open and dirty: destruction writes the header.
  }
  const std::vector<uint8_t> bytes = ReadBytes(path_);
  ASSERT_EQ(bytes.size(), 134u);
  EXPECT_EQ(Le32(bytes, 16), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[20])),
            "0123456789012345678901234567890");
  // The description field covers bytes 20 to 51: 31 characters and a terminating zero that has to
  // survive a longer text.
  EXPECT_EQ(bytes[51], 0);
}

TEST_F(ColonnareDiscoTest, NamesThatDoNotFitReachNoFile) {
  // A name part of 300 characters; failing must not leave a file under a shortened name.
  const std::string longName = dir_.path() + "/" + std::string(300, 'n');
  CColonnareDisco f(longName.c_str(), 0);
  EXPECT_FALSE(f.Create(nullptr, 0));
  EXPECT_FALSE(f.Open());
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(ColonnareDiscoTest, WithoutANameATemporaryFileIsMade) {
  CColonnareDisco f(nullptr, 0);
  // The constructor has already made the file, before Create or Open is called.
  const std::filesystem::path name(f.Name());
  EXPECT_EQ(name.filename().string().rfind("fco", 0), 0u) << f.Name();
  EXPECT_TRUE(std::filesystem::exists(name));
  EXPECT_TRUE(f.Create(nullptr, 0));
  EXPECT_EQ(std::filesystem::file_size(name), 128u);
  // The test chose no path for this file, so it is removed by the name the object reports.
  std::filesystem::remove(name);
}

TEST_F(ColonnareDiscoTest, RenameMovesTheFileOverAnyOther) {
  WriteFile(1);
  const std::string target = dir_.File("other.tcf");
  WriteBytes(target, {1, 2, 3});
  CColonnareDisco f(path_.c_str(), 0);
  EXPECT_TRUE(f.RenameTo(target.c_str()));
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_EQ(std::filesystem::file_size(target), 134u);
  // The object keeps its old name, so after a rename it no longer points to the file it moved.
  EXPECT_STREQ(f.Name(), path_.c_str());
}

}  // namespace
}  // namespace ternacore
