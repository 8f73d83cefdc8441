// On-disk constants of the compound file format and little-endian helpers.
#pragma once

#include <cstdint>
#include <cstring>

namespace cfb::detail {

inline constexpr uint32_t kMaxRegSect = 0xFFFFFFFA;
inline constexpr uint32_t kDifSect = 0xFFFFFFFC;
inline constexpr uint32_t kFatSect = 0xFFFFFFFD;
inline constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr uint32_t kFreeSect = 0xFFFFFFFF;
inline constexpr uint32_t kNoStream = 0xFFFFFFFF;

inline constexpr uint32_t kHeaderSize = 512;
inline constexpr uint32_t kHeaderDifatCount = 109;
inline constexpr uint32_t kMiniCutoff = 4096;
inline constexpr uint32_t kMiniShift = 6;
inline constexpr uint32_t kMiniSectorSize = 1u << kMiniShift;
inline constexpr uint32_t kDirEntrySize = 128;

inline constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Header field offsets.
enum HeaderField : uint32_t {
  kHdrMinorVersion = 24,
  kHdrMajorVersion = 26,
  kHdrByteOrder = 28,
  kHdrSectorShift = 30,
  kHdrMiniSectorShift = 32,
  kHdrNumDirSectors = 40,
  kHdrNumFatSectors = 44,
  kHdrFirstDirSector = 48,
  kHdrTransaction = 52,
  kHdrMiniCutoff = 56,
  kHdrFirstMiniFat = 60,
  kHdrNumMiniFat = 64,
  kHdrFirstDifat = 68,
  kHdrNumDifat = 72,
  kHdrDifat = 76,
};

// Directory entry field offsets.
enum EntryField : uint32_t {
  kEntName = 0,
  kEntNameLength = 64,
  kEntType = 66,
  kEntColor = 67,
  kEntLeft = 68,
  kEntRight = 72,
  kEntChild = 76,
  kEntClsid = 80,
  kEntStateBits = 96,
  kEntCtime = 100,
  kEntMtime = 108,
  kEntStart = 116,
  kEntSize = 120,
};

inline constexpr uint8_t kRed = 0;
inline constexpr uint8_t kBlack = 1;

inline uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t get64(const uint8_t* p) { return uint64_t(get32(p)) | (uint64_t(get32(p + 4)) << 32); }
inline void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void put64(uint8_t* p, uint64_t v) {
  put32(p, uint32_t(v));
  put32(p + 4, uint32_t(v >> 32));
}

}  // namespace cfb::detail
