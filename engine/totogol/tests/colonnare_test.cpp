/*
 * Exercises column files on disk and the same format kept as an item inside a document. The bytes
 * are a 128-byte header, with magic, version, record count, columns, numbers, description and user
 * field, followed by records of 5 bytes. Create writes a bare header and leaves the file closed;
 * OpenVerified checks the header against the data before records are appended or read, and closing
 * writes the changed header back. Several tests therefore end a scope or call Close before they
 * look at the raw bytes. Bad input must give the failure answer and leave nothing open.
 */
#include "colonnare.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "docstore.h"
#include "test_util.h"

namespace quintcore {
namespace {

using test::Col;
using test::GetLE32;
using test::PutLE32;
using test::ReadAll;
using test::WriteAll;

// Gives each test a scratch directory and a default file name, so that reopening or inspecting
// "the file" means the same path throughout.
class ColonnareDiscoTest : public ::testing::Test {
 protected:
  std::string Path(const char* name = "cols.qcf") { return dir_.File(name); }
  test::ScratchDir dir_;
};

TEST_F(ColonnareDiscoTest, CreateAndCloseGivesABareHeader) {
  {
    // A magic of 0 in the constructor still produces a file marked MagicColonnare, as the first
    // four bytes show.
    CColonnareDisco file(Path().c_str(), 0);
    ASSERT_TRUE(file.Create());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Close());
  }
  const std::vector<uint8_t> bytes = ReadAll(Path());
  // The header alone is 128 bytes. Past the magic and version 1 everything is 0, including the
  // record count.
  ASSERT_EQ(bytes.size(), 128u);
  EXPECT_EQ(GetLE32(bytes, 0), MagicColonnare);
  EXPECT_EQ(GetLE32(bytes, 4), 1u);
  for (size_t i = 8; i < 128; ++i)
    EXPECT_EQ(bytes[i], 0) << i;
}

TEST_F(ColonnareDiscoTest, AppendCloseReopenReadsInOrder) {
  const TotogolColRec cols[3] = {Col({1, 2, 3, 4, 5, 6, 7, 8}, 2, 0x85),
                                 Col({3, 4, 5, 6, 7, 8, 9, 10, 11}),
                                 Col({23, 24, 25, 26, 27, 28, 29, 30}, 0, 0x7F)};
  {
    CColonnareDisco file(Path().c_str(), MagicColonnare);
    ASSERT_TRUE(file.Create());
    ASSERT_TRUE(file.OpenVerified());
    for (const auto& c : cols)
      ASSERT_TRUE(file.Append(c));
    // Columns and records are different counts. The second record has nine numbers and stands for
    // C(9,8) = 9 single columns, so the three records stand for 1 + 9 + 1 = 11. The caller sets
    // this figure, while the record count of 3 comes from the appends.
    file.header().setColumns(11);
    file.header().setNumbers(8);
    // The returned length includes the closing zero: 11 characters and 1.
    EXPECT_EQ(file.SetDescription("Tre colonne"), 12);
  }  // destruction closes and writes the header
  const std::vector<uint8_t> bytes = ReadAll(Path());
  // 128 bytes of header and 3 records of 5 bytes.
  ASSERT_EQ(bytes.size(), 143u);
  EXPECT_EQ(GetLE32(bytes, 8), 3u);
  EXPECT_EQ(GetLE32(bytes, 12), 11u);
  EXPECT_EQ(GetLE32(bytes, 16), 8u);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 20), "Tre colonne");
  EXPECT_EQ(std::memcmp(bytes.data() + 128, cols[0].bytes, 5), 0);

  CColonnareDisco file(Path().c_str(), MagicColonnare);
  EXPECT_EQ(file.GetRecordCount(), 3u);  // opens on demand
  EXPECT_EQ(file.GetColumns(), 11u);
  TotogolColRec r;
  for (const auto& c : cols) {
    // The filler proves that a read touches only the 5 stored bytes; a caller who needs bytes 5
    // and 6 has to set them.
    std::memset(r.bytes, 0xCC, sizeof r.bytes);
    ASSERT_EQ(file.ReadNext(&r), &r);
    EXPECT_EQ(std::memcmp(r.bytes, c.bytes, 5), 0);
    EXPECT_EQ(r.bytes[5], 0xCC);  // disk records fill 5 bytes only
  }
  EXPECT_EQ(file.ReadNext(&r), nullptr);
  ASSERT_NE(file.ReadAt(1, nullptr), nullptr);  // into the spare record
  EXPECT_EQ(ColWord(*file.ReadAt(2, nullptr)), ColWord(cols[2]));
  EXPECT_EQ(file.ReadAt(3, &r), nullptr);

  // Writing at an existing index replaces the record in place, so the file must still be 143 bytes
  // after closing.
  ASSERT_TRUE(file.WriteAt(0, cols[2]));
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadAll(Path()).size(), 143u);
}

