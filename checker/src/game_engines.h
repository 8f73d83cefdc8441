// Each game's column routines over its engine, for the game tables. The
// two engines' headers cannot meet in one file, so each game has its own.
#pragma once

#include "checker/game.h"

#include <cstdint>

namespace checker {

namespace totogol {
ui::Library& Engine();
bool Annulled(const uint8_t* record);
void SetAnnulled(uint8_t* record, bool on);
void Decode(const uint8_t* record, uint8_t (&out)[kDecodedSize]);
void EncodeWinning(const uint8_t* entries, uint8_t* record);
void Points(const uint8_t* record, const uint8_t* winning, uint32_t* counters);
}  // namespace totogol

namespace totocalcio {
ui::Library& Engine();
bool Annulled(const uint8_t* record);
void SetAnnulled(uint8_t* record, bool on);
void Decode(const uint8_t* record, uint8_t (&out)[kDecodedSize]);
void EncodeWinning(const uint8_t* entries, uint8_t* record);
void Points(const uint8_t* record, const uint8_t* winning, uint32_t* counters);
}  // namespace totocalcio

}  // namespace checker
