#include "archive/archive_file.h"

#include "archive/engine.h"
#include "archive/game.h"
#include "archive/safe_file.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace archive {
namespace {

// Far above any real archive (the engines take 2500 draws); a bigger file
// is not read into memory.
constexpr qint64 kMaxArchiveBytes = 64 * 1024 * 1024;

uint32_t LoadLE32(const char* p) {
  const auto* b = reinterpret_cast<const uint8_t*>(p);
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void StoreLE32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xFF);
}

// False when the file cannot be read; with refusal given, a file too big
// for an archive is refused unread.
bool ReadWhole(const QString& path, QByteArray& bytes, QString* refusal = nullptr) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  if (refusal != nullptr && f.size() > kMaxArchiveBytes) {
    if (refusal != nullptr) *refusal = QStringLiteral("Il file è troppo grande per essere un archivio storico.");
    bytes.clear();
    return true;
  }
  bytes = f.readAll();
  return f.error() == QFileDevice::NoError;
}

bool ContestInRange(int16_t contest) { return contest >= 0 && contest <= 99; }
bool YearInRange(int16_t year) { return year == 0 || (year >= 1901 && year <= 2099); }

QString Damaged(const QString& why) { return QStringLiteral("Il file è danneggiato: ") + why; }

QString BadContest(int64_t index) {
  return Damaged(QStringLiteral("la colonna %1 ha il concorso o l'anno fuori dai limiti.").arg(index + 1));
}

// Why a Totogol archive cannot be taken, or an empty text.
QString CheckTotogol(const QByteArray& bytes) {
  if (bytes.size() < qsizetype(kArchiveHeaderSize))
    return Damaged(QStringLiteral("l'intestazione dell'archivio è incompleta."));
  const uint32_t count = LoadLE32(bytes.constData() + 8);
  const uint32_t count2 = LoadLE32(bytes.constData() + 12);
  const int64_t whole = (bytes.size() - kArchiveHeaderSize) / int64_t(sizeof(TotogolStoricoRec));
  if (count != count2)
    return Damaged(QStringLiteral("i due conteggi dell'intestazione (%1 e %2) non coincidono.").arg(count).arg(count2));
  if (int64_t(count) > whole)
    return Damaged(QStringLiteral("l'intestazione indica %1 colonne, ma il file ne contiene %2.").arg(count).arg(whole));
  for (int64_t i = 0; i < whole; ++i) {
    TotogolStoricoRec r;
    std::memcpy(&r, bytes.constData() + kArchiveHeaderSize + i * sizeof r, sizeof r);
    if ((r.mask & 0xC0000000u) != 0)
      return Damaged(QStringLiteral("la colonna %1 contiene numeri fuori dai limiti 1-30.").arg(i + 1));
    if (!ContestInRange(r.contest) || !YearInRange(r.year)) return BadContest(i);
  }
  return QString();
}

bool IsSign(char c) { return c == 0 || c == '1' || c == 'X' || c == '2' || c == 'N'; }
bool IsSeries(uint8_t c) {
  return c == 0 || c == ' ' || c == 'A' || c == 'B' || c == 'C' || c == 'S' || c == 'a' || c == 'b' || c == 'c' ||
         c == 's';
}

QString CheckTotocalcio(const QByteArray& bytes) {
  const int64_t whole = bytes.size() / int64_t(sizeof(TotocalcioStoricoRec));
  for (int64_t i = 0; i < whole; ++i) {
    TotocalcioStoricoRec r;
    std::memcpy(&r, bytes.constData() + i * sizeof r, sizeof r);
    if (!ContestInRange(r.contest) || !YearInRange(r.year)) return BadContest(i);
    for (char s : r.signs)
      if (!IsSign(s)) return Damaged(QStringLiteral("la colonna %1 contiene segni non validi.").arg(i + 1));
    if (!IsSeries(r.series)) return Damaged(QStringLiteral("la colonna %1 ha una serie non valida.").arg(i + 1));
  }
  return QString();
}

bool WriteWork(const QString& workPath, const QByteArray& bytes) {
  QFile f(workPath);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const bool ok = f.write(bytes) == bytes.size() && f.flush();
  f.close();
  return ok && f.error() == QFileDevice::NoError;
}

}  // namespace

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

int CountColumnSigns(const TotocalcioStoricoRec& r) {
  int n = 0;
  for (char s : r.signs)
    if (s != 0) ++n;
  return n;
}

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
    std::memcpy(&w, record, sizeof w);
    return CountColumnNumbers(w);
  }
  TotocalcioStoricoRec t;
  std::memcpy(&t, record, sizeof t);
  return CountColumnSigns(t);
}
}  // namespace

bool IsComplete(const uint8_t* record) { return FilledCount(record) == G().rows; }
bool IsEmpty(const uint8_t* record) { return FilledCount(record) == 0; }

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

bool CheckArchiveMagic(const QString& path, bool* opened) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (opened != nullptr) *opened = false;
    return false;
  }
  if (opened != nullptr) *opened = true;
  const QByteArray head = f.read(4);
  return head.size() == 4 && LoadLE32(head.constData()) == kMagicStorico;
}

