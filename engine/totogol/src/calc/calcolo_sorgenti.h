// Kinds 1 and 2: calculations whose pools are read from column sources.
// Kind 1 scores one condition over the draws of the historical archive
// (each draw one 8-number column); kind 2 filters the columns of a column
// file, or of the whole archive, through every condition.
#ifndef QUINTCORE_CALC_CALCOLO_SORGENTI_H
#define QUINTCORE_CALC_CALCOLO_SORGENTI_H

#include <memory>

#include "calc/calcolo.h"
#include "colonnare.h"
#include "colonnare_storico.h"

namespace quintcore {

class CCalcoloStatistiche : public CCalcolo {
 public:
  CCalcoloStatistiche(const char* systemPath, uint32_t file, const char* elementPath,
                      const CalcParams* params);
  ~CCalcoloStatistiche() override;

  void SetCalcParams(const CalcParams* params) override;
  int InitGlobals() override;
  void Finish() override;
  int32_t GetAnalysisData(void*) override { return 0; }
  uint32_t GetTotal() const override { return total_; }
  const uint8_t* NextGroup() override;

  const StoricoRangeRec& range() const { return range_; }

 private:
  char elementPath_[kMaxPath] = {};
  StoricoRangeRec range_{};
  std::unique_ptr<CColonnareStorico> archive_;
  uint32_t total_ = 0;
  PoolBlock block_ = {};
};

class CCalcoloFiltro : public CCalcolo {
 public:
  CCalcoloFiltro(const char* systemPath, uint32_t file, const char* sourcePath, uint32_t flags,
                 const CalcParams* params);
  ~CCalcoloFiltro() override;

  int InitGlobals() override;
  void Finish() override;
  const char* GetElementName() const override { return sourcePath_; }
  uint32_t GetTotal() const override { return total_; }
  const uint8_t* NextGroup() override;

 private:
  char sourcePath_[kMaxPath] = {};
  std::unique_ptr<CColonnareDisco> source_;
  uint32_t total_ = 0;
  PoolBlock block_ = {};
};

// The numbers of the source's next record ascending into block, 0-ended;
// null at the end or without a source.
const uint8_t* NextPool(CColonnare* source, uint8_t* block);
void CloseSource(CColonnare* source);

}  // namespace quintcore

#endif
