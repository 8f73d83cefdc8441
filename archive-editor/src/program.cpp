/*
 * Makes command-line arguments absolute and hands them to a running instance as a DDE OPEN
 * command.
 */
#include "archive/program.h"

#include "archive/game.h"
#include "ui/dde.h"

#include <QDir>

namespace archive {

// Paths are resolved here because the instance that receives them may have another current
// directory.
QStringList ArgumentPaths(const QStringList& arguments) {
  QStringList paths;
  for (const QString& a : arguments)
    if (!a.isEmpty()) paths << QDir::current().absoluteFilePath(a);
  return paths;
}

QString OpenCommandText(const QStringList& paths) {
  QString command = QStringLiteral("\"OPEN\"");
  for (const QString& p : paths) command += QLatin1Char(' ') + ui::DdeToken(p);
  return command;
}

// False when the command was not accepted; activation after an accepted command does not alter the
// result.
bool HandOverToRunningInstance(const QStringList& paths) {
  if (paths.isEmpty()) return ui::ActivateRunningInstance(Product());
  if (ui::DdeExecute(Product(), OpenCommandText(paths)) != ui::DdeResult::Accepted) return false;
  ui::ActivateRunningInstance(Product());
  return true;
}

}  // namespace archive
