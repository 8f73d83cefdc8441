#include "checker/game.h"

#include "checker/bindings.h"

#include <cstring>

namespace checker {
namespace {

// ---- Totogol: 5-byte records, annul bit 0x80 of byte 4 ----

// The engine's column is 7 bytes; files keep the first 5.
struct TotogolCol {
  uint8_t bytes[7] = {};
  explicit TotogolCol(const uint8_t* record) { std::memcpy(bytes, record, 5); }
};

bool totogolAnnulled(const uint8_t* record) { return Quintcore().GetXBit(TotogolCol(record).bytes) == 1; }

void totogolSetAnnulled(uint8_t* record, bool on) {
  TotogolCol c(record);
  Quintcore().SetXBit(c.bytes, on ? 1 : 0);
  std::memcpy(record, c.bytes, 5);
}

void totogolDecode(const uint8_t* record, uint8_t (&out)[kDecodedSize]) {
  std::memset(out, 0, sizeof out);
  Quintcore().decodeCol(TotogolCol(record).bytes, out);
}

// encodeCol stops at the first 0, so a void entry would cut the numbers
// after it: the void entries are left out instead.
void totogolEncodeWinning(const uint8_t* entries, uint8_t* record) {
  uint8_t numbers[9] = {};
  int n = 0;
  for (int i = 0; i < 8; ++i)
    if (entries[i] >= 1 && entries[i] <= 30) numbers[n++] = entries[i];
  uint8_t col[7] = {};
  Quintcore().encodeCol(numbers, col);
  std::memcpy(record, col, 7);
}

// The engine sets every counter and reads only the mask of either record.
void totogolPoints(const uint8_t* record, const uint8_t* winning, uint32_t* counters) {
  Quintcore().GetColPoints(record, winning, counters);
}

ui::Library& totogolEngine() { return Quintcore().library; }

// ---- Totocalcio: 6-byte records, annul bit 0 of word 0 ----

bool totocalcioAnnulled(const uint8_t* record) { return Ternacore().getColXBit(record) == 1; }

void totocalcioSetAnnulled(uint8_t* record, bool on) { Ternacore().setColXBit(record, on ? 1 : 0); }

void totocalcioDecode(const uint8_t* record, uint8_t (&out)[kDecodedSize]) {
  std::memset(out, 0, sizeof out);
  Ternacore().decodeCol(record, out);
}

void totocalcioEncodeWinning(const uint8_t* entries, uint8_t* record) {
  uint8_t col[6] = {};
  Ternacore().encodeCol(entries, col);
  std::memcpy(record, col, 6);
}

// Counts are never negative, so the engine's words are ours as they are.
void totocalcioPoints(const uint8_t* record, const uint8_t* winning, uint32_t* counters) {
  Ternacore().GetColPoints(record, winning, reinterpret_cast<int32_t*>(counters));
}

ui::Library& totocalcioEngine() { return Ternacore().library; }

const Game kTotogol = {
    GameId::Totogol,
    "Quintally",
    "quintally",
    "Quintor-Spoglio",
    "Quintor",
    "Quintor.Spoglio",
    "Quintor File Spoglio",
    ".qtl",
    "Quintor.hlp",
    "&Guida in linea QuintorTally",
    "Controllo vincite dei sistemi Totogol",
    0xF010FDEDu,
    5,
    8,
    30,
    1200,
    6,
    8,
    9,
    4,
    0x80,
    totogolEngine,
    totogolAnnulled,
    totogolSetAnnulled,
    totogolDecode,
    totogolEncodeWinning,
    totogolPoints,
};

const Game kTotocalcio = {
    GameId::Totocalcio,
    "Ternally",
    "ternally",
    "Ternal - Spoglio",
    "Ternal",
    "Ternal.Spoglio",
    "Ternal File Spoglio",
    ".ttl",
    "ternal.hlp",
    "&Guida in linea Ternally",
    "Controllo vincite dei sistemi Totocalcio",
    0x8010FDEDu,
    6,
    16,
    13,
    520,
    4,
    13,
    14,
    0,
    0x01,
    totocalcioEngine,
    totocalcioAnnulled,
    totocalcioSetAnnulled,
    totocalcioDecode,
    totocalcioEncodeWinning,
    totocalcioPoints,
};

}  // namespace

const Game& TotogolGame() { return kTotogol; }
const Game& TotocalcioGame() { return kTotocalcio; }

}  // namespace checker
