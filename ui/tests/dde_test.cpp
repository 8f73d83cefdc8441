#include "ui/binder.h"
#include "ui/dde.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Each test process serves its own program name, so parallel runs do not
// meet.
QString testProgram() { return QStringLiteral("QsDdeTest%1").arg(getpid()); }

// Runs another process to its end while this one serves events; its exit
// code, or -1 when it did not end normally.
int runToEnd(QProcess& client) {
  QEventLoop loop;
  QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&client, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  // A safety bound for a client that hangs, not a measurement.
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  client.start();
  loop.exec();
  if (client.state() != QProcess::NotRunning) {
    client.kill();
    client.waitForFinished();
    return -1;
  }
  return client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
}

int runClient(const QStringList& args) {
  QProcess client;
  client.setProgram(QString::fromStdString(ui::ProgramFolder()) + QStringLiteral("/qs_dde_client"));
  client.setArguments(args);
  return runToEnd(client);
}

TEST(Dde, AnExecuteStringFromAnotherProcessReachesTheServerWholeAndIsAnswered) {
  ui::DdeServer server(testProgram());
  ASSERT_TRUE(server.listen());
  QStringList received;
  server.setExecuteHandler([&received](const QString& command) {
    received << command;
    return command.startsWith(QStringLiteral("\"OPEN\""), Qt::CaseInsensitive);
  });
  const QString open = QStringLiteral("\"Open\" \"/home/u/Sistemi/prova à.qsy\"");
  EXPECT_EQ(runClient({QStringLiteral("execute"), testProgram(), open}), 0);
  EXPECT_EQ(runClient({QStringLiteral("execute"), testProgram(), QStringLiteral("\"PRINT\" \"x\"")}), 1);
  // A long string arrives whole, in one piece.
  QString many = QStringLiteral("\"OPEN\"");
  for (int i = 0; i < 300; ++i) many += QStringLiteral(" \"/home/u/Sistemi/sistema numero %1.qsy\"").arg(i);
  EXPECT_EQ(runClient({QStringLiteral("execute"), testProgram(), many}), 0);
  EXPECT_EQ(received, (QStringList{open, QStringLiteral("\"PRINT\" \"x\""), many}));

  // Without a handler every string is refused.
  server.setExecuteHandler(nullptr);
  EXPECT_EQ(runClient({QStringLiteral("execute"), testProgram(), QStringLiteral("\"NEW\"")}), 1);
  EXPECT_EQ(server.conversations(), 0);
}

TEST(Dde, NoRunningInstanceMeansNoServer) {
  EXPECT_EQ(runClient({QStringLiteral("execute"), testProgram() + QStringLiteral("x"), QStringLiteral("\"NEW\"")}), 2);
  EXPECT_EQ(runClient({QStringLiteral("activate"), testProgram() + QStringLiteral("x")}), 2);
}

TEST(Dde, ARunningInstanceIsFoundAndBroughtToTheFront) {
  ui::DdeServer server(testProgram());
  ASSERT_TRUE(server.listen());
  QWidget window;
  window.showMinimized();
  server.setWindow(&window);
  int asked = 0;
  QObject::connect(&server, &ui::DdeServer::activateRequested, [&asked] { ++asked; });
  EXPECT_EQ(runClient({QStringLiteral("activate"), testProgram()}), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isMinimized());
}

TEST(Dde, ASecondInstanceCannotTakeTheNameButADeadOnesSocketIsTakenOver) {
  {
    ui::DdeServer first(testProgram());
    ASSERT_TRUE(first.listen());
    ui::DdeServer second(testProgram());
    EXPECT_FALSE(second.listen());
    EXPECT_TRUE(first.isListening());
  }
  // A socket file without a server behind it, as a crashed instance leaves.
  const QString name = ui::DdeServiceName(testProgram());
  {
    QLocalServer stale;
    stale.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(stale.listen(name));
    const QString path = stale.fullServerName();
    // Closing removes the file; keep one behind by hard-linking it first.
    ASSERT_EQ(::link(path.toLocal8Bit().constData(), (path + QStringLiteral(".keep")).toLocal8Bit().constData()), 0);
    stale.close();
    ASSERT_EQ(::rename((path + QStringLiteral(".keep")).toLocal8Bit().constData(), path.toLocal8Bit().constData()), 0);
  }
  ui::DdeServer revived(testProgram());
  EXPECT_TRUE(revived.listen());
  revived.close();
}

TEST(Dde, ARequestThatIsNotOursIsRefusedAndTheConversationEnds) {
  ui::DdeServer server(testProgram());
  ASSERT_TRUE(server.listen());
  int handled = 0;
  server.setExecuteHandler([&handled](const QString&) { return ++handled > 0; });
  // An oversized length, written raw by another process: refused before
  // anything is read, and the server hangs up.
  QProcess client;
  client.setProgram(QStringLiteral("/usr/bin/python3"));
  const QString script = QStringLiteral(
      "import socket,sys\n"
      "s=socket.socket(socket.AF_UNIX)\n"
      "s.connect(sys.argv[1])\n"
      "s.sendall(bytes([88,255,255,255,127]))\n"
      "r=s.recv(1)\n"
      "e=s.recv(1)\n"
      "sys.exit(0 if r==b'\\x00' and e==b'' else 1)\n");
  client.setArguments({QStringLiteral("-c"), script, QDir::tempPath() + QLatin1Char('/') + ui::DdeServiceName(testProgram())});
  EXPECT_EQ(runToEnd(client), 0) << client.readAllStandardError().constData();
  EXPECT_EQ(handled, 0);
}

}  // namespace
