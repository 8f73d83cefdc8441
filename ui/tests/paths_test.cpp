/*
 * Checks how path strings are cut into drive, folder and file name, and how names for temporary
 * files are handed out. The splitting tests only compare strings and mix backslash, share and
 * slash forms, while the last test works in a real temporary directory. In the expected parts the
 * drive is in lower case, whereas folder and file keep their case.
 */
#include "shell/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The form of the path decides which separators count. "/home/u/a\\b.qsy" starts with a slash, so
// its backslash stays inside the file name, whereas "Sistemi\\prova.qsy" is cut at the backslash.
TEST(Paths, SplitPathByTheFormOfThePath) {
  const struct {
    const char* path;
    const char* drive;
    const char* folder;
    const char* file;
  } cases[] = {
      {"C:\\Sistemi\\prova.qsy", "c:", "\\Sistemi\\", "prova.qsy"},
      {"  D:  \\A\\b.qsy ", "d:", "\\A\\", "b.qsy"},
      {"\\\\Server\\Share\\Sistemi\\prova.qsy", "\\\\server\\share", "\\Sistemi\\", "prova.qsy"},
      {"\\\\Server\\Share", "\\\\server\\share", "", ""},
      // The backslash after the share must stand at the sixth character or
      // later; before it the whole path is the drive.
      {"\\\\a\\b\\c.qsy", "\\\\a\\b", "\\", "c.qsy"},
      {"\\\\a\\\\c.qsy", "\\\\a\\\\c.qsy", "", ""},
      {"c:[vol]\\x\\y.qsy", "c:", "\\x\\", "y.qsy"},
      {"c:[vol\\x\\y.qsy", "c:", "", ""},
      {"prova.qsy", "", "", "prova.qsy"},
      {"Sistemi\\prova.qsy", "", "Sistemi\\", "prova.qsy"},
      {"/home/u/Sistemi/prova.qsy", "", "/home/u/Sistemi/", "prova.qsy"},
      {"/home/u/Sistemi/", "", "/home/u/Sistemi/", ""},
      {"/home/u/a\\b.qsy", "", "/home/u/", "a\\b.qsy"},
      {"", "", "", ""},
  };
  // A mismatch doesn't stop the loop, and the streamed path tells which row failed.
  for (const auto& c : cases) {
    QString drive, folder, file;
    shell::SplitPath(QString::fromUtf8(c.path), drive, folder, file);
    EXPECT_EQ(drive, QString::fromUtf8(c.drive)) << c.path;
    EXPECT_EQ(folder, QString::fromUtf8(c.folder)) << c.path;
    EXPECT_EQ(file, QString::fromUtf8(c.file)) << c.path;
  }
}

TEST(Paths, SplitDriveLeavesTheRestLeftTrimmed) {
  QString drive, rest;
  shell::SplitDrive(QStringLiteral("\\\\srv\\share"), drive, rest);
  EXPECT_EQ(drive, QStringLiteral("\\\\srv\\share"));
  EXPECT_TRUE(rest.isEmpty());
  // The blanks between "E:" and the backslash are dropped, and the values left in both strings by
  // the first call are replaced.
  shell::SplitDrive(QStringLiteral("E:   \\x"), drive, rest);
  EXPECT_EQ(drive, QStringLiteral("e:"));
  EXPECT_EQ(rest, QStringLiteral("\\x"));
}

TEST(Paths, FileNamePartIsAfterTheLastSeparator) {
  EXPECT_EQ(shell::GetFileNamePart(QStringLiteral("Pronostici\\3.120")), QStringLiteral("3.120"));
  EXPECT_EQ(shell::GetFileNamePart(QStringLiteral("/home/u/prova.qsy")), QStringLiteral("prova.qsy"));
  EXPECT_EQ(shell::GetFileNamePart(QStringLiteral("prova.qsy")), QStringLiteral("prova.qsy"));
  EXPECT_EQ(shell::GetFileNamePart(QStringLiteral("a\\")), QString());
}

// Each call must leave a file behind, because the existing file is what keeps its name from being
// given out again.
TEST(Paths, TemporaryNamesAreCreatedSoNoTwoSaversShareOne) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QStringList names;
  for (int i = 0; i < 5; ++i) {
    const QString path = shell::FreeSistemaTempName(dir.path());
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QLatin1Char('c')));
    EXPECT_FALSE(names.contains(path));
    names << path;
  }
  // A folder that does not exist gives an empty string, so callers have to test for that.
  EXPECT_TRUE(shell::FreeSistemaTempName(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

}  // namespace
