// On-disk constants of the compound file format.
#pragma once

#include <byteorder/little_endian.h>

#include <cstdint>
#include <cstring>

namespace cfb::detail {

inline constexpr uint32_t kMaxRegSect = 0xFFFFFFFA;
// The values from here up to kFreeSect are markers in the sector tables, not positions, so none
// may be turned into a file offset.
inline constexpr uint32_t kDifSect = 0xFFFFFFFC;
inline constexpr uint32_t kFatSect = 0xFFFFFFFD;
inline constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr uint32_t kFreeSect = 0xFFFFFFFF;
// Same bits as kFreeSect, but found in an entry's left, right and child links, so the field
// decides the meaning.
inline constexpr uint32_t kNoStream = 0xFFFFFFFF;

inline constexpr uint32_t kHeaderSize = 512;
// These 4-byte slots fill the header from kHdrDifat to its end: 76 + 109 * 4 = 512.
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
  // Holds a power of two, not a size: 9 means 512 bytes, 12 means 4096.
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
  // Counts bytes with the terminating zero, not characters: "AB" in UTF-16 gives 6.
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
  // Eight bytes from 120 end the entry at kDirEntrySize, 128.
  kEntSize = 120,
};

inline constexpr uint8_t kRed = 0;
inline constexpr uint8_t kBlack = 1;

using byteorder::LoadLE16;
using byteorder::LoadLE32;
using byteorder::LoadLE64;
using byteorder::StoreLE16;
using byteorder::StoreLE32;
using byteorder::StoreLE64;

}  // namespace cfb::detail
