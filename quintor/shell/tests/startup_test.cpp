// Start-up: the registration of the document type, the execute strings,
// the shell's initialisation, and the start with the splash queueing what
// arrives until the main window runs.
#include "fixture.h"

#include "quintor/document.h"
#include "quintor/flogo.h"
#include "quintor/fmainmdi.h"
#include "quintor/mainseq.h"
#include "quintor/sistema.h"
#include "quintor/startup.h"
#include "registry/registry.h"
#include "shell/settings.h"
#include "shell/text.h"
#include "ui/dde.h"
#include "ui/desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QLocalSocket>
#include <QThread>
#include <QTreeWidget>

#include <atomic>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

using namespace quintor;
using qtest::ShellTest;

// The default value of a key of HKEY_CLASSES_ROOT, exactly as stored.
bool classesDefault(const std::string& path, registry::Value& out) {
  // A missing key and a key without a default value both come back as false. A test that needs the
  // key alone to be absent asks classesKeyExists instead. The empty name passed to getValue stands
  // for the default value.
  registry::Key key;
  if (registry::openKey(registry::Key::root(registry::Hive::ClassesRoot), path, key) != registry::kOk) return false;
  return registry::getValue(key, "", out) == registry::kOk;
}

// A key that was created without a default value still counts here, so the checks on unwanted
// verbs also catch an empty key left behind.
bool classesKeyExists(const std::string& path) {
  registry::Key key;
  return registry::openKey(registry::Key::root(registry::Hive::ClassesRoot), path, key) == registry::kOk;
}

// Three registrations cover each verb both ways: the first asks for Open alone, the second for New
// and Print without Open, and the third has no program path at all.
TEST(Registration, TheDocumentTypeIsRegisteredForOpeningThroughTheExecuteChannel) {
  const QString program = QStringLiteral("/opt/suite/quintor");
  // The empty fourth argument is the template for new documents. With none given, no key may
  // appear under the extension, which the loop over the absent keys checks with
  // ".qsy\Quintor.Sistema".
  RegisterSistemaType(QStringLiteral("Quintor.Sistema"), QStringLiteral("Quintor File Sistema"), QStringLiteral(".qsy"),
                      QString(), kRegisterOpen, program);
  const struct {
    const char* key;
    const char* value;
  } expected[] = {
      {".qsy", "Quintor.Sistema"},
      {"Quintor.Sistema", "Quintor File Sistema"},
      {"Quintor.Sistema\\DefaultIcon", "/opt/suite/quintor"},
      {"Quintor.Sistema\\Shell\\Open\\Command", "/opt/suite/quintor"},
      {"Quintor.Sistema\\Shell\\Open\\ddeexec", "\"Open\" \"%1\""},
      {"Quintor.Sistema\\Shell\\Open\\ddeexec\\Application", "quintor"},
      {"Quintor.Sistema\\Shell\\Open\\ddeexec\\Topic", "System"},
  };
  for (const auto& e : expected) {
    registry::Value v;
    ASSERT_TRUE(classesDefault(e.key, v)) << e.key;
    EXPECT_EQ(v.type, registry::kRegSz) << e.key;
    // The length leaves out the terminating zero.
    EXPECT_EQ(std::string(v.data.begin(), v.data.end()), std::string(e.value)) << e.key;
  }
  for (const char* absent : {"Quintor.Sistema\\Shell\\New", "Quintor.Sistema\\Shell\\Print", ".qsy\\Quintor.Sistema"})
    EXPECT_FALSE(classesKeyExists(absent)) << absent;

  // The other verbs, for the programs that ask for them.
  RegisterSistemaType(QStringLiteral("Prova.Doc"), QStringLiteral("Prova"), QStringLiteral(".prv"),
                      QStringLiteral("vuoto.prv"), kRegisterNew | kRegisterPrint, program);
  registry::Value v;
  ASSERT_TRUE(classesDefault("Prova.Doc\\Shell\\New", v));
  EXPECT_EQ(std::string(v.data.begin(), v.data.end()), "&Nuovo");
  ASSERT_TRUE(classesDefault("Prova.Doc\\Shell\\Print\\ddeexec", v));
  EXPECT_EQ(std::string(v.data.begin(), v.data.end()), "\"Print\" \"%1\"");
  EXPECT_FALSE(classesKeyExists("Prova.Doc\\Shell\\Open"));
  registry::Key shellNew;
  // The template's name goes under the extension and then the type, not under the type's own key.
  // The open has to succeed before getValue can use shellNew, hence the ASSERT.
  ASSERT_EQ(registry::openKey(registry::Key::root(registry::Hive::ClassesRoot), ".prv\\Prova.Doc\\ShellNew", shellNew),
            registry::kOk);
  ASSERT_EQ(registry::getValue(shellNew, "FileName", v), registry::kOk);
  EXPECT_EQ(std::string(v.data.begin(), v.data.end()), "vuoto.prv");

  // Without a program path nothing is registered.
  RegisterSistemaType(QStringLiteral("Nessuno.Doc"), QStringLiteral("x"), QStringLiteral(".nss"), QString(),
                      kRegisterOpen, QString());
  EXPECT_FALSE(classesKeyExists(".nss"));
}

