// Kind 0: the conditioned system of a prognosis element. Its developed
// matches make the one pool; the integral and reduced sections are added to
// every accepted column, one result column per row of the section set.
#ifndef QUINTCORE_CALC_CALCOLO_SISTEMA_H
#define QUINTCORE_CALC_CALCOLO_SISTEMA_H

#include <memory>

#include "calc/calcolo.h"
#include "calc/pronostico.h"

namespace quintcore {

class CCalcoloSistema : public CCalcolo {
 public:
  CCalcoloSistema(const char* systemPath, uint32_t file, const char* elementName, uint32_t flags,
                  const CalcParams* params);

  int InitGlobals() override;
  int FillCalcInfo(uint32_t* info) const override;
  void RestoreCalcInfo(const uint32_t* info) override;
  const char* GetElementName() const override { return elementName_; }
  uint32_t GetTotal() const override;
  int GetNumbers() const override;
  const uint8_t* NextGroup() override;
  int EmitColumn(const TotogolColRec& record) override;
  void CollectStats() override;

  const CRiduttore* sections() const { return sections_.get(); }

 private:
  // C(numbers, 8) when the columns have 9 numbers or more, else 1.
  uint32_t SingleFactor() const;

  char elementName_[kMaxPath] = {};
  PoolBlock block_ = {};
  int developed_ = 0;
  bool blockGiven_ = false;
  std::unique_ptr<CRiduttore> sections_;
};

}  // namespace quintcore

#endif
