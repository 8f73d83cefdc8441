#include "archive/safe_file.h"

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

bool WriteAll(int fd, const char* data, qsizetype size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size_t(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

// The copies this writer makes: "." + the target's name + "." + six
// letters or digits.
bool IsCopyName(const std::string& name, const std::string& target) {
  if (name.size() < 9 || name[0] != '.' || name[name.size() - 7] != '.') return false;
  for (size_t i = name.size() - 6; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  const std::string base = name.substr(1, name.size() - 8);
  if (base == target) return true;
  // Any archive or column file of the editors, whatever target left it.
  const size_t dot = base.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  std::string ext = base.substr(dot);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".qav" || ext == ".tav" || ext == ".qcf" || ext == ".tcf";
}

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
  QByteArray pattern = folder + "/." + QFile::encodeName(info.fileName()) + ".XXXXXX";

  auto fail = [&](int err, const QByteArray& tempPath) {
    if (!tempPath.isEmpty()) ::unlink(tempPath.constData());
    if (error != nullptr) *error = SystemText(err);
    return false;
  };

  RemoveLeftoverCopies(info.absolutePath(), info.fileName());
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return fail(errno, QByteArray());
  const QByteArray tempPath = pattern;
  // Held while the copy exists: a copy nobody holds is a killed writer's.
  ::flock(fd, LOCK_EX);

  // The new file keeps the permissions of the one it replaces.
  struct stat old{};
  const mode_t mode = ::stat(finalPath.constData(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
  if (!WriteAll(fd, bytes.constData(), bytes.size()) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(err, tempPath);
  }
  if (::close(fd) != 0) return fail(errno, tempPath);
  if (::rename(tempPath.constData(), finalPath.constData()) != 0) return fail(errno, tempPath);

  // The rename itself reaches the disk with the folder.
  const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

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
