/*
 * Takes Windows and Unix paths apart as plain text, without touching the disk, and makes new file
 * names in a folder. SplitPath builds on SplitDrive, and both use windowsForm to tell the two path
 * styles apart.
 */
#include "shell/paths.h"

#include "shell/text.h"
#include "ui/desktop.h"

#include <QDir>
#include <QFile>
#include <QTime>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace shell {
namespace {

// Backslashes alone don't decide when a slash is present, as Linux names may contain them: "a/b\c"
// counts as a Unix path.
bool windowsForm(const QString& p) {
  if (p.startsWith(QLatin1String("\\\\"))) return true;
  if (p.size() >= 2 && p[1] == QLatin1Char(':')) return true;
  return p.contains(QLatin1Char('\\')) && !p.contains(QLatin1Char('/'));
}

}  // namespace

QString GetFileNamePart(const QString& path) {
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  return cut < 0 ? path : path.mid(cut + 1);
}

// "C:[LABEL]\dir" gives the drive "c:" and the rest "\dir". A Unix path has an empty drive and
// comes back whole in rest.
void SplitDrive(const QString& path, QString& drive, QString& rest) {
  const QString p = TrimBlanks(path);
  drive.clear();
  rest = p;
  if (!windowsForm(p)) return;
  if (p.startsWith(QLatin1String("\\\\"))) {
    // "\\server\share": the backslash after the share ends the drive; one
    // that is missing or comes too early leaves the whole path as drive.
    const qsizetype server = p.indexOf(QLatin1Char('\\'), 2);
    const qsizetype share = server < 0 ? -1 : p.indexOf(QLatin1Char('\\'), server + 1);
    if (share < 5) {  // before the sixth character
      drive = p;
      rest.clear();
    } else {
      drive = p.left(share);
      rest = LTrimBlanks(p.mid(share));
    }
  } else if (p.size() >= 2 && p[1] == QLatin1Char(':')) {
    drive = p.left(2);
    rest = LTrimBlanks(p.mid(2));
    if (rest.startsWith(QLatin1Char('['))) {
      const qsizetype close = rest.indexOf(QLatin1Char(']'));
      rest = close < 0 ? QString() : rest.mid(close + 1);
    }
  }
  drive = drive.toLower();
}

// "C:\a\b.txt" gives "c:", "\a\" and "b.txt": the folder keeps its closing separator. Without a
// separator the folder is null and the file is all of rest.
void SplitPath(const QString& path, QString& drive, QString& folder, QString& file) {
  QString rest;
  SplitDrive(path, drive, rest);
  const QChar separator = windowsForm(TrimBlanks(path)) ? QLatin1Char('\\') : QLatin1Char('/');
  const qsizetype cut = rest.lastIndexOf(separator);
  folder = cut < 0 ? QString() : rest.left(cut + 1);
  file = rest.mid(cut + 1);
}

// Numbers start from the seconds since midnight, so the first try at one o'clock is "c3600".
// O_EXCL makes test and creation one step, and the empty file stays behind to hold the name.
QString FreeSistemaTempName(const QString& folder) {
  const QDir dir(folder);
  long long n = QTime(0, 0).secsTo(QTime::currentTime());
  // A day has fewer seconds than this; beyond it something is wrong with
  // the folder, not with the names.
  for (int attempt = 0; attempt < 100000; ++attempt, ++n) {
    const QString path = dir.filePath(QLatin1Char('c') + QString::number(n));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) return QString();
  }
  // Set again so that a caller who gets a null text can find the reason in errno.
  errno = EEXIST;
  return QString();
}

QString UserDataFolder() { return ui::XdgDataHome() + QStringLiteral("/quintor-suite"); }

}  // namespace shell
