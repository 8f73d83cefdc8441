/*
 * Registers a document type with the shell by writing class keys for its extension, its progId and
 * its verbs. RegisterFileType() gathers the values in a Registration, which converts the strings
 * to ANSI and holds them in a batch, then commits them together at the end. ProgramPath() finds
 * the running executable, which can serve as the programPath argument.
 */
#include "shell/filetype.h"

#include "registry/registry.h"
#include "shell/text.h"

#include <QFile>

#include <climits>
#include <string>
#include <unistd.h>

namespace shell {
namespace {

// The keys of one registration, written to HKEY_CLASSES_ROOT in one change:
// the hive file is replaced once, and only when something in it differs.
class Registration {
 public:
  // A key with its default value; REG_SZ lengths leave out the terminating zero.
  void key(const QString& path, const QString& value) { text(path, QString(), value); }
  void text(const QString& path, const QString& name, const QString& value) {
    const std::string bytes = ToAnsi(value);
    // The length is taken after conversion, as the byte count can differ from the QString's
    // length.
    batch_.setValue(ToAnsi(path), ToAnsi(name), registry::kRegSz, bytes.data(), uint32_t(bytes.size()));
  }
  // The Open verb gets the ddeexec text "Open" "%1", with subkeys for the application and the
  // topic beneath it.
  void verb(const QString& progId, const QString& verb, const QString& program, const QString& application) {
    const QString shellVerb = progId + QStringLiteral("\\Shell\\") + verb;
    key(shellVerb + QStringLiteral("\\Command"), program);
    const QString ddeexec = shellVerb + QStringLiteral("\\ddeexec");
    key(ddeexec, QLatin1Char('"') + verb + QStringLiteral("\" \"%1\""));
    key(ddeexec + QStringLiteral("\\Application"), application);
    key(ddeexec + QStringLiteral("\\Topic"), QStringLiteral("System"));
  }
  void commit() { batch_.commit(); }

 private:
  registry::Batch batch_{registry::Hive::ClassesRoot};
};

}  // namespace

QString ProgramPath() {
  char buf[PATH_MAX];
  // readlink adds no terminating zero, so the returned length has to bound the string.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return QString();
  return TrimBlanks(QFile::decodeName(QByteArray(buf, qsizetype(n))));
}

void RegisterFileType(const QString& progId, const QString& description, const QString& extension,
                      const QString& templateName, int16_t flags, const QString& programPath,
                      const QString& application) {
  // An empty path, which ProgramPath() returns on failure, leaves the registry untouched.
  if (programPath.isEmpty()) return;
  Registration reg;
  reg.key(extension, progId);
  // The flags are tested as separate bits and can be combined. For .abc and Abc.Doc the template
  // name goes under .abc\Abc.Doc\ShellNew.
  if (flags & kRegisterNew)
    reg.text(extension + QStringLiteral("\\") + progId + QStringLiteral("\\ShellNew"), QStringLiteral("FileName"),
             templateName);
  reg.key(progId, description);
  reg.key(progId + QStringLiteral("\\DefaultIcon"), programPath);
  if (flags & kRegisterOpen) reg.verb(progId, QStringLiteral("Open"), programPath, application);
  if (flags & kRegisterNew) {
    reg.key(progId + QStringLiteral("\\Shell\\New"), QStringLiteral("&Nuovo"));
    reg.verb(progId, QStringLiteral("New"), programPath, application);
  }
  if (flags & kRegisterPrint) reg.verb(progId, QStringLiteral("Print"), programPath, application);
  reg.commit();
}

}  // namespace shell
