#include "quintor/tools.h"

#include "shell/messages.h"
#include "ui/binder.h"
#include "ui/dde.h"
#include "ui/help.h"
#include "ui/pointer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace quintor {
namespace {

ToolStarter& starter() {
  static ToolStarter s;
  return s;
}

// The menus name the programs as they were called on Windows; the build
// makes them in lower case.
QString programName(const QString& file) {
  QString name = file;
  if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) name.chop(4);
  return name.toLower();
}

}  // namespace

QString ToolProgramPath(const QString& file) {
  return QDir(QString::fromStdString(ui::ProgramFolder())).filePath(programName(file));
}

void SetToolStarter(ToolStarter s) { starter() = std::move(s); }

void RunTool(const QString& title, const QString& file) {
  (void)title;  // the channel is named after the program, not its caption
  ui::Hourglass wait;
  if (ui::ActivateRunningInstance(programName(file))) return;
  const QString path = ToolProgramPath(file);
  bool started = false;
  if (starter())
    started = starter()(path, {});
  else
    started = QFileInfo(path).isExecutable() && QProcess::startDetached(path, {});
  if (!started) shell::ShowError(37, false, {path});
}

void ShowQuintorHelp(int context, QWidget* owner) {
  ui::ShowHelp(QString::fromLatin1(kQuintorHelpFile), context, owner);
}

}  // namespace quintor
