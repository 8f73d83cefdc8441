#include "shell/filetype.h"

#include "registry/registry.h"
#include "shell/text.h"

#include <QFile>

#include <climits>
#include <string>
#include <unistd.h>

namespace shell {
namespace {

// A REG_SZ value whose length leaves out the terminating zero.
void setText(const registry::Key& key, const QString& name, const QString& text) {
  const std::string bytes = ToAnsi(text);
  registry::setValue(key, ToAnsi(name), registry::kRegSz, bytes.data(), uint32_t(bytes.size()));
}

// Creates the key under HKEY_CLASSES_ROOT and gives it its default value;
// false when it cannot be made.
bool registerKey(const QString& path, const QString& value, registry::Key* out = nullptr) {
  registry::Key key;
  if (registry::createKey(registry::Key::root(registry::Hive::ClassesRoot), ToAnsi(path), key) != registry::kOk)
    return false;
  setText(key, QString(), value);
  if (out != nullptr) *out = key;
  return true;
}

void registerVerb(const QString& progId, const QString& verb, const QString& program, const QString& application) {
  const QString shellVerb = progId + QStringLiteral("\\Shell\\") + verb;
  registerKey(shellVerb + QStringLiteral("\\Command"), program);
  const QString ddeexec = shellVerb + QStringLiteral("\\ddeexec");
  if (!registerKey(ddeexec, QLatin1Char('"') + verb + QStringLiteral("\" \"%1\""))) return;
  registerKey(ddeexec + QStringLiteral("\\Application"), application);
  registerKey(ddeexec + QStringLiteral("\\Topic"), QStringLiteral("System"));
}

}  // namespace

QString ProgramPath() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return QString();
  return TrimBlanks(QFile::decodeName(QByteArray(buf, qsizetype(n))));
}

void RegisterFileType(const QString& progId, const QString& description, const QString& extension,
                      const QString& templateName, int16_t flags, const QString& programPath,
                      const QString& application) {
  if (programPath.isEmpty()) return;
  registry::Key ext;
  if (registerKey(extension, progId, &ext) && (flags & kRegisterNew)) {
    registry::Key shellNew;
    if (registry::createKey(ext, ToAnsi(progId + QStringLiteral("\\ShellNew")), shellNew) == registry::kOk)
      setText(shellNew, QStringLiteral("FileName"), templateName);
  }
  if (!registerKey(progId, description)) return;
  registerKey(progId + QStringLiteral("\\DefaultIcon"), programPath);
  if (flags & kRegisterOpen) registerVerb(progId, QStringLiteral("Open"), programPath, application);
  if (flags & kRegisterNew) {
    if (registerKey(progId + QStringLiteral("\\Shell\\New"), QStringLiteral("&Nuovo")))
      registerVerb(progId, QStringLiteral("New"), programPath, application);
  }
  if (flags & kRegisterPrint) registerVerb(progId, QStringLiteral("Print"), programPath, application);
}

}  // namespace shell
