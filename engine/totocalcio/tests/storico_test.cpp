/*
 * Checks the byte layout of the two draw archives and the reader that turns Totocalcio draws into
 * columns. Most tests build records in memory, write them to a file in a scratch folder, and read
 * that file back through a fresh reader whose columns are compared as sign text. The reader is
 * given its range before it is opened, then read until it answers null. Malformed draws, partial
 * records, range ends and the limit on loaded draws are each covered by archives made for the
 * purpose.
 */
#include "colonnare_storico.h"
#include "ternacore_archive.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace ternacore {
namespace {

using test::Text;

// The three keep bytes get distinct values other than zero, so a layout comparison shows each at
// its own offset. Exactly 13 characters are copied without a terminator, so signs must point to at
// least that many.
TotocalcioStoricoRec Draw(int16_t contest, int16_t year, const char* signs, char series = 'A') {
  TotocalcioStoricoRec r{};
  r.keep0 = 0x11;
  r.contest = contest;
  r.year = year;
  r.series = static_cast<uint8_t>(series);
  r.keep6 = 0x66;
  std::memcpy(r.signs, signs, 13);
  r.keep20 = 0x20;
  return r;
}

// A tail below 21 bytes leaves an incomplete record at the end of the file.
void WriteArchive(const std::string& path, const std::vector<TotocalcioStoricoRec>& recs,
                  size_t tail = 0) {
  // The filler 0x31 is the character '1', a valid sign, so a reader that took the tail for a draw
  // could not reject it by its signs alone.
  std::vector<uint8_t> bytes(recs.size() * sizeof(TotocalcioStoricoRec) + tail, 0x31);
  if (!recs.empty()) std::memcpy(bytes.data(), recs.data(), recs.size() * sizeof recs[0]);
  test::WriteBytes(path, bytes);
}

// The draws a fresh reader delivers, as sign text.
std::vector<std::string> Load(const std::string& path, const StoricoRangeRec* range = nullptr) {
  CColonnareStorico reader(path.c_str());
  // The range has to be in place before Open, since the counts and the draws read afterwards are
  // those of the selection.
  if (range) reader.SetRange(*range);
  std::vector<std::string> out;
  // This marker keeps an archive that cannot be opened apart from one that opens and holds no
  // draws, which gives an empty list.
  if (!reader.Open()) return {"not opened"};
  TotocalcioColRec c;
  while (reader.ReadNext(&c)) {
    // A delivered draw carries signs only: X bit, value and kind are all clear.
    EXPECT_FALSE(GetXBit(c));
    EXPECT_EQ(GetColValue(c), 0u);
    EXPECT_EQ(GetColKind(c), 0u);
    out.push_back(Text(c));
  }
  // Both counts speak of the draws delivered, not of the records in the file, so skipped draws and
  // those outside the range must not be included.
  EXPECT_EQ(static_cast<size_t>(reader.GetRecordCount()), out.size());
  EXPECT_EQ(static_cast<size_t>(reader.GetMaxCount()), out.size());
  return out;
}

TEST(ArchiveFormats, TotogolLayout) {
  const TotogolStoricoHeader h = MakeTotogolStoricoHeader(7);
  uint8_t bytes[128];
  std::memcpy(bytes, &h, sizeof h);
  // The count 7 stands twice, at offsets 8 and 12, each time as four bytes with the lowest first.
  const uint8_t lead[16] = {0xDE, 0xFF, 0x10, 0xF0, 2, 0, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes, lead, 16), 0);
  for (int i = 16; i < 128; ++i) EXPECT_EQ(bytes[i], 0) << i;
  for (uint32_t n : {0u, 1u, 2500u}) EXPECT_EQ(TotogolStoricoLength(n), 128u + 14u * n);

  TotogolStoricoRec r{};
  // Bit 0 sets byte 0 to 0x01, and bit 29 is bit 5 of byte 3, hence 0x20. The year 1999 is 0x07CF
  // and is stored as CF 07.
  r.mask = (1u << 0) | (1u << 29);
  r.contest = 12;
  r.year = 1999;
  uint8_t rec[14];
  std::memcpy(rec, &r, sizeof r);
  const uint8_t want[14] = {0x01, 0, 0, 0x20, 0, 0, 0, 0, 12, 0, 0xCF, 0x07, 0, 0};
  EXPECT_EQ(std::memcmp(rec, want, 14), 0);
}

TEST(ArchiveFormats, TotocalcioRecordsAndCount) {
  // Contest 258 is 0x0102, so its two bytes differ and a swapped order would show: 02 01. The year
  // 2001 is 0x07D1, stored as D1 07.
  const TotocalcioStoricoRec r = Draw(258, 2001, "1X21X21X21X21", 'S');
  uint8_t bytes[21];
  std::memcpy(bytes, &r, sizeof r);
  const uint8_t want[21] = {0x11, 0x02, 0x01, 0xD1, 0x07, 'S', 0x66, '1', 'X', '2', '1',
                            'X',  '2',  '1',  'X',  '2',  '1', 'X',  '2', '1', 0x20};
  EXPECT_EQ(std::memcmp(bytes, want, 21), 0);
  struct Case {
    uint64_t length, count;
  };
  // Only whole records of 21 bytes count: 62 bytes hold two records and 20 bytes over, and one
  // byte more completes the third.
  for (const Case k : {Case{0, 0}, Case{20, 0}, Case{21, 1}, Case{62, 2}, Case{63, 3}})
    EXPECT_EQ(TotocalcioStoricoCount(k.length), k.count) << k.length;
}

