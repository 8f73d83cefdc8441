// Totogol columns: a 30-bit set of match numbers (bit n-1 = match n) with a
// 2-bit kind in bits 30-31, a value byte (7-bit value, 127 = none, bit 7 the
// annul mark) and a 16-bit extra counter; 7 bytes in memory, the first 5 on
// disk. Everything here is table lookups and bit operations: these run for
// every column of a calculation or an operation.
#ifndef QUINTCORE_COLREC_H
#define QUINTCORE_COLREC_H

#include <cstdint>
#include <cstring>

#include "byteorder/little_endian.h"
#include "quintcore.h"

namespace quintcore {

constexpr int kMatches = 30;
constexpr int kSingleNumbers = 8;      // numbers of a single column
constexpr int kMaxSystemNumbers = 14;  // numbers the exports accept
constexpr uint32_t kNumbersMask = 0x3FFFFFFFu;
constexpr uint8_t kNoValue = 127;
constexpr uint8_t kXBit = 0x80;
constexpr uint32_t kSingleColumns = 5852925;  // C(30, 8)
constexpr size_t kRecordSize = 7;
constexpr size_t kDiskRecordSize = 5;

static_assert(sizeof(TotogolColRec) == 7 && alignof(TotogolColRec) == 1);

// C(n, k) for n 0..30, k 0..8 (0 for k > n).
struct BinomialTable {
  uint32_t c[kMatches + 1][kSingleNumbers + 1];
};
extern const BinomialTable kBinomial;

inline uint32_t Binomial(int n, int k) { return kBinomial.c[n][k]; }

// Field access on a record.
inline uint32_t ColWord(const TotogolColRec& r) { return byteorder::LoadLE32(r.bytes); }
inline void SetColWord(TotogolColRec& r, uint32_t w) { byteorder::StoreLE32(r.bytes, w); }
inline uint32_t ColNumbers(const TotogolColRec& r) { return ColWord(r) & kNumbersMask; }
inline uint32_t ColKind(const TotogolColRec& r) { return r.bytes[3] >> 6; }
inline void SetColKindBits(TotogolColRec& r, uint32_t kind) {
  r.bytes[3] = static_cast<uint8_t>((r.bytes[3] & 0x3F) | ((kind & 3u) << 6));
}
// The 7-bit value, with 127 ("no value") read as -1.
inline int32_t ColValue(const TotogolColRec& r) {
  const int32_t v = r.bytes[4] & 0x7F;
  return v == kNoValue ? -1 : v;
}
inline void SetColValueBits(TotogolColRec& r, uint32_t v) {
  r.bytes[4] = static_cast<uint8_t>((r.bytes[4] & kXBit) | (v & 0x7Fu));
}
inline bool ColXBit(const TotogolColRec& r) { return (r.bytes[4] & kXBit) != 0; }
inline uint16_t ColExtra(const TotogolColRec& r) { return byteorder::LoadLE16(r.bytes + 5); }
inline void SetColExtra(TotogolColRec& r, uint16_t v) { byteorder::StoreLE16(r.bytes + 5, v); }
inline void ClearCol(TotogolColRec& r) { std::memset(r.bytes, 0, sizeof r.bytes); }
// Bit count without depending on a popcount instruction.
inline int CountNumbers(uint32_t numbers) {
  uint32_t v = numbers & kNumbersMask;
  v = v - ((v >> 1) & 0x55555555u);
  v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
  return static_cast<int>((((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

// Sets bit n-1 for each number n of 1..30 among at most limit numbers,
// stopping at the first 0; other numbers are ignored. Clears the record.
void EncodeNumbers(const uint8_t* numbers, int limit, TotogolColRec& rec);
// Writes the numbers in ascending order and a 0; answers how many.
int DecodeNumbers(uint32_t word, uint8_t* out);

// Lexicographic rank of the k lowest numbers of `numbers` among the
// k-combinations of 1..30 (k 1..8). With fewer than k numbers the answer is
// not a rank, but the call is safe.
uint32_t ColumnRank(uint32_t numbers, int k);
// The combination of that rank (rank < C(30, k)) as a numbers field.
uint32_t ColumnFromRank(uint32_t rank, int k);

// True when a comes before b in rank order (both with exactly k numbers);
// the lowest number in which they differ belongs to the earlier one.
inline bool RankLess(uint32_t a, uint32_t b) {
  const uint32_t diff = (a ^ b) & kNumbersMask;
  return diff != 0 && (a & diff & (0u - diff)) != 0;
}

// The walk over the k-number combinations of one record, in rank order.
class CSviluppoColonna {
 public:
  CSviluppoColonna(const TotogolColRec& rec, int k) : CSviluppoColonna(ColWord(rec), k) {}
  CSviluppoColonna(uint32_t word, int k);
  virtual ~CSviluppoColonna() = default;

  // Clears the record and stores the next combination; false at the end.
  bool NextColumn(TotogolColRec& rec);
  // The same on a bare numbers field.
  bool NextNumbers(uint32_t& numbers);

 private:
  uint32_t partial_ = 0;
  int8_t depth_ = 0;
  uint8_t count_ = 0;
  int8_t last_ = 0;
  uint8_t numbers_[kMatches] = {};
  uint8_t chosen_[kSingleNumbers] = {};
};

// For every 8-number combination of the system, counters[h] += 1 where h
// is the number of matches it shares with the winning column.
void ColumnPoints(uint32_t system, uint32_t winning, uint32_t counters[9]);

}  // namespace quintcore

#endif
