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

namespace ternacore {
namespace {

using enginecommon::test::ExerciseColumnFile;
using enginecommon::test::FileBytesHash;
using enginecommon::test::ItemBytesHash;
TotocalcioColRec Nth(uint32_t i) {
  TotocalcioColRec r;
  const uint64_t x = uint64_t{i} * 0x9E3779B97F4A7C15ull;
  for (int w = 0; w < 3; ++w) r.words[w] = static_cast<uint16_t>(x >> (16 * w + 7));
  return r;
}

constexpr uint64_t kReads = 0x1669d42e3d1719d1ull;
constexpr uint64_t kBytes = 0x30b355c890aceac8ull;

TEST(ColonnarePin, DiskFileHoldsTheSameBytes) {
  test::ScratchDir dir;
  const std::string path = dir.File("pin.tcf");
  CColonnareDisco file(path.c_str(), 0);
  const uint64_t reads = ExerciseColumnFile<CColonnare, TotocalcioColRec>(
      file, sizeof(TotocalcioColRec), Nth, [](CColonnare& f) { return f.Open(); },
      [&]() -> std::unique_ptr<CColonnare> {
        return std::make_unique<CColonnareDisco>(path.c_str(), 0);
      });
  const std::vector<uint8_t> all = test::ReadBytes(path);
  EXPECT_EQ(all.size(), kColonnareHeaderSize + 3500u * kColRecSize);
  EXPECT_EQ(reads, kReads) << std::hex << "0x" << reads;
  EXPECT_EQ(FileBytesHash(all), kBytes);
}

TEST(ColonnarePin, ItemHoldsTheSameBytes) {
  test::ScratchDir dir;
  const std::string doc = dir.File("pin.tcs");
  const uint32_t d = CreateXFile(doc.c_str());
  ASSERT_NE(d, 0u);
  CloseXFile(d);
  CColonnareItem file(doc.c_str(), "Colonne", 0);
  const uint64_t reads = ExerciseColumnFile<CColonnare, TotocalcioColRec>(
      file, sizeof(TotocalcioColRec), Nth, [](CColonnare& f) { return f.Open(); },
      [&]() -> std::unique_ptr<CColonnare> {
        return std::make_unique<CColonnareItem>(doc.c_str(), "Colonne", 0);
      });
  EXPECT_EQ(reads, kReads) << std::hex << "0x" << reads;
  EXPECT_EQ(ItemBytesHash(doc, "Colonne"), kBytes);
}

}  // namespace
}  // namespace ternacore
