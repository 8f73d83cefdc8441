// Totocalcio: 6-byte records, annul bit 0 of word 0.
#include "checker/ternacore_api.h"
#include "game_engines.h"

#include <cstring>

namespace checker {

// The library stays loaded until the process ends (see Quintcore()).
TernacoreApi& Ternacore() {
  static TernacoreApi* api = new TernacoreApi;
  return *api;
}

namespace totocalcio {
namespace {

// The engine's record is three 16-bit words; a file's may lie at any place.
TotocalcioColRec ColOf(const uint8_t* record) {
  TotocalcioColRec c{};
  std::memcpy(&c, record, sizeof c);
  return c;
}

}  // namespace

ui::Library& Engine() { return Ternacore().library; }

bool Annulled(const uint8_t* record) {
  const TotocalcioColRec c = ColOf(record);
  return Ternacore().getColXBit(&c) == 1;
}

void SetAnnulled(uint8_t* record, bool on) {
  TotocalcioColRec c = ColOf(record);
  Ternacore().setColXBit(&c, on ? 1 : 0);
  std::memcpy(record, &c, sizeof c);
}

void Decode(const uint8_t* record, uint8_t (&out)[kDecodedSize]) {
  std::memset(out, 0, sizeof out);
  const TotocalcioColRec c = ColOf(record);
  Ternacore().decodeCol(&c, out);
}

void EncodeWinning(const uint8_t* entries, uint8_t* record) {
  TotocalcioColRec col{};
  Ternacore().encodeCol(entries, &col);
  std::memcpy(record, &col, sizeof col);
}

// Counts are never negative, so the engine's words are ours as they are.
void Points(const uint8_t* record, const uint8_t* winning, uint32_t* counters) {
  const TotocalcioColRec system = ColOf(record), won = ColOf(winning);
  Ternacore().GetColPoints(&system, &won, reinterpret_cast<int32_t*>(counters));
}

}  // namespace totocalcio
}  // namespace checker
