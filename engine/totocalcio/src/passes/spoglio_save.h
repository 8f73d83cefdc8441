// A result set written as a system stream of a results-check file: a column
// file held in the item "<contest folder>\<system>", whose header carries
// the set's total, a description and the contest header the host gives.
#ifndef TERNACORE_PASSES_SPOGLIO_SAVE_H
#define TERNACORE_PASSES_SPOGLIO_SAVE_H

#include <cstddef>
#include <cstdint>

#include "colset.h"

namespace ternacore {

constexpr size_t kSpoglioHeaderSize = 24;

// Writes the visible columns of set into the item itemPath of the
// results-check file at spoglioPath, replacing an item of that path; the
// contest folder must exist. Columns go out with their signs only: the
// working marks of the set never reach the file, where the X bit would mean
// an annulled slip. header: 24 bytes, or null for zeros. Answers 1 when
// every column and the header were written, else 0.
int32_t WritePrintFile(CColSet& set, const char* spoglioPath, const char* itemPath,
                       const char* description, const void* header);

// What SpoglioSave writes: a set with its description and contest header.
class CSpoglioSave {
 public:
  explicit CSpoglioSave(CColSet* set) : set_(set) {}
  virtual ~CSpoglioSave() = default;

  // At most 31 characters are kept.
  void SetDescription(const char* text);
  // 24 bytes; without a call the header is zero.
  void SetHeader(const void* header);
  // 0 without a set.
  int32_t Write(const char* spoglioPath, const char* itemPath);

 private:
  CColSet* set_;
  uint8_t header_[kSpoglioHeaderSize] = {};
  char description_[32] = {};
};

}  // namespace ternacore

#endif
