/*
 * Checks reading and writing single values in INI files. Each test puts raw bytes into a file in
 * its own temporary folder, then compares the values found or the complete bytes after a write.
 * This way line ends, encoding and untouched lines are checked as well.
 */
#include "shell/profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Profile : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = QDir(dir.path()).filePath(QStringLiteral("start.ini"));
  }
  void write(const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray read() {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QString get(const char* section, const char* key) {
    // The marker survives when the key is not found, which tells a missing key from an empty
    // value.
    QString v = QStringLiteral("<missing>");
    shell::ReadProfileString(path, QLatin1String(section), QLatin1String(key), v);
    return v;
  }

  QTemporaryDir dir;
  QString path;
};

TEST_F(Profile, SectionsAndKeysWithoutCaseAndTheFirstMatchCounts) {
  write("; acquisizione\r\n[Dir]\r\n  Path =  /srv/a b  \r\n;Path=/commented\r\n[Quintor]\r\nExt=\"QPK\"\r\n"
        "Ext=ZIP\r\n[dir]\r\nPath=/second\r\n");
  // Blanks around key and value are dropped, the line starting with a semicolon is skipped, and
  // the second [dir] section is not used.
  EXPECT_EQ(get("DIR", "path"), QStringLiteral("/srv/a b"));
  EXPECT_EQ(get("quintor", "EXT"), QStringLiteral("QPK"));
  EXPECT_EQ(get("Quintor", "Pagina"), QStringLiteral("<missing>"));
  EXPECT_EQ(get("Other", "Path"), QStringLiteral("<missing>"));
}

TEST_F(Profile, WritesReplaceOrAddKeysAndKeepTheRest) {
  write("[Dir]\r\nPath=/srv\r\n\r\n[Quintor]\r\nExt=QPK\r\n[Altro]\r\nx=1\r\n");
  ASSERT_TRUE(shell::WriteProfileString(path, QStringLiteral("quintor"), QStringLiteral("EXT"), QStringLiteral("ZIP")));
  ASSERT_TRUE(shell::WriteProfileString(path, QStringLiteral("Quintor"), QStringLiteral("Pagina"), QStringLiteral("98@;")));
  ASSERT_TRUE(shell::WriteProfileString(path, QStringLiteral("Nuova"), QStringLiteral("k"), QStringLiteral("v")));
  // A replaced key keeps its place and its spelling "Ext"; a new key goes to the end of its
  // section and a new section to the end of the file.
  EXPECT_EQ(read(), QByteArray("[Dir]\r\nPath=/srv\r\n\r\n[Quintor]\r\nExt=ZIP\r\nPagina=98@;\r\n[Altro]\r\nx=1\r\n"
                               "[Nuova]\r\nk=v\r\n"));
}

TEST_F(Profile, EightBitFilesStayEightBit) {
  write("[Dir]\nPath=/srv/citt\xe0\n");
  EXPECT_EQ(get("Dir", "Path"), QStringLiteral("/srv/città"));
  ASSERT_TRUE(shell::WriteProfileString(path, QStringLiteral("Dir"), QStringLiteral("Path"), QStringLiteral("/srv/più")));
  // The byte e0 alone is not valid UTF-8, so the file counts as 8-bit and "ù" is written as the
  // single byte f9. The bare line feeds are kept too.
  EXPECT_EQ(read(), QByteArray("[Dir]\nPath=/srv/pi\xf9\n"));
  // A new file is made with its folder.
  path = QDir(dir.path()).filePath(QStringLiteral("sub/new.ini"));
  ASSERT_TRUE(shell::WriteProfileString(path, QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")));
  EXPECT_EQ(read(), QByteArray("[A]\nb=c\n"));
}

}  // namespace