TEST_F(ColonnareDiscoTest, DescriptionRules) {
  CColonnareDisco file(Path().c_str(), 0);
  file.SetDescription("lost");
  ASSERT_TRUE(file.Create());  // a description set before Create is lost
  ASSERT_TRUE(file.OpenVerified());
  EXPECT_STREQ(file.header().description(), "");
  const std::string longText(45, 'd');
  // The field holds 32 bytes with the closing zero, so 45 characters are cut to 31.
  EXPECT_EQ(file.SetDescription(longText.c_str()), 32);
  uint8_t user[60];
  std::memset(user, 0x11, sizeof user);
  // Of the 60 bytes offered only 48 fit, at offsets 52 to 99. The rest must not spill into the
  // bytes from 100 on, which stay 0.
  file.SetUserField(user, sizeof user);
  ASSERT_TRUE(file.Close());
  const std::vector<uint8_t> bytes = ReadAll(Path());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 20)), std::string(31, 'd'));
  for (size_t i = 52; i < 100; ++i)
    EXPECT_EQ(bytes[i], 0x11) << i;
  for (size_t i = 100; i < 128; ++i)
    EXPECT_EQ(bytes[i], 0) << i;
}

TEST_F(ColonnareDiscoTest, UserDataAloneDoesNotRewriteTheHeader) {
  CColonnareDisco file(Path().c_str(), 0);
  ASSERT_TRUE(file.Create());
  ASSERT_TRUE(file.OpenVerified());
  const uint8_t user[4] = {1, 2, 3, 4};
  // Setting the user field does not mark the header as changed, so Close leaves the file as it was
  // and byte 52 remains 0. In the test above the same call reaches the disk because a description
  // was set as well.
  file.SetUserField(user, 4);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(ReadAll(Path())[52], 0);
}

