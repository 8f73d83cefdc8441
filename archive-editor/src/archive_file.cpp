/*
 * Moves contest records between the archive on disk and the flat work file the editor uses, for
 * whichever game IsTotogol() selects. Import reads the archive into memory, turns it into work
 * records and only then writes the work file. Saving runs the other way: the whole target is built
 * in memory and handed to ReplaceFile. Totogol numbers are packed into and out of a bit mask by
 * the engine, while Totocalcio records are copied byte for byte. The validity and completeness
 * tests are shared by both directions: they count foreign records on import and choose what is
 * left out on save.
 */
#include "archive/archive_file.h"

#include "archive/engine.h"
#include "archive/game.h"
#include "archive/safe_file.h"
#include "enginecommon/column_header.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace archive {
namespace {

// Far above any real archive (the engines take 2500 draws); a bigger file
// is not read into memory.
constexpr qint64 kMaxArchiveBytes = 64 * 1024 * 1024;

// False when the file cannot be read; with refusal given, a file too big
// for an archive is refused unread.
bool ReadWhole(const QString& path, QByteArray& bytes, QString* refusal = nullptr) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  if (refusal != nullptr && f.size() > kMaxArchiveBytes) {
    if (refusal != nullptr) *refusal = QStringLiteral("Il file è troppo grande per essere un archivio storico.");
    bytes.clear();
    // A refusal also returns true, with the bytes empty, so a caller that passes refusal must look
    // at it before using the bytes.
    return true;
  }
  bytes = f.readAll();
  // readAll() gives an empty array both for an empty file and for a failed read; only the device's
  // error tells them apart.
  return f.error() == QFileDevice::NoError;
}

// Zero passes here, so a record whose heading is not filled in is still valid, although
// FrmColInfo::Confirm accepts only 1 to 99.
bool ContestInRange(int16_t contest) { return contest >= 0 && contest <= 99; }
bool YearInRange(int16_t year) { return year == 0 || (year >= 1901 && year <= 2099); }

// 'N' is a valid sign and counts as a filled cell, but ToSignMasks has no mask for it: such a
// column can go into an archive, not into a column file.
bool IsSign(char c) { return c == 0 || c == '1' || c == 'X' || c == '2' || c == 'N'; }
bool IsSeries(uint8_t c) {
  return c == 0 || c == ' ' || c == 'A' || c == 'B' || c == 'C' || c == 'S' || c == 'a' || c == 'b' || c == 'c' ||
         c == 's';
}

bool WriteWork(const QString& workPath, const QByteArray& bytes) {
  QFile f(workPath);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // A short write counts as a failure. The flush is tested here because close() returns nothing
  // about data still in the buffer.
  const bool ok = f.write(bytes) == bytes.size() && f.flush();
  f.close();
  return ok && f.error() == QFileDevice::NoError;
}

}  // namespace

// Counts different numbers, so a repeated one leaves the column short. A value above 30 must never
// make a column look full: 1 to 7 plus 31 are eight distinct values, and the answer is 7.
int CountColumnNumbers(const StoricoWorkRec& r) {
  bool seen[256] = {};
  int distinct = 0;
  bool foreign = false;
  for (uint8_t n : r.numbers) {
    if (n == 0) continue;
    if (n > 30) foreign = true;
    if (!seen[n]) {
      seen[n] = true;
      ++distinct;
    }
  }
  return foreign && distinct == 8 ? 7 : distinct;
}

// Counts cells that are not zero without judging what they hold; IsComplete and IsEmpty pair it
// with ValidWorkRecord for that reason.
int CountColumnSigns(const TotocalcioStoricoRec& r) {
  int n = 0;
  for (char s : r.signs)
    if (s != 0) ++n;
  return n;
}

// Gives each sign a bit of its own, so 1, X, 2 become 1, 2, 4. An empty cell or an 'N' returns
// false with masks filled only up to that cell, so they must not be used then.
bool ToSignMasks(const TotocalcioStoricoRec& r, uint8_t masks[13]) {
  for (int i = 0; i < 13; ++i) {
    switch (r.signs[i]) {
      case '1': masks[i] = 1; break;
      case 'X': masks[i] = 2; break;
      case '2': masks[i] = 4; break;
      default: return false;
    }
  }
  return true;
}

