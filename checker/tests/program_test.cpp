// The checker programs themselves: a second start hands its files to the
// first, which opens each whole, whatever its name holds.
#include "fixture.h"
#include "ui/binder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <sys/stat.h>

namespace {

using namespace checker;

// Every process a test starts gets the environment built in SetUp, so both look for the same
// channel folder. The first program is a member rather than a local, so TearDown can stop it even
// when a failed ASSERT leaves the test body early.
class ProgramTest : public ctest::TempDir, public ::testing::WithParamInterface<const Game*> {
 protected:
  void SetUp() override {
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env_.insert(QStringLiteral("QUINTOR_REGISTRY_DIR"), qfile("config"));
    env_.insert(QStringLiteral("XDG_DATA_HOME"), qfile("share"));
    // The programs' own channel folder, private as a session's is.
    ASSERT_EQ(::mkdir(file("run").c_str(), 0700), 0);
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), qfile("run"));
    env_.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  }
  void TearDown() override {
    // The test never asks the first program to quit, so it is normally still running here. Waiting
    // after the kill lets the process end before the fixture goes.
    if (first_.state() != QProcess::NotRunning) {
      first_.kill();
      first_.waitForFinished(10000);
    }
  }
  const Game& game() const { return *GetParam(); }
  QString program() const { return QString::fromStdString(ui::ProgramFolder()) + QLatin1Char('/') + QLatin1String(game().programFile); }
  void start(QProcess& p, const QStringList& args) {
    p.setProcessEnvironment(env_);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program(), args);
  }
  // Bounded waits for what the other process does.
  bool listeningWithin(int tries) const {
    // The socket in the private run folder is the sign that the first program can be reached. It
    // is polled every 100 ms, so 600 tries come to about a minute.
    const QString socket = qfile("run/qs-dde-" + std::string(game().programFile) + "-System");
    for (int i = 0; i < tries; ++i) {
      if (QFileInfo::exists(socket)) return true;
      QThread::msleep(100);
    }
    return false;
  }
  bool heldWithin(const QString& path, int tries) const {
    // On Linux each entry of this folder is a link to a file the process holds open. The folder is
    // listed anew on each try, and the link target must equal the whole path, so a decoy with a
    // shortened name does not count.
    const QString fds = QStringLiteral("/proc/%1/fd").arg(first_.processId());
    for (int i = 0; i < tries; ++i) {
      for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget() == path) return true;
      QThread::msleep(100);
    }
    return false;
  }
  QProcessEnvironment env_;
  QProcess first_;
};

TEST_P(ProgramTest, ASecondStartHandsItsFileOverWhole) {
  const std::vector<ctest::ContestDef> contents = {
      ctest::ContestDef{"Concorso 1 del 04-01-2004", true, {ctest::SystemDef{"Alfa", {}}}}};
  const std::string ext = game().extension;
  // A path cut at its quote or trimmed at its end would name the second
  // file instead, which exists too.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"x\"y" + ext, "x"}, {"z" + ext + " ", "z" + ext}, {"Città ελληνικά 漢字" + ext, ""}};
  start(first_, {});
  // The second program may only start once the first one listens; otherwise it would find nobody
  // to hand its file to.
  ASSERT_TRUE(first_.waitForStarted(30000));
  ASSERT_TRUE(listeningWithin(600));
  for (const auto& [name, decoy] : names) {
    SCOPED_TRACE(name);
    const std::string path = file(name);
    ASSERT_TRUE(ctest::WriteSpoglio(game(), path, contents));
    if (!decoy.empty()) {
      ASSERT_TRUE(ctest::WriteSpoglio(game(), file(decoy), contents));
    }
    QProcess second;
    start(second, {QString::fromStdString(path)});
    ASSERT_TRUE(second.waitForFinished(120000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The first program's descriptors are checked, not those of the second, which has already
    // ended. The wait allows for an open that follows that exit.
    EXPECT_TRUE(heldWithin(QString::fromStdString(path), 300));
  }
}

INSTANTIATE_TEST_SUITE_P(Games, ProgramTest, ::testing::Values(&TotogolGame(), &TotocalcioGame()),
                         [](const auto& info) { return std::string(info.param->product); });

}  // namespace
