/*
 * Carries out the new, open, save, close and quit commands on the current system, asking the user
 * for names and confirmations. Disk and memory mode differ throughout: on disk the file already
 * holds every change and an untitled system leaves a real file behind, while in memory unsaved
 * changes must be asked about. Quitting repeats the close command, which in turn uses the save
 * command, so a cancelled question in memory mode travels back up as false.
 */
#include "quintor/commands.h"

#include "quintor/bindings.h"
#include "quintor/document.h"
#include "quintor/globals.h"
#include "quintor/sistema.h"
#include "shell/dialogs.h"
#include "shell/messages.h"
#include "shell/paths.h"
#include "shell/settings.h"
#include "ui/pointer.h"
#include "ui/prompt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTreeWidget>
#include <QWidget>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quintor {
namespace {

QWidget* owner() { return Workspace().tree != nullptr ? Workspace().tree->window() : nullptr; }

void deleteFile(const QString& path) { ::unlink(FsPath(path).c_str()); }

// An empty function means that the real device is examined.
RemovableTest& removableTest() {
  static RemovableTest test;
  return test;
}

// The first line of a small sysfs file, "" when it cannot be read.
QByteArray sysfsValue(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readLine(16).trimmed();
}

// A typed name without an extension is a system file all the same, so that
// Apri lists it.
QString withSistemaExtension(const QString& path) {
  // Only the file name is searched for a dot, so "/a.b/sys" becomes "/a.b/sys.qsy" while "sys.old"
  // stays as typed.
  if (path.isEmpty() || shell::GetFileNamePart(path).contains(QLatin1Char('.'))) return path;
  return path + QStringLiteral(".qsy");
}

}  // namespace

bool PathOnRemovableDevice(const QString& path) {
  // A file that does not exist yet lives where its nearest folder does.
  QFileInfo info(QFileInfo(path).absoluteFilePath());
  // For "/mnt/x/new.qsy" that does not exist yet this climbs to "/mnt/x", and further if that is
  // missing too. It stops at the root at the latest.
  while (!info.exists() && !info.isRoot() && info.absoluteFilePath() != info.absolutePath())
    info = QFileInfo(info.absolutePath());
  struct stat st {};
  if (::stat(FsPath(info.absoluteFilePath()).c_str(), &st) != 0) return false;
  const QString device =
      QStringLiteral("/sys/dev/block/%1:%2").arg(::major(st.st_dev)).arg(::minor(st.st_dev));
  // For a partition the device link leads to a folder such as ".../sda/sda1", so the parent folder
  // read below is the disk's.
  QByteArray removable = sysfsValue(device + QStringLiteral("/removable"));
  // A partition carries the flag of the disk it is on.
  if (removable.isEmpty() && QFileInfo::exists(device + QStringLiteral("/partition")))
    removable = sysfsValue(QFileInfo(device).canonicalFilePath() + QStringLiteral("/../removable"));
  return removable == "1";
}

void SetRemovableTest(RemovableTest test) { removableTest() = std::move(test); }

// True means go on with the file. The question is asked only when disk mode is both stored and
// running.
bool CheckRemovableDrive(const QString& path) {
  // The stored setting is read afresh because a change works only after a restart: a user who
  // already answered "Yes" is not asked again in this session.
  int16_t stored = AppSettings().memoryMode;
  if (!shell::ReadMemoryMode(stored)) stored = AppSettings().memoryMode;
  if (stored != 0 || MemoryMode()) return true;
  const bool removable = removableTest() ? removableTest()(path) : PathOnRemovableDevice(path);
  if (!removable) return true;
  const QString question = QStringLiteral(
      "L'applicazione è configurata in modalità \"memoria su disco\"\r\n"
      "Ciò evita la perdita accidentale di dati ma può determinare un degrado delle prestazioni con i sistemi "
      "su floppy disk\r\n\r\n"
      "Vuoi modificare la configurazione prima di aprire il file?");
  const int16_t answer = shell::ShowConfirm(QStringLiteral("Attenzione"), question, false, owner());
  if (answer == shell::FConfirm::Annull) return false;
  if (answer != shell::FConfirm::Yes) return true;  // "No", or closed: the file is used in disk mode
  {
    ui::Hourglass wait;
    shell::WriteMemoryMode(-1);
  }
  ui::Message m;
  m.text = QStringLiteral(
      "L'applicazione è ora configurata in modalità \"memoria centrale\"\r\n"
      "La modifica avrà comunque effetto solo dopo la chiusura ed il riavvio dell'applicazione");
  m.title = QStringLiteral("Attenzione");
  m.icon = ui::Icon::Exclamation;
  m.buttons = ui::Buttons::Ok;
  ui::prompts().message(m, owner());
  // The file is not opened this time, since this session still runs in disk mode.
  return false;
}

void NewCommand() {
  MainWindowServices().restore();
  QString name;
  QString path;
  // Counts on until the name is not that of an open system: with SisCond1.qsy open, the next is
  // SisCond2.qsy.
  do {
    ++Workspace().newSisCounter;
    name = QStringLiteral("SisCond%1.qsy").arg(Workspace().newSisCounter);
    path = QDir(AppSettings().dirSistemi).filePath(name);
  } while (IsSistemaOpen(path, Workspace().tree));
  // Only disk mode looks for a file of that name already in the folder, and lets the user choose
  // another or cancel.
  if (!MemoryMode() && QFileInfo::exists(path)) {
    ui::FileRequest r;
    r.title = QStringLiteral("Nuovo");
    r.folder = AppSettings().dirSistemi;
    r.fileName = name;
    r.filter = QString::fromLatin1(kSistemaFilter);
    path = withSistemaExtension(ui::prompts().saveFile(r, owner()));
  }
  if (path.isEmpty()) {
    --Workspace().newSisCounter;  // the next new system proposes the same name
    return;
  }
  if (!CheckRemovableDrive(path)) return;
  NewSistema(path, Workspace().tree);
  MainWindowServices().toolBarEnable(true);
}