// RunDdeCommand is called directly here, with no channel in between. It reports through refused
// only whether the string was understood: 0 covers an open that then fails, -1 a string with the
// wrong form or verb.
TEST_F(ShellTest, ExecuteStringsOpenAndCreateSystems) {
  const QString a = makeDocument(QStringLiteral("a.qsy"), kMagicSistema, qtest::KindFolderNames());
  const QString b = makeDocument(QStringLiteral("b.qsy"), kMagicSistema, qtest::KindFolderNames());
  // Quotes and blanks at either end are the path's own.
  const QString q = makeDocument(QStringLiteral(" x\"y .qsy"), kMagicSistema, qtest::KindFolderNames());
  struct Case {
    QString command;
    int16_t refused;
    QStringList opened;  // systems added by the command, in order
  };
  // The verb must stand in quotes, its case does not matter, and blanks around it are dropped, so
  // "  New  " creates a system and ignores its argument. A path without its closing quote gives 0,
  // yet opens nothing and says nothing.
  const Case cases[] = {
      {QStringLiteral("\"open\" \"%1\"").arg(a), 0, {a}},
      {QStringLiteral("\"OPEN\" \"%1\" \"%2\"").arg(a, b), 0, {b}},  // a is open: refused by the open itself
      {QStringLiteral("OPEN \"%1\"").arg(a), -1, {}},
      {QStringLiteral("\"PRINT\" \"%1\"").arg(a), -1, {}},
      {QStringLiteral("[open(\"%1\")]").arg(a), -1, {}},
      {QString(), -1, {}},
      {QStringLiteral("\"  New  \" \"ignorato\""), 0, {CanonicalPath(file(QStringLiteral("SisCond1.qsy")))}},
      {QStringLiteral("\"OPEN\" \"%1").arg(file(QStringLiteral("c.qsy"))), 0, {}},
      {ui::OpenCommandFor({q}), 0, {q}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command.toStdString());
    // The cases share one tree and build on each other, so their order matters: the second relies
    // on a being open from the first. Taking mid(before.size()) keeps just what this command
    // appended, which for the second case is b, although it names a and b.
    const QStringList before = treeKeys();
    // The value 7 is neither of the two expected answers, so a command that left refused unset
    // would show up.
    int16_t refused = 7;
    RunDdeCommand(c.command, refused);
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(treeKeys().mid(before.size()), c.opened);
  }
  // The second OPEN reported a as already open; nothing else was said.
  EXPECT_EQ(messages().size(), 1);
}

