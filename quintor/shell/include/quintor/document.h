// Access to compound documents for the shell: items read and written
// whole, magic numbers, and the safe rewrite of a document on disk.
//
// File-system paths reach Docstore in the file system's own encoding and
// are compared as canonical paths; element paths inside a document keep
// the backslash, are 8-bit text, and compare without case.
#pragma once

#include "enginecommon/record_layout.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace quintor {

// A file-system path as Docstore and the engine take it.
std::string FsPath(const QString& path);
// An element path or item name as Docstore takes it (the 8-bit code page).
std::string ItemPath(const QString& path);

// The path with symbolic links, "." and ".." resolved; for a file that does
// not exist yet, its folder's canonical path and its name.
QString CanonicalPath(const QString& path);
bool SamePath(const QString& a, const QString& b);
// Element paths: equal without regard to case.
bool SameElementPath(const QString& a, const QString& b);

// An item holding at least n bytes: its first n bytes. False (buf untouched)
// when the item is missing or shorter.
bool ReadItemBytes(uint32_t file, const QString& path, void* buf, uint32_t n);
// The whole item, at most limit bytes long; false when missing or longer.
bool ReadWholeItem(uint32_t file, const QString& path, QByteArray& out, uint32_t limit);
// Creates or replaces the item with exactly n bytes.
bool WriteItemBytes(uint32_t file, const QString& path, const void* buf, uint32_t n);
// A record that lists its fields goes through its layout; any other is a
// packed struct stored as it lies in memory.
template <typename Rec>
bool ReadItemRec(uint32_t file, const QString& path, Rec& rec) {
  if constexpr (enginecommon::kLaidOutRecord<Rec>) {
    uint8_t bytes[Rec::kSize];
    if (!ReadItemBytes(file, path, bytes, sizeof bytes)) return false;
    Rec tmp;
    enginecommon::Decode(bytes, sizeof bytes, tmp);
    rec = tmp;
  } else {
    Rec tmp;
    if (!ReadItemBytes(file, path, &tmp, sizeof tmp)) return false;
    rec = tmp;
  }
  return true;
}
template <typename Rec>
bool WriteItemRec(uint32_t file, const QString& path, const Rec& rec) {
  if constexpr (enginecommon::kLaidOutRecord<Rec>) {
    const enginecommon::RecordBytes<Rec> bytes = enginecommon::Encode(rec);
    return WriteItemBytes(file, path, bytes.data(), uint32_t(bytes.size()));
  } else {
    return WriteItemBytes(file, path, &rec, sizeof rec);
  }
}
// Records that list their fields (kSize and Fields, enginecommon/record_layout.h)
// go through the record codec; an item shorter than the record is refused.
template <typename Rec>
bool ReadCodedItem(uint32_t file, const QString& path, Rec& rec) {
  enginecommon::RecordBytes<Rec> bytes;
  if (!ReadItemBytes(file, path, bytes.data(), uint32_t(bytes.size()))) return false;
  enginecommon::Decode(bytes.data(), bytes.size(), rec);
  return true;
}
template <typename Rec>
bool WriteCodedItem(uint32_t file, const QString& path, const Rec& rec) {
  const enginecommon::RecordBytes<Rec> bytes = enginecommon::Encode(rec);
  return WriteItemBytes(file, path, bytes.data(), uint32_t(bytes.size()));
}

// -1 when the folder or item can be opened; it is closed again.
int16_t FolderExists(uint32_t file, const QString& path);
int16_t ItemExists(uint32_t file, const QString& path);

bool WriteMagic(uint32_t file, uint32_t magic);
// 0 when missing.
uint32_t ReadMagic(uint32_t file);
int16_t CheckMagic(uint32_t file, uint32_t magic);
// Opens the document, reads its magic and closes it; an unreadable file
// reads as 0.
int16_t FileHasMagic(const QString& path, uint32_t magic);

// Writes the whole document into a new file beside the target, syncs it and
// renames it over the target, so a crash or a full disk never leaves the
// target half written. True when the target holds the copy.
bool CopyToNewFile(uint32_t file, const QString& target);
// Rewrites an open disk document to the target the same way (dropping the
// room of deleted elements) and reopens the target into file. A document
// that cannot be reopened shows message 15 and leaves file 0.
bool SafeSaveAs(uint32_t& file, const QString& target);
// Puts a written temporary file in the target's place: refused while the
// target is held by anyone (any process, this one included), then an
// atomic rename and a sync of the folder. The temporary file must lie in
// the target's folder. On failure the target is untouched.
bool ReplaceFile(const QString& temporary, const QString& target);

// Tests interrupt a save here: the hook is called with the written,
// synced temporary file just before it would replace the target, and
// answering false stops the save as a crash at that point would.
using ReplaceInterruptHook = std::function<bool(const QString& temporary, const QString& target)>;
void SetReplaceInterruptHook(ReplaceInterruptHook hook);

// Local time of a 64-bit file time as "d/m/y h.m.s" (day and month two
// digits, the others unpadded, the year less 2000 or 1900); empty for a
// zero time or one that cannot be converted.
QString FormatFileTime(uint32_t low, uint32_t high);
// The modification time of an item of the document, as above.
QString FormatItemDate(uint32_t file, const QString& path);

// -1 when the first n bytes are equal.
int16_t BytesEqual(const void* a, const void* b, size_t n);
// Bytes before the first zero (n when there is none).
size_t ZStrLen(const void* bytes, size_t n);

}  // namespace quintor
