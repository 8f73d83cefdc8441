// Whole records of a work file: the record clipboard's block, deletion,
// the search for a contest and the count of complete columns.
//
// Clipboard block, little-endian: a signed 32-bit count, then the records.
// Totogol: the 12-byte work records as they stand. Totocalcio, 21 bytes:
//   0 byte 0 of the record, 1 zero, 2 contest (2), 4 year (2), 6 series,
//   7 byte 6 of the record, 8 the 13 signs
// (byte 20 of the record stays with the record pasted over).
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace archive {

// The block of records first..last, its count cut at the end of the file;
// nothing when the work file cannot be read.
std::optional<QByteArray> CopyRecords(const QString& workPath, int32_t first, int32_t last);

enum class PasteResult { Pasted, Damaged, NotOpened, WriteFailed };
// Writes the block's records over the work file from record first on,
// appending past its end (empty records fill a gap before first). A count
// beyond the block's bytes is cut to the records it holds; a block holding
// a record the editor cannot take is refused whole and nothing is written.
// validCount follows the completeness of the records replaced and written.
// WriteFailed: error holds the system's text; validCount is kept.
PasteResult PasteRecords(const QString& workPath, int32_t first, const QByteArray& block, int32_t& validCount,
                         QString* error = nullptr);

// Blanks records first..last that exist; when they reach the end of the
// file it is cut after record first - 1. False when the file cannot be
// read or written (error: the system's text of a failed write).
bool DeleteRecords(const QString& workPath, int32_t first, int32_t last, int32_t& validCount,
                   QString* error = nullptr);

// What to look for; -1 (series: 0) for a field not given.
struct ContestQuery {
  int year = -1;
  int contest = -1;
  char series = 0;
};
// The position from 0 of the first matching record, -1 when none matches;
// opened false when the work file cannot be read.
int64_t FindContest(const QString& workPath, const ContestQuery& q, bool* opened = nullptr);

}  // namespace archive
