// CCondTabella: the base of the kinds that accept a column by a table of
// score classes (one RecCode per class in the record). It keeps the classes'
// recovery indexes, the Azione levels and the accepted bounds, makes the
// final test, the statistics classes and the three standard rows.
#ifndef QUINTCORE_CONDITIONS_COND_TABELLA_H
#define QUINTCORE_CONDITIONS_COND_TABELLA_H

#include <cstdint>
#include <span>
#include <vector>

#include "conditions/condizione.h"

namespace quintcore {

class CCondTabella : public CCondizione {
 public:
  static constexpr int kMaxClasses = 10;

  int8_t scoreCode(int cls) const {
    return cls >= 0 && cls < classes_ ? scoreCodes_[cls] : records::kRecIndexNone;
  }
  int classes() const { return classes_; }

  // The column's class must be accepted; its letter is counted.
  int CountRecovery() override;
  std::vector<records::StatRec> GetStatClasses() const override;
  int16_t GetBoxLines() const override { return 3; }

 protected:
  // classes: how many score classes the kind has (at most 10).
  CCondTabella(CondContext& context, std::string_view elementName, int classes);

  // Bit i of azioneMask for each Azione byte i that is not 0.
  void SetAzione(std::span<const uint8_t> azione);
  // The recovery index of each class from its RecCode (missing codes: not
  // accepted); minAccepted / maxAccepted the first and last accepted class,
  // -1 when none is.
  void SetScoreTable(std::span<const uint8_t> codes);
  // After the parameters: levels cleared, positions and level map built.
  void FinishParameters();
  // The standard bounds of a score that grows by at most one per tested
  // level: no more than the highest accepted class, and the lowest still
  // reachable with the tested levels left.
  bool WithinBounds(int level) const;

  // Row 0 "Azione" (with the variant label in cell 9), row 1 "Punti" over
  // the classes, row 2 "Stat".
  int FillBoxRow(BoxRowRec& row, int index, int page) override;
  virtual const char* VariantLabel() const { return nullptr; }

  int8_t scoreCodes_[kMaxClasses] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int classes_;
};

}  // namespace quintcore

#endif
