// The exact bytes a column file holds after a fixed mix of appends,
// overwrites, reads and reopenings, on disk and inside a document, and the
// records read back on the way, folded into hashes. Any change in how the
// files are read or written must leave these unchanged.
#include <gtest/gtest.h>

#include <cstdint>

#include <fstream>
#include <iterator>
#include <vector>

#include "colrec.h"
#include "colonnare.h"
#include "colset_mem.h"
#include "column_file_pin.h"
#include "test_util.h"

namespace quintcore {
namespace {

using enginecommon::test::ColumnFilePin;

TotogolColRec Nth(uint32_t i) {
  TotogolColRec r;
  const uint32_t x = i * 2654435761u;
  for (int b = 0; b < 5; ++b) r.bytes[b] = static_cast<uint8_t>(x >> (b * 5));
  r.bytes[5] = r.bytes[6] = 0;
  return r;
}

constexpr uint64_t kReads = 0xbc0834b5e4f41ac2ull;
constexpr uint64_t kBytes = 0x296611ef12a0e71aull;

const ColumnFilePin<CColonnare, CColonnareDisco, CColonnareItem, TotogolColRec> kPin{
    kDiskRecordSize, Nth, [](CColonnare& f) { return f.OpenVerified(); }, "pin.qcf", "pin.qsy"};

COLUMN_FILE_PIN_TESTS(test::ScratchDir, kPin,
                      kHeaderSize + 3500u * kDiskRecordSize, kReads, kBytes)

// What a set writes of itself: every record into a results-check item, and
// every column of 9 numbers expanded to its singles into a file; runs of
// many thousands of records, their marks varied.
TEST(ColonnarePin, SetsWriteTheSameBytes) {
  test::ScratchDir dir;
  CColSetMem set;
  CSviluppoColonna walk(0xFFFFu, 8);
  TotogolColRec r;
  while (walk.NextColumn(r)) {
    SetColWord(r, ColWord(r) | 0x10000u);
    set.AddColumn(r);
  }
  for (int32_t i = 0; i < set.GetStoredCount(); ++i) {
    set.SetColKind(i, i % 3);
    set.SetColValue(i, i % 11 == 0 ? 127 : i % 90);
  }
  set.SetColumns(set.GetStoredCount() + 5);
  // The columns shown are written: all but the last two.
  set.SetCount(set.GetStoredCount() - 2);
  const std::string doc = dir.File("spoglio.qsp");
  CloseXFile(CreateXFile(doc.c_str()));
  SpoglioHeaderRec header{};
  header.contest = 7;
  header.columnsPerSlip = 2;
  ASSERT_EQ(set.WritePrintFile(doc.c_str(), "sistema", "Il sistema", &header, 9), 1);
  EXPECT_EQ(enginecommon::test::ItemBytesHash(doc, "sistema"), 0x64ca5a3aa296402cull);
  const std::string path = dir.File("singles.qcf");
  ASSERT_EQ(set.SaveExpanded(path.c_str(), "Le singole", 8), 1);
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> all{std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
  EXPECT_EQ(all.size(), kHeaderSize + 12868u * 9u * kDiskRecordSize);
  EXPECT_EQ(enginecommon::test::FileBytesHash(all), 0x43b1fa7dd7b4a4cfull);
}

}  // namespace
}  // namespace quintcore