// GoogleTest makes a new fixture for each test, so no archive is carried from one to the next. The
// folder must be declared before the path, which is initialised from it. The file itself does not
// exist until a test writes it.
class StoricoReaderTest : public ::testing::Test {
 protected:
  test::ScratchDir dir_;
  std::string path_ = dir_.File("storico.tav");
};

TEST_F(StoricoReaderTest, DeliversEachValidDrawAsASingleColumn) {
  // Draws 2 to 4 are each spoilt by one character: an N, a lower-case x, and a zero byte as the
  // 13th sign. The 20 bytes at the end are one short of a record, so two draws remain.
  WriteArchive(path_, {Draw(1, 1998, "1X21X21X21X21"), Draw(2, 1998, "1111N11111111"),
                       Draw(3, 1998, "x222222222222"), Draw(4, 1998, "XXXXXXXXXXXX\0"),
                       Draw(5, 1998, "2222222222222")},
               20);
  EXPECT_EQ(Load(path_), (std::vector<std::string>{"1 X 2 1 X 2 1 X 2 1 X 2 1",
                                                   "2 2 2 2 2 2 2 2 2 2 2 2 2"}));
}

TEST_F(StoricoReaderTest, EmptyMissingAndTruncatedArchives) {
  WriteArchive(path_, {});
  EXPECT_EQ(Load(path_), std::vector<std::string>{});
  // Twenty bytes are no whole record, yet the archive still opens and is simply empty.
  WriteArchive(path_, {}, 20);
  EXPECT_EQ(Load(path_), std::vector<std::string>{});
  EXPECT_EQ(Load(dir_.File("missing.tav")), std::vector<std::string>{"not opened"});
  CColonnareStorico none("");
  EXPECT_FALSE(none.Open());
  CColonnareStorico folder(dir_.path().c_str());
  EXPECT_FALSE(folder.Open());
}

TEST_F(StoricoReaderTest, KeepsTheFirst2500ValidDraws) {
  std::vector<TotocalcioStoricoRec> recs;
  for (int i = 0; i < 3000; ++i) {
    char signs[14] = "1111111111111";
    // Each draw differs from all 1s in one match, which moves on with every record; the sign put
    // there changes every 13 records. Neighbouring draws therefore differ, and a shift by one is
    // noticed.
    signs[i % 13] = (i / 13) % 2 ? 'X' : '2';
    recs.push_back(Draw(static_cast<int16_t>(i % 40 + 1), static_cast<int16_t>(1990 + i / 40),
                        signs));
  }
  recs[10] = Draw(11, 1990, "N111111111111");
  WriteArchive(path_, recs);
  const std::vector<std::string> got = Load(path_);
  // Of 3000 records one is invalid, so 2999 could be delivered; loading stops at 2500.
  ASSERT_EQ(got.size(), 2500u);
  CColonnareStorico reader(path_.c_str());
  ASSERT_TRUE(reader.Open());
  TotocalcioColRec c;
  // Draw 10 was skipped: the 11th delivered is the file's 12th record.
  ASSERT_NE(reader.ReadAt(10, &c), nullptr);
  char signs[14] = "1111111111111";
  // Record 11 has its odd sign at 11 % 13 = 11, and 11 / 13 = 0 is even, which makes it a 2.
  signs[11] = '2';
  TotocalcioColRec want;
  uint8_t masks[kMatches];
  for (int m = 0; m < kMatches; ++m) masks[m] = signs[m] == '1' ? 1 : signs[m] == 'X' ? 2 : 4;
  PackSigns(masks, want);
  EXPECT_TRUE(SameSigns(c, want)) << Text(c);
  // Positions run from 0 to 2499; one past the end and a negative one both answer null.
  EXPECT_EQ(reader.ReadAt(2500, &c), nullptr);
  EXPECT_EQ(reader.ReadAt(-3, &c), nullptr);
}

