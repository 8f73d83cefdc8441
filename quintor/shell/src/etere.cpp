#include "quintor/etere.h"

#include "quintor/document.h"
#include "registry/registry.h"
#include "shell/profile.h"
#include "shell/text.h"
#include "ui/prompt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace quintor {
namespace {

const char* const kSubkey = "\\Acquisizione";

std::string settingsKey() { return shell::ToAnsi(shell::SettingsKeyPath()) + kSubkey; }

QString readSetting(const char* name, const QString& fallback) {
  registry::Key k;
  registry::Value v;
  if (registry::openKey(registry::Key::root(registry::Hive::CurrentUser), settingsKey(), k) != registry::kOk ||
      registry::getValue(k, name, v) != registry::kOk || v.type != registry::kRegSz)
    return fallback;
  const QString s = shell::BytesToString(v.data.data(), v.data.size());
  return s.isEmpty() ? fallback : s;
}

bool writeSetting(const registry::Key& k, const char* name, const QString& value) {
  const std::string s = shell::ToAnsi(value);
  return registry::setValue(k, name, registry::kRegSz, s.c_str(), uint32_t(s.size() + 1)) == registry::kOk;
}

void tell(const QString& text, const QString& title) {
  ui::Message m;
  m.text = text;
  m.title = title;
  m.icon = ui::Icon::Exclamation;
  ui::prompts().message(m, nullptr);
}

void acquisition(const QString& text) { tell(text, QStringLiteral("Acquisizione")); }

// The numeric value of a fixed field, as the classic conversion reads it:
// blanks first, then digits; nothing readable gives false.
bool fieldNumber(const QByteArray& data, qsizetype at, qsizetype width, long& out) {
  if (at + width > data.size()) return false;
  const QByteArray f = data.mid(at, width).trimmed();
  bool ok = false;
  out = QString::fromLatin1(f).toLong(&ok);
  return ok;
}

// A contest file is 1003 bytes; nothing larger is taken, nor extracted.
constexpr qint64 kMaxCnfSize = 64 * 1024;

// The first bytes of the contest file, when it is a regular file (never
// through a link, never a pipe) of at most kMaxCnfSize bytes.
bool readContestFile(const QString& path, QByteArray& data) {
  const int fd = ::open(FsPath(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  QFile f;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxCnfSize ||
      !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  data = f.read(1003);
  return true;
}

// The newest update archive; the first of equal times stays.
QString newestArchive(const QString& folder) {
  QFileInfo best;
  const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.qpk")}, QDir::Files, QDir::Name);
  for (const QFileInfo& f : files)
    if (!best.exists() || f.lastModified() > best.lastModified()) best = f;
  return best.exists() ? best.absoluteFilePath() : QString();
}

}  // namespace

QString EtereExtractor() { return readSetting("Estrattore", QStringLiteral("unzip")); }
QString EterePassword() { return readSetting("Password", QString()); }

bool WriteEtereSettings(const QString& extractor, const QString& password) {
  registry::Key k;
  if (registry::createKey(registry::Key::root(registry::Hive::CurrentUser), settingsKey(), k) != registry::kOk)
    return false;
  return writeSetting(k, "Estrattore", extractor) && writeSetting(k, "Password", password);
}

QStringList EtereExtractorArguments(const QString& extractor, const QString& password, const QString& archive,
                                    const QString& member, const QString& folder) {
  if (QFileInfo(extractor).fileName() == QLatin1String("unzip"))
    return {QStringLiteral("-qq"), QStringLiteral("-P"), password, QStringLiteral("-o"), archive, member,
            QStringLiteral("-d"), folder};
  return {QStringLiteral("-s") + password, QStringLiteral("-o"), archive, member, folder};
}

bool ReadEtereCnf(const QString& path, shell::ConcorsoRec& r) {
  QByteArray data;
  if (!readContestFile(path, data)) return false;
  long n = 0;
  if (fieldNumber(data, 0, 4, n) && n >= 0 && n <= 255) r.numero = uint8_t(n);
  if (data.size() >= 13) {
    QStringList parts;
    for (int i = 0; i < 3; ++i) parts << shell::BytesToString(data.constData() + 4 + 3 * i, 3);
    shell::StringToBytes(parts.join(QLatin1Char('-')), r.del);
  }
  for (int k = 0; k < shell::kMatches; ++k) {
    const qsizetype base = 13 + 33 * k;
    if (base + 15 <= data.size()) shell::StringToBytes(shell::BytesToString(data.constData() + base, 15), r.squadre[k].a);
    if (base + 30 <= data.size())
      shell::StringToBytes(shell::BytesToString(data.constData() + base + 15, 15), r.squadre[k].b);
    if (fieldNumber(data, base + 30, 3, n) && n >= 0 && n <= 255) r.picchettoEtere[k] = uint8_t(n);
  }
  QFile::remove(path);
  return true;
}

void AcquireEtereUpdate() {
  QString folder;
  if (!shell::ReadProfileString(QString::fromStdString(registry::startIniPath()), QStringLiteral("Dir"),
                                QStringLiteral("Path"), folder) ||
      shell::CutAtNul(folder).isEmpty()) {
    tell(QStringLiteral("File start.ini mancante o invalido."), QStringLiteral("Configurazione"));
    return;
  }
  folder = shell::CutAtNul(folder);
  const QString archive = newestArchive(folder);
  if (archive.isEmpty()) {
    acquisition(QStringLiteral("Non sono stati rilevati nuovi aggiornamenti."));
    return;
  }
  // What earlier runs extracted into the shared folder is stale.
  const QString cnf = QDir(folder).filePath(QString::fromLatin1(kEtereCnf));
  QFile::remove(cnf);
  // The extractor writes into a new folder of our own, where no link or
  // pipe planted in the shared folder can meet what it writes. It is given
  // the archive under a plain name there: unzip reads the name it is given
  // as a pattern ("x[ab].qpk" would open "xa.qpk").
  QTemporaryDir work(QDir::temp().filePath(QStringLiteral("quintor-etere-XXXXXX")));
  const QString named = work.filePath(QStringLiteral("update.qpk"));
  const bool linked = work.isValid() && QFile::link(archive, named);
  const QString extractor = EtereExtractor();
  QProcess p;
  // Nothing to answer: unzip asks "disk full?" on a failed write.
  p.setStandardInputFile(QProcess::nullDevice());
  p.setStandardOutputFile(QProcess::nullDevice());
  p.setStandardErrorFile(QProcess::nullDevice());
  // No file it writes grows past a contest file's bound: a huge member of
  // a small archive stops there instead of filling the disk.
  p.setChildProcessModifier([] {
    const rlimit cap{rlim_t(kMaxCnfSize + 1), rlim_t(kMaxCnfSize + 1)};
    setrlimit(RLIMIT_FSIZE, &cap);
  });
  if (linked)
    p.start(extractor,
            EtereExtractorArguments(extractor, EterePassword(), named, QString::fromLatin1(kEtereCnf), work.path()));
  if (!linked || !p.waitForStarted(-1)) {
    acquisition(QStringLiteral(
        "Non è stato possibile eseguire l'operazione di decompressione del file con le acquisizioni."));
    return;
  }
  p.waitForFinished(-1);
  // The archives' old encryption lets about one wrong password in 256 past
  // its check; the extractor then writes what the wrong keys make of the
  // data and only its exit code tells.
  const bool extracted = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  shell::ConcorsoRec r{};
  (void)shell::ReadConcorso(r);
  if (!extracted || !ReadEtereCnf(work.filePath(QString::fromLatin1(kEtereCnf)), r)) {
    acquisition(QStringLiteral("Non è stato possibile recuperare le informazioni dal file con le acquisizioni."));
  } else if (shell::WriteConcorso(r)) {
    acquisition(QStringLiteral("Effettuati nuovi aggiornamenti."));
  }
  QFile::remove(archive);
}

}  // namespace quintor