namespace {
// The game's count of a record: numbers (Totogol) or signs (Totocalcio).
int FilledCount(const uint8_t* record) {
  if (IsTotogol()) {
    StoricoWorkRec w;
    // The record is copied into a local struct because a pointer into a byte buffer need not be
    // aligned for it.
    std::memcpy(&w, record, sizeof w);
    return CountColumnNumbers(w);
  }
  TotocalcioStoricoRec t;
  std::memcpy(&t, record, sizeof t);
  return CountColumnSigns(t);
}
}  // namespace

bool IsComplete(const uint8_t* record) { return FilledCount(record) == G().rows && ValidWorkRecord(record); }
// The heading must be valid too: a record with no cell filled but contest 120 is neither empty nor
// complete, and BuildArchive counts it as not saved.
bool IsEmpty(const uint8_t* record) { return FilledCount(record) == 0 && ValidWorkRecord(record); }

// Tests the range of each field only. Empty cells pass, and so do repeated numbers, which
// FilledCount deals with.
bool ValidWorkRecord(const uint8_t* record) {
  if (IsTotogol()) {
    StoricoWorkRec w;
    std::memcpy(&w, record, sizeof w);
    for (uint8_t n : w.numbers)
      if (n > 30) return false;
    return ContestInRange(w.contest) && YearInRange(w.year);
  }
  TotocalcioStoricoRec t;
  std::memcpy(&t, record, sizeof t);
  for (char s : t.signs)
    if (!IsSign(s)) return false;
  return ContestInRange(t.contest) && YearInRange(t.year) && IsSeries(t.series);
}

// A missing file gives -1 and an empty one 0. The division drops an unfinished record at the end.
int64_t WorkRecordCount(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return -1;
  return info.size() / int64_t(G().workRecordSize);
}

bool CreateEmptyFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  f.close();
  return true;
}

// With opened given, the caller can tell a file that would not open from one that opened but is
// too short or has another magic.
bool CheckArchiveMagic(const QString& path, bool* opened) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (opened != nullptr) *opened = false;
    return false;
  }
  if (opened != nullptr) *opened = true;
  const QByteArray head = f.read(4);
  return head.size() == 4 && qFromLittleEndian<uint32_t>(head.constData()) == kMagicStorico;
}

// Unpacks the mask through the engine into the record's cells. Bits with no number and columns
// with too many numbers are kept visible as incomplete rather than dropped, and overfull reports
// the second case.
StoricoWorkRec ArchiveToWorkRec(const TotogolStoricoRec& a, bool* overfull) {
  StoricoWorkRec w{};
  w.contest = a.contest;
  w.year = a.year;
  // The mask fills the first four bytes of the engine's seven-byte column; the other three stay
  // zero.
  uint8_t column[7] = {};
  std::memcpy(column, &a.mask, 4);
  uint8_t decoded[31] = {};
  totogol::Decode(column, decoded);
  uint8_t numbers[32] = {};
  size_t n = 0;
  // The engine's list ends at a zero. The loop also stops at the first value above 30, since those
  // bits are added from the mask below.
  while (n < 30 && decoded[n] != 0 && decoded[n] <= 30) {
    numbers[n] = decoded[n];
    ++n;
  }
  // Bits 30 and 31 name no number of the game; they stay in the record as
  // 31 and 32, which no cell takes, so that it shows as incomplete.
  for (uint32_t bit = 30; bit < 32; ++bit)
    if ((a.mask >> bit) & 1u) numbers[n++] = uint8_t(bit + 1);
  const bool tooMany = n > 8;
  if (overfull != nullptr) *overfull = tooMany;
  // More than eight numbers cannot be a winning column: seven of them and a
  // byte no cell takes keep it incomplete rather than another column.
  if (tooMany) {
    n = 7;
    numbers[7] = kOverfullMark;
    ++n;
  }
  // At most eight bytes are left by now, which is what keeps the copy inside the record; cells
  // that are not filled stay zero.
  std::memcpy(w.numbers, numbers, n);
  return w;
}

