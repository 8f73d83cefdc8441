// The prognosis from a file (kind 122): the element names the column file
// (or, with an empty path, the historical archive) a calculation filters.
// Its "data" item, 299 bytes:
//
//   OFFSET SIZE DESCRIPTION
//        0    2 i16 enabled when saved (recomputed from pronPath on reading)
//        2    2 0
//        4    4 i32 column count of the column file (0 for the archive)
//        8    4 i32 numbers per column of the column file (0 for the archive)
//       12  255 column-file path, zero-padded; empty: the historical archive
//      267   32 note: the column file's description, zero-padded
#pragma once

#include "quintor/records.h"

#include <QString>

#include <cstdint>

namespace quintor {

#pragma pack(push, 1)
struct PronFileRec {
  int16_t enabled = 0;
  int16_t zero = 0;
  int32_t columns = 0;
  int32_t development = 0;
  char path[kPathField] = {};
  char note[32] = {};
};
#pragma pack(pop)
static_assert(sizeof(PronFileRec) == 299);
static_assert(offsetof(PronFileRec, path) == 12 && offsetof(PronFileRec, note) == 267);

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
