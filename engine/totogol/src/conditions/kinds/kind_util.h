// Small helpers the kind classes share.
#ifndef QUINTCORE_CONDITIONS_KINDS_KIND_UTIL_H
#define QUINTCORE_CONDITIONS_KINDS_KIND_UTIL_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "conditions/kinds.h"

namespace quintcore {

// The bytes of "data" the engine reads for a kind.
inline size_t KindDataBytes(int code) {
  const KindRow* row = FindKind(EngineKinds(), code);
  return row && row->dataBytes > 0 ? static_cast<size_t>(row->dataBytes) : 0;
}

// Bit i for each Azione byte i that is not 0 (the range kinds, which have
// no score table base).
inline uint8_t AzioneMaskOf(std::span<const uint8_t> azione) {
  uint8_t mask = 0;
  for (size_t i = 0; i < azione.size() && i < static_cast<size_t>(kCondLevels); ++i) {
    if (azione[i] != 0)
      mask = static_cast<uint8_t>(mask | (1u << i));
  }
  return mask;
}

// Whether a condition tests the level: within the column and ticked.
// Levels it does not test leave its state alone.
inline bool TestedAt(const CCondizione& c, int level) {
  return level >= 0 && level < kCondLevels && c.prevSlot(level) >= 0;
}

// The "pcons" rows a record counts; none for a count below 1.
template <class K>
bool ReadPCons(const K& kind, uint32_t file, EnumContext* ctx, int16_t count,
               std::vector<records::PConsRec>& rows) {
  rows.clear();
  return count <= 0 ||
         kind.ReadRecordArray(file, records::kItemPCons, static_cast<size_t>(count), rows, ctx);
}

}  // namespace quintcore

#endif
