// The historical archive of winning columns, read as a column file: opening
// loads the draws of a range of contests, and every read delivers one draw
// as a single column.
#ifndef TERNACORE_COLONNARE_STORICO_H
#define TERNACORE_COLONNARE_STORICO_H

#include "colonnare.h"

#include "ternacore_archive.h"

#include <enginecommon/archive_draws.h>

namespace ternacore {

// Five 16-bit words as the calculation parameters carry them. A to-contest
// or to-year of 0 stands for no upper bound on that word.
struct StoricoRangeRec {
  int16_t active;
  int16_t fromContest;
  int16_t fromYear;
  int16_t toContest;
  int16_t toYear;
};
static_assert(sizeof(StoricoRangeRec) == 10);
static_assert(kMaxStoricoDraws == enginecommon::ArchiveDraws::kMaxDraws);

class CColonnareStorico : public enginecommon::ArchiveColumnFile<CColonnareDisco> {
 public:
  explicit CColonnareStorico(const char* archivePath);
  ~CColonnareStorico() override;

  // Applies to the next loading only.
  void SetRange(const StoricoRangeRec& range);

  bool ReadRecord(TotocalcioColRec& rec) override;
  bool SeekTo(uint64_t offset) override;
  uint64_t StorageSize() const override {
    return open_ ? RecordOffset(static_cast<uint64_t>(draws_.count())) : 0;
  }

  int32_t DrawCount() const { return draws_.count(); }

 private:
  bool OpenArchive() override;
  void Load();
};

}  // namespace ternacore

#endif
