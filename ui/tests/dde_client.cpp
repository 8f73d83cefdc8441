// Sends one request to a program's execute channel, as another program
// would: "execute <application> <command>" or "activate <application>".
// Exit status: 0 accepted, 1 refused, 2 no server, 3 failed, 4 usage.
#include "ui/dde.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() == 4 && args[1] == QLatin1String("execute")) {
    switch (ui::DdeExecute(args[2], args[3], 10000)) {
      case ui::DdeResult::Accepted: return 0;
      case ui::DdeResult::Refused: return 1;
      case ui::DdeResult::NoServer: return 2;
      case ui::DdeResult::Failed: return 3;
    }
  }
  if (args.size() == 3 && args[1] == QLatin1String("activate"))
    return ui::ActivateRunningInstance(args[2], 10000) ? 0 : 2;
  return 4;
}