TEST_F(ShellTest, InitShellChecksThePathsReadsTheSettingsAndWritesTheFontDefaultsBack) {
  // The record is used twice. In this first half it names a systems folder that is not there and
  // leaves the other paths but colonne empty; the second half keeps these two and adds three more.
  shell::DirectoryRec d{};
  shell::StringToBytes(dir_.path() + QStringLiteral("/sistemi"), d.sistemi);
  shell::StringToBytes(dir_.path(), d.colonne);
  ASSERT_TRUE(shell::WriteDirectorySettings(d));
  ASSERT_TRUE(shell::WriteMemoryMode(-1));
  // Three leftover entries show that InitShell empties the list, which must therefore be filled
  // before the call.
  Workspace().memFiles.resize(3);
  // A wrong path is reported but does not make the initialisation fail: the result is true
  // although the systems folder is missing.
  ASSERT_TRUE(InitShell());
  // The systems folder does not exist: one message, and the engine still
  // gets it for its temporary files.
  EXPECT_EQ(messages(), QStringList{QStringLiteral(
                            "Verificare la configurazione dell'applicazione dal menu Strumenti/Configurazione "
                            "(dati mancanti o inesatti)")});
  const std::vector<DoubleCall> temp = engine_.callsOf("setTempDir");
  ASSERT_EQ(temp.size(), 1u);
  // The folder was stored without a slash at its end and reaches the engine with one:
  // ".../sistemi" becomes ".../sistemi/". AppSettings holds the same form, so code that appends a
  // file name to it needs no separator.
  EXPECT_EQ(QString::fromUtf8(temp[0].path), dir_.path() + QStringLiteral("/sistemi/"));
  EXPECT_EQ(AppSettings().dirSistemi, dir_.path() + QStringLiteral("/sistemi/"));
  EXPECT_EQ(AppSettings().dirColonne, dir_.path() + QStringLiteral("/"));
  const std::vector<std::string> routines = engine_.routines();
  // The whole list is compared, so both an extra engine call and another order fail: the temporary
  // folder is set before the two initialisations.
  EXPECT_EQ(routines, (std::vector<std::string>{"setTempDir", "initIntegrali", "init"}));
  EXPECT_EQ(AppSettings().memoryMode, -1);
  EXPECT_TRUE(Workspace().memFiles.empty());
  shell::FontPrintRec font{};
  // The font is read from the stored settings and not from memory, since the point is that
  // InitShell wrote the defaults back. This test stores no font of its own beforehand.
  ASSERT_TRUE(shell::ReadFontPrint(font));
  EXPECT_STREQ(font.name, "Arial");
  EXPECT_EQ(font.size, 10);
  int16_t draft = 0;
  ASSERT_TRUE(shell::ReadDraftPrint(draft));
  EXPECT_EQ(draft, 10);
  EXPECT_EQ(sis().sisHandle, 0u);

  // With every path in order, nothing is said.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("sistemi")));
  const QString rid = makeDocument(QStringLiteral("rid.qmr"), kMagicRiduttori, {});
  const QString spoglio = makeDocument(QStringLiteral("spoglio"), kMagicSpoglio, {});
  // The file gets the extension while the variable keeps the path without it. The setting then
  // says ".../spoglio" and the check has to find ".../spoglio.qtl".
  QFile(spoglio).rename(spoglio + QStringLiteral(".qtl"));
  // An empty file is enough for this path: the check passes without any content in it.
  QFile storico(file(QStringLiteral("storico.qav")));
  ASSERT_TRUE(storico.open(QIODevice::WriteOnly));
  storico.close();
  shell::StringToBytes(rid, d.riduttori);
  shell::StringToBytes(spoglio, d.spoglio);  // the extension is implied
  shell::StringToBytes(storico.fileName(), d.storico);
  ASSERT_TRUE(shell::WriteDirectorySettings(d));
  // Only the path check runs again, and it takes the paths from the settings written just above,
  // not from d.
  EXPECT_TRUE(InitPaths());
}

// Runs a blocking client job on a thread of its own.
class ClientThread {
 public:
  // The job runs at once, on the new thread. The lambda holds this, so the object must stay where
  // it is; it can be neither copied nor moved, and the tests that need to create it late keep it
  // in a unique_ptr.
  explicit ClientThread(std::function<void()> job)
      : thread_([this, job = std::move(job)] {
          job();
          done_ = true;
        }) {}
  // The join blocks the calling thread. If the job still waits for an answer from that thread's
  // event loop, neither side can go on, so pump until done() is true before letting the object go.
  ~ClientThread() { thread_.join(); }
  bool done() const { return done_; }

