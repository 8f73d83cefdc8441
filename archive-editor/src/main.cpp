// Quintarch and Ternarch, the historical archive editors: one source, the
// game chosen when the program is built.
#include "archive/frmmdi.h"
#include "archive/game.h"
#include "archive/program.h"

#include "shell/filetype.h"
#include "ui/desktop.h"

#include <QApplication>

#include <cstdio>

// The game is set before anything else, because names, extensions and texts are read through G().
int main(int argc, char** argv) {
#ifdef ARCHIVE_TERNARCH
  archive::SetGame(archive::kTernarch);
#else
  archive::SetGame(archive::kQuintarch);
#endif
  const QString id = archive::Product().toLower();
  // Qt aborts when it has no screen; say what is missing instead.
  if (!ui::HasGraphicalSession()) {
    std::fputs(ui::NoSessionMessage(archive::Product(), QString::fromLocal8Bit(argv[0])).toLocal8Bit().constData(),
               stderr);
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(archive::Product());
  QApplication::setDesktopFileName(id);
  QApplication::setWindowIcon(ui::ProgramIcon(id));
  ui::UseItalian(app);

  const QStringList paths = archive::ArgumentPaths(QApplication::arguments().mid(1));
  // If a running instance takes the paths, this one ends with success before it makes a window or
  // registers anything.
  if (archive::HandOverToRunningInstance(paths)) return 0;

  // Declared after app and so destroyed before it, as Qt requires of widgets.
  archive::FrmMdi main;
  if (!main.Load()) return 1;
  const QString programPath = shell::ProgramPath();
  if (!programPath.isEmpty()) {
    ui::DesktopEntry entry;
    entry.id = id;
    entry.name = archive::Product();
    entry.comment = QString::fromLatin1(archive::G().comments).trimmed();
    entry.program = programPath;
    entry.types.push_back({QStringLiteral("application/x-") + id + QStringLiteral("-storico"),
                           QString::fromLatin1(archive::G().typeDescription),
                           QString::fromLatin1(archive::G().archiveExtension)});
    ui::InstallDesktopEntry(entry);
  }
  // Listens before the files are opened, so that a second start can reach this instance while a
  // long list is still loading; OpenFiles lets events through between archives.
  main.StartDdeServer();
  main.OpenFiles(paths);
  return QApplication::exec();
}
