// The exact bytes a column file holds after a fixed mix of appends,
// overwrites, reads and reopenings, on disk and inside a document, and the
// records read back on the way, folded into hashes. Any change in how the
// files are read or written must leave these unchanged.
#include <gtest/gtest.h>

#include <cstdint>

#include "colonnare.h"
#include "column_file_pin.h"
#include "test_util.h"

namespace ternacore {
namespace {

using enginecommon::test::ColumnFilePin;

TotocalcioColRec Nth(uint32_t i) {
  TotocalcioColRec r;
  const uint64_t x = uint64_t{i} * 0x9E3779B97F4A7C15ull;
  for (int w = 0; w < 3; ++w) r.words[w] = static_cast<uint16_t>(x >> (16 * w + 7));
  return r;
}

constexpr uint64_t kReads = 0x1669d42e3d1719d1ull;
constexpr uint64_t kBytes = 0x30b355c890aceac8ull;

const ColumnFilePin<CColonnare, CColonnareDisco, CColonnareItem, TotocalcioColRec> kPin{
    sizeof(TotocalcioColRec), Nth, [](CColonnare& f) { return f.Open(); }, "pin.tcf", "pin.tcs"};

COLUMN_FILE_PIN_TESTS(test::ScratchDir, kPin,
                      kColonnareHeaderSize + 3500u * kColRecSize, kReads, kBytes)

}  // namespace
}  // namespace ternacore
