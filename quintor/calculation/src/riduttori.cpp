/*
 * Opens reducer archives, reads and checks reducer headers, copies a reducer into a system
 * document under a chosen name, and lays out the printed list. A reducer is found through a folder
 * path built from its match count and type. Copying first builds the complete item in memory,
 * closes the archive, and only then writes. OpenReducerArchive, CheckReducer and CopyReducer show
 * their own messages, while the lower-level readers and RenameReducerCopy just return false and
 * leave the reporting to the caller.
 */
#include "quintor/riduttori.h"

#include "quintor/bindings.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/records.h"
#include "shell/messages.h"
#include "shell/paths.h"
#include "shell/text.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace quintor {
namespace {

// The fields are little-endian in the file whatever the host's byte order, and p needs no
// alignment.
uint32_t load32(const uint8_t* p) { return qFromLittleEndian<uint32_t>(p); }

// The description field as the name of a reducer copy: the user's text,
// zero-padded, keeping one zero for the engine's C-string reading.
void putName(uint8_t* field, const QString& name) {
  // Clearing the whole field first keeps the tail of a longer earlier description from surviving
  // behind the new name.
  std::memset(field, 0, kReducerDescriptionSize);
  shell::StringToBytes(name, field, kReducerDescriptionSize - 1);
}

void copyFailed() { shell::ShowError(3, false, {QStringLiteral(" il riduttore selezionato")}); }

// Text wider than the column is kept whole, so a large number shifts the line instead of losing
// digits.
QString padLeft(const QString& s, int width) { return s.rightJustified(width, QLatin1Char(' '), false); }

}  // namespace

// Does no length check: head must reach past every offset used here, as the kReducerHeadRead bytes
// from ReadReducerHeader do.
ReducerHeader ParseReducerHeader(const uint8_t* head) {
  ReducerHeader h;
  h.records = load32(head + kReducerRecordsAt);
  h.columns = load32(head + kReducerColumnsAt);
  h.development = load32(head + kReducerDevelopmentAt);
  const char* d = reinterpret_cast<const char*>(head + kReducerDescriptionAt);
  // The field size bounds the search for the end, so a description that fills the field needs no
  // closing zero.
  h.description = shell::FromAnsi({d, ZStrLen(d, kReducerDescriptionSize)});
  h.matches = load32(head + kReducerMatchesAt);
  h.type = load32(head + kReducerTypeAt);
  return h;
}

// Returns 0 after showing a message: 27 when there is no such file, 36 when it cannot be opened or
// its magic is not that of a reducer archive. A nonzero handle belongs to the caller, who passes
// it to CloseReducerArchive.
uint32_t OpenReducerArchive(const QString& path) {
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    shell::ShowError(27);
    return 0;
  }
  uint32_t file = Docstore().OpenXFile(FsPath(path).c_str(), 0, 0);
  if (file == 0) {
    // There, but nothing Docstore can read as a document of ours.
    shell::ShowError(36);
    return 0;
  }
  if (!CheckMagic(file, kMagicRiduttori)) {
    shell::ShowError(36);
    CloseReducerArchive(file);
    return 0;
  }
  return file;
}

// Zeroes the caller's handle, so closing twice, or closing a handle that was never opened, does
// nothing.
void CloseReducerArchive(uint32_t& handle) {
  if (handle != 0) Docstore().CloseXFile(handle);
  handle = 0;
}

// For 12 matches and type 1 this gives "12 Partite\N-1"; an unknown type gives the match folder
// itself.
QString ReducerFolderPath(int matches, int type) {
  QString path = QString::number(matches) + QStringLiteral(" Partite");
  switch (type) {
    case 1: return path + QStringLiteral("\\N-1");
    case 2: return path + QStringLiteral("\\N-2");
    case 3: return path + QStringLiteral("\\Utente");
    default: return path;
  }
}

QString ReducerTypeName(uint32_t type) {
  switch (type) {
    case 1: return QStringLiteral("n-1");
    case 2: return QStringLiteral("n-2");
    case 3: return QStringLiteral("utente");
    default: return QString();
  }
}

