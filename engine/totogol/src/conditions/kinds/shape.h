// Simmetrie and Punto di Attrazione: the shape of the whole column.
#ifndef QUINTCORE_CONDITIONS_KINDS_SHAPE_H
#define QUINTCORE_CONDITIONS_KINDS_SHAPE_H

#include <cstdint>
#include <span>
#include <vector>

#include "conditions/cond_tabella.h"
#include "conditions/pcons_table.h"

namespace quintcore {

// Pairs n, 31 - n ("Simm.") or n, n + 15 ("Paral."), each counted when its
// larger number is placed.
class CCondSimmetrie : public CCondTabella {
 public:
  CCondSimmetrie(CondContext& context, std::string_view elementName, bool parallel)
      : CCondTabella(context, elementName, 5), parallel_(parallel) {}
  const char* GetKindName() const override { return "Simmetrie"; }
  int ReadData(uint32_t file, EnumContext* ctx) override;
  int StepLevel(int level) override;
  void SetParameters(std::span<const uint8_t> scores);
  bool parallel() const { return parallel_; }

 protected:
  const char* VariantLabel() const override { return parallel_ ? "Paral." : "Simm."; }

 private:
  bool parallel_;
  uint32_t placed_[kCondLevels + 1] = {};  // the numbers chosen up to each slot
};

// Variant creator: null for a type other than 0 and 1.
CCondizione* CreateSimmetrie(CondContext& context, std::string_view elementName, uint32_t file,
                             EnumContext* ctx);

// The end of a spiral over the column's parities read from a start
// position; the moves of the spiral are the second-level value.
class CCondPuntoAttrazione : public CCondTabella {
 public:
  CCondPuntoAttrazione(CondContext& context, std::string_view elementName)
      : CCondTabella(context, elementName, 9) {}
  const char* GetKindName() const override { return "Punto di Attrazione"; }
  int ReadData(uint32_t file, EnumContext* ctx) override;
  // Works only at the last level of the column.
  int StepLevel(int level) override;
  int CountRecovery() override;
  std::vector<records::StatRec> GetStatClasses() const override;
  int16_t GetBoxLines() const override { return 4; }

  // direction 0 Inverso, any other Diretto; 0 for a startPos outside 0..7.
  int SetUp(std::span<const uint8_t> scores, int direction, int startPos,
            std::span<const records::PConsRec> rows);
  int32_t spiralMoves() const { return spiralMoves_; }

 protected:
  int FillBoxRow(BoxRowRec& row, int index, int page) override;

 private:
  CPConsTable pcons_;
  uint8_t centre_ = 1;
  bool inverse_ = false;
  int32_t spiralMoves_ = 0;
};

}  // namespace quintcore

#endif
