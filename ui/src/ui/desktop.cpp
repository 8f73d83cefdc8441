/*
 * Ties a program into the desktop session: it checks for a display, sets the Italian locale,
 * supplies icons, installs the menu entry with its document types, and passes files to an instance
 * that is already running. Installing builds the texts in memory, writes those files that differ
 * under the user's data folder, and then refreshes the caches whose sources changed. The hand-over
 * uses the DDE-style requests, first to activate the other instance and then to open the files.
 */
#include "ui/desktop.h"

#include "ui/dde.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTranslator>

#include <cstdlib>

// Stands outside the namespace because Q_INIT_RESOURCE declares a global function and cannot be
// used inside one.
static void initSuiteResources() { Q_INIT_RESOURCE(suite_icons); }

namespace ui {
namespace {

// A variable that is set but empty counts as not set.
bool nonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

// Escapes &, <, > and double quotes, which serves both element text and the double-quoted
// attributes built below.
QString xmlEscaped(const QString& text) { return text.toHtmlEscaped(); }

// Writes the file only when its content differs; changed tells whether it did.
bool writeIfChanged(const QString& path, const QByteArray& content, bool& changed) {
  QFile old(path);
  if (old.open(QIODevice::ReadOnly) && old.readAll() == content) return true;
  old.close();
  if (!QDir().mkpath(QFileInfo(path).path())) return false;
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
  // leaves the old file whole.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size() || !f.commit()) return false;
  changed = true;
  return true;
}

// The desktop's caches are a convenience: without the tools the files are
// still found at the next log-in.
void refresh(const QString& tool, const QString& folder) {
  const QString path = QStandardPaths::findExecutable(tool);
  if (path.isEmpty()) return;
  QProcess p;
  p.setProgram(path);
  p.setArguments({folder});
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start();
  // A tool that hangs holds up the installation for ten seconds at most before it is killed. Its
  // outcome is not reported to the caller.
  if (!p.waitForFinished(10000)) p.kill();
}

}  // namespace

bool HasGraphicalSession() {
  // QT_QPA_PLATFORM counts too, since a platform such as offscreen runs without a display.
  return nonEmptyEnv("DISPLAY") || nonEmptyEnv("WAYLAND_DISPLAY") || nonEmptyEnv("QT_QPA_PLATFORM");
}

QString NoSessionMessage(const QString& product, const QString& command) {
  return QStringLiteral(
             "%1 ha bisogno di una sessione grafica: DISPLAY e WAYLAND_DISPLAY non sono impostate.\n"
             "Per provarlo senza schermo: xvfb-run -a %2\n")
      .arg(product, command);
}

bool UseItalian(QCoreApplication& app) {
  // The default locale stays Italian even when the translation below fails to load; a false result
  // speaks only of Qt's own texts.
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  auto* qt = new QTranslator(&app);
  if (!qt->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qt"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete qt;
    return false;
  }
  QCoreApplication::installTranslator(qt);
  return true;
}

// An unknown program gives an empty array, unlike ProgramIcon, which falls back to the document
// icon.
QByteArray ProgramIconSvg(const QString& program) {
  initSuiteResources();
  QFile f(QStringLiteral(":/suite/programs/%1.svg").arg(program));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

QIcon ProgramIcon(const QString& program) {
  initSuiteResources();
  const QString path = QStringLiteral(":/suite/programs/%1.svg").arg(program);
  if (QFile::exists(path)) return QIcon(path);
  return QIcon(QStringLiteral(":/suite/programs/document.svg"));
}

QString XdgDataHome() {
  // XDG ignores a relative value and falls back to the default.
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
  return QDir::cleanPath(base);
}

// Only the first blank needs its escape: two blanks and an a become \s, a blank and a, because the
// value no longer begins with a blank.
QString DesktopString(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c == QLatin1Char('\\')) out += QStringLiteral("\\\\");
    else if (c == QLatin1Char('\n')) out += QStringLiteral("\\n");
    else if (c == QLatin1Char('\t')) out += QStringLiteral("\\t");
    else if (c == QLatin1Char('\r')) out += QStringLiteral("\\r");
    // Blanks that begin a value are taken off by readers.
    else if (c == QLatin1Char(' ') && out.isEmpty()) out += QStringLiteral("\\s");
    else out += c;
  }
  return out;
}

