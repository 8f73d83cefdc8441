/*
 * Picks a column file or the archive, opens it and hands it over ready for ReadGroup, which
 * unpacks one record per call. Error bits are added to those already in error.
 */
#include "sorgente.h"

#include <new>

#include "calcolo.h"
#include "settings.h"

namespace ternacore {

std::unique_ptr<CColonnare> OpenColumnSource(char* path, const StoricoRangeRec* range,
                                             uint32_t& error) {
  std::unique_ptr<CColonnare> source;
  if (!path[0]) {
    if (!ReadStoricoPath(path)) {
      error |= kErrArchive;
      return nullptr;
    }
    CColonnareStorico* archive = new (std::nothrow) CColonnareStorico(path);
    // The range has to be set before Open, since opening is what loads the draws and filters them.
    if (archive && range) archive->SetRange(*range);
    source.reset(archive);
  } else {
    source.reset(new (std::nothrow) CColonnareDisco(path, kMagicColonnare));
  }
  if (!source) {
    error |= kErrMemory;
    return nullptr;
  }
  if (!source->Open()) {
    error |= kErrSource;
    return nullptr;
  }
  return source;
}

const uint8_t* ReadGroup(CColonnare* source, uint8_t* out) {
  TotocalcioColRec rec{};
  if (!source || !source->ReadNext(&rec)) return nullptr;
  UnpackSigns(rec, out);
  return out;
}

}  // namespace ternacore
