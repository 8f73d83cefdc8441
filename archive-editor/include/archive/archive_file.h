// The historical archive files and the work files the editors keep while an
// archive is open.
//
// Totogol archive (.qav), little-endian:
//   OFFSET SIZE DESCRIPTION
//   0      4    magic 0xF010FFDE
//   4      4    version, 2
//   8      4    number of records
//   12     4    number of records again
//   16     112  zero
//   128    14n  records: 32-bit mask (bit n-1 for number n), 4 zero bytes,
//               16-bit contest, 16-bit year, 2 zero bytes
// Totogol work file: 12-byte StoricoWorkRec records from offset 0.
// Totocalcio archive (.tav) and its work file: 21-byte records from offset
// 0, no header (TotocalcioStoricoRec).
//
// Column files written from an archive: the engines' column-file header
// (enginecommon/column_header.h) counting the columns written, then Totogol
// 5-byte records (mask, one zero byte) or Totocalcio 6-byte encoded
// columns.
#pragma once

#include "ternacore_archive.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace archive {

using ternacore::TotocalcioStoricoRec;
using ternacore::TotogolStoricoRec;
inline constexpr uint32_t kMagicStorico = ternacore::kMagicStorico;
inline constexpr uint32_t kArchiveHeaderSize = ternacore::kTotogolStoricoHeaderSize;

struct __attribute__((packed)) StoricoWorkRec {
  int16_t contest;
  int16_t year;
  uint8_t numbers[8];  // 1..30, 0 for an empty cell
};
static_assert(sizeof(StoricoWorkRec) == 12);

// The byte that stands in a work record for the numbers past the seventh
// of an archive record that names more than eight.
inline constexpr uint8_t kOverfullMark = 0xFF;

// Distinct numbers of the record (8: complete, 0: empty). A byte outside
// 1..30 is not a number the engines can take: such a record never counts
// as complete.
int CountColumnNumbers(const StoricoWorkRec& r);
// Sign bytes that are not 0 (13: complete, 0: empty).
int CountColumnSigns(const TotocalcioStoricoRec& r);
// "1" 1, "X" 2, "2" 4; false for any other byte.
bool ToSignMasks(const TotocalcioStoricoRec& r, uint8_t masks[13]);

// Completeness by the running game's rule, and whether a record is empty;
// record is a work-file record of the game's size. A record holding a
// value that no control of the editor stands for is neither: it is
// incomplete, whatever its count.
bool IsComplete(const uint8_t* record);
bool IsEmpty(const uint8_t* record);
// A work-file record of the game whose numbers or signs, contest, year and
// series the editor can take.
bool ValidWorkRecord(const uint8_t* record);

// Records of a work file (a trailing partial record is not one); -1 when
// the file cannot be read.
int64_t WorkRecordCount(const QString& path);
bool CreateEmptyFile(const QString& path);

// The first 4 bytes hold the archive magic; opened tells a file that could
// not be read from one of another kind.
bool CheckArchiveMagic(const QString& path, bool* opened = nullptr);

struct ImportResult {
  bool ok = false;
  bool opened = true;        // false: the archive or the work file could not be opened
  QString refusal;           // why the file was not read (too big for an archive)
  int records = 0;           // records written into the work file
  int overfull = 0;          // Totogol records naming more than 8 numbers
  int foreign = 0;           // records holding values the editor cannot take
  bool partialDropped = false;  // the file ended inside a record
};

// Writes the archive's records into the work file (Totogol: converted to
// work records; Totocalcio: copied byte for byte). Every whole record is
// taken, whatever it holds; a refused archive writes nothing.
ImportResult ImportArchive(const QString& archivePath, const QString& workPath);
// The work file's bytes from an archive's bytes (exposed for tests).
QByteArray ImportWork(const QByteArray& archive, ImportResult* result);

// Numbers of bits 30 and 31 come out as 31 and 32; past eight numbers the
// first seven are kept and kOverfullMark follows.
StoricoWorkRec ArchiveToWorkRec(const TotogolStoricoRec& a, bool* overfull = nullptr);
TotogolStoricoRec WorkToArchiveRec(const StoricoWorkRec& w);

struct SaveResult {
  bool opened = true;        // false: the work file could not be read
  bool written = false;      // false: the target was not replaced (error says why)
  QString error;
  int saved = 0;             // records (columns) written
  int notSaved = 0;          // records left out that count in the warning
};

// The complete columns of the work file as an archive at target.
SaveResult SaveArchive(const QString& workPath, const QString& target);
// The complete columns of the work file as a column file at target.
SaveResult SaveColumnFile(const QString& workPath, const QString& target);

// The archive's bytes from a work file's bytes (exposed for tests).
QByteArray BuildArchive(const QByteArray& work, int* saved, int* notSaved);
QByteArray BuildColumnFile(const QByteArray& work, int* saved, int* notSaved);

}  // namespace archive
