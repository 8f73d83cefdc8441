// Posizioni: how many tested positions of a column hold a number of that
// position's own set.
#ifndef QUINTCORE_CONDITIONS_KINDS_POSIZIONI_H
#define QUINTCORE_CONDITIONS_KINDS_POSIZIONI_H

#include <cstdint>
#include <span>
#include <string>

#include "conditions/cond_tabella.h"

namespace quintcore {

class CCondPosizioni : public CCondTabella {
 public:
  static constexpr int kNumbers = 30;

  CCondPosizioni(CondContext& context, std::string_view elementName);
  const char* GetKindName() const override { return "Posizioni"; }
  int ReadData(uint32_t file, EnumContext* ctx) override;
  // Counts the hit and always passes: any position may still hit.
  int StepLevel(int level) override;
  // The class's letter and the letter of every number of the column at a
  // position where it has one, tested or not.
  int CountRecovery() override;
  int16_t GetBoxLines() const override { return 10; }

  // sets[p][n - 1]: the code of number n at position p, 0 for none. A
  // position is tested when ticked and its set is not empty.
  void SetParameters(std::span<const uint8_t> azione, const uint8_t (&sets)[kCondLevels][kNumbers],
                     std::span<const uint8_t> scores);
  // " %2d/%c", " %2d" for the star; "" and 0 for none.
  static int GetRefText(int16_t number, int8_t recIndex, std::string& text);

 protected:
  int FillBoxRow(BoxRowRec& row, int index, int page) override;

 private:
  int8_t posCodes_[kNumbers][kCondLevels] = {};
  uint32_t posMask_[kCondLevels] = {};
};

}  // namespace quintcore

#endif