TotogolStoricoRec WorkToArchiveRec(const StoricoWorkRec& w) {
  TotogolStoricoRec a{};
  uint8_t column[7] = {};
  totogol::Encode(w.numbers, column);
  std::memcpy(&a.mask, column, 4);
  a.contest = w.contest;
  a.year = w.year;
  return a;
}

// Adds to the counters in result, so it expects a fresh one. Foreign and overfull records are
// counted but still go into the work data, and they are included in records.
QByteArray ImportWork(const QByteArray& bytes, ImportResult* result) {
  QByteArray work;
  int64_t whole = 0;
  if (IsTotogol()) {
    // Only the magic tells an archive (checked on open); the header's
    // counts are not looked at: the records run to the end of the file.
    const int64_t body = std::max<int64_t>(0, bytes.size() - int64_t(kArchiveHeaderSize));
    whole = body / int64_t(sizeof(TotogolStoricoRec));
    result->partialDropped = body % int64_t(sizeof(TotogolStoricoRec)) != 0;
    work.reserve(qsizetype(whole * sizeof(StoricoWorkRec)));
    for (int64_t i = 0; i < whole; ++i) {
      TotogolStoricoRec a;
      std::memcpy(&a, bytes.constData() + kArchiveHeaderSize + i * sizeof a, sizeof a);
      bool overfull = false;
      const StoricoWorkRec w = ArchiveToWorkRec(a, &overfull);
      if (overfull) ++result->overfull;
      work.append(reinterpret_cast<const char*>(&w), sizeof w);
    }
  } else {
    // The archive's records are the work file's, byte for byte.
    whole = bytes.size() / int64_t(sizeof(TotocalcioStoricoRec));
    result->partialDropped = bytes.size() % int64_t(sizeof(TotocalcioStoricoRec)) != 0;
    work = bytes.left(qsizetype(whole * sizeof(TotocalcioStoricoRec)));
  }
  const qsizetype size = qsizetype(G().workRecordSize);
  for (qsizetype at = 0; at + size <= work.size(); at += size)
    if (!ValidWorkRecord(reinterpret_cast<const uint8_t*>(work.constData() + at))) ++result->foreign;
  result->records = int(whole);
  return work;
}

// The work file is not touched until the archive has been read and converted. A refusal comes back
// with ok not set and opened not cleared, so refusal has to be checked on its own; a work file
// that cannot be written also clears opened.
ImportResult ImportArchive(const QString& archivePath, const QString& workPath) {
  ImportResult result;
  QByteArray bytes;
  if (!ReadWhole(archivePath, bytes, &result.refusal)) {
    result.opened = false;
    return result;
  }
  if (!result.refusal.isEmpty()) return result;
  const QByteArray work = ImportWork(bytes, &result);
  if (!WriteWork(workPath, work)) {
    result.opened = false;
    return result;
  }
  result.ok = true;
  return result;
}