// Leaves out unchanged on failure, so its content counts only when true is returned.
bool ReadReducerHeader(uint32_t file, const QString& itemPath, ReducerHeader& out) {
  uint8_t head[kReducerHeadRead] = {};
  if (file == 0 || itemPath.isEmpty() || !ReadItemBytes(file, itemPath, head, sizeof head)) return false;
  out = ParseReducerHeader(head);
  return true;
}

// With a nonzero handle the item is looked up there and the handle stays open; with 0 the archive
// at archivePath is opened for this call alone. columns is set only when the reducer exists and is
// made for exactly n matches.
bool CheckReducer(const QString& archivePath, uint32_t handle, const QString& itemPath, int32_t& columns, int n) {
  if (itemPath.isEmpty()) {
    shell::ShowError(20, false, {QStringLiteral(" per i riduttori")});
    return false;
  }
  uint32_t own = 0;
  if (handle == 0) {
    own = OpenReducerArchive(archivePath);
    if (own == 0) return false;
    handle = own;
  }
  ReducerHeader h;
  bool ok = ReadReducerHeader(handle, itemPath, h);
  if (!ok) {
    shell::ShowError(33);
  } else if (int64_t(h.matches) != n) {
    shell::ShowError(26);
    ok = false;
  } else {
    columns = int32_t(h.columns);
  }
  // own is still 0 when the caller supplied the handle, so this closes only what was opened here.
  CloseReducerArchive(own);
  return ok;
}

// Builds the reducer's complete bytes with the new name in the description field. out changes only
// on success.
bool ReducerCopyBytes(uint32_t archive, const QString& itemPath, const QString& name, std::vector<uint8_t>& out) {
  DocstoreApi& ds = Docstore();
  ItemHandle h{};
  if (archive == 0 || itemPath.isEmpty() || ds.OpenItem(archive, ItemPath(itemPath).c_str(), 0, &h) == 0)
    return false;
  ElementInfoRec info{};
  bool ok = ds.StatItem(&h, &info, nullptr) != 0;
  const uint64_t size = uint64_t(info.sizeHigh) << 32 | info.sizeLow;
  uint8_t head[kReducerHeaderSize] = {};
  ok = ok && size >= kReducerHeaderSize && ds.ReadItem(&h, head, sizeof head) != 0;
  // The copy is sized by what the item really holds: a header that counts
  // more records than that is refused, never padded.
  uint64_t wanted = 0;
  if (ok) {
    // Computed in 64 bits, because a large record count times the record size could wrap in 32
    // bits and slip past the size test. Bytes beyond the counted records are not copied.
    wanted = kReducerHeaderSize + uint64_t(kReducerRecordSize) * load32(head + kReducerRecordsAt);
    ok = wanted <= size;
  }
  std::vector<uint8_t> bytes;
  if (ok) {
    bytes.assign(size_t(wanted), 0);
    std::memcpy(bytes.data(), head, sizeof head);
    const uint32_t rest = uint32_t(wanted - kReducerHeaderSize);
    // Continues where the header read stopped, so the two reads must stay in this order. A reducer
    // with no records is just its header and needs no second read.
    ok = rest == 0 || ds.ReadItem(&h, bytes.data() + kReducerHeaderSize, rest) != 0;
  }
  ds.CloseItem(&h);
  if (!ok) return false;
  putName(bytes.data() + kReducerDescriptionAt, name);
  out = std::move(bytes);
  return true;
}

// A failed opening has already shown its message, so copyFailed covers only the reading and
// writing after it.
bool CopyReducer(const QString& archivePath, const QString& itemPath, uint32_t system, const QString& target,
                 const QString& name) {
  uint32_t archive = OpenReducerArchive(archivePath);
  if (archive == 0) return false;
  std::vector<uint8_t> bytes;
  const bool read = ReducerCopyBytes(archive, itemPath, name, bytes);
  CloseReducerArchive(archive);
  if (!read || !WriteItemBytes(system, target, bytes.data(), uint32_t(bytes.size()))) {
    copyFailed();
    return false;
  }
  return true;
}

