// The prognosis from a file (kind 122): the element names the column file
// (or, with an empty path, the historical archive) a calculation filters.
// Its "data" item is PronFileRec (enginecommon/element_records.h); enabled
// is recomputed from pronPath on reading.
#pragma once

#include "quintor/records.h"

#include <QString>

#include <cstdint>

namespace quintor {

static_assert(PronFileRec::kPathField == kPathField);

// The source of a prognosis from a file.
enum class PronFileSource { ColumnFile = 0, Storico = 1 };

struct PronFileState {
  PronFileRec rec;
  PronFileSource source = PronFileSource::ColumnFile;
};

// False after message 5 when "data" cannot be read; enabled comes from
// pronPath, and a stored element with an empty path is the archive.
bool ReadPronFile(uint32_t file, const QString& itemKey, const QString& pronPath, PronFileState& out);
bool SamePronFile(const PronFileState& a, const PronFileState& b);
// A column file through ResolveColumnFile (message 31), the archive
// through the settings check of pathStorico; accepted, development takes
// the header's numbers per column (0 for the archive). The refusals empty
// nothing here: the window does.
bool CheckPronFile(PronFileState& st, const QString& dirColonne, const QString& pathStorico);
// Message 3 " (Pronostico colonnare)" when it cannot be written.
bool WritePronFile(uint32_t file, const QString& itemKey, const PronFileRec& rec);

}  // namespace quintor
