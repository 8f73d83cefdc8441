// The historical archive: the winning column of every past contest, read
// once into memory (at most 2500 draws of a chosen range) and then served
// as read-only column records, so it is walked like any column file.
#ifndef QUINTCORE_COLONNARE_STORICO_H
#define QUINTCORE_COLONNARE_STORICO_H

#include <cstdint>
#include <memory>

#include "colonnare.h"
#include "enginecommon/archive_draws.h"
#include "quintcore.h"

namespace quintcore {

// The main program's record of a range of contests.
using StoricoRangeRec = ::StoricoRangeRec;

class CColonnareStorico : public enginecommon::ArchiveColumnFile<CColonnareDisco> {
 public:
  static constexpr int32_t kMaxDraws = enginecommon::ArchiveDraws::kMaxDraws;
  static constexpr uint32_t kRecordSize = 14;

  explicit CColonnareStorico(const char* path, const StoricoRangeRec* range = nullptr);
  ~CColonnareStorico() override;
  // On the archive that the main program's settings name; null when the
  // setting is missing.
  static std::unique_ptr<CColonnareStorico> FromSettings(const StoricoRangeRec* range);

  uint32_t GetColumns() override;
  uint32_t GetNumbers() override { return kSingleNumbers; }
  bool ReadRecord(TotogolColRec& record) override;
  bool SeekTo(uint64_t offset) override;

  // A to-contest or to-year of 0 stands for an open upper end. Takes effect
  // only before the first load.
  void SetRange(const StoricoRangeRec& range);

 private:
  bool OpenArchive() override;
  void Load();
};

}  // namespace quintcore

#endif
