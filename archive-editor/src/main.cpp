// Quintarch and Ternarch, the historical archive editors: one source, the
// game chosen when the program is built.
#include "archive/frmmdi.h"
#include "archive/game.h"
#include "archive/program.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv) {
#ifdef ARCHIVE_TERNARCH
  archive::SetGame(archive::kTernarch);
#else
  archive::SetGame(archive::kQuintarch);
#endif
  QApplication app(argc, argv);
  QApplication::setApplicationName(archive::Product());
  QTranslator qtItalian;
  if (qtItalian.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtItalian);

  const QStringList paths = archive::ArgumentPaths(QApplication::arguments().mid(1));
  if (archive::HandOverToRunningInstance(paths)) return 0;

  archive::FrmMdi main;
  if (!main.Load()) return 1;
  main.StartDdeServer();
  main.OpenFiles(paths);
  return QApplication::exec();
}
