// The exact bytes a column file holds after a fixed mix of appends,
// overwrites, reads and reopenings, on disk and inside a document, and the
// records read back on the way, folded into hashes. Any change in how the
// files are read or written must leave these unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colonnare.h"
#include "column_file_pin.h"
#include "docstore.h"
#include "test_util.h"

namespace quintcore {
namespace {

using enginecommon::test::ExerciseColumnFile;
using enginecommon::test::FileBytesHash;
using enginecommon::test::ItemBytesHash;
TotogolColRec Nth(uint32_t i) {
  TotogolColRec r;
  const uint32_t x = i * 2654435761u;
  for (int b = 0; b < 5; ++b) r.bytes[b] = static_cast<uint8_t>(x >> (b * 5));
  r.bytes[5] = r.bytes[6] = 0;
  return r;
}

constexpr uint64_t kReads = 0xbc0834b5e4f41ac2ull;
constexpr uint64_t kBytes = 0x296611ef12a0e71aull;

TEST(ColonnarePin, DiskFileHoldsTheSameBytes) {
  test::ScratchDir dir;
  const std::string path = dir.File("pin.qcf");
  CColonnareDisco file(path.c_str(), 0);
  const uint64_t reads = ExerciseColumnFile<CColonnare, TotogolColRec>(
      file, kDiskRecordSize, Nth, [](CColonnare& f) { return f.OpenVerified(); },
      [&]() -> std::unique_ptr<CColonnare> {
        return std::make_unique<CColonnareDisco>(path.c_str(), 0);
      });
  const std::vector<uint8_t> all = test::ReadAll(path);
  EXPECT_EQ(all.size(), kHeaderSize + 3500u * kDiskRecordSize);
  EXPECT_EQ(reads, kReads) << std::hex << "0x" << reads;
  EXPECT_EQ(FileBytesHash(all), kBytes);
}

TEST(ColonnarePin, ItemHoldsTheSameBytes) {
  test::ScratchDir dir;
  const std::string doc = dir.File("pin.qsy");
  const uint32_t d = CreateXFile(doc.c_str());
  ASSERT_NE(d, 0u);
  CloseXFile(d);
  CColonnareItem file(doc.c_str(), "Colonne", 0);
  const uint64_t reads = ExerciseColumnFile<CColonnare, TotogolColRec>(
      file, kDiskRecordSize, Nth, [](CColonnare& f) { return f.OpenVerified(); },
      [&]() -> std::unique_ptr<CColonnare> {
        return std::make_unique<CColonnareItem>(doc.c_str(), "Colonne", 0);
      });
  EXPECT_EQ(reads, kReads) << std::hex << "0x" << reads;
  EXPECT_EQ(ItemBytesHash(doc, "Colonne"), kBytes);
}

}  // namespace
}  // namespace quintcore
