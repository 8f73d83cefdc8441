/*
 * Wraps the document library for the rest of the shell: reading and writing items, checking a
 * document's magic number, comparing paths and replacing files. Saving writes a complete copy
 * beside the target first and swaps it in afterwards, so a failed copy leaves the target
 * untouched. Yes-or-no results of type int16_t are -1 for yes and 0 for no.
 */
#include "quintor/document.h"

#include "quintor/bindings.h"
#include "quintor/records.h"
#include "safewrite/safewrite.h"
#include "quintor/itformat.h"
#include "shell/messages.h"
#include "shell/paths.h"
#include "shell/text.h"
#include "text/codepage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace quintor {
namespace {

ReplaceInterruptHook& replaceInterrupt() {
  static ReplaceInterruptHook hook;
  return hook;
}

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

// A new empty file in the target's folder, for a copy that will replace it.
QString temporaryBeside(const QString& target) { return shell::FreeSistemaTempName(folderOf(target)); }

void removeFile(const QString& path) {
  if (!path.isEmpty()) ::unlink(FsPath(path).c_str());
}

// Copies the document into a fresh file at temporary and makes it durable.
bool writeCopy(uint32_t file, const QString& temporary) {
  DocstoreApi& ds = Docstore();
  const uint32_t copy = ds.CreateXFile(FsPath(temporary).c_str());
  if (copy == 0) return false;
  // The copy is closed even when copying failed, and both results count. The unfinished file is
  // left for the caller to remove.
  const bool copied = ds.CopyTo(file, copy) != 0;
  const bool closed = ds.CloseXFile(copy) != 0;
  return copied && closed;
}

// The high half is widened before the shift: high 1 with low 0 is 4294967296 bytes.
int64_t itemSize(const ElementInfoRec& info) { return int64_t(uint64_t(info.sizeHigh) << 32 | info.sizeLow); }

// Opens the item, checks its size with check(size) and reads n bytes.
template <typename Check>
bool readItem(uint32_t file, const QString& path, void* buf, uint32_t n, Check check) {
  // check sees the item's size before anything is read. With n 0 nothing is read and buf may be
  // null, which is how ItemExists uses it.
  if (file == 0) return false;
  DocstoreApi& ds = Docstore();
  ItemHandle h{};
  if (ds.OpenItem(file, ItemPath(path).c_str(), 0, &h) == 0) return false;
  ElementInfoRec info{};
  bool ok = ds.StatItem(&h, &info, nullptr) != 0 && check(itemSize(info));
  if (ok && n > 0) ok = ds.ReadItem(&h, buf, n) != 0;
  ds.CloseItem(&h);
  return ok;
}

}  // namespace

std::string FsPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Names inside a document are ANSI text, unlike file paths, which go through FsPath; the two must
// not be swapped.
std::string ItemPath(const QString& path) { return shell::ToAnsi(path); }

// Resolves links when the file exists. For a file not yet there it resolves the folder and adds
// the name, so a save target can still be compared; if the folder is missing too, the path is only
// tidied.
QString CanonicalPath(const QString& path) {
  if (path.isEmpty()) return QString();
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  if (!canonical.isEmpty()) return canonical;
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  if (!folder.isEmpty()) return QDir(folder).filePath(info.fileName());
  return QDir::cleanPath(info.absoluteFilePath());
}

bool SamePath(const QString& a, const QString& b) {
  // An empty path equals nothing, not even another empty one.
  if (a.isEmpty() || b.isEmpty()) return false;
  return CanonicalPath(a) == CanonicalPath(b);
}

bool SameElementPath(const QString& a, const QString& b) {
  return text::equalNoCase(ItemPath(a), ItemPath(b));
}

// An item longer than n is accepted and its first n bytes are read; a shorter one is refused.
bool ReadItemBytes(uint32_t file, const QString& path, void* buf, uint32_t n) {
  // Read into a scratch buffer so that a failed read leaves buf as it was.
  QByteArray scratch(qsizetype(n), '\0');
  if (!readItem(file, path, scratch.data(), n, [n](int64_t size) { return size >= int64_t(n); })) return false;
  if (n > 0) std::memcpy(buf, scratch.constData(), n);
  return true;
}

bool ReadWholeItem(uint32_t file, const QString& path, QByteArray& out, uint32_t limit) {
  if (file == 0) return false;
  DocstoreApi& ds = Docstore();
  ItemHandle h{};
  if (ds.OpenItem(file, ItemPath(path).c_str(), 0, &h) == 0) return false;
  ElementInfoRec info{};
  // The limit is tested before the buffer is sized, so a huge item costs no memory. out changes
  // only on success, and an empty item is a success.
  bool ok = ds.StatItem(&h, &info, nullptr) != 0 && itemSize(info) <= int64_t(limit);
  QByteArray bytes;
  if (ok) {
    bytes.resize(qsizetype(itemSize(info)));
    ok = bytes.isEmpty() || ds.ReadItem(&h, bytes.data(), uint32_t(bytes.size())) != 0;
  }
  ds.CloseItem(&h);
  if (ok) out = bytes;
  return ok;
}

bool WriteItemBytes(uint32_t file, const QString& path, const void* buf, uint32_t n) {
  if (file == 0) return false;
  return Docstore().CreateItem(file, ItemPath(path).c_str(), buf, n, nullptr) != 0;
}

