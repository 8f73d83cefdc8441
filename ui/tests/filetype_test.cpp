/*
 * Registers a document type in a registry kept in a temporary folder and checks both the values
 * and how they reach the disk. The environment variable leads the registry to that folder, so it
 * has to be set before the first registry call. An inotify watch on the folder counts how often
 * the hive file is replaced, once for a first registration and not at all for a repeated one, and
 * the values are then read back through the registry's own functions.
 */
#include "shell/filetype.h"

#include "registry/registry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

class FileType : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    saved = qgetenv("QUINTOR_REGISTRY_DIR");
    qputenv("QUINTOR_REGISTRY_DIR", dir.path().toLocal8Bit());
  }
  // Puts back the folder found on entry, as this one is deleted along with the fixture.
  void TearDown() override { qputenv("QUINTOR_REGISTRY_DIR", saved); }

  // The same arguments each time, so a second call has nothing to change.
  static void Register() {
    shell::RegisterFileType(QStringLiteral("Quintor.Sistema"), QStringLiteral("Sistema Quintor"),
                            QStringLiteral(".qsy"), QStringLiteral("nuovo.qsy"),
                            shell::kRegisterOpen | shell::kRegisterNew | shell::kRegisterPrint,
                            QStringLiteral("/opt/suite/quintor"), QStringLiteral("Quintor"));
  }
  // The bytes of a value under HKEY_CLASSES_ROOT, or "?" when it is not there.
  static std::string Value(const std::string& key, const std::string& name = "") {
    registry::Key k;
    if (registry::openKey(registry::Key::root(registry::Hive::ClassesRoot), key, k) != registry::kOk) return "?";
    registry::Value v;
    if (registry::getValue(k, name, v) != registry::kOk || v.type != registry::kRegSz) return "?";
    // Copies all bytes of the value, so a stored terminating zero would make the string one longer
    // and fail the comparison.
    return std::string(v.data.begin(), v.data.end());
  }

  QTemporaryDir dir;
  QByteArray saved;
};

// The whole registration is one replacement of the hive file (a new file
// renamed over it), and one that changes nothing replaces nothing.
TEST_F(FileType, ARegistrationWritesTheHiveOnceAndOnlyWhenItChanges) {
  // Without blocking, read returns -1 once no events are left, which ends the loop below.
  // Otherwise the count of zero would wait forever.
  const int watch = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  // A file renamed into the folder raises IN_MOVED_TO, while writing to its temporary name does
  // not. The watch must stand before the first Register.
  ASSERT_GE(inotify_add_watch(watch, dir.path().toLocal8Bit().constData(), IN_MOVED_TO), 0);
  const std::string hive = "HKEY_CLASSES_ROOT.reg";
  // Empties the queue as it counts, so each call reports only the replacements since the call
  // before.
  auto replacements = [&] {
    int n = 0;
    // The buffer is read as inotify_event records, so it needs their alignment.
    alignas(inotify_event) char buf[8192];
    for (ssize_t got; (got = read(watch, buf, sizeof buf)) > 0;) {
      for (char* p = buf; p < buf + got;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        const bool onHive = e->len && hive == e->name;
        if (onHive) ++n;
        // Records vary in length: a fixed head, then len bytes of name with its padding. Stepping
        // by the head alone would land inside the name.
        p += sizeof(inotify_event) + e->len;
      }
    }
    return n;
  };

  Register();
  EXPECT_EQ(replacements(), 1);
  Register();
  EXPECT_EQ(replacements(), 0);
  close(watch);

  // Default values keep their length without the terminating zero.
  EXPECT_EQ(Value(".qsy"), "Quintor.Sistema");
  EXPECT_EQ(Value(".qsy\\Quintor.Sistema\\ShellNew", "FileName"), "nuovo.qsy");
  EXPECT_EQ(Value("Quintor.Sistema"), "Sistema Quintor");
  EXPECT_EQ(Value("Quintor.Sistema\\DefaultIcon"), "/opt/suite/quintor");
  EXPECT_EQ(Value("Quintor.Sistema\\Shell\\New"), "&Nuovo");
  for (const char* verb : {"Open", "New", "Print"}) {
    const std::string base = std::string("Quintor.Sistema\\Shell\\") + verb;
    EXPECT_EQ(Value(base + "\\Command"), "/opt/suite/quintor") << verb;
    // The expected text for Open is "Open" "%1", with the quotes as part of the value.
    EXPECT_EQ(Value(base + "\\ddeexec"), "\"" + std::string(verb) + "\" \"%1\"") << verb;
    EXPECT_EQ(Value(base + "\\ddeexec\\Application"), "Quintor") << verb;
    EXPECT_EQ(Value(base + "\\ddeexec\\Topic"), "System") << verb;
  }
}

}  // namespace
