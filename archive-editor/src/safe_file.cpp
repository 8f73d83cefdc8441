/*
 * Replaces a file through safewrite, giving it a name pattern for a temporary copy in the target's
 * own folder, and removes copies that interrupted saves left there. ReplaceFile clears the
 * leftovers before each write. The pattern it builds and the test in IsCopyName describe the same
 * name form and must change together.
 */
#include "archive/safe_file.h"

#include "safewrite/safewrite.h"

#include <QFile>
#include <QFileInfo>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archive {
namespace {

QString SystemText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// The copies this writer makes: "." + the target's name + "." + six
// letters or digits.
bool IsCopyName(const std::string& name, const std::string& target) {
  // Nine is the shortest possible name: two dots, one character of target and six of suffix.
  if (name.size() < 9 || name[0] != '.' || name[name.size() - 7] != '.') return false;
  for (size_t i = name.size() - 6; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  // ".keep.qav.Ab12Cd" has 16 characters, so the 8 from index 1 give "keep.qav".
  const std::string base = name.substr(1, name.size() - 8);
  if (base == target) return true;
  // Any archive or column file of the editors, whatever target left it.
  const size_t dot = base.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  std::string ext = base.substr(dot);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".qav" || ext == ".tav" || ext == ".qcf" || ext == ".tcf";
}

// The umask can be read only by setting it, so it is set to 0 and put back at once. A mask of 022
// gives mode 0644.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool ReplaceFile(const QString& target, const QByteArray& bytes, QString* error) {
  const QFileInfo info(target);
  const QByteArray folder = QFile::encodeName(info.absolutePath());
  const QByteArray finalPath = QFile::encodeName(info.absoluteFilePath());
  const QByteArray pattern = folder + "/." + QFile::encodeName(info.fileName()) + ".XXXXXX";

  RemoveLeftoverCopies(info.absolutePath(), info.fileName());
  safewrite::Options options;
  options.newMode = int(NewFileMode());
  if (safewrite::Replace(finalPath.toStdString(), bytes.constData(), size_t(bytes.size()), pattern.toStdString(),
                         options))
    return true;
  // errno must still be the one the failed Replace left, so no other call may come in between.
  if (error != nullptr) *error = SystemText(errno);
  return false;
}

// Best effort: a folder or file that cannot be opened is passed over silently. With an empty
// target, only the known extensions decide.
void RemoveLeftoverCopies(const QString& folder, const QString& target) {
  const QByteArray dir = QFile::encodeName(folder);
  const std::string targetName = QFile::encodeName(target).toStdString();
  DIR* d = ::opendir(dir.constData());
  if (d == nullptr) return;
  const uid_t me = ::geteuid();
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!IsCopyName(name, targetName)) continue;
    const std::string path = dir.toStdString() + "/" + name;
    // O_NOFOLLOW makes a symbolic link fail to open, and O_NONBLOCK keeps a FIFO from hanging the
    // loop. The checks below then apply to the opened file itself, and closing it drops the lock.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st{};
    // Only the user's own plain files, and only those no live writer holds.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == me && st.st_nlink == 1 &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(d);
}

}  // namespace archive
