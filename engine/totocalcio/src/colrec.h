// The 6-byte Totocalcio column: sign masks, working marks, the three orders
// and the walk over the single columns a system column stands for.
#ifndef TERNACORE_COLREC_H
#define TERNACORE_COLREC_H

#include "ternacore.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace ternacore {

static_assert(std::endian::native == std::endian::little,
              "columns are kept in memory in their little-endian file layout");
static_assert(offsetof(TotocalcioColRec, words) == 0);
static_assert(alignof(TotocalcioColRec) == 2);

constexpr int kMatches = 13;
constexpr int kPointClasses = kMatches + 1;
// 3^13: every single column of the game.
constexpr int32_t kAllSingles = 1594323;

constexpr uint16_t kSignMask0 = 0xFF80;
constexpr uint16_t kSignMask12 = 0x7FFF;

constexpr uint8_t kMatchWord[kMatches] = {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2};
constexpr uint8_t kMatchShift[kMatches] = {7, 10, 13, 0, 3, 6, 9, 12, 0, 3, 6, 9, 12};

inline unsigned GetSign(const TotocalcioColRec& c, int match) {
  return (c.words[kMatchWord[match]] >> kMatchShift[match]) & 7u;
}

inline void SetSign(TotocalcioColRec& c, int match, unsigned mask) {
  uint16_t& w = c.words[kMatchWord[match]];
  const unsigned shift = kMatchShift[match];
  w = static_cast<uint16_t>((w & ~(7u << shift)) | ((mask & 7u) << shift));
}

inline bool GetXBit(const TotocalcioColRec& c) { return (c.words[0] & 1u) != 0; }

inline void SetXBit(TotocalcioColRec& c, bool on) {
  c.words[0] = static_cast<uint16_t>(on ? (c.words[0] | 1u) : (c.words[0] & ~1u));
}

inline unsigned GetColValue(const TotocalcioColRec& c) { return (c.words[0] >> 1) & 0x3Fu; }

inline void SetColValue(TotocalcioColRec& c, unsigned value) {
  c.words[0] = static_cast<uint16_t>((c.words[0] & ~0x7Eu) | ((value & 0x3Fu) << 1));
}

inline unsigned GetColKind(const TotocalcioColRec& c) {
  return ((c.words[1] >> 15) & 1u) | (((c.words[2] >> 15) & 1u) << 1);
}

inline void SetColKind(TotocalcioColRec& c, unsigned kind) {
  c.words[1] = static_cast<uint16_t>((c.words[1] & kSignMask12) | ((kind & 1u) << 15));
  c.words[2] = static_cast<uint16_t>((c.words[2] & kSignMask12) | (((kind >> 1) & 1u) << 15));
}

// Drops the X bit, the value and the kind: only the signs stay.
inline void ClearColMarks(TotocalcioColRec& c) {
  c.words[0] &= kSignMask0;
  c.words[1] &= kSignMask12;
  c.words[2] &= kSignMask12;
}

// The sign bits as one number that orders as CompareColPacked does, the
// larger first; for searches that compare millions of times.
inline uint64_t PackedKey(const TotocalcioColRec& c) {
  return uint64_t{static_cast<uint16_t>(c.words[0] & kSignMask0)} << 32 |
         uint64_t{static_cast<uint16_t>(c.words[1] & kSignMask12)} << 16 |
         static_cast<uint16_t>(c.words[2] & kSignMask12);
}

inline bool SameSigns(const TotocalcioColRec& a, const TotocalcioColRec& b) {
  return ((a.words[0] ^ b.words[0]) & kSignMask0) == 0 &&
         ((a.words[1] ^ b.words[1]) & kSignMask12) == 0 &&
         ((a.words[2] ^ b.words[2]) & kSignMask12) == 0;
}

// Clears the record and keeps the low 3 bits of each of the 13 bytes.
void PackSigns(const uint8_t* signs, TotocalcioColRec& c);
void UnpackSigns(const TotocalcioColRec& c, uint8_t* signs);

using ColCompare = int (*)(const TotocalcioColRec* a, const TotocalcioColRec* b);

// Match by match, the smaller mask first.
int CompareColSigns(const TotocalcioColRec* a, const TotocalcioColRec* b);
// The masked words, the larger first.
int CompareColPacked(const TotocalcioColRec* a, const TotocalcioColRec* b);
// Kind descending, value descending, then packed.
int CompareColKindValue(const TotocalcioColRec* a, const TotocalcioColRec* b);

// Walks the single columns of one column in odometer order: match 13 fastest,
// signs in the order 1, X, 2.
class CSviluppoColonna {
 public:
  explicit CSviluppoColonna(const TotocalcioColRec& source);
  explicit CSviluppoColonna(const uint8_t* signs);

  void Reset();
  void Reset(const TotocalcioColRec& source);
  // Writes the next single column into out and answers true, or answers
  // false when none is left. A walk rewrites only the matches from the one
  // that advanced: pass the same, untouched record at every call.
  bool Next(TotocalcioColRec& out);

 private:
  int8_t depth_ = 0;
  TotocalcioColRec source_{};
  uint8_t choices_[kMatches][4] = {};
  uint8_t cursor_[kMatches] = {};
};

// counters[k] = the single columns of system with exactly k masks equal to
// those of winning (k = 0..13).
void ColPoints(const TotocalcioColRec& system, const TotocalcioColRec& winning,
               int32_t* counters);

}  // namespace ternacore

#endif