void OpenCommand(const QString& given) {
  MainWindowServices().restore();
  QString path = given;
  if (path.isEmpty()) {
    ui::FileRequest r;
    r.title = QStringLiteral("Apri");
    r.folder = AppSettings().dirSistemi;
    r.filter = QString::fromLatin1(kSistemaFilter);
    path = ui::prompts().openFile(r, owner());
    if (path.isEmpty()) return;
  }
  if (!CheckRemovableDrive(path)) return;
  OpenSistema(path, Workspace().tree);
  // Judged by the handle, because opening can fail and leave no system.
  if (CurrentSystem().sisHandle != 0) MainWindowServices().toolBarEnable(true);
}

// Goes by name and place alone: a system shown as "SisCond…" in the systems folder counts as
// untitled, even if the user saved it there under that name.
bool IsUntitledSistema() {
  const SystemDocument& s = CurrentSystem();
  if (s.sisNode == nullptr || !s.sisNode->text(0).startsWith(QLatin1String("SisCond"))) return false;
  return SamePath(QFileInfo(s.sisPath).absolutePath(), AppSettings().dirSistemi);
}

QString AskSaveName(const QString& path) {
  QString drive, folder, file;
  shell::SplitPath(path, drive, folder, file);
  ui::FileRequest r;
  r.title = QStringLiteral("Salva con nome (") + file + QLatin1Char(')');
  r.folder = drive + folder;
  r.fileName = file;
  r.filter = QString::fromLatin1(kSistemaFilter);
  const QString chosen = withSistemaExtension(ui::prompts().saveFile(r, owner()));
  if (chosen.isEmpty()) return QString();
  // A name that belongs to another open system is refused; the current system's own name is
  // allowed.
  if (IsSistemaOpen(chosen, Workspace().tree) && !SamePath(chosen, CurrentSystem().sisPath)) {
    shell::ShowError(4, false, {shell::GetFileNamePart(chosen) + QStringLiteral(": risulta già aperto")});
    return QString();
  }
  return chosen;
}

// With saveFlag 0 the name is always asked for; otherwise only for an untitled system. False means
// cancelled or failed.
bool SaveCommand(int16_t saveFlag) {
  SystemDocument& s = CurrentSystem();
  if (s.sisHandle == 0) {
    shell::ShowError(6);
    return false;
  }
  // Both are noted before saving, because SaveSistema can change the system's path and with it the
  // answer.
  const bool untitled = IsUntitledSistema();
  const QString old = s.sisPath;
  const QString name = untitled || saveFlag == 0 ? AskSaveName(s.sisPath) : s.sisPath;
  if (name.isEmpty()) return false;
  if (!SaveSistema(name)) return false;
  Reports().updateViewerCaption();
  // In disk mode the untitled system was a file of its own. It is deleted only once the save under
  // another name has succeeded.
  if (!MemoryMode() && untitled && !SamePath(name, old)) deleteFile(old);
  return true;
}

// With no system open it shows the message but returns true, as nothing stands in the way of
// closing.
bool CloseCommand() {
  SystemDocument& s = CurrentSystem();
  if (s.sisHandle == 0) {
    shell::ShowError(6);
    return true;
  }
  const QString old = s.sisPath;
  const bool untitled = IsUntitledSistema();
  bool decision = true;
  if (MemoryMode()) {
    if (GetMemFileModified(s.sisHandle) != 0) {
      ui::Message m;
      m.text = QStringLiteral("Vuoi salvare il sistema ") + (s.sisNode ? s.sisNode->text(0) : QString()) +
               QStringLiteral(" ?");
      m.title = QStringLiteral("Quintor");
      m.icon = ui::Icon::Question;
      m.buttons = ui::Buttons::YesNoCancel;
      const ui::Answer a = ui::prompts().message(m, owner());
      // "Yes" closes only if the save succeeds, "No" closes without saving, and any other answer
      // keeps the system open.
      if (a == ui::Answer::Yes)
        decision = SaveCommand(-1);
      else
        decision = a == ui::Answer::No;
    }
  } else {
    SaveCommand(-1);  // every change is in the file already; this compacts it
  }
  if (!decision) return false;
  // Taken before the close, after which another system may be the current one.
  const QString saved = s.sisPath;
  const bool closed = CloseSistema(s.sisPath, Workspace().tree);
  if (closed && !MemoryMode() && untitled && !SamePath(old, saved)) deleteFile(old);
  return closed;
}

// Closes the systems one by one until none is left. A refusal returns false, but systems closed
// before it stay closed.
bool QuitApplication() {
  SystemDocument& s = CurrentSystem();
  while (s.sisHandle != 0) {
    const QTreeWidgetItem* before = s.sisNode;
    if (!CloseCommand()) return false;
    if (s.sisHandle != 0 && s.sisNode == before) break;  // nothing closed: do not loop
  }
  Quintcore().quit();
  // Closing one window may take others with it.
  QList<QPointer<QWidget>> windows;
  for (QWidget* w : QApplication::topLevelWidgets()) windows.append(w);
  // The main window is left open here; the other windows are closed from the end of the list,
  // skipping those already gone.
  QWidget* main = owner();
  for (auto it = windows.crbegin(); it != windows.crend(); ++it)
    if (*it != nullptr && *it != main) (*it)->close();
  return true;
}

}  // namespace quintor
