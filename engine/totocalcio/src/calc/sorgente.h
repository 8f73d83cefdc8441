// The column sources that calculations read: a column file on disk, or the
// historical archive named by the settings.
#ifndef TERNACORE_CALC_SORGENTE_H
#define TERNACORE_CALC_SORGENTE_H

#include <cstdint>
#include <memory>

#include "colonnare.h"
#include "colonnare_storico.h"

namespace ternacore {

// The error bit of a column source that cannot be opened or is not valid.
constexpr uint32_t kErrSource = 0x40;

// Opens the column file at path (kMagicColonnare), or the archive when path
// is empty; path (kMaxPath bytes) then receives the archive's path. range,
// when given, limits the draws of the archive. Null on failure, with the
// error bit: 0x08 no archive path in the settings, 0x80 no memory, 0x40
// the source cannot be opened or is not valid.
std::unique_ptr<CColonnare> OpenColumnSource(char* path, const StoricoRangeRec* range,
                                             uint32_t& error);

// The next record of an open source as 13 sign masks in out; null at the
// end, or when a read fails: a short file ends so.
const uint8_t* ReadGroup(CColonnare* source, uint8_t* out);

}  // namespace ternacore

#endif