 private:
  // Declared before thread_ on purpose: members are built in this order, and the thread may set
  // the flag as soon as it starts. Being atomic, it also makes what the job wrote visible to a
  // thread that has seen done() return true.
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// Lets the program's events through until the condition holds.
void pumpUntil(const std::function<bool()>& condition) {
  // The server side lives in this thread, so a blocking client gets its answer only while events
  // are let through here. There is no time limit: a condition that can never hold hangs the test,
  // which is why some callers add a way out to theirs.
  while (!condition()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
}

// Runs the whole start inside the test process. A test sets options.wait, which is called with the
// milliseconds at each pause of the start, and uses those calls to act at a known moment; waits
// keeps the sequence where a test compares it.
class StartupTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    shell::DirectoryRec d{};
    // Both folders exist, but the remaining paths stay empty, so the start still reports an
    // incomplete configuration. Tests that look at messages have to allow for that one.
    shell::StringToBytes(dir_.path(), d.sistemi);
    shell::StringToBytes(dir_.path(), d.colonne);
    ASSERT_TRUE(shell::WriteDirectorySettings(d));
    // The process number in the name keeps test programs that run side by side from answering each
    // other's commands.
    application = QStringLiteral("quintor-test-%1").arg(::getpid());
    options.application = application;
    options.programPath = QStringLiteral("/opt/suite/quintor");
  }
  QStringList mainTreeKeys() const {
    QStringList keys;
    // The open systems are the root's children, in the order they were added. Without a root the
    // list is empty, so this may also be called before the tree has one.
    QTreeWidgetItem* root = RootNode(Workspace().tree);
    for (int i = 0; root != nullptr && i < root->childCount(); ++i) keys << NodeKey(root->child(i));
    return keys;
  }

  QString application;
  MainOptions options;
  std::vector<int> waits;
};

// A room that registered nothing is named at start, before the main window
// shows.
TEST_F(StartupTest, TheStartNamesTheSeamsNobodyRegistered) {
  RegisterReports(nullptr);
  RegisterEditor(QStringLiteral("FQuote"), nullptr);
#ifdef NDEBUG
  // The hook has to be in options before the program is built, yet it needs the program. The
  // pointer bridges that: it is set after construction and before Run makes the first call.
  QuintorMain* running = nullptr;
  std::string said;
  // Starts as true so that the check at the end fails if the wait of 2000 is never reached.
  bool shownWhenSaid = true;
  options.wait = [&](int ms) {
    if (ms != 2000) return;
    said = testing::internal::GetCapturedStderr();
    shownWhenSaid = running->mainWindow()->isVisible();
  };
  QuintorMain program(options);
  running = &program;
  testing::internal::CaptureStderr();
  const bool started = program.Run();
  if (said.empty()) said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(started);
  EXPECT_NE(said.find("Quintor: not registered at start: ReportService, editor FQuote\n"), std::string::npos) << said;
  EXPECT_FALSE(shownWhenSaid);
#else
  // In a debug build the check ends the process. EXPECT_DEATH runs it in a child process, so the
  // test program itself goes on.
  EXPECT_DEATH(CheckSeams(), "not registered at start: ReportService, editor FQuote");
#endif
}

