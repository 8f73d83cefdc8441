// Quintally and Ternally: the results checkers of the Totogol and of the
// Totocalcio, one source; CHECKER_GAME names the game.
#include "checker/bindings.h"
#include "checker/fmain.h"
#include "checker/game.h"
#include "shell/filetype.h"
#include "ui/dde.h"
#include "ui/desktop.h"
#include "ui/prompt.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

// Two steps are needed: the outer macro expands CHECKER_GAME first, and the inner one then quotes
// the result. Using # directly would quote the macro's own name.
#define CHECKER_STR2(x) #x
#define CHECKER_STR(x) CHECKER_STR2(x)

namespace {

const checker::Game& programGame() {
  const QLatin1String name(CHECKER_STR(CHECKER_GAME));
  // Any name other than Totocalcio, even a misspelt one, selects Totogol.
  return name == QLatin1String("Totocalcio") ? checker::TotocalcioGame() : checker::TotogolGame();
}


}  // namespace

int main(int argc, char** argv) {
  const checker::Game& game = programGame();
  const QString product = QString::fromUtf8(game.product);
  const QString id = QString::fromUtf8(game.programFile);
  // Qt aborts when it has no screen; say what is missing instead.
  if (!ui::HasGraphicalSession()) {
    // No QApplication exists yet, so the program name comes from argv and the message goes to
    // stderr.
    std::fputs(ui::NoSessionMessage(product, QString::fromLocal8Bit(argv[0])).toLocal8Bit().constData(), stderr);
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(product);
  QApplication::setDesktopFileName(id);
  QApplication::setWindowIcon(ui::ProgramIcon(id));
  ui::UseItalian(app);
  ui::setApplicationTitle(product);

  const QString programPath = shell::ProgramPath();
  // The name used for the hand-over and the DDE server follows the executable's file name, so a
  // renamed copy goes by another name.
  const QString application =
      programPath.isEmpty() ? QString::fromUtf8(game.programFile) : QFileInfo(programPath).completeBaseName();
  // Read after QApplication has taken out Qt's own options; mid(1) drops the program path.
  const QStringList files = QApplication::arguments().mid(1);

  // A running checker takes the files and comes to the front.
  switch (ui::HandOverToRunningInstance(application, files)) {
    case ui::HandOver::Done:
      return 0;
    case ui::HandOver::Refused:
      std::fprintf(stderr, "%s è già in esecuzione e non ha aperto i file.\n", product.toLocal8Bit().constData());
      return 1;
    case ui::HandOver::NoInstance:
      break;
  }
  // Checked after the hand-over, so a start that only passes on its files doesn't need the
  // libraries.
  if (!shell::RequireLibrary(checker::Docstore().library) || !shell::RequireLibrary(game.engine())) return 1;
  if (!programPath.isEmpty()) {
    ui::DesktopEntry entry;
    entry.id = id;
    entry.name = product;
    entry.comment = QString::fromUtf8(game.comments);
    entry.program = programPath;
    // For the id ternally the type becomes application/x-ternally-spoglio.
    entry.types.push_back({QStringLiteral("application/x-") + id + QStringLiteral("-spoglio"),
                           QString::fromUtf8(game.typeDescription), QString::fromUtf8(game.extension)});
    ui::InstallDesktopEntry(entry);
  }

  checker::FMain main(game, programPath);
  main.Load();
  main.StartDdeServer(application);
  main.show();
  // Files from the command line are opened last, once the window is loaded and shown.
  if (!files.isEmpty()) main.Execute(ui::OpenCommandFor(files));
  return QApplication::exec();
}
