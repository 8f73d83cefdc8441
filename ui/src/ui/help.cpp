/*
 * Finds a help file's page on disk and hands it to the current prompt service to open. A numbered
 * topic without a page falls back to the folder's index, and a missing index to a message.
 */
#include "ui/help.h"

#include "ui/binder.h"
#include "ui/prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace ui {

QString HelpFolder(const QString& helpFile) {
  QString root = qEnvironmentVariable("QUINTOR_HELP_DIR");
  if (root.isEmpty()) root = QString::fromStdString(ProgramFolder()) + QStringLiteral("/help");
  // Only the last suffix is dropped and the case is folded: Guida.v2.HLP gives the folder
  // guida.v2.
  return QDir(root).filePath(QFileInfo(helpFile).completeBaseName().toLower());
}

bool ShowHelp(const QString& helpFile, int context, QWidget* owner) {
  const QDir folder(HelpFolder(helpFile));
  QString page;
  if (context > 0) page = folder.filePath(QString::number(context) + QStringLiteral(".html"));
  if (page.isEmpty() || !QFileInfo(page).isFile()) page = folder.filePath(QStringLiteral("index.html"));
  if (!QFileInfo(page).isFile()) {
    Message m;
    m.text = QStringLiteral("La guida in linea non è installata (%1).").arg(helpFile);
    m.icon = Icon::Exclamation;
    prompts().message(m, owner);
    return false;
  }
  return prompts().openHelpPage(QUrl::fromLocalFile(page));
}

}  // namespace ui