// Overwrites only the description field in place; the records and the rest of the header stay as
// they are.
bool RenameReducerCopy(uint32_t system, const QString& target, const QString& name) {
  DocstoreApi& ds = Docstore();
  ItemHandle h{};
  if (system == 0 || ds.OpenItem(system, ItemPath(target).c_str(), 0, &h) == 0) return false;
  ElementInfoRec info{};
  // A copy too short to hold its description is not one: it is not grown.
  bool ok = ds.StatItem(&h, &info, nullptr) != 0 &&
            (info.sizeHigh != 0 || info.sizeLow >= kReducerDescriptionAt + kReducerDescriptionSize);
  const uint32_t at[2] = {kReducerDescriptionAt, 0};
  uint8_t field[kReducerDescriptionSize];
  putName(field, name);
  // Without the seek the name would land at the start of the item, over the header's other fields.
  ok = ok && ds.SeekItem(&h, at) != 0 && ds.WriteItem(&h, field, sizeof field) != 0;
  ds.CloseItem(&h);
  return ok;
}

std::vector<ReducerEntry> ListReducers(uint32_t archive, int matches, int type) {
  std::vector<ReducerEntry> out;
  if (archive == 0) return out;
  const QString folder = ReducerFolderPath(matches, type);
  for (const QString& name : FolderEntries(archive, folder, false)) {
    ReducerEntry e;
    e.name = name;
    e.path = folder + QLatin1Char('\\') + name;
    // An entry whose header cannot be read is left out without a message.
    if (ReadReducerHeader(archive, e.path, e.header)) out.push_back(std::move(e));
  }
  return out;
}

// Two lines are held back for the footer: a height of 660 with lines of 10 gives 66 - 2 = 64. The
// result is at least 1, and a line height of zero or less never reaches the division.
int ReducerLinesPerPage(double printableHeight, double lineHeight) {
  if (lineHeight <= 0) return 1;
  return std::max(1, int(std::lround(printableHeight / lineHeight - 2)));
}

QString GroupedNumber(long long n) {
  if (n == 0) return QString();  // "#,###" writes no digit for zero
  QLocale locale;
  // Clears any option that would suppress group separators; which separator is written still
  // depends on the locale.
  locale.setNumberOptions(QLocale::DefaultNumberOptions);
  return locale.toString(n);
}

// The columns line up with the page heading only in a fixed-width font. The name is cut at 20
// characters, unlike the padded numbers.
QString ReducerListLine(const ReducerEntry& e) {
  QString line = e.name.leftJustified(20, QLatin1Char(' '), true);
  // The type printed comes from the reducer's own header, not from the folder it was listed in.
  switch (e.header.type) {
    case 1: line += QStringLiteral("   n-1  "); break;
    case 2: line += QStringLiteral("   n-2  "); break;
    case 3: line += QStringLiteral(" utente "); break;
    default: break;
  }
  line += padLeft(shell::NumberText(e.header.development), 4);
  line += QStringLiteral("     ") + padLeft(GroupedNumber(e.header.columns), 7);
  line += QStringLiteral("  ") + e.header.description;
  return line;
}

// There is always at least one page, so an empty archive still yields a heading. linesPerPage
// includes the header lines: with 64 lines and a five-line header, each page holds 59 reducers.
std::vector<ReducerListPage> ReducerListPages(uint32_t archive, const QString& archivePath, const QString& shopLine,
                                              int linesPerPage) {
  std::vector<ReducerListPage> pages;
  auto newPage = [&] {
    ReducerListPage p;
    p.number = int(pages.size()) + 1;
    p.shopLine = shopLine;
    p.title = QStringLiteral("Riduttori di Quintor in ") + shell::GetFileNamePart(archivePath);
    p.heading = QStringLiteral("nome riduttore        tipo   svil.   colonne  note");
    pages.push_back(std::move(p));
  };
  newPage();
  int count = kReducerListHeaderLines;
  // Larger match counts come first, and within each the types run n-1, n-2, utente.
  for (int n = 30; n >= 1; --n) {
    for (int type = 1; type <= 3; ++type) {
      for (const ReducerEntry& e : ListReducers(archive, n, type)) {
        if (count < linesPerPage) {
          ++count;
        } else {
          newPage();
          // The line that opens a page counts too, or every page after the
          // first would run one line into the footer.
          count = kReducerListHeaderLines + 1;
        }
        pages.back().lines.push_back(ReducerListLine(e));
      }
    }
  }
  return pages;
}

}  // namespace quintor