TEST_F(StoricoReaderTest, RangeSelectsContestsByYearAndNumber) {
  std::vector<TotocalcioStoricoRec> recs;
  for (int year = 1996; year <= 1999; ++year)
    for (int contest = 1; contest <= 40; contest += 3) {
      char signs[14] = "1111111111111";
      signs[0] = "12X"[contest % 3];
      recs.push_back(Draw(static_cast<int16_t>(contest), static_cast<int16_t>(year), signs));
    }
  WriteArchive(path_, recs);
  auto count = [&](StoricoRangeRec range) { return Load(path_, &range).size(); };
  // Counts the matching records independently of the reader, with both ends included.
  auto expected = [&](int fromC, int fromY, int toC, int toY) {
    size_t n = 0;
    for (const auto& r : recs) {
      // The year weighs more than any contest number, so comparing keys compares years first and
      // contests only within the same year.
      const long key = r.year * 65536L + r.contest;
      n += fromY * 65536L + fromC <= key && key <= toY * 65536L + toC;
    }
    return n;
  };
  // From contest 10 of 1997 on; to (0, 0) is no upper end.
  EXPECT_EQ(count({1, 10, 1997, 0, 0}), expected(10, 1997, 32767, 32767));
  // Contests 1 to 5 of 1998: 1 and 4.
  EXPECT_EQ(count({1, 1, 1998, 5, 1998}), 2u);
  // Inactive: everything, whatever the bounds say.
  EXPECT_EQ(count({0, 1, 1998, 5, 1998}), recs.size());
  // Contest 0 upper end within a year: the rest of that year.
  EXPECT_EQ(count({1, 30, 1999, 0, 1999}), expected(30, 1999, 32767, 1999));
}

TEST_F(StoricoReaderTest, ReopeningDeliversTheLoadedDrawsAgain) {
  WriteArchive(path_, {Draw(1, 1998, "1111111111111"), Draw(2, 1998, "XXXXXXXXXXXXX")});
  CColonnareStorico reader(path_.c_str());
  ASSERT_TRUE(reader.Open());
  TotocalcioColRec c;
  ASSERT_NE(reader.ReadNext(&c), nullptr);
  EXPECT_TRUE(reader.Close());
  // The archive is gone: the draws are in memory already.
  std::filesystem::remove(path_);
  // The count is available while the reader is closed and the file deleted.
  EXPECT_EQ(reader.GetRecordCount(), 2);
  ASSERT_TRUE(reader.Open());
  int n = 0;
  while (reader.ReadNext(&c)) ++n;
  // One draw was read before Close, so a count of 2 shows that Open goes back to the first.
  EXPECT_EQ(n, 2);
  // The reader refuses to change or create an archive.
  EXPECT_FALSE(reader.Append(c));
  EXPECT_FALSE(reader.Create(nullptr, 0));
}

TEST_F(StoricoReaderTest, LoadsARangeFromAnArchiveTheEditorWrites) {
  std::vector<TotocalcioStoricoRec> recs;
  const char* cols[] = {"1X21X21X21X21", "2222222222222", "1111111111111", "XXXXXXXXXXXXX"};
  for (int i = 0; i < 12; ++i)
    recs.push_back(MakeTotocalcioStoricoRec(static_cast<int16_t>(i % 6 + 1),
                                            static_cast<int16_t>(2000 + i / 6), "ABCS"[i % 4],
                                            cols[i % 4]));
  // This is contest 2 of 2001, inside the range asked for below. That range spans records 2 to 9,
  // eight draws, of which seven are delivered.
  recs[7].signs[3] = 0;  // a contest left incomplete
  ASSERT_TRUE(WriteTotocalcioStorico(path_.c_str(), recs.data(), recs.size()));
  const std::vector<uint8_t> bytes = test::ReadBytes(path_);
  ASSERT_EQ(bytes.size(), 12u * 21);
  // Records made by the library leave the first and last byte zero, and the series letter stands
  // at offset 5.
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[20], 0);
  EXPECT_EQ(bytes[5], 'A');

  EXPECT_EQ(Load(path_, nullptr).size(), 11u);
  // Contest 3 of 2000 to contest 4 of 2001.
  StoricoRangeRec range{1, 3, 2000, 4, 2001};
  EXPECT_EQ(Load(path_, &range),
            (std::vector<std::string>{"1 1 1 1 1 1 1 1 1 1 1 1 1", "X X X X X X X X X X X X X",
                                      "1 X 2 1 X 2 1 X 2 1 X 2 1", "2 2 2 2 2 2 2 2 2 2 2 2 2",
                                      "1 1 1 1 1 1 1 1 1 1 1 1 1", "1 X 2 1 X 2 1 X 2 1 X 2 1",
                                      "2 2 2 2 2 2 2 2 2 2 2 2 2"}));
}

TEST_F(StoricoReaderTest, TotogolArchiveLengthFollowsItsCount) {
  std::vector<TotogolStoricoRec> recs(3);
  for (int i = 0; i < 3; ++i) {
    recs[i].mask = 0xFFu << i;
    recs[i].contest = static_cast<int16_t>(i + 1);
    recs[i].year = 2002;
  }
  // The same three records are passed both times, so the length must come from the count alone:
  // 128 bytes for none and 128 + 3 * 14 = 170 for three. Writing three after none also replaces
  // the earlier file.
  for (uint32_t n : {0u, 3u}) {
    ASSERT_TRUE(WriteTotogolStorico(path_.c_str(), recs.data(), n));
    const std::vector<uint8_t> bytes = test::ReadBytes(path_);
    ASSERT_EQ(bytes.size(), TotogolStoricoLength(n));
    EXPECT_EQ(test::Le32(bytes, 0), kMagicStorico);
    EXPECT_EQ(test::Le32(bytes, 8), n);
    EXPECT_EQ(test::Le32(bytes, 12), n);
  }
}

}  // namespace
}  // namespace ternacore
