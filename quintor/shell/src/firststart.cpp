/*
 * Prepares the folders and empty data files of an installation and records their paths in the
 * directory settings. WriteInstallDefaults derives the paths from one folder, makes what is
 * missing and keeps files that exist, so running it again does not empty them.
 */
#include "quintor/firststart.h"

#include "quintor/bindings.h"
#include "quintor/document.h"
#include "quintor/records.h"
#include "shell/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstdint>

namespace quintor {
namespace {

// An empty historical archive: the 128-byte column-file header with the
// archive's magic, version 2 and no draws.
constexpr uint32_t kMagicStorico = 0xF010FFDE;
constexpr uint32_t kStoricoVersion = 2;
constexpr size_t kStoricoHeader = 128;

// The lowest byte goes first whatever the machine's own order: 0xF010FFDE is written as DE FF 10
// F0.
void putLE32(char* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = char((v >> (8 * i)) & 0xFF);
}

bool makeArchive(const QString& path) {
  if (QFileInfo::exists(path)) return true;
  std::array<char, kStoricoHeader> header{};
  putLE32(header.data(), kMagicStorico);
  putLE32(header.data() + 4, kStoricoVersion);
  QFile f(path);
  // NewOnly makes the open fail if the file has appeared since the test above, so existing draws
  // are not overwritten.
  return f.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
         f.write(header.data(), qint64(header.size())) == qint64(header.size()) && f.flush();
}

// A compound document holding only its magic.
bool makeDocument(const QString& path, uint32_t magic) {
  if (QFileInfo::exists(path)) return true;
  DocstoreApi& ds = Docstore();
  const uint32_t doc = ds.CreateXFile(FsPath(path).c_str());
  if (doc == 0) return false;
  const bool ok = WriteMagic(doc, magic);
  ds.CloseXFile(doc);
  // A document left without its magic would pass the existence test on the next run.
  if (!ok) QFile::remove(path);
  return ok;
}

}  // namespace

shell::DirectoryRec InstalledDirectorySettings(const QString& folder) {
  const QDir dir(folder);
  shell::DirectoryRec r{};
  shell::StringToBytes(dir.filePath(QStringLiteral("Sistemi")), r.sistemi);
  shell::StringToBytes(dir.filePath(QStringLiteral("riduttori.qmr")), r.riduttori);
  shell::StringToBytes(dir.filePath(QStringLiteral("spoglio.qtl")), r.spoglio);
  shell::StringToBytes(dir.filePath(QStringLiteral("Colonne")), r.colonne);
  shell::StringToBytes(dir.filePath(QStringLiteral("storico.qav")), r.storico);
  return r;
}

bool WriteInstallDefaults(const QString& folder, shell::DirectoryRec& out) {
  out = InstalledDirectorySettings(folder);
  bool ok = QDir().mkpath(shell::BytesToString(out.sistemi));
  // With ok on the right of &&, a failed step does not keep the later ones from running.
  ok = QDir().mkpath(shell::BytesToString(out.colonne)) && ok;
  ok = makeDocument(shell::BytesToString(out.riduttori), kMagicRiduttori) && ok;
  ok = makeDocument(shell::BytesToString(out.spoglio), kMagicSpoglio) && ok;
  ok = makeArchive(shell::BytesToString(out.storico)) && ok;
  return shell::WriteDirectorySettings(out) && ok;
}

}  // namespace quintor