TEST_F(StartupTest, CommandsReceivedDuringTheSplashRunInOrderOnceTheMainWindowIsShown) {
  const QString a = makeDocument(QStringLiteral("a.qsy"), kMagicSistema, qtest::KindFolderNames());
  const QString b = makeDocument(QStringLiteral("b.qsy"), kMagicSistema, qtest::KindFolderNames());
  std::vector<ui::DdeResult> answers;
  std::unique_ptr<ClientThread> client;
  QuintorMain* running = nullptr;
  QStringList keysWhenShown;
  bool splashServed = false;
  options.wait = [&](int ms) {
    waits.push_back(ms);
    // The client starts in the first wait, that of 500, when the splash must already be serving.
    if (waits.size() == 1) {
      splashServed = running->splash() != nullptr && running->splash()->serving();
      client = std::make_unique<ClientThread>([&] {
        for (const QString& command : {QStringLiteral("\"OPEN\" \"%1\"").arg(a), QStringLiteral("\"NEW\""),
                                       QStringLiteral("\"PRINT\" \"x\""), QStringLiteral("\"OPEN\" \"%1\"").arg(b)})
          answers.push_back(ui::DdeExecute(application, command));
      });
      FLogo* splash = running->splash();
      // Waiting for the client alone would not do. The splash must also have noticed that the last
      // conversation closed, or the start would hold for further waits of 100 and the expected
      // sequence would not come out.
      pumpUntil([&] { return client->done() && splash->bCanExit != 0; });
    }
    // By this wait four commands have been queued, so an empty tree here shows that none of them
    // has run yet.
    if (ms == 1000) keysWhenShown = mainTreeKeys();
  };
  QuintorMain program(options);
  running = &program;
  ASSERT_TRUE(program.Run());
  // Joins the client's thread before its answers are read.
  client.reset();

  EXPECT_TRUE(splashServed);
  EXPECT_EQ(waits, (std::vector<int>{500, 2000, 1000}));
  ASSERT_EQ(answers.size(), 4u);
  for (ui::DdeResult r : answers) EXPECT_EQ(r, ui::DdeResult::Accepted) << "the splash queues everything";
  EXPECT_TRUE(keysWhenShown.isEmpty()) << "nothing runs before the main window is shown";
  // The systems appear in the order of the commands, with the one from NEW between a and b. PRINT
  // was accepted by the splash but leaves no trace in the tree.
  EXPECT_EQ(mainTreeKeys(), (QStringList{a, CanonicalPath(file(QStringLiteral("SisCond1.qsy"))), b}));
  EXPECT_EQ(sis().sisPath, b);
  EXPECT_EQ(program.splash(), nullptr);
  ASSERT_NE(program.mainWindow(), nullptr);
  EXPECT_TRUE(program.mainWindow()->isVisible());
  EXPECT_EQ(program.mainWindow()->objectName(), QStringLiteral("FMainMDI"));
  EXPECT_TRUE(program.mainWindow()->serving());
  // A drained queue is a list with one empty string, not an empty list.
  EXPECT_EQ(Workspace().ddeQueue, QStringList{QString()});
  // The document type was registered on the way.
  registry::Value v;
  EXPECT_TRUE(classesDefault("Quintor.Sistema\\Shell\\Open\\Command", v));

  // From now on the main window answers, and says what it refused.
  const QString c = makeDocument(QStringLiteral("c.qsy"), kMagicSistema, qtest::KindFolderNames());
  ui::DdeResult open = ui::DdeResult::Failed, other = ui::DdeResult::Failed;
  {
    ClientThread late([&] {
      open = ui::DdeExecute(application, QStringLiteral("\"Open\" \"%1\"").arg(c));
      other = ui::DdeExecute(application, QStringLiteral("\"PRINT\" \"%1\"").arg(c));
    });
    // The pumping must happen inside the block, since the closing brace joins the thread and this
    // thread is the one that answers. The two results are declared outside it so that they can be
    // read after the join.
    pumpUntil([&] { return late.done(); });
  }
  EXPECT_EQ(open, ui::DdeResult::Accepted);
  // The splash answered Accepted to the same verb because it only queued it. The main window's
  // answer carries the refusal back to the client.
  EXPECT_EQ(other, ui::DdeResult::Refused);
  EXPECT_EQ(mainTreeKeys().last(), c);
}

TEST_F(StartupTest, AConversationOpenWithTheSplashHoldsTheStartUntilItCloses) {
  const QString a = makeDocument(QStringLiteral("a.qsy"), kMagicSistema, qtest::KindFolderNames());
  std::atomic<bool> release{false};
  std::unique_ptr<ClientThread> holder, sender;
  QuintorMain* running = nullptr;
  options.wait = [&](int ms) {
    waits.push_back(ms);
    FLogo* splash = running->splash();
    if (waits.size() == 1) {
      holder = std::make_unique<ClientThread>([&] {
        // A bare connection that sends nothing is enough to hold the start. If it cannot be made
        // within five seconds the job returns, done() turns true, and the wait below ends instead
        // of hanging.
        QLocalSocket s;
        s.connectToServer(ui::DdeServiceName(application));
        if (!s.waitForConnected(5000)) return;
        while (!release) QThread::msleep(1);
        s.disconnectFromServer();
      });
      pumpUntil([&] { return splash->bCanExit == 0 || holder->done(); });
    } else if (waits.size() == 4) {
      // The third hold: the shell sends its command and hangs up.
      sender = std::make_unique<ClientThread>(
          [&] { ui::DdeExecute(application, QStringLiteral("\"OPEN\" \"%1\"").arg(a)); });
      // This conversation opens and closes while the holder is still connected, so its end alone
      // must not let the start go on. Only then is the holder released.
      pumpUntil([&] { return sender->done(); });
      release = true;
      pumpUntil([&] { return splash->bCanExit != 0; });
    }
  };
  QuintorMain program(options);
  running = &program;
  ASSERT_TRUE(program.Run());
  holder.reset();
  sender.reset();
  // After the 500 the splash is held, so waits of 100 follow. The holder is released within the
  // third of them, the fourth wait in all, and the start goes on with 2000 and 1000.
  EXPECT_EQ(waits, (std::vector<int>{500, 100, 100, 100, 2000, 1000}));
  EXPECT_EQ(mainTreeKeys(), QStringList{a});
}

