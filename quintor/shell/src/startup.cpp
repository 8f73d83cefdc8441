/*
 * Brings the shell up in a fixed order and holds helpers used around that: file type and desktop
 * registration, text commands, and a wait that keeps events running. InitShell checks the two
 * libraries first, then fills the shared AppSettings from the stored settings, calling InitPaths
 * and InitPrintFonts on the way, and puts the workspace and editor state to start values. A
 * setting that cannot be read gets a default, and bad paths are only reported, so a missing
 * library is the one thing that makes InitShell return false.
 */
#include "quintor/startup.h"

#include "quintor/bindings.h"
#include "quintor/commands.h"
#include "quintor/document.h"
#include "quintor/firststart.h"
#include "quintor/globals.h"
#include "quintor/records.h"
#include "quintor/sistema.h"
#include "registry/registry.h"
#include "quintor/clipbuffer.h"
#include "shell/filetype.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/paths.h"
#include "shell/placement.h"
#include "shell/settings.h"
#include "shell/text.h"
#include "ui/binder.h"
#include "ui/desktop.h"
#include "ui/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <climits>
#include <string>
#include <unistd.h>

namespace quintor {
namespace {

// Adds the slash only when it is missing: "/a" and "/a/" both give "/a/", so a file name can be
// appended directly.
QString withSlash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Turns the result of FileHasMagic into the bool that the path checks in InitPaths expect from
// their test function.
bool fileHasMagic(const QString& path, uint32_t magic) { return FileHasMagic(path, magic) != 0; }


}  // namespace

QString ProgramPath() { return shell::ProgramPath(); }

// Only the last suffix is dropped, so a program file "app.v2.bin" gives "app.v2". An unknown
// program path gives the fixed name instead of an empty one.
QString ProgramApplicationName() {
  const QString path = ProgramPath();
  return path.isEmpty() ? QStringLiteral("quintor") : QFileInfo(path).completeBaseName();
}

// Without a program path nothing is registered, as the type would have no program to open it with.
void RegisterSistemaType(const QString& progId, const QString& description, const QString& extension,
                         const QString& templateName, int16_t flags, const QString& programPath) {
  if (programPath.isEmpty()) return;
  shell::RegisterFileType(progId, description, extension, templateName, flags, programPath,
                          QFileInfo(programPath).completeBaseName());
}

bool InstallQuintorDesktopEntry(const QString& programPath) {
  if (programPath.isEmpty()) return false;
  ui::DesktopEntry e;
  e.id = QStringLiteral("quintor");
  e.name = QStringLiteral("Quintor");
  e.comment = QStringLiteral("Sistemi condizionati per il Totogol");
  e.program = programPath;
  e.types.push_back({QString::fromLatin1(kSistemaMimeType), QStringLiteral("Quintor File Sistema"), QStringLiteral(".qsy")});
  return ui::InstallDesktopEntry(e);
}

// The parsers have to take what they read off the front of rest, since the OPEN loop ends only at
// an empty path. OPEN with two paths opens them in the order given; OPEN with none does nothing
// but still counts as accepted. Verbs match in either case, and an unknown one sets refused to -1.
void RunDdeCommand(const QString& command, int16_t& refused) {
  refused = 0;
  QString rest = command;
  const QString verb = shell::ParseQuotedToken(rest).toUpper();
  if (verb == QLatin1String("OPEN")) {
    for (;;) {
      const QString path = shell::ParseQuotedPath(rest);
      if (path.isEmpty()) break;
      OpenCommand(path);
      // Events queued by one open are handled before the next file is taken.
      QCoreApplication::processEvents();
    }
  } else if (verb == QLatin1String("NEW")) {
    NewCommand();
  } else {
    refused = -1;
  }
}

// Returns true only when all five paths pass. The settings are filled in before any check, so they
// hold the configured values even when the result is false.
bool InitPaths() {
  shell::DirectoryRec d{};
  // Without settings this is a first start: what an installer would have
  // written is made in the user's data folder, never beside the program.
  if (!shell::ReadDirectorySettings(d)) (void)WriteInstallDefaults(shell::UserDataFolder(), d);
  AppSettings().dirSistemi = withSlash(shell::BytesToString(d.sistemi));
  AppSettings().pathRiduttori = shell::BytesToString(d.riduttori);
  AppSettings().pathSpoglio = shell::BytesToString(d.spoglio);
  AppSettings().dirColonne = withSlash(shell::BytesToString(d.colonne));
  AppSettings().pathStorico = shell::BytesToString(d.storico);
  bool ok = shell::CheckPathSetting(AppSettings().dirSistemi, 1, 0, QString());
  // The engine takes the systems folder for its temporary files even when
  // it is not valid.
  Quintcore().setTempDir(FsPath(shell::RTrimBlanks(AppSettings().dirSistemi)).c_str());
  // The check stands to the left of "&& ok" so that it runs even after an earlier one has failed.
  // Turned round, a bad systems folder would skip all the later checks.
  ok = shell::CheckPathSetting(AppSettings().pathRiduttori, 3, kMagicRiduttori, QStringLiteral("qmr"), fileHasMagic) && ok;
  ok = shell::CheckPathSetting(AppSettings().pathSpoglio, 3, kMagicSpoglio, QStringLiteral("qtl"), fileHasMagic) && ok;
  ok = shell::CheckPathSetting(AppSettings().dirColonne, 1, 0, QString()) && ok;
  ok = shell::CheckPathSetting(AppSettings().pathStorico, 2, 0, QStringLiteral("qav")) && ok;
  return ok;
}

// A default used here is also written back, so the next start finds it as a stored setting.
void InitPrintFonts() {
  if (!shell::ReadFontPrint(AppSettings().fontPrint)) {
    AppSettings().fontPrint = shell::DefaultFontPrint();
    shell::WriteFontPrint(AppSettings().fontPrint);
  }
  if (!shell::ReadDraftPrint(AppSettings().draftPrint)) {
    AppSettings().draftPrint = shell::kDefaultDraftPrint;
    shell::WriteDraftPrint(AppSettings().draftPrint);
  }
}

bool InitShell() {
  // Nothing runs without the two libraries; the first call into either
  // would fail.
  if (!shell::RequireLibrary(Docstore().library) || !shell::RequireLibrary(Quintcore().library)) return false;
  if (!shell::ReadConcorso(AppSettings().concorso)) AppSettings().concorso = shell::ConcorsoRec{};
  // The tables are built before InitPaths, whose failure is reported just below through ShowError.
  shell::InitMessageTable();
  shell::InitFileErrorTable();
  shell::BuildElementKindTable();
  if (!InitPaths()) shell::ShowError(45);
  InitPrintFonts();
  Quintcore().initIntegrali();
  if (!shell::ReadMemoryMode(AppSettings().memoryMode)) AppSettings().memoryMode = 0;
  // Depends on the mode read just above; mode 0, also the default after a failed read, leaves the
  // memory files out.
  if (AppSettings().memoryMode != 0) InitMemFiles();
  if (!shell::ReadConfirmFlag(AppSettings().confirmFlag)) AppSettings().confirmFlag = shell::kDefaultConfirmFlag;
  if (!shell::ReadRegValue(AppSettings().viewerMode, QStringLiteral("Viewer Mode"))) AppSettings().viewerMode = shell::kDefaultViewerMode;
  shell::RegisterClipFormat();
  Workspace().focusControl = nullptr;
  Quintcore().init();
  ClearCurrentSistema();
  shell::EditorPlacement& editors = shell::editorPlacement();
  editors.currentEditor = nullptr;
  editors.editorTop = -1;
  editors.editorLeft = -1;
  Workspace().noAskUnload = 0;
  return true;
}

// Zero or a negative time means one pass over the pending events. Otherwise the caller is held for
// about ms while events go on being handled, so other commands can run before this returns.
void WaitWithEvents(int ms) {
  if (ms <= 0) {
    QCoreApplication::processEvents();
    return;
  }
  QEventLoop loop;
  // The timer can be started before exec because it fires only once the loop is handling events,
  // so the quit is not lost.
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace quintor
