// The historical archive files of both games: the Totogol archive (.qav), a
// 128-byte header and 14-byte records, and the Totocalcio archive (.tav),
// 21-byte records with no header. Little-endian, packed.
#ifndef TERNACORE_ARCHIVE_H
#define TERNACORE_ARCHIVE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace ternacore {

constexpr uint32_t kMagicStorico = 0xF010FFDEu;
constexpr uint32_t kTotogolStoricoVersion = 2;
constexpr uint32_t kTotogolStoricoHeaderSize = 128;
// The engines take at most this many draws from an archive.
constexpr int32_t kMaxStoricoDraws = 2500;

struct __attribute__((packed)) TotogolStoricoHeader {
  uint32_t magic;
  uint32_t version;
  uint32_t count;
  uint32_t count2;
  uint8_t zero[112];
};

struct __attribute__((packed)) TotogolStoricoRec {
  uint32_t mask;  // bit n-1 for number n (1..30)
  uint32_t zero;
  int16_t contest;
  int16_t year;
  int16_t zero2;
};

struct __attribute__((packed)) TotocalcioStoricoRec {
  uint8_t keep0;     // carried over as read
  int16_t contest;
  int16_t year;
  uint8_t series;    // 'A', 'B', 'C', 'S' or 0
  uint8_t keep6;     // carried over as read
  char signs[13];    // '1', 'X', '2', 'N' or 0
  uint8_t keep20;    // carried over as read
};

static_assert(sizeof(TotogolStoricoHeader) == 128);
static_assert(offsetof(TotogolStoricoHeader, count) == 8);
static_assert(offsetof(TotogolStoricoHeader, count2) == 12);
static_assert(sizeof(TotogolStoricoRec) == 14);
static_assert(offsetof(TotogolStoricoRec, contest) == 8);
static_assert(offsetof(TotogolStoricoRec, year) == 10);
static_assert(sizeof(TotocalcioStoricoRec) == 21);
static_assert(offsetof(TotocalcioStoricoRec, contest) == 1);
static_assert(offsetof(TotocalcioStoricoRec, year) == 3);
static_assert(offsetof(TotocalcioStoricoRec, series) == 5);
static_assert(offsetof(TotocalcioStoricoRec, keep6) == 6);
static_assert(offsetof(TotocalcioStoricoRec, signs) == 7);
static_assert(offsetof(TotocalcioStoricoRec, keep20) == 20);

inline TotogolStoricoHeader MakeTotogolStoricoHeader(uint32_t count) {
  TotogolStoricoHeader h{};
  h.magic = kMagicStorico;
  h.version = kTotogolStoricoVersion;
  h.count = count;
  h.count2 = count;
  return h;
}

inline uint64_t TotogolStoricoLength(uint32_t count) {
  return kTotogolStoricoHeaderSize + uint64_t{sizeof(TotogolStoricoRec)} * count;
}

// The bytes behind the last whole record belong to no record.
inline uint64_t TotocalcioStoricoCount(uint64_t length) {
  return length / sizeof(TotocalcioStoricoRec);
}

// A record rebuilt from an editor's grid: bytes 0 and 20 are written as 0;
// byte 6 is carried over (0 in a new record).
inline TotocalcioStoricoRec MakeTotocalcioStoricoRec(int16_t contest, int16_t year, char series,
                                                     const char* signs, uint8_t keep6 = 0) {
  TotocalcioStoricoRec r{};
  r.contest = contest;
  r.year = year;
  r.series = static_cast<uint8_t>(series);
  r.keep6 = keep6;
  std::memcpy(r.signs, signs, sizeof r.signs);
  return r;
}

namespace archive_detail {
inline bool WriteWhole(const char* path, const void* head, size_t headSize, const void* recs,
                       size_t recsSize) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = (headSize == 0 || std::fwrite(head, 1, headSize, f) == headSize) &&
            (recsSize == 0 || std::fwrite(recs, 1, recsSize, f) == recsSize);
  if (std::fclose(f) != 0) ok = false;
  return ok;
}
}  // namespace archive_detail

// Replaces the file at path with a Totogol archive of count records.
inline bool WriteTotogolStorico(const char* path, const TotogolStoricoRec* recs, uint32_t count) {
  const TotogolStoricoHeader h = MakeTotogolStoricoHeader(count);
  return archive_detail::WriteWhole(path, &h, sizeof h, recs, sizeof(TotogolStoricoRec) * count);
}

// Replaces the file at path with a Totocalcio archive of count records.
inline bool WriteTotocalcioStorico(const char* path, const TotocalcioStoricoRec* recs,
                                   size_t count) {
  return archive_detail::WriteWhole(path, nullptr, 0, recs, sizeof(TotocalcioStoricoRec) * count);
}

}  // namespace ternacore

#endif
