// The first start on a fresh machine: no settings, no data folder.
#include "fixture.h"

#include "quintor/commands.h"
#include "quintor/document.h"
#include "quintor/firststart.h"
#include "quintor/fmainmdi.h"
#include "quintor/records.h"
#include "quintor/sistema.h"
#include "quintor/startup.h"
#include "shell/settings.h"
#include "shell/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

using namespace quintor;
using qtest::ShellTest;

// Points an environment variable elsewhere for the test's life.
class ScopedEnv {
 public:
  // Takes the old value and whether there was one before the body overwrites it. The flag is
  // needed because a variable that is unset and one that is set to nothing both read as empty.
  ScopedEnv(const char* name, const QString& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value.toLocal8Bit());
  }
  ~ScopedEnv() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals passed here
  // do.
  const char* name_;
  QByteArray old_;
  bool had_;
};

class FirstStartTest : public ShellTest {
 protected:
  QString registry() const { return dir_.filePath(QStringLiteral("config")); }
  // Lies under the "share" folder that the first test sets as XDG_DATA_HOME, so it is where the
  // program is expected to put its data.
  QString data() const { return dir_.filePath(QStringLiteral("share/quintor-suite")); }
};

TEST_F(FirstStartTest, AFreshMachinePassesTheStartUpCheckAndNewSystemsGoToTheSystemsFolder) {
  ASSERT_TRUE(QDir().mkpath(registry()));
  ScopedEnv settings("QUINTOR_REGISTRY_DIR", registry());
  ScopedEnv share("XDG_DATA_HOME", dir_.filePath(QStringLiteral("share")));
  ASSERT_TRUE(shell::WriteMemoryMode(-1));
  {
    // The inner block destroys the window before the two ScopedEnv objects restore the
    // environment, so its whole life is spent with the test's folders.
    FMainMDI main;
    ASSERT_TRUE(main.Load());
    EXPECT_EQ(messages(), QStringList());
    EXPECT_EQ(AppSettings().dirSistemi, data() + QStringLiteral("/Sistemi/"));
    EXPECT_EQ(AppSettings().dirColonne, data() + QStringLiteral("/Colonne/"));
    EXPECT_TRUE(QFileInfo(AppSettings().dirColonne).isDir());
    // Each archive is of its own kind, so the programs that read them take it.
    uint32_t magic = 0;
    ASSERT_EQ(FileHasMagic(AppSettings().pathRiduttori, kMagicRiduttori), -1);
    ASSERT_EQ(FileHasMagic(AppSettings().pathSpoglio, kMagicSpoglio), -1);
    QFile storico(AppSettings().pathStorico);
    ASSERT_TRUE(storico.open(QIODevice::ReadOnly));
    const QByteArray head = storico.readAll();
    // The new archive is a bare header of 128 bytes with its magic in the first four.
    ASSERT_EQ(head.size(), 128);
    std::memcpy(&magic, head.constData(), 4);
    EXPECT_EQ(magic, 0xF010FFDEu);

    // The settings are written, so the next start reads them.
    shell::DirectoryRec d{};
    ASSERT_TRUE(shell::ReadDirectorySettings(d));
    // The stored folder has no slash at the end, while the one in AppSettings has, ready for a
    // file name to be appended.
    EXPECT_EQ(shell::BytesToString(d.sistemi), data() + QStringLiteral("/Sistemi"));
    EXPECT_TRUE(InitPaths());

    NewCommand();
    // The first new system gets the number 1. Both sides are canonical, so a link in the temporary
    // path makes no difference.
    EXPECT_EQ(sis().sisPath, CanonicalPath(data() + QStringLiteral("/Sistemi/SisCond1.qsy")));
    EXPECT_EQ(messages(), QStringList());
    // Ends when no system is open or when one refuses to close, so a refusal cannot make it loop
    // forever.
    while (sis().sisHandle != 0 && CloseSistema(sis().sisPath, main.TreeView)) {
    }
  }
  // The new system must not have landed beside the program instead.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ui::ProgramFolder()) + QStringLiteral("/SisCond1.qsy")));
}

TEST_F(FirstStartTest, TheDefaultsNeverOverwriteWhatTheUserAlreadyHas) {
  ASSERT_TRUE(QDir().mkpath(registry()));
  ScopedEnv settings("QUINTOR_REGISTRY_DIR", registry());
  ASSERT_TRUE(QDir().mkpath(data()));
  QFile mine(data() + QStringLiteral("/storico.qav"));
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.write("draws of mine");
  mine.close();
  shell::DirectoryRec d{};
  // Finding a file already there is not a failure: the call answers true and leaves the content
  // alone.
  EXPECT_TRUE(WriteInstallDefaults(data(), d));
  ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
  EXPECT_EQ(mine.readAll(), QByteArray("draws of mine"));
  // A folder that cannot be made is reported, and the rest is still made.
  QFile blocker(dir_.filePath(QStringLiteral("blocked")));
  // An ordinary file stands where a folder is needed, so "blocked/sub" cannot be created under it.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(WriteInstallDefaults(dir_.filePath(QStringLiteral("blocked/sub")), d));
}

}  // namespace
