// The reducer archive (".qmr"): a compound document of ready-made reduced
// column sets, read-only for the program. Its layout:
//
//   "Magic"                         u32 0xF010ACCA
//   "<n> Partite\N-1"               type 1 reducers for n matches
//   "<n> Partite\N-2"               type 2
//   "<n> Partite\Utente"            type 3, the user's own
//
// and in each type folder one item per reducer: a 128-byte header, then
// 5-byte column records (a 32-bit mask whose bit p-1 is position p, one
// byte). The header is the engine's column-file header
// (enginecommon/column_header.h, Totogol layout: records, columns,
// development, description), whose user field starts with two words: the
// number of matches (positions are 1 to this number) and the type (1
// "n-1", 2 "n-2", 3 "utente"); the rest is copied unchanged.
#pragma once

#include "enginecommon/column_header.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace quintor {

using ColumnHead = enginecommon::ColumnFileHeader;
inline constexpr uint32_t kReducerHeaderSize = ColumnHead::kSize;
inline constexpr uint32_t kReducerRecordSize = 5;
inline constexpr uint32_t kReducerRecordsAt = enginecommon::kTotogolColumnLayout.countOffset;
inline constexpr uint32_t kReducerColumnsAt = enginecommon::kTotogolColumnLayout.columnsOffset;
inline constexpr uint32_t kReducerDevelopmentAt = enginecommon::kTotogolColumnLayout.numbersOffset;
inline constexpr uint32_t kReducerDescriptionAt = ColumnHead::kDescriptionOffset;
inline constexpr uint32_t kReducerDescriptionSize = ColumnHead::kDescriptionSize;
inline constexpr uint32_t kReducerMatchesAt = ColumnHead::kUserOffset;
inline constexpr uint32_t kReducerTypeAt = ColumnHead::kUserOffset + 4;
inline constexpr uint32_t kReducerHeadRead = kReducerTypeAt + 4;  // all the program reads of a header

// The fields of the first 60 bytes of a header.
struct ReducerHeader {
  uint32_t records = 0;
  uint32_t columns = 0;
  uint32_t development = 0;
  QString description;  // up to its first zero byte
  uint32_t matches = 0;
  uint32_t type = 0;
};
ReducerHeader ParseReducerHeader(const uint8_t* head60);

// The archive opened, or 0 after message 27 (missing, or not a compound
// document) or 36 (another kind of document, closed again).
uint32_t OpenReducerArchive(const QString& path);
void CloseReducerArchive(uint32_t& handle);

// "<n> Partite" and "\N-1", "\N-2" or "\Utente" for the types 1, 2, 3; the
// matches folder alone for any other type.
QString ReducerFolderPath(int matches, int type);
// "n-1", "n-2", "utente"; "" for another type.
QString ReducerTypeName(uint32_t type);

// The header of an item; false when the item is missing or shorter than
// 60 bytes.
bool ReadReducerHeader(uint32_t file, const QString& itemPath, ReducerHeader& out);

// True when the item exists and applies to n matches; columns then holds
// its column count. Without a handle the archive at archivePath is opened
// for the check. Refusals show message 20 (empty path), 27 or 36, 33
// (missing item) or 26 (another number of matches).
bool CheckReducer(const QString& archivePath, uint32_t handle, const QString& itemPath, int32_t& columns, int n);

// The bytes of a reducer item as a prognosis keeps them: the header and
// exactly the records it counts, with the description replaced by name.
// False when the item is missing or holds fewer records than it counts.
bool ReducerCopyBytes(uint32_t archive, const QString& itemPath, const QString& name, std::vector<uint8_t>& out);
// Copies a reducer of the archive into the item target of the system
// document, named. A refusal after the archive opened shows message 3
// " il riduttore selezionato" and writes nothing.
bool CopyReducer(const QString& archivePath, const QString& itemPath, uint32_t system, const QString& target,
                 const QString& name);
// Rewrites the 32 description bytes of a reducer copy in place.
bool RenameReducerCopy(uint32_t system, const QString& target, const QString& name);

// One reducer of a type folder.
struct ReducerEntry {
  QString name;  // the item's name
  QString path;  // folder path, "\" and the name
  ReducerHeader header;
};
// The reducers of a type folder for n matches whose header reads; none for
// a folder that does not exist.
std::vector<ReducerEntry> ListReducers(uint32_t archive, int matches, int type);

// ---- The printed list of every reducer ----

// One page of the list as text lines; the drawing is the print layer's:
// the first line is the shop line (Arial 12, a rule under it), the second
// the bold centred title, the third the column heading, then one line per
// reducer in Courier New 12; the footer is the listing footer with the page
// number.
struct ReducerListPage {
  int number = 1;
  QString shopLine;
  QString title;
  QString heading;
  std::vector<QString> lines;
};
inline constexpr int kReducerListHeaderLines = 5;
// Printable height over line height, less 2, rounded.
int ReducerLinesPerPage(double printableHeight, double lineHeight);
// "nome riduttore        tipo   svil.   colonne  note" as laid out.
QString ReducerListLine(const ReducerEntry& entry);
// Folders from 30 matches down, types 1, 2, 3 in each; an empty archive
// gives one page with its header.
std::vector<ReducerListPage> ReducerListPages(uint32_t archive, const QString& archivePath, const QString& shopLine,
                                              int linesPerPage);

// "#,###" in the system's locale.
QString GroupedNumber(long long n);

}  // namespace quintor
