/*
 * Hands out the one shared DocstoreApi, and loads a library on demand, telling the user in an
 * error box when that fails.
 */
#include "shell/docstore_api.h"

#include "ui/prompt.h"

#include <QString>

namespace shell {

DocstoreApi& Docstore() {
  // Never deleted, so it outlives static destruction at exit.
  static DocstoreApi* api = new DocstoreApi;
  return *api;
}

bool RequireLibrary(ui::Library& library) {
  if (library.load()) return true;
  ui::Message m;
  m.text = QStringLiteral("Impossibile caricare la libreria ") + QString::fromStdString(library.fileName()) +
           QStringLiteral(" (") + QString::fromStdString(library.lastError()) + QLatin1Char(')');
  m.title = QStringLiteral("Errore");
  m.icon = ui::Icon::Critical;
  ui::prompts().message(m, nullptr);
  return false;
}

}  // namespace shell
