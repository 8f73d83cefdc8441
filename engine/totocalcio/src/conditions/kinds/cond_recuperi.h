// Recuperi (115) and X-Link (119): the number of times the chosen recovery
// letters were used by the other conditions on the complete column, judged
// against score ranges. Recuperi reads the ordinary counters ("A".."Z"),
// X-Link the Link counters ("a".."z").
#ifndef TERNACORE_KINDS_COND_RECUPERI_H
#define TERNACORE_KINDS_COND_RECUPERI_H

#include "conditions/condizione.h"

namespace ternacore {

class CCondRecuperi : public CCondizione {
 public:
  static constexpr uint32_t kDataSize = 31;

  CCondRecuperi(CondContext& ctx, const char* elementName);

  const char* GetKindName() const override;
  bool ReadData(uint32_t file, EnumContext* ectx) override;
  // letters: up to 27 bytes, 255 ends them; ranges: m RangeRec.
  bool SetParameters(const uint8_t* letters, const uint8_t* ranges, int m);
  int32_t StepLevel(int, int) override { return 1; }
  int32_t GetScore() override;
  int32_t GetScoreClass() override { return ranges_.FindRange(GetScore()); }
  int32_t TestColumn() override;
  int32_t StatCount() override;
  int32_t StatCountResetDelay() override;
  StatClasses GetStatClasses() override;
  int32_t GetBoxLines() const override { return 3; }
  bool HasRanges() const override { return true; }
  uint32_t LetterMask() const { return mask_; }

 protected:
  void FillBoxRow(CondBoxRowRec& row, int32_t index, int32_t page) override;
  virtual char FirstLetter() const { return 'A'; }
  virtual uint32_t Use(int code) const { return ctx_.RecoveryUse(code); }

 private:
  uint32_t mask_ = 0;
  CRangeList ranges_;
};

class CCondXLink : public CCondRecuperi {
 public:
  using CCondRecuperi::CCondRecuperi;
  const char* GetKindName() const override;

 protected:
  char FirstLetter() const override { return 'a'; }
  uint32_t Use(int code) const override { return ctx_.LinkRecoveryUse(code); }
};

}  // namespace ternacore

#endif