// The order of the steps matters. For /opt/a$b the quoting gives /opt/a\$b, the string escapes
// then double the backslash to /opt/a\\$b, and a literal backslash ends up as four. The %F is
// added after percent signs are doubled, so it remains a field code that the launcher replaces
// with the chosen files.
QString DesktopExecLine(const QString& program) {
  // Quoted: inside the quotes ", `, $ and \ take a backslash; then the
  // string escapes of the entry; % is %%.
  QString quoted;
  for (QChar c : program) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\');
    quoted += c;
  }
  quoted = DesktopString(quoted);
  quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
  return QLatin1Char('"') + quoted + QStringLiteral("\" %F");
}

bool InstallDesktopEntry(const DesktopEntry& entry) {
  const QDir data(XdgDataHome());
  // One line per value: a line break in a text would start a new key.
  const auto line = [](QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char(' ')); };
  QString desktop = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
  desktop += QStringLiteral("Name=%1\n").arg(line(entry.name));
  if (!entry.comment.isEmpty()) desktop += QStringLiteral("Comment=%1\n").arg(line(entry.comment));
  desktop += QStringLiteral("Exec=%1\n").arg(DesktopExecLine(entry.program));
  // TryExec is a plain string and not a command line, so it gets the string escapes but neither
  // quotes nor doubled percent signs.
  desktop += QStringLiteral("TryExec=%1\n").arg(DesktopString(entry.program));
  // The id names the icon here and the icon file written below, so the two must stay the same.
  desktop += QStringLiteral("Icon=%1\nTerminal=false\nCategories=Office;\nStartupNotify=true\n").arg(entry.id);
  QString mimeList, mimeXml;
  for (const DocumentType& t : entry.types) {
    mimeList += t.mimeType + QLatin1Char(';');
    // The four values go into one arg call, which fills the places in a single pass; a %2 inside a
    // value is therefore not taken for a place.
    mimeXml += QStringLiteral("  <mime-type type=\"%1\">\n    <comment>%2</comment>\n    <icon name=\"%3\"/>\n"
                              "    <glob pattern=\"*%4\"/>\n  </mime-type>\n")
                   .arg(xmlEscaped(t.mimeType), xmlEscaped(t.comment), xmlEscaped(entry.id), xmlEscaped(t.extension));
  }
  if (!mimeList.isEmpty()) desktop += QStringLiteral("MimeType=%1\n").arg(mimeList);

  // One flag for each file, so that a repeated installation with the same content starts no tool.
  bool apps = false, mime = false, icons = false;
  bool ok = writeIfChanged(data.filePath(QStringLiteral("applications/%1.desktop").arg(entry.id)), desktop.toUtf8(), apps);
  const QByteArray svg = ProgramIconSvg(entry.id);
  if (!svg.isEmpty())
    ok = writeIfChanged(data.filePath(QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(entry.id)), svg, icons) && ok;
  if (!entry.types.empty()) {
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n") +
                        mimeXml + QStringLiteral("</mime-info>\n");
    // The write stands before "&& ok" so that it still runs after an earlier one has failed, while
    // the result remembers that failure.
    ok = writeIfChanged(data.filePath(QStringLiteral("mime/packages/%1.xml").arg(entry.id)), xml.toUtf8(), mime) && ok;
  }
  if (mime) refresh(QStringLiteral("update-mime-database"), data.filePath(QStringLiteral("mime")));
  if (apps) refresh(QStringLiteral("update-desktop-database"), data.filePath(QStringLiteral("applications")));
  (void)icons;  // the icon theme's cache is only for system folders
  return ok;
}

// Paths are made absolute because the receiving instance may have another working folder. A file
// a"b.txt in /home/u gives "Open" "/home/u/a""b.txt", with the inner quote doubled by DdeToken.
QString OpenCommandFor(const QStringList& files) {
  QString command = QStringLiteral("\"Open\"");
  for (const QString& f : files) command += QLatin1Char(' ') + DdeToken(QFileInfo(f).absoluteFilePath());
  return command;
}

HandOver HandOverToRunningInstance(const QString& application, const QStringList& files) {
  // To the front first, so that what the open has to say is seen.
  if (!ActivateRunningInstance(application)) return HandOver::NoInstance;
  if (files.isEmpty()) return HandOver::Done;
  // The answer comes once the files are open, after any question the
  // instance asks about them.
  constexpr int kOpenTimeoutMs = 120000;
  // Refused also covers a lost connection or a timeout, so it does not prove that the other
  // instance opened nothing.
  return DdeExecute(application, OpenCommandFor(files), kOpenTimeoutMs) == DdeResult::Accepted ? HandOver::Done
                                                                                               : HandOver::Refused;
}

}  // namespace ui