// Keeps complete records only. Empty ones are passed over silently for Totocalcio but counted as
// not saved for Totogol: one complete, one empty and one half-filled record give notSaved 1 and 2
// respectively.
QByteArray BuildArchive(const QByteArray& work, int* saved, int* notSaved) {
  const qsizetype size = qsizetype(G().workRecordSize);
  const qsizetype records = work.size() / size;
  QByteArray out;
  int written = 0;
  int left = 0;
  if (IsTotogol()) {
    out = QByteArray(qsizetype(kArchiveHeaderSize), '\0');
    for (qsizetype i = 0; i < records; ++i) {
      const auto* rec = reinterpret_cast<const uint8_t*>(work.constData() + i * size);
      if (!IsComplete(rec)) {
        ++left;
        continue;
      }
      StoricoWorkRec w;
      std::memcpy(&w, rec, sizeof w);
      const TotogolStoricoRec a = WorkToArchiveRec(w);
      out.append(reinterpret_cast<const char*>(&a), sizeof a);
      ++written;
    }
    // The header is filled last because the count is known only after the loop, and data() is
    // taken again because the appends may have moved the buffer.
    qToLittleEndian<uint32_t>(kMagicStorico, out.data());
    qToLittleEndian<uint32_t>(ternacore::kTotogolStoricoVersion, out.data() + 4);
    qToLittleEndian<uint32_t>(uint32_t(written), out.data() + 8);
    qToLittleEndian<uint32_t>(uint32_t(written), out.data() + 12);
  } else {
    for (qsizetype i = 0; i < records; ++i) {
      const auto* rec = reinterpret_cast<const uint8_t*>(work.constData() + i * size);
      if (IsEmpty(rec)) continue;
      if (!IsComplete(rec)) {
        ++left;
        continue;
      }
      out.append(work.constData() + i * size, size);
      ++written;
    }
  }
  *saved = written;
  *notSaved = left;
  return out;
}

QByteArray BuildColumnFile(const QByteArray& work, int* saved, int* notSaved) {
  const qsizetype size = qsizetype(G().workRecordSize);
  const qsizetype records = work.size() / size;
  // Zero bytes hold the header's place until the count is known; the finished header is copied
  // over them at the end.
  QByteArray out(qsizetype(enginecommon::ColumnFileHeader::kSize), '\0');
  int written = 0;
  int left = 0;
  for (qsizetype i = 0; i < records; ++i) {
    const auto* rec = reinterpret_cast<const uint8_t*>(work.constData() + i * size);
    // Only a complete column reaches the encoder.
    if (IsTotogol()) {
      if (!IsComplete(rec)) {
        ++left;
        continue;
      }
      StoricoWorkRec w;
      std::memcpy(&w, rec, sizeof w);
      uint8_t column[7] = {};
      totogol::Encode(w.numbers, column);
      // A Totogol column takes five bytes here: the four that hold the numbers and a zero.
      out.append(reinterpret_cast<const char*>(column), 4);
      out.append('\0');
    } else {
      if (IsEmpty(rec)) continue;
      TotocalcioStoricoRec t;
      std::memcpy(&t, rec, sizeof t);
      uint8_t masks[13];
      // The order matters: masks are made only from a complete record, and a complete one with an
      // 'N' is still counted as not saved.
      if (!IsComplete(rec) || !ToSignMasks(t, masks)) {
        ++left;
        continue;
      }
      uint8_t column[6] = {};
      totocalcio::EncodeSigns(masks, column);
      out.append(reinterpret_cast<const char*>(column), sizeof column);
    }
    ++written;
  }
  enginecommon::ColumnFileHeader header(IsTotogol() ? enginecommon::kTotogolColumnLayout
                                                    : enginecommon::kTotocalcioColumnLayout);
  header.Init(G().columnMagic);
  header.setCount(uint32_t(written));
  header.setColumns(uint32_t(written));
  header.setNumbers(IsTotogol() ? 8 : 13);
  std::memcpy(out.data(), header.bytes(), header.kSize);
  *saved = written;
  *notSaved = left;
  return out;
}

namespace {

// Shared path of both savers, which differ only in build. The counts are set even when ReplaceFile
// fails, so written decides whether they mean anything on disk.
SaveResult Save(const QString& workPath, const QString& target,
                QByteArray (*build)(const QByteArray&, int*, int*)) {
  SaveResult result;
  QByteArray work;
  if (!ReadWhole(workPath, work)) {
    result.opened = false;
    return result;
  }
  const QByteArray bytes = build(work, &result.saved, &result.notSaved);
  result.written = ReplaceFile(target, bytes, &result.error);
  return result;
}

}  // namespace

SaveResult SaveArchive(const QString& workPath, const QString& target) {
  return Save(workPath, target, &BuildArchive);
}

SaveResult SaveColumnFile(const QString& workPath, const QString& target) {
  return Save(workPath, target, &BuildColumnFile);
}

}  // namespace archive
