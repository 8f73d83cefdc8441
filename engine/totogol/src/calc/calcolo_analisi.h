// Kind 3: one test column run through every condition and compared with
// the current prognosis; afterwards the host walks the conditions that the
// column passed (or failed) and the prognosis line.
#ifndef QUINTCORE_CALC_CALCOLO_ANALISI_H
#define QUINTCORE_CALC_CALCOLO_ANALISI_H

#include <memory>
#include <string>

#include "calc/calcolo.h"
#include "calc/pronostico.h"

namespace quintcore {

class CCalcoloAnalisi : public CCalcolo {
 public:
  CCalcoloAnalisi(const char* systemPath, uint32_t file, const CalcParams* params);

  void SetCalcParams(const CalcParams* params) override;
  int InitGlobals() override;
  int FillCalcInfo(uint32_t*) const override { return 0; }
  int InitDebugLoop(int passed) override;
  int GetNextDebugItem(DebugItemRec* item) override;
  const char* GetElementName() const override { return caption_.c_str(); }
  const uint8_t* NextGroup() override;

  // The test column's numbers ascending, 0-ended.
  const uint8_t* pool() const { return block_; }
  bool gridPrognosis() const { return grid_; }
  const std::string& pronPath() const { return pronPath_; }
  const std::string& sourcePath() const { return sourcePath_; }

 private:
  // How many of the test column's numbers the prognosis takes as it is.
  uint32_t PrognosisCount();

  uint8_t slots_[kSingleNumbers] = {};  // the host's eight bytes as given
  uint32_t testMask_ = 0;
  PoolBlock block_ = {};
  bool blockGiven_ = false;
  bool grid_ = true;
  std::string pronPath_;
  std::string caption_;
  std::string sourcePath_;
  TotogolPronosticoRec record_;
  std::unique_ptr<CRiduttore> sections_[kPronSections];
  int passed_ = 1;
  int32_t cursor_ = 0;
  bool prognosisGiven_ = false;
};

}  // namespace quintcore

#endif
