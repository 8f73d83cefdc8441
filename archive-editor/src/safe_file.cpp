#include "archive/safe_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return fail(errno, QByteArray());
  const QByteArray tempPath = pattern;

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

}  // namespace archive