StoricoWorkRec ArchiveToWorkRec(const TotogolStoricoRec& a, bool* overfull) {
  StoricoWorkRec w{};
  w.contest = a.contest;
  w.year = a.year;
  uint8_t column[7] = {};
  std::memcpy(column, &a.mask, 4);
  uint8_t numbers[31] = {};
  totogol::Decode(column, numbers);
  size_t n = 0;
  while (n < sizeof numbers && numbers[n] != 0) ++n;
  // More than eight numbers cannot be a winning column; rather than keep
  // eight of them as a different column, the record stays blank.
  if (n > 8) {
    if (overfull != nullptr) *overfull = true;
    return w;
  }
  if (overfull != nullptr) *overfull = false;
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

ImportResult ImportArchive(const QString& archivePath, const QString& workPath) {
  ImportResult result;
  QByteArray bytes;
  if (!ReadWhole(archivePath, bytes, &result.refusal)) {
    result.opened = false;
    return result;
  }
  if (!result.refusal.isEmpty()) return result;

  QByteArray work;
  if (IsTotogol()) {
    result.refusal = CheckTotogol(bytes);
    if (!result.refusal.isEmpty()) return result;
    const int64_t body = bytes.size() - kArchiveHeaderSize;
    const int64_t whole = body / int64_t(sizeof(TotogolStoricoRec));
    result.partialDropped = body % int64_t(sizeof(TotogolStoricoRec)) != 0;
    work.reserve(qsizetype(whole * sizeof(StoricoWorkRec)));
    for (int64_t i = 0; i < whole; ++i) {
      TotogolStoricoRec a;
      std::memcpy(&a, bytes.constData() + kArchiveHeaderSize + i * sizeof a, sizeof a);
      bool overfull = false;
      const StoricoWorkRec w = ArchiveToWorkRec(a, &overfull);
      if (overfull) ++result.overfull;
      work.append(reinterpret_cast<const char*>(&w), sizeof w);
    }
    result.records = int(whole);
  } else {
    result.refusal = CheckTotocalcio(bytes);
    if (!result.refusal.isEmpty()) return result;
    const int64_t whole = bytes.size() / int64_t(sizeof(TotocalcioStoricoRec));
    result.partialDropped = bytes.size() % int64_t(sizeof(TotocalcioStoricoRec)) != 0;
    work = bytes.left(qsizetype(whole * sizeof(TotocalcioStoricoRec)));
    result.records = int(whole);
  }
  if (!WriteWork(workPath, work)) {
    result.opened = false;
    return result;
  }
  result.ok = true;
  return result;
}

QByteArray BuildArchive(const QByteArray& work, int* saved, int* notSaved) {
  const qsizetype size = qsizetype(G().workRecordSize);
  const qsizetype records = work.size() / size;
  QByteArray out;
  int written = 0;
  int left = 0;
  if (IsTotogol()) {
    out = QByteArray(qsizetype(kArchiveHeaderSize), '\0');
    for (qsizetype i = 0; i < records; ++i) {
      StoricoWorkRec w;
      std::memcpy(&w, work.constData() + i * size, sizeof w);
      if (CountColumnNumbers(w) != 8) {
        ++left;
        continue;
      }
      const TotogolStoricoRec a = WorkToArchiveRec(w);
      out.append(reinterpret_cast<const char*>(&a), sizeof a);
      ++written;
    }
    StoreLE32(out.data(), kMagicStorico);
    StoreLE32(out.data() + 4, ternacore::kTotogolStoricoVersion);
    StoreLE32(out.data() + 8, uint32_t(written));
    StoreLE32(out.data() + 12, uint32_t(written));
  } else {
    for (qsizetype i = 0; i < records; ++i) {
      TotocalcioStoricoRec t;
      std::memcpy(&t, work.constData() + i * size, sizeof t);
      const int signs = CountColumnSigns(t);
      if (signs == 0) continue;
      if (signs != 13) {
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
  QByteArray out(qsizetype(kColumnHeaderSize), '\0');
  int written = 0;
  int left = 0;
  for (qsizetype i = 0; i < records; ++i) {
    if (IsTotogol()) {
      StoricoWorkRec w;
      std::memcpy(&w, work.constData() + i * size, sizeof w);
      if (CountColumnNumbers(w) != 8) {
        ++left;
        continue;
      }
      uint8_t column[7] = {};
      totogol::Encode(w.numbers, column);
      out.append(reinterpret_cast<const char*>(column), 4);
      out.append('\0');
    } else {
      TotocalcioStoricoRec t;
      std::memcpy(&t, work.constData() + i * size, sizeof t);
      if (CountColumnSigns(t) == 0) continue;
      uint8_t masks[13];
      if (!ToSignMasks(t, masks)) {
        ++left;
        continue;
      }
      uint8_t column[6] = {};
      totocalcio::EncodeSigns(masks, column);
      out.append(reinterpret_cast<const char*>(column), sizeof column);
    }
    ++written;
  }
  StoreLE32(out.data(), G().columnMagic);
  StoreLE32(out.data() + 4, 1);
  StoreLE32(out.data() + 8, uint32_t(written));
  if (IsTotogol()) {
    StoreLE32(out.data() + 12, uint32_t(written));
    StoreLE32(out.data() + 16, 8);
  } else {
    StoreLE32(out.data() + 12, 13);
    StoreLE32(out.data() + 16, uint32_t(written));
  }
  *saved = written;
  *notSaved = left;
  return out;
}

namespace {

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