int16_t FolderExists(uint32_t file, const QString& path) {
  if (file == 0) return 0;
  DocstoreApi& ds = Docstore();
  ItemHandle h{};
  if (ds.OpenFolder(file, ItemPath(path).c_str(), 0, &h) == 0) return 0;
  ds.CloseFolder(&h);
  return -1;
}

int16_t ItemExists(uint32_t file, const QString& path) {
  return readItem(file, path, nullptr, 0, [](int64_t) { return true; }) ? -1 : 0;
}

bool WriteMagic(uint32_t file, uint32_t magic) { return WriteItemRec(file, QStringLiteral("Magic"), magic); }

uint32_t ReadMagic(uint32_t file) {
  uint32_t magic = 0;
  return ReadItemRec(file, QStringLiteral("Magic"), magic) ? magic : 0;
}

// An unreadable magic number reads as 0, so asking for 0 also matches a document that has none.
int16_t CheckMagic(uint32_t file, uint32_t magic) { return ReadMagic(file) == magic ? -1 : 0; }

int16_t FileHasMagic(const QString& path, uint32_t magic) {
  DocstoreApi& ds = Docstore();
  const uint32_t file = ds.OpenXFile(FsPath(path).c_str(), 0, 0);
  if (file == 0) return 0;
  const uint32_t found = ReadMagic(file);
  ds.CloseXFile(file);
  return found == magic ? -1 : 0;
}

bool ReplaceFile(const QString& temporary, const QString& target) {
  // The copy must lie in the target's own folder, which temporaryBeside provides.
  if (QFileInfo(temporary).absolutePath() != QFileInfo(target).absolutePath()) return false;
  // The hook can stop the replacement at the last moment, with the target still unchanged.
  if (replaceInterrupt() && !replaceInterrupt()(temporary, target)) return false;
  // A document that anyone has open is never replaced under its holder; the
  // copy takes the target's place, permissions included.
  safewrite::Options options;
  options.holdTargetLock = true;
  return safewrite::Publish(FsPath(temporary), FsPath(target), options);
}

void SetReplaceInterruptHook(ReplaceInterruptHook hook) { replaceInterrupt() = std::move(hook); }

bool CopyToNewFile(uint32_t file, const QString& target) {
  if (file == 0 || target.isEmpty()) return false;
  const QString temporary = temporaryBeside(target);
  if (temporary.isEmpty()) return false;
  if (writeCopy(file, temporary) && ReplaceFile(temporary, target)) return true;
  removeFile(temporary);
  return false;
}

// Replaces the target and moves the caller's handle over to it. True only when the file was
// replaced and then opened; on false the handle may be the old one, a new one or 0.
bool SafeSaveAs(uint32_t& file, const QString& target) {
  if (file == 0) return false;
  const QString temporary = temporaryBeside(target);
  if (temporary.isEmpty()) return false;
  if (!writeCopy(file, temporary)) {
    removeFile(temporary);  // the document stays open as it was
    return false;
  }
  DocstoreApi& ds = Docstore();
  // The document is closed before the replacement because the target may be its own file, and an
  // open file is not replaced.
  ds.CloseXFile(file);
  file = 0;
  const bool replaced = ReplaceFile(temporary, target);
  if (!replaced) removeFile(temporary);
  file = ds.OpenXFile(FsPath(target).c_str(), 0, 0);
  if (file == 0) {
    shell::ShowError(15);
    return false;
  }
  return replaced;
}

// Converts 100-nanosecond ticks since 1601: 116444736010000000 ticks are 11644473601 seconds, one
// second into 1970. A time with either half 0, or before 1970, gives an empty text.
QString FormatFileTime(uint32_t low, uint32_t high) {
  if (low == 0 || high == 0) return QString();
  constexpr uint64_t kTicksPerSecond = 10000000;
  constexpr uint64_t kUnixEpochSeconds = 11644473600;  // 1601 to 1970
  const uint64_t seconds = (uint64_t(high) << 32 | low) / kTicksPerSecond;
  if (seconds < kUnixEpochSeconds) return QString();
  return shell::FormatListDate(QDateTime::fromSecsSinceEpoch(qint64(seconds - kUnixEpochSeconds)));
}

QString FormatItemDate(uint32_t file, const QString& path) {
  if (file == 0) return QString();
  DocstoreApi& ds = Docstore();
  const std::string p = ItemPath(path);
  ItemHandle h{};
  // Only folders carry times in a compound document; an element's date is
  // its folder's.
  bool folder = false;
  // Tries the path as an item first, then as a folder, and remembers which, since each has its own
  // close call.
  if (ds.OpenItem(file, p.c_str(), 0, &h) == 0) {
    if (ds.OpenFolder(file, p.c_str(), 0, &h) == 0) return QString();
    folder = true;
  }
  ElementInfoRec info{};
  ElementStatusRec status{};
  const bool ok = ds.StatItem(&h, &info, &status) != 0;
  if (folder)
    ds.CloseFolder(&h);
  else
    ds.CloseItem(&h);
  return ok ? FormatFileTime(status.mtimeLow, status.mtimeHigh) : QString();
}

int16_t BytesEqual(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0 ? -1 : 0; }

// A field filled to the end has no terminator and counts in full: "ab", 0, "c" with n 4 gives 2,
// while "abcd" gives 4.
size_t ZStrLen(const void* bytes, size_t n) {
  const void* nul = std::memchr(bytes, 0, n);
  return nul == nullptr ? n : size_t(static_cast<const char*>(nul) - static_cast<const char*>(bytes));
}

}  // namespace quintor
