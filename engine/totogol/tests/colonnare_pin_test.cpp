// The exact bytes a column file holds after a fixed mix of appends,
// overwrites, reads and reopenings, on disk and inside a document, and the
// records read back on the way, folded into hashes. Any change in how the
// files are read or written must leave these unchanged.
#include <gtest/gtest.h>

#include <cstdint>

#include "colonnare.h"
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

}  // namespace
}  // namespace quintcore
