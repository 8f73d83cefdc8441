// Totogol: 5-byte records, annul bit 0x80 of byte 4.
#include "checker/quintcore_api.h"
#include "game_engines.h"

#include <cstring>

namespace checker {

// The library stays loaded until the process ends: windows destroyed at
// exit may still close a file through it.
QuintcoreApi& Quintcore() {
  static QuintcoreApi* api = new QuintcoreApi;
  return *api;
}

namespace totogol {
namespace {

// The engine's column is 7 bytes; files keep the first 5.
TotogolColRec ColOf(const uint8_t* record) {
  TotogolColRec c{};
  std::memcpy(c.bytes, record, 5);
  return c;
}

}  // namespace

ui::Library& Engine() { return Quintcore().library; }

bool Annulled(const uint8_t* record) {
  const TotogolColRec c = ColOf(record);
  return Quintcore().GetXBit(&c) == 1;
}

void SetAnnulled(uint8_t* record, bool on) {
  TotogolColRec c = ColOf(record);
  Quintcore().SetXBit(&c, on ? 1 : 0);
  std::memcpy(record, c.bytes, 5);
}

void Decode(const uint8_t* record, uint8_t (&out)[kDecodedSize]) {
  std::memset(out, 0, sizeof out);
  const TotogolColRec c = ColOf(record);
  Quintcore().decodeCol(&c, out);
}

// encodeCol stops at the first 0, so a void entry would cut the numbers
// after it: the void entries are left out instead.
void EncodeWinning(const uint8_t* entries, uint8_t* record) {
  uint8_t numbers[9] = {};
  int n = 0;
  for (int i = 0; i < 8; ++i)
    if (entries[i] >= 1 && entries[i] <= 30) numbers[n++] = entries[i];
  TotogolColRec col{};
  Quintcore().encodeCol(numbers, &col);
  std::memcpy(record, col.bytes, 7);
}

// The engine sets every counter and reads only the mask of either record;
// the record is bytes, so any place holds one.
void Points(const uint8_t* record, const uint8_t* winning, uint32_t* counters) {
  Quintcore().GetColPoints(reinterpret_cast<const TotogolColRec*>(record),
                           reinterpret_cast<const TotogolColRec*>(winning), counters);
}

}  // namespace totogol
}  // namespace checker
