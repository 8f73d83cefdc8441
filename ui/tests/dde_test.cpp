#include "ui/binder.h"
#include "ui/dde.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>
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
  client.setArguments({QStringLiteral("-c"), script, ui::DdeServiceName(testProgram())});
  EXPECT_EQ(runToEnd(client), 0) << client.readAllStandardError().constData();
  EXPECT_EQ(handled, 0);
}

// An environment variable set for a scope and put back after it.
class EnvScope {
 public:
  EnvScope(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
  ~EnvScope() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

TEST(Dde, TheSocketsLiveInAFolderOnlyTheUserCanEnter) {
  // The tests' own runtime folder, private as a session's is.
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  EXPECT_EQ(ui::DdeServiceName(QStringLiteral("Quintally")), runtime + QStringLiteral("/qs-dde-Quintally-System"));

  QTemporaryDir dir;
  const QByteArray base = QFile::encodeName(dir.path());
  const QByteArray own = base + "/qs-dde-" + QByteArray::number(uint(getuid()));
  // A runtime folder that others may enter, a link or a relative name is
  // not used: the user's own folder under TMPDIR is made and used instead.
  ASSERT_EQ(::mkdir(base + "/open", 0755), 0);
  ASSERT_EQ(::chmod(base + "/open", 0755), 0);
  ASSERT_EQ(::mkdir(base + "/private", 0700), 0);
  ASSERT_EQ(::symlink(base + "/private", base + "/link"), 0);
  EnvScope tmp("TMPDIR", base);
  for (const QByteArray& value : {base + "/open", base + "/link", QByteArray("private"), QByteArray()}) {
    SCOPED_TRACE(value.constData());
    EnvScope xdg("XDG_RUNTIME_DIR", value);
    EXPECT_EQ(ui::DdeServiceName(testProgram()), QFile::decodeName(own) + QStringLiteral("/qs-dde-") + testProgram() +
                                                      QStringLiteral("-System"));
    struct stat st;
    ASSERT_EQ(::lstat(own, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  ASSERT_EQ(::rmdir(own), 0);

  // A folder of that name that others may enter, or a link, is someone
  // else's doing: no socket is served or sought there.
  EnvScope xdg("XDG_RUNTIME_DIR", QByteArray());
  const auto served = [&] {
    ui::DdeServer server(testProgram());
    const bool listening = server.listen();
    const int client = runClient({QStringLiteral("execute"), testProgram(), QStringLiteral("\"NEW\"")});
    return listening || client != 2;
  };
  ASSERT_EQ(::mkdir(own, 0777), 0);
  ASSERT_EQ(::chmod(own, 0777), 0);
  EXPECT_TRUE(ui::DdeServiceName(testProgram()).isEmpty());
  EXPECT_FALSE(served());
  ASSERT_EQ(::rmdir(own), 0);
  ASSERT_EQ(::symlink(base + "/private", own), 0);
  EXPECT_TRUE(ui::DdeServiceName(testProgram()).isEmpty());
  EXPECT_FALSE(served());
  EXPECT_TRUE(QDir(QFile::decodeName(base + "/private")).isEmpty());
  ASSERT_EQ(::unlink(own), 0);
  if (geteuid() == 0) {
    // Made first by another user, with the right mode.
    ASSERT_EQ(::mkdir(own, 0700), 0);
    ASSERT_EQ(::chown(own, 65534, 65534), 0);
    EXPECT_TRUE(ui::DdeServiceName(testProgram()).isEmpty());
    EXPECT_FALSE(served());
  }
}

// What a process of another user does on the channel, run by python as
// user 65534; only root can be another user.
int runAsOtherUser(const QString& script, const QStringList& args, QByteArray* out = nullptr) {
  QProcess client;
  client.setProgram(QStringLiteral("/usr/bin/python3"));
  client.setArguments(QStringList{QStringLiteral("-c"), script} + args);
  const int code = runToEnd(client);
  if (out) *out = client.readAllStandardOutput();
  return code;
}

TEST(Dde, AServerOfAnotherUserIsToldNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can run a process of another user";
  // It listens where the user's server would, as a user whose socket the
  // folder somehow holds; the user's client hangs up unheard.
  const QString name = ui::DdeServiceName(testProgram());
  QProcess other;
  other.setProgram(QStringLiteral("/usr/bin/python3"));
  const QString script = QStringLiteral(
      "import socket,os,sys\n"
      "s=socket.socket(socket.AF_UNIX)\n"
      "s.bind(sys.argv[1])\n"
      "os.setgid(65534)\n"
      "os.setuid(65534)\n"
      "s.listen(1)\n"
      "print('ready',flush=True)\n"
      "c,_=s.accept()\n"
      "n=0\n"
      "try:\n"
      "  while True:\n"
      "    b=c.recv(100)\n"
      "    if not b: break\n"
      "    n+=len(b)\n"
      "except OSError: pass\n"
      "print(n,flush=True)\n");
  other.setArguments({QStringLiteral("-c"), script, name});
  other.start();
  ASSERT_TRUE(other.waitForReadyRead(30000));
  EXPECT_EQ(other.readLine().trimmed(), QByteArray("ready"));
  EXPECT_EQ(ui::DdeExecute(testProgram(), QStringLiteral("\"Open\" \"/home/u/privato.qtl\""), 10000), ui::DdeResult::Failed);
  ASSERT_TRUE(other.waitForFinished(30000));
  EXPECT_EQ(other.readAllStandardOutput().trimmed(), QByteArray("0"));
  QFile::remove(name);
}

TEST(Dde, AClientOfAnotherUserIsNotHeard) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can run a process of another user";
  ui::DdeServer server(testProgram());
  ASSERT_TRUE(server.listen());
  int handled = 0;
  server.setExecuteHandler([&handled](const QString&) { return ++handled > 0; });
  // Folder and socket opened to all, as if the mode checks were gone.
  const QString name = ui::DdeServiceName(testProgram());
  ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(name).path()), 0755), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(name), 0777), 0);
  const QString script = QStringLiteral(
      "import socket,os,sys\n"
      "os.setgid(65534)\n"
      "os.setuid(65534)\n"
      "s=socket.socket(socket.AF_UNIX)\n"
      "s.connect(sys.argv[1])\n"
      "cmd=b'\"Open\" \"/x.qtl\"'\n"
      "r=b''\n"
      "try:\n"
      "  s.sendall(b'X'+len(cmd).to_bytes(4,'little')+cmd)\n"
      "  r=s.recv(1)\n"
      "except OSError:\n"
      "  pass\n"
      "sys.exit(0 if r==b'' else 1)\n");
  const int code = runAsOtherUser(script, {name});
  ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(name).path()), 0700), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(server.conversations(), 0);
}

}  // namespace