// Forged and truncated files: the failure answer, and nothing open.
TEST_F(ColonnareDiscoTest, BadFilesAreRefused) {
  auto header = [](uint32_t magic, uint32_t version, uint32_t count) {
    std::vector<uint8_t> b(128, 0);
    PutLE32(b, 0, magic);
    PutLE32(b, 4, version);
    PutLE32(b, 8, count);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> countTooLarge = header(MagicColonnare, 1, 3);
  // Three records need 15 bytes but only 14 follow the header, so the file falls short by a single
  // byte.
  countTooLarge.resize(128 + 2 * 5 + 4);
  std::vector<uint8_t> hugeCount = header(MagicColonnare, 1, 0xFFFFFFFFu);
  const Case cases[] = {
      {"zero length", {}},
      {"short header", std::vector<uint8_t>(127, 0)},
      {"wrong magic", header(MagicSpoglio, 1, 0)},
      {"version 2", header(MagicColonnare, 2, 0)},
      {"version 0", header(MagicColonnare, 0, 0)},
      {"count larger than the data", countTooLarge},
      {"huge count", hugeCount},
  };
  for (const Case& c : cases) {
    WriteAll(Path(), c.bytes);
    CColonnareDisco file(Path().c_str(), MagicColonnare);
    EXPECT_FALSE(file.OpenVerified()) << c.what;
    // After a refusal the object behaves like an empty file: counts of 0, no record, no append,
    // and a Close that succeeds because there is nothing to close.
    EXPECT_FALSE(file.IsOpen()) << c.what;
    EXPECT_EQ(file.GetRecordCount(), 0u) << c.what;
    EXPECT_EQ(file.GetColumns(), 0u) << c.what;
    EXPECT_EQ(file.ReadNext(nullptr), nullptr) << c.what;
    EXPECT_FALSE(file.Append(Col({1, 2, 3, 4, 5, 6, 7, 8}))) << c.what;
    EXPECT_TRUE(file.Close()) << c.what;
    EXPECT_EQ(ReadAll(Path()), c.bytes) << c.what;  // nothing written back
  }
  CColonnareDisco missing(Path("missing.qcf").c_str(), 0);
  EXPECT_FALSE(missing.OpenVerified());

  // A count that fits the data opens; a trailing partial record is ignored.
  std::vector<uint8_t> fits = header(MagicColonnare, 1, 2);
  // Two records and 3 bytes over: the count is satisfied, so the remainder does not refuse the
  // file, and reading still ends after two.
  fits.resize(128 + 2 * 5 + 3);
  WriteAll(Path(), fits);
  CColonnareDisco file(Path().c_str(), MagicColonnare);
  ASSERT_TRUE(file.OpenVerified());
  EXPECT_NE(file.ReadNext(nullptr), nullptr);
  EXPECT_NE(file.ReadNext(nullptr), nullptr);
  EXPECT_EQ(file.ReadNext(nullptr), nullptr);
}

TEST_F(ColonnareDiscoTest, RenameReplacesTheTargetAndKeepsTheOldName) {
  // The target already exists with other content; the 128 bytes found there afterwards show that
  // it was replaced and not kept or appended to.
  WriteAll(Path("target.qcf"), {9, 9, 9});
  CColonnareDisco file(Path().c_str(), 0);
  ASSERT_TRUE(file.Create());
  ASSERT_TRUE(file.RenameTo(Path("target.qcf").c_str()));
  // The object goes on naming the old path after a rename. To work on the renamed file, a caller
  // needs a new object with the new name.
  EXPECT_EQ(file.name(), Path());
  EXPECT_EQ(ReadAll(Path("target.qcf")).size(), 128u);
  EXPECT_FALSE(file.OpenVerified());  // the old name is gone
}

TEST_F(ColonnareDiscoTest, OrNumbersAndNames) {
  {
    CColonnareDisco file(Path().c_str(), 0);
    ASSERT_TRUE(file.Create());
    ASSERT_TRUE(file.OpenVerified());
    ASSERT_TRUE(file.Append(Col({1, 2, 3, 4, 5, 6, 7, 8})));
    ASSERT_TRUE(file.Append(Col({9, 10, 11, 12, 13, 14, 15, 30})));
  }
  CColonnareDisco file(Path().c_str(), 0);
  ASSERT_TRUE(file.OpenVerified());
  TotogolColRec all{};
  // OrNumbers passes over all the records to gather their numbers, so it has to put the reading
  // position back for a ReadNext that follows.
  ASSERT_TRUE(file.OrNumbers(all));
  EXPECT_EQ(ColWord(all), test::Mask({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 30}));
  EXPECT_NE(file.ReadNext(nullptr), nullptr);  // back at the first record

  CColonnareDisco unnamed(nullptr, 0);  // a temporary "fcol" name
  EXPECT_NE(unnamed.name().find("fcol"), std::string::npos);
  // A name that is too long is dropped whole, not cut, since a cut name could point at some other
  // file. The object then has no name and Create fails.
  const std::string tooLong(300, 'n');
  CColonnareDisco refused(tooLong.c_str(), 0);
  EXPECT_TRUE(refused.name().empty());
  EXPECT_FALSE(refused.Create());
}

// Starts each test with an empty document that is already closed, so the items can open it by name
// themselves.
class ColonnareItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_ = dir_.File("spoglio.qsp");
    uint32_t h = CreateXFile(doc_.c_str());
    ASSERT_NE(h, 0u);
    ASSERT_EQ(CloseXFile(h), 1);
  }
  // Stores raw bytes as an item without going through CColonnareItem, which is how a forged header
  // gets into the document.
  void WriteItem(const char* item, const std::vector<uint8_t>& bytes) {
    uint32_t h = OpenXFile(doc_.c_str(), 1, 0);
    ASSERT_NE(h, 0u);
    ASSERT_EQ(CreateItem(h, item, bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr), 1);
    CloseXFile(h);
  }
  test::ScratchDir dir_;
  std::string doc_;
};

