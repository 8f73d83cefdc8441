/*
 * Tests the record logic of ColumnFile without touching a disk. MemoryFile implements the storage
 * hooks over a byte vector, while the base class decides when to call them and shares header_ and
 * open_ with it. The vector starts with the header, and the records follow it without gaps. Tests
 * copy data from one object to another to pose as an existing file, or set failWrites to make
 * storage fail midway.
 */
#include "enginecommon/column_file.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Three single bytes have no padding, so the struct can be copied to and from storage as it is.
struct Rec3 {
  uint8_t b[3];
};

// A signed index and a small cap, so both refusals show.
struct SmallTraits {
  using Record = Rec3;
  using Index = int64_t;
  using Count = int32_t;
  static constexpr uint32_t kRecordSize = 3;
  // With a cap of 2 the third Append is refused.
  static constexpr uint32_t kMaxRecords = 2;
  static constexpr uint32_t kMagicColonnare = 0x12345678u;
  static constexpr enginecommon::ColumnHeaderLayout kLayout{16, 8, 12};
  static constexpr uint32_t kNumbers = 13;
};

// The storage: bytes in memory, with a switch that fails every write.
class MemoryFile final : public enginecommon::ColumnFile<SmallTraits> {
 public:
  // A magic of 0 selects the traits' kMagicColonnare as the expected one.
  explicit MemoryFile(uint32_t magic = 0) : ColumnFile(magic) { InitHeader(nullptr); }

  // An empty vector stands for a file that does not exist, so opening fails until CreateFile has
  // stored a header.
  bool OpenFile() override { return open_ = !data.empty(); }
  bool CreateFile() override {
    open_ = false;
    data.assign(header_.bytes(), header_.bytes() + kHeaderSize);
    return !failWrites;
  }
  bool CloseFile() override {
    open_ = false;
    return true;
  }
  // Copies a full header without checking the size, which relies on CreateFile having stored one.
  // It leaves the position at the first record.
  bool ReadHeader() override {
    std::memcpy(header_.bytes(), data.data(), kHeaderSize);
    return SeekTo(kHeaderSize);
  }
  bool WriteHeader() override { return Put(0, header_.bytes(), kHeaderSize); }
  // A record that does not fit before the end fails and leaves pos where it was.
  bool ReadRecord(Rec3& r) override {
    if (pos + 3 > data.size())
      return false;
    std::memcpy(r.b, data.data() + pos, 3);
    pos += 3;
    return true;
  }
  bool WriteRecord(const Rec3& r) override {
    if (!Put(pos, r.b, 3))
      return false;
    pos += 3;
    return true;
  }
  bool SeekTo(uint64_t offset) override {
    pos = offset;
    return true;
  }
  bool RenameTo(const char*) override { return false; }
  bool Flush() override { return !failWrites; }

  std::vector<uint8_t> data;
  uint64_t pos = 0;
  bool failWrites = false;

 private:
  // Grows the vector when needed but leaves pos alone, so writing the header at 0 does not disturb
  // the record position.
  bool Put(uint64_t at, const void* p, size_t n) {
    if (failWrites)
      return false;
    if (data.size() < at + n)
      data.resize(at + n);
    std::memcpy(data.data() + at, p, n);
    return true;
  }
};

TEST(ColumnFile, CreateOpenAppendReadBack) {
  MemoryFile f;
  EXPECT_EQ(f.ExpectedMagic(), SmallTraits::kMagicColonnare);
  const uint8_t user[2] = {7, 9};
  ASSERT_TRUE(f.Create(user, sizeof user));
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(f.Header().numbers(), 13u);
  ASSERT_TRUE(f.Open());
  EXPECT_EQ(f.Header().userData()[1], 9);
  EXPECT_EQ(f.GetRecordCount(), 0);
  EXPECT_TRUE(f.Append(Rec3{{1, 2, 3}}));
  EXPECT_TRUE(f.Append(Rec3{{4, 5, 6}}));
  EXPECT_TRUE(f.IsDirty());
  EXPECT_FALSE(f.Append(Rec3{{7, 8, 9}}));  // at the cap
  // The size is still the header plus 6 bytes: the refused record left nothing behind.
  EXPECT_EQ(f.data.size(), MemoryFile::RecordOffset(2));
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(f.GetRecordCount(), 2);  // opens again
  Rec3 r{};
  ASSERT_NE(f.ReadAt(1, &r), nullptr);
  EXPECT_EQ(r.b[0], 4);
  EXPECT_EQ(f.ReadNext(&r), nullptr);  // past the end
  EXPECT_EQ(f.ReadAt(-1, &r), nullptr);
  EXPECT_FALSE(f.WriteAt(-1, r));
  // Without a buffer from the caller, the result points to a record inside the file object.
  ASSERT_NE(f.ReadAt(0), nullptr);
  EXPECT_EQ(f.ReadAt(0)->b[2], 3);  // the spare record
}

TEST(ColumnFile, OpenRefusesAnotherMagicAndCommitReportsFailures) {
  MemoryFile other(0xCAFEF00Du);
  ASSERT_TRUE(other.Create());
  MemoryFile f;
  f.data = other.data;
  EXPECT_FALSE(f.Open());
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(f.GetRecordCount(), 0);

  MemoryFile g;
  ASSERT_TRUE(g.Create());
  ASSERT_TRUE(g.Open());
  EXPECT_TRUE(g.Commit());
  // Changing the description makes the header dirty again, so the next Commit has something to
  // write.
  g.SetDescription("x");
  g.failWrites = true;
  EXPECT_FALSE(g.Commit());
  EXPECT_FALSE(g.IsDirty());  // the header counts as stored even so
  g.failWrites = false;
  EXPECT_TRUE(g.Close());
  EXPECT_TRUE(g.Close());  // closed: nothing to do
}

}  // namespace
