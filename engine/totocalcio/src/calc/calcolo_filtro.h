// CCalcoloFiltro: the columns of a column file, or the winning columns of
// the historical archive, filtered by the conditions of a system (kind 2).
// Every record is developed into its single columns; overlapping records
// give the same single column more than once, and the reduction and yield
// passes treat such equal neighbours as one column.
#ifndef TERNACORE_CALC_CALCOLO_FILTRO_H
#define TERNACORE_CALC_CALCOLO_FILTRO_H

#include <memory>

#include "calcolo.h"
#include "colonnare.h"

namespace ternacore {

class CCalcoloFiltro : public CCalcolo {
 public:
  // An empty source names the historical archive.
  CCalcoloFiltro(const char* systemPath, uint32_t fileHandle, const char* source, uint32_t flags,
                 const uint8_t* params);

  bool InitGlobals() override;
  void Finish() override;
  const char* GetSourceName() const override { return sourcePath_; }
  // Records of the source, not single columns.
  uint32_t GetTotal() const override { return total_; }

 protected:
  const uint8_t* NextGroup() override;

 private:
  char sourcePath_[kMaxPath] = {};
  std::unique_ptr<CColonnare> source_;
  uint8_t record_[13] = {};
  uint32_t total_ = 0;
};

}  // namespace ternacore

#endif
