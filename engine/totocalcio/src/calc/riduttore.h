// CRiduttore: the columns of a reduced section (or of the product of several
// sections and the integral one), placed on the 13 matches of a prognosis.
#ifndef TERNACORE_CALC_RIDUTTORE_H
#define TERNACORE_CALC_RIDUTTORE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "colrec.h"
#include "temp_name.h"

namespace ternacore {

class CRiduttore {
 public:
  // Positions from the matches whose section byte equals number (in match
  // order); with number 0 and sections given, the 13 bytes as they stand.
  CRiduttore(const char* itemPath, const uint8_t* sections, int number);
  // Positions from the two halves of an AdatRec: doubles, then triples. A
  // match index above 12 leaves the reducer unusable (Valid() false).
  CRiduttore(const char* itemPath, const int8_t* doubles, const int8_t* triples);
  virtual ~CRiduttore() = default;
  CRiduttore(const CRiduttore&) = delete;
  CRiduttore& operator=(const CRiduttore&) = delete;

  bool Valid() const { return valid_; }
  // 0 on success, else the error bit: 0x40 for a missing, foreign or
  // inconsistent item, 0x80 for memory.
  uint32_t LoadReducer(uint32_t document);
  bool BuildIntegral(const uint8_t* allowed);
  void SetPronostico(const uint8_t* slots);
  // False when a reducer mask selects only empty prognosis slots.
  bool AdaptSigns(const uint8_t* sections);
  // A with every column of B, A's index slowest; null with the error bit.
  static std::unique_ptr<CRiduttore> Product(const CRiduttore& a, const CRiduttore& b,
                                             uint32_t& error);
  void FillFrom(uint32_t k, const uint8_t* record, uint8_t* out) const;
  void Combine(uint32_t k, const uint8_t* masks, uint8_t* out) const;
  bool Covers(const uint8_t* masks) const;

  uint32_t Count() const { return count_; }
  uint32_t Weight() const { return weight_; }
  uint32_t Doubles() const { return doubles_; }
  uint32_t Triples() const { return triples_; }
  uint32_t Positions() const { return npos_; }
  const uint8_t* Column(uint32_t k) const { return cols_.data() + 13 * k; }

 private:
  CRiduttore() = default;

  char path_[kMaxPath] = {};
  uint8_t positions_[13] = {};
  uint32_t listed_ = 0;  // positions the constructor found
  uint8_t slots_[39] = {};
  // 13 masks per column, match 1 first.
  std::vector<uint8_t> cols_;
  uint32_t weight_ = 0;
  uint32_t triples_ = 0;
  uint32_t doubles_ = 0;
  uint32_t count_ = 0;
  uint32_t npos_ = 0;
  bool valid_ = true;
};

}  // namespace ternacore

#endif
