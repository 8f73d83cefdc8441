// Helpers for the compound file tests, including an independent reader and
// writer of the on-disk structures (so checks do not trust the code under
// test).
#pragma once

#include <byteorder/little_endian.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cfb/cfb.h"

namespace cfbtest {

// Widens 8-bit text one byte to one character.
std::u16string u(const std::string& s);
std::string narrow(const std::u16string& s);
std::vector<uint8_t> pattern(size_t n, uint32_t seed);

// Creates (replacing) a stream holding exactly `bytes`; returns the status.
cfb::Status putStream(cfb::Storage& st, const std::u16string& name,
                      const std::vector<uint8_t>& bytes);
// Reads the whole stream from its start; false when any call fails.
bool getStream(cfb::Storage& st, const std::u16string& name, std::vector<uint8_t>& out);

// A sound document in memory: mini and regular streams ("small" 300 bytes,
// "tiny" 20, "folder\\inner" 5000, "big" bigSize; pattern seeds 1 to 4), the
// largest stream last.
std::vector<uint8_t> sampleDocument(size_t bigSize = 40000);

std::vector<uint8_t> readFile(const std::string& path);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct RawEntry {
  std::u16string name;
  uint8_t type = 0;
  uint8_t color = 0;
  uint32_t left = 0, right = 0, child = 0, start = 0;
  uint64_t size = 0;
};

struct RawDoc {
  uint32_t sectorSize = 0;
  std::vector<uint32_t> fat, fatSectors, difatSectors, dirSectors, miniFatSectors, miniFat;
  std::vector<RawEntry> entries;
  uint64_t offset(uint32_t sector) const { return (uint64_t(sector) + 1) * sectorSize; }
  uint64_t entryOffset(uint32_t id) const {
    return offset(dirSectors[id / (sectorSize / 128)]) + uint64_t(id % (sectorSize / 128)) * 128;
  }
  // Index of the entry with that name, or -1.
  int findEntry(const std::u16string& name) const;
  // The regular sectors of the chain from `start`.
  std::vector<uint32_t> chain(uint32_t start) const;
};

// Parses header, FAT (with DIFAT), directory and mini FAT; false with a
// reason when the structure is unsound.
bool parseRaw(const std::vector<uint8_t>& bytes, RawDoc& out, std::string& why);
// Every storage's sibling tree is in the format's name order and is a
// red-black tree (black root, no red-red, equal black heights).
bool checkTrees(const RawDoc& doc, std::string& why);

// A document made by hand, every stream in the root, siblings chained to the
// right and all black: a valid binary tree that is not a red-black tree.
std::vector<uint8_t> buildForeign(uint32_t sectorShift,
                                  std::vector<std::pair<std::u16string, std::vector<uint8_t>>> streams);

inline uint32_t get32(const std::vector<uint8_t>& b, uint64_t off) { return byteorder::LoadLE32(b.data() + off); }
inline void put32(std::vector<uint8_t>& b, uint64_t off, uint32_t v) { byteorder::StoreLE32(b.data() + off, v); }
inline void put16(std::vector<uint8_t>& b, uint64_t off, uint16_t v) { byteorder::StoreLE16(b.data() + off, v); }

}  // namespace cfbtest
