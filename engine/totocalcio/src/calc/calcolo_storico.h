// CCalcoloStatistiche: one condition of a system run over the winning
// columns of the historical archive (kind 1). Each draw is a group of single
// signs; the condition counts its score classes and the longest runs of
// draws without each, written as its archive statistics items.
#ifndef TERNACORE_CALC_CALCOLO_STORICO_H
#define TERNACORE_CALC_CALCOLO_STORICO_H

#include <memory>

#include "calcolo.h"
#include "colonnare_storico.h"

namespace ternacore {

class CCalcoloStatistiche : public CCalcolo {
 public:
  CCalcoloStatistiche(const char* systemPath, uint32_t fileHandle, const char* elementName,
                      const uint8_t* params);

  // Takes only the archive range (offsets 40 to 49).
  void SetCalcParams(const uint8_t* params) override;
  bool InitGlobals() override;
  void Finish() override;
  uint32_t GetTotal() const override { return count_; }
  int32_t GetAnalysisData(int32_t*) override { return 0; }

 protected:
  const uint8_t* NextGroup() override;

 private:
  char element_[kMaxPath] = {};
  char archivePath_[kMaxPath] = {};
  std::unique_ptr<CColonnare> reader_;
  uint8_t column_[13] = {};
  uint32_t count_ = 0;
  StoricoRangeRec range_{};
};

}  // namespace ternacore

#endif
