/*
 * Copies, pastes, deletes and searches fixed-size records of the work file. A clipboard block is a
 * little-endian 32-bit count followed by the records, which ToClip and FromClip convert for
 * Totocalcio and pass unchanged for Totogol. Paste and delete read the old records first to work
 * out the new number of complete ones, and hand that number to the caller only once the file has
 * been changed.
 */
#include "archive/records.h"

#include "archive/archive_file.h"
#include "archive/game.h"
#include "archive/work_file.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace archive {
namespace {

constexpr int kClipRecordSize = 21;  // Totocalcio's, as long as its work record

int RecordSize() { return int(G().workRecordSize); }


// Totocalcio: the record's contest, year, series and byte 6 move one byte
// up to leave a zero after byte 0; its byte 20 stays behind.
QByteArray ToClip(const QByteArray& rec) {
  if (IsTotogol()) return rec;
  QByteArray clip(kClipRecordSize, '\0');
  clip[0] = rec[0];
  // Bytes 1 to 19 land on 2 to 20, which fills the 21-byte clip and leaves no room for byte 20.
  for (int i = 1; i < 20; ++i) clip[i + 1] = rec[i];
  return clip;
}
// Undoes ToClip. Byte 20 is not in the clip, so it is kept from the record being overwritten, or
// is zero where there is none.
QByteArray FromClip(const char* clip, const QByteArray& replaced) {
  if (IsTotogol()) return QByteArray(clip, RecordSize());
  QByteArray rec(RecordSize(), '\0');
  rec[0] = clip[0];
  for (int i = 1; i < 20; ++i) rec[i] = clip[i + 1];
  rec[20] = replaced.size() == RecordSize() ? replaced[20] : '\0';
  return rec;
}

// The size test comes first because an empty array stands for a record past the end of the file.
bool Complete(const QByteArray& rec) {
  return rec.size() == RecordSize() && IsComplete(reinterpret_cast<const uint8_t*>(rec.constData()));
}

}  // namespace

// The range includes last. Only a file that does not open gives nullopt; a negative first or a
// reversed range gives a block with count 0, and a range running past the end is cut short.
std::optional<QByteArray> CopyRecords(const QString& workPath, int32_t first, int32_t last) {
  QFile f(workPath);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const int size = RecordSize();
  // Room for the count, filled in after the loop, when the number of whole records read is known.
  QByteArray block(4, '\0');
  int32_t count = 0;
  if (first >= 0 && f.seek(qint64(first) * size)) {
    for (int32_t r = first; r <= last; ++r) {
      const QByteArray rec = f.read(size);
      if (rec.size() != size) break;
      block += ToClip(rec);
      ++count;
    }
  }
  qToLittleEndian<int32_t>(count, block.data());
  return block;
}

// The whole block is checked before the file is touched, so one bad record rejects the paste with
// nothing written.
PasteResult PasteRecords(const QString& workPath, int32_t first, const QByteArray& block, int32_t& validCount,
                         QString* error) {
  const int size = RecordSize();
  int32_t count = block.size() >= 4 ? std::max(0, qFromLittleEndian<int32_t>(block.constData())) : 0;
  // The stated count is capped by the whole records present: with 21-byte records, a 54-byte block
  // claiming 5 holds (54 - 4) / 21 = 2.
  count = std::min<int64_t>(count, (block.size() - 4) / size > 0 ? (block.size() - 4) / size : 0);
  // Records from another program or a damaged block never reach the file.
  for (int32_t i = 0; i < count; ++i) {
    const QByteArray rec = FromClip(block.constData() + 4 + qsizetype(i) * size, QByteArray());
    if (!ValidWorkRecord(reinterpret_cast<const uint8_t*>(rec.constData()))) return PasteResult::Damaged;
  }
  if (first < 0) return PasteResult::NotOpened;
  const std::optional<std::vector<QByteArray>> old = ReadWorkRecords(workPath, first, count);
  if (!old) return PasteResult::NotOpened;
  std::vector<QByteArray> records;
  int32_t valid = validCount;
  for (int32_t i = 0; i < count; ++i) {
    // Past the old end there is nothing to replace, so the empty array lowers no count.
    const QByteArray replaced = size_t(i) < old->size() ? (*old)[size_t(i)] : QByteArray();
    QByteArray rec = FromClip(block.constData() + 4 + qsizetype(i) * size, replaced);
    // With validCount 5, a complete record over an incomplete one gives 6, and over a complete one
    // leaves 5.
    if (Complete(rec)) ++valid;
    if (Complete(replaced)) --valid;
    records.push_back(std::move(rec));
  }
  if (!WriteWorkRecords(workPath, first, records, error)) return PasteResult::WriteFailed;
  validCount = valid;
  return PasteResult::Pasted;
}

// Deleting up to the end shortens the file; deleting in the middle zeroes the records so that
// later ones keep their positions. With 10 records, last = 9 truncates at first, while last = 5
// blanks first to 5.
bool DeleteRecords(const QString& workPath, int32_t first, int32_t last, int32_t& validCount, QString* error) {
  const int64_t n = WorkRecordCount(workPath);
  if (first < 0 || n < first) return true;
  const std::optional<std::vector<QByteArray>> old = ReadWorkRecords(workPath, first, int64_t(last) - first + 1);
  if (!old) {
    // ReadWorkRecords gives no reason for a failure, so the text is cleared rather than left
    // stale.
    if (error != nullptr) error->clear();
    return false;
  }
  int32_t valid = validCount;
  for (const QByteArray& rec : *old)
    if (Complete(rec)) --valid;
  const bool ok = int64_t(last) + 1 >= n
                      ? TruncateWork(workPath, first, error)
                      : WriteWorkRecords(workPath, first, std::vector<QByteArray>(old->size(), QByteArray(RecordSize(), '\0')), error);
  if (ok) validCount = valid;
  return ok;
}

// Returns the index of the first match, or -1. A negative year or contest and a zero series match
// anything, so year -1, contest 5, series 0 finds the first contest 5 of any year. The opened flag
// tells a missing file from a search without result.
int64_t FindContest(const QString& workPath, const ContestQuery& q, bool* opened) {
  QFile f(workPath);
  const bool ok = f.open(QIODevice::ReadOnly);
  if (opened != nullptr) *opened = ok;
  if (!ok) return -1;
  const int size = RecordSize();
  int64_t at = 0;
  for (QByteArray rec = f.read(size); rec.size() == size; rec = f.read(size), ++at) {
    int16_t contest, year;
    char series = 0;
    if (IsTotogol()) {
      StoricoWorkRec w;
      std::memcpy(&w, rec.constData(), sizeof w);
      contest = w.contest;
      year = w.year;
    } else {
      TotocalcioStoricoRec t;
      std::memcpy(&t, rec.constData(), sizeof t);
      contest = t.contest;
      year = t.year;
      series = char(t.series);
    }
    if ((q.year < 0 || q.year == year) && (q.contest < 0 || q.contest == contest) &&
        (IsTotogol() || q.series == 0 || q.series == series))
      return at;
  }
  return -1;
}

}  // namespace archive