TEST_F(StartupTest, TheDocumentsOfTheCommandLineOpenAfterWhatTheDesktopSentMeanwhile) {
  const QString a = makeDocument(QStringLiteral("a.qsy"), kMagicSistema, qtest::KindFolderNames());
  const QString b = makeDocument(QStringLiteral("b b.qsy"), kMagicSistema, qtest::KindFolderNames());
  std::unique_ptr<ClientThread> client;
  QuintorMain* running = nullptr;
  options.wait = [&](int ms) {
    if (ms != 500) return;
    client = std::make_unique<ClientThread>([&] { ui::DdeExecute(application, QStringLiteral("\"OPEN\" \"%1\"").arg(a)); });
    pumpUntil([&] { return client->done() && running->splash()->bCanExit != 0; });
  };
  // Relative to the folder the program was started in.
  const QString here = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  options.files = QStringList{QStringLiteral("b b.qsy"), QStringLiteral("manca.qsy")};
  QuintorMain program(options);
  running = &program;
  const bool started = program.Run();
  // The folder is put back before the ASSERT, which would leave the test at once on a failed start
  // and keep later tests in the wrong folder.
  QDir::setCurrent(here);
  ASSERT_TRUE(started);
  client.reset();
  // The command line was known before the client sent anything, yet a comes first: what was queued
  // during the splash goes ahead of the program's own arguments.
  EXPECT_EQ(mainTreeKeys(), (QStringList{a, b}));
  // The missing one is reported by the open (the fixture's settings are
  // incomplete, which start-up says first), and the program runs on.
  ASSERT_FALSE(messages().isEmpty());
  EXPECT_TRUE(messages().last().contains(file(QStringLiteral("manca.qsy")))) << messages().last().toStdString();
  EXPECT_EQ(messages().filter(QStringLiteral("Impossibile aprire")).size(), 1);
}

TEST(OpenCommand, PathsAreMadeAbsoluteAndQuotedWhole) {
  // A quote inside a path is doubled, so the second path stays one argument. Left single, the text
  // x" "/etc/y.qsy would end the first path after x and begin another one.
  EXPECT_EQ(ui::OpenCommandFor({QStringLiteral("/s/a.qsy"), QStringLiteral("/s/x\" \"/etc/y.qsy")}),
            QStringLiteral("\"Open\" \"/s/a.qsy\" \"/s/x\"\" \"\"/etc/y.qsy\""));
  EXPECT_EQ(ui::OpenCommandFor({QStringLiteral("rel.qsy")}),
            QStringLiteral("\"Open\" \"%1/rel.qsy\"").arg(QDir::currentPath()));
}