TEST_F(ColonnareItemTest, WriteThenReadToTheEndWithTheRightMagicOnly) {
  {
    CColonnareItem item(doc_.c_str(), "sistema", MagicSpoglio);
    ASSERT_TRUE(item.Create());
    ASSERT_TRUE(item.OpenVerified());
    for (int i = 0; i < 4; ++i)
      ASSERT_TRUE(item.Append(Col({1, 2, 3, 4, 5, 6, 7, 9 + i})));
  }
  {
    // The same item exists and is well formed; only the magic asked for differs, and that alone is
    // enough to refuse it.
    CColonnareItem wrong(doc_.c_str(), "sistema", MagicColonnare);
    EXPECT_FALSE(wrong.OpenVerified());
  }
  CColonnareItem item(doc_.c_str(), "sistema", MagicSpoglio);
  ASSERT_TRUE(item.OpenVerified());
  EXPECT_EQ(item.GetRecordCount(), 4u);
  // The sequential reader ends at the end of the item.
  int read = 0;
  // The limit of 100 turns a reader that never reports the end into a failed count instead of an
  // endless loop.
  while (item.ReadNext(nullptr) && read < 100)
    ++read;
  EXPECT_EQ(read, 4);
  EXPECT_EQ(item.ReadAt(4, nullptr), nullptr);
  EXPECT_NE(item.ReadAt(3, nullptr), nullptr);
}

TEST_F(ColonnareItemTest, ForgedItemsAreRefused) {
  std::vector<uint8_t> header(128, 0);
  PutLE32(header, 0, MagicRiduttore);
  PutLE32(header, 4, 1);
  PutLE32(header, 8, 50);  // 50 records announced, 1 present
  // 133 bytes are the header and one record of 5, against the 50 announced.
  header.resize(133);
  WriteItem("rid", header);
  WriteItem("empty", {});
  std::vector<uint8_t> v2(128, 0);
  PutLE32(v2, 0, MagicRiduttore);
  PutLE32(v2, 4, 2);
  WriteItem("v2", v2);
  for (const char* name : {"rid", "empty", "v2", "missing"}) {
    CColonnareItem item(doc_.c_str(), name, MagicRiduttore);
    EXPECT_FALSE(item.OpenVerified()) << name;
    EXPECT_EQ(item.GetRecordCount(), 0u) << name;
  }
  // Nothing is kept open: the document opens again at once.
  uint32_t h = OpenXFile(doc_.c_str(), 1, 0);
  EXPECT_NE(h, 0u);
  CloseXFile(h);
}

TEST_F(ColonnareItemTest, BorrowedDocumentIsNeverClosed) {
  uint32_t h = OpenXFile(doc_.c_str(), 1, 0);
  ASSERT_NE(h, 0u);
  {
    // Here the item receives an open handle instead of a document name, so it borrows the document
    // and neither Close nor its destruction may close it. The folder is made after the object but
    // before Create, which is the first call to need it.
    CColonnareItem item("Concorso 1 del 2024\\sistema", h, MagicSpoglio);
    ASSERT_EQ(CreateFolder(h, "Concorso 1 del 2024", nullptr), 1);
    ASSERT_TRUE(item.Create());
    ASSERT_TRUE(item.OpenVerified());
    ASSERT_TRUE(item.Append(Col({1, 2, 3, 4, 5, 6, 7, 8})));
    EXPECT_TRUE(item.Close());
    // The new name is given without a folder, and the item stays in its own: it is read back below
    // as "Concorso 1 del 2024\altro".
    EXPECT_TRUE(item.RenameTo("altro"));
  }
  std::vector<uint8_t> back(133);
  EXPECT_EQ(GetItem(h, "Concorso 1 del 2024\\altro", back.data(), 133, nullptr), 1);
  EXPECT_EQ(GetLE32(back, 8), 1u);
  EXPECT_EQ(CloseXFile(h), 1);  // still ours to close

  // The typed zero selects the constructor that takes a handle; a bare 0 could also convert to a
  // null document name. Without a document, opening and renaming both answer false.
  CColonnareItem none("x", uint32_t{0}, 0u);
  EXPECT_FALSE(none.OpenVerified());
  EXPECT_FALSE(none.RenameTo("y"));
}

}  // namespace
}  // namespace quintcore