// Two real starts of the program: the second gives its document to the
// first and ends.
class TwoStartsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The child inherits the environment and gets its own places for settings and data below the
    // test's folder, so a run does not touch those of the user.
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env_.insert(QStringLiteral("QUINTOR_REGISTRY_DIR"), dir_.filePath(QStringLiteral("config")));
    env_.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("share")));
    // Each test its own channel: the instance is found by the socket's
    // folder, the user's private runtime folder.
    ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("tmp"))));
    ASSERT_TRUE(QFile::setPermissions(dir_.filePath(QStringLiteral("tmp")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    env_.insert(QStringLiteral("TMPDIR"), dir_.filePath(QStringLiteral("tmp")));
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("tmp")));
    // Under the address sanitizer a leak found at exit would change the exit code, which these
    // tests compare with 0 and 1.
    env_.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  }
  void TearDown() override {
    // The first instance keeps running after a successful test, so it is ended here, before the
    // base class tears down its part.
    for (QProcess* p : {&first_, &second_})
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(10000);
      }
    ShellTest::TearDown();
  }
  void start(QProcess& p, const QStringList& args) {
    p.setProcessEnvironment(env_);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral(QUINTOR_PROGRAM), args);
  }
  // A system open in a program is a file the program holds open; looked
  // at from outside, so the program's own open is never disturbed.
  static bool heldWithin(const QProcess& p, const QString& path, int tries) {
    // Each entry of this folder is a link to something the process holds open, so path must be
    // absolute to match a target. The System filter also lets through links whose target is no
    // ordinary file. With 300 tries the search lasts at least 30 seconds before it gives up.
    const QString fds = QStringLiteral("/proc/%1/fd").arg(p.processId());
    for (int i = 0; i < tries; ++i) {
      for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget() == path) return true;
      QThread::msleep(100);
    }
    return false;
  }

  // The instance takes documents from later starts once its channel's
  // socket is in place; it opens its command line just before that.
  bool listeningWithin(int tries) const {
    const QString socket = dir_.filePath(QStringLiteral("tmp/qs-dde-%1-System")
                                             .arg(QFileInfo(QStringLiteral(QUINTOR_PROGRAM)).completeBaseName()));
    for (int i = 0; i < tries; ++i) {
      if (QFileInfo::exists(socket)) return true;
      QThread::msleep(100);
    }
    return false;
  }

  QProcessEnvironment env_;
  QProcess first_, second_;
};

TEST_F(TwoStartsTest, TheSecondStartHandsItsDocumentToTheFirstAndEnds) {
  const QString a = makeDocument(QStringLiteral("a.qsy"), kMagicSistema, qtest::KindFolderNames());
  const QString b = makeDocument(QStringLiteral("b.qsy"), kMagicSistema, qtest::KindFolderNames());
  start(first_, {a});
  ASSERT_TRUE(first_.waitForStarted(10000));
  ASSERT_TRUE(heldWithin(first_, a, 300)) << "the command line's document is opened";
  // A second start made before the socket exists would find no instance to hand its document to.
  ASSERT_TRUE(listeningWithin(300)) << "the instance listens for later starts";
  start(second_, {b});
  ASSERT_TRUE(second_.waitForFinished(60000));
  EXPECT_EQ(second_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second_.exitCode(), 0);
  EXPECT_TRUE(heldWithin(first_, b, 300)) << "the first instance opened it";
  EXPECT_EQ(first_.state(), QProcess::Running);

  // The first start left the desktop entry and the systems' type for the
  // file manager, and made the user's folders.
  const QDir share(dir_.filePath(QStringLiteral("share")));
  QFile entry(share.filePath(QStringLiteral("applications/quintor.desktop")));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(entry.readAll());
  // The newlines at both ends make this match a whole line. The program's path is quoted, and %F
  // stands for the list of files the desktop passes.
  EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"%1\" %F\n").arg(QStringLiteral(QUINTOR_PROGRAM)))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\nMimeType=application/x-quintor-sistema;\n")));
  EXPECT_TRUE(QFileInfo::exists(share.filePath(QStringLiteral("mime/packages/quintor.xml"))));
  EXPECT_TRUE(QFileInfo::exists(share.filePath(QStringLiteral("icons/hicolor/scalable/apps/quintor.svg"))));
  EXPECT_TRUE(QFileInfo(share.filePath(QStringLiteral("quintor-suite/Sistemi"))).isDir());
}

TEST_F(TwoStartsTest, WithoutADisplayTheProgramSaysWhatItNeedsAndEnds) {
  // With the offscreen platform and both display variables gone, there is nothing to draw on. The
  // program must then end in an orderly way with code 1, not by a crash.
  env_.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env_.remove(QStringLiteral("DISPLAY"));
  env_.remove(QStringLiteral("WAYLAND_DISPLAY"));
  // A process of its own, not started through start(): that one forwards the output, and here the
  // error text has to be read.
  QProcess p;
  p.setProcessEnvironment(env_);
  p.start(QStringLiteral(QUINTOR_PROGRAM), {});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 1);
  EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("sessione grafica")));
}

}  // namespace
