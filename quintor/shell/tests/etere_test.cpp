// The broadcast update over a real extractor and archives made here.
#include "quintor/etere.h"

#include "fixture.h"
#include "quintor/document.h"
#include "shell/text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

#include <cstring>

namespace {

using namespace quintor;

// Runs the broadcast update over archives in a temporary folder and checks three results: the
// messages, the stored contest and the files left behind. The fixture redirects the registry and
// start.ini and stores a known contest 5, so an unchanged record shows that an update was refused.
// Most tests make their archives with the zip tool and are skipped without it; others put a small
// script in the extractor's place to see how it is called. ZipKeys and passesCheck repeat the
// extractor's password check, so that a test can pick a wrong password that is stopped or let
// through.
const QString kPassword = QStringLiteral("pa ss;$(x)");

// A contest file: number, date parts, then per match home, away, odd.
QByteArray contestFile(const char* number, const char* odd3 = "  7") {
  // The size is 13 bytes of number and date plus 30 matches of 33 bytes, which makes 1003.
  // Whatever is not overwritten stays a space, as padding.
  QByteArray b(1003, ' ');
  // The replaced length equals the text's length, so the array keeps its size and later offsets
  // stay right.
  auto put = [&b](qsizetype at, const QByteArray& text) { b.replace(at, text.size(), text); };
  put(0, number);
  // The explicit length keeps the embedded zero. The date parts are 3 bytes wide and differ on
  // purpose: this one ends in a zero, the month in a space.
  put(4, QByteArray("07\0", 3));
  put(7, "03 ");
  put(10, QByteArray("99\0", 3));
  for (int k = 1; k <= shell::kMatches; ++k) {
    // Match k starts at 13 + 33 * (k - 1), with 15 bytes for the home team, 15 for the away team
    // and 3 for the odd. For match 2 these begin at 46, 61 and 76.
    put(13 + 33 * (k - 1), QStringLiteral("Casa%1").arg(k).toLatin1());
    put(28 + 33 * (k - 1), QStringLiteral("Fuori%1").arg(k).toLatin1());
    // Only match 3 takes its odd from the caller, so a test can give one bad value among good
    // ones. The others carry their own number, right-aligned.
    put(43 + 33 * (k - 1), k == 3 ? QByteArray(odd3) : QByteArray::number(k).rightJustified(3, ' '));
  }
  return b;
}

// The archives' old encryption: keys from the password, then each byte
// decrypted updates them.
uint32_t crcStep(uint32_t crc, uint8_t b) {
  crc ^= b;
  // The subtraction gives all ones when the low bit is set and zero otherwise, so the polynomial
  // is applied only for set bits.
  for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  return crc;
}

// The starting values are fixed by the ZIP format. The password must go through update first, and
// then the data must be decrypted from its first byte without gaps, because each plain byte
// changes the keys for the next.
struct ZipKeys {
  uint32_t k0 = 0x12345678, k1 = 0x23456789, k2 = 0x34567890;
  void update(uint8_t plain) {
    k0 = crcStep(k0, plain);
    k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
    k2 = crcStep(k2, uint8_t(k1 >> 24));
  }
  uint8_t decrypt(uint8_t c) {
    const uint32_t t = (k2 | 2) & 0xFFFF;
    // With t at most 0xFFFF the product still fits in 32 bits. Its second byte is the mask for
    // this position.
    const uint8_t plain = uint8_t(c ^ ((t * (t ^ 1)) >> 8));
    // The keys advance with the decrypted byte, not the encrypted one; otherwise everything after
    // the first byte would come out wrong.
    update(plain);
    return plain;
  }
};

uint32_t le(const QByteArray& b, qsizetype at, int bytes) {
  uint32_t v = 0;
  // Goes from the last byte to the first, as the most significant one is stored last: the bytes 50
  // 4B in hex give 0x4B50.
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | uint8_t(b.at(at + i));
  return v;
}

// Whether the password passes the check the extractor makes of the first
// member: the last of its 12 header bytes, decrypted, against the high
// byte of its time (when the sizes follow the data) or of its CRC.
bool passesCheck(const QByteArray& zip, const QByteArray& password) {
  // The member's local header has 30 fixed bytes, then a name and an extra field whose lengths
  // stand at 26 and 28. With the 9 letters of "qtor2.cnf" and no extra field, the data would start
  // at 39.
  const qsizetype header = 30 + le(zip, 26, 2) + le(zip, 28, 2);
  const uint8_t check = uint8_t((le(zip, 6, 2) & 8) != 0 ? le(zip, 10, 2) >> 8 : le(zip, 14, 4) >> 24);
  ZipKeys keys;
  for (char c : password) keys.update(uint8_t(c));
  uint8_t last = 0;
  // All 12 bytes have to be decrypted to get the last one right, since the keys depend on
  // everything before it.
  for (qsizetype i = 0; i < 12; ++i) last = keys.decrypt(uint8_t(zip.at(header + i)));
  return last == check;
}

class EtereTest : public qtest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    savedRegistry_ = qgetenv("QUINTOR_REGISTRY_DIR");
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("reg"))));
    // Redirected before any setting is written, so that the extractor settings and the contest
    // below go into the test's own folder.
    qputenv("QUINTOR_REGISTRY_DIR", file(QStringLiteral("reg")).toLocal8Bit());
    folder_ = file(QStringLiteral("etere"));
    ASSERT_TRUE(QDir().mkpath(folder_));
    writeFile(file(QStringLiteral("start.ini")), "[Dir]\nPath=" + folder_.toLocal8Bit() + "\n");
    qputenv("QUINTOR_START_INI", file(QStringLiteral("start.ini")).toLocal8Bit());
    ASSERT_TRUE(WriteEtereSettings(QStringLiteral("unzip"), kPassword));
    // What the user had: contest 5, user odds 1..30, broadcast odds 40.
    before_ = shell::ConcorsoRec{};
    before_.numero = 5;
    std::memcpy(before_.del, "01-01-1999", 10);
    for (int m = 0; m < shell::kMatches; ++m) {
      before_.picchetto[m] = uint8_t(m + 1);
      // 40 lies outside the 1 to 30 that contestFile writes, so a kept odd can be told from an
      // updated one.
      before_.picchettoEtere[m] = 40;
      shell::StringToBytes(QStringLiteral("A%1").arg(m), before_.squadre[m].a);
      shell::StringToBytes(QStringLiteral("B%1").arg(m), before_.squadre[m].b);
    }
    ASSERT_TRUE(shell::WriteConcorso(before_));
  }
  void TearDown() override {
    qputenv("QUINTOR_REGISTRY_DIR", savedRegistry_);
    qunsetenv("QUINTOR_START_INI");
    ShellTest::TearDown();
  }
  static void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is closed when the function returns, so the data is written out before another
    // process reads it.
    f.write(data);
  }
  static bool haveZip() {
    return !QStandardPaths::findExecutable(QStringLiteral("zip")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty();
  }
  // A password-protected archive holding the named members.
  QString makeArchive(const QString& name, const QMap<QString, QByteArray>& members,
                      const QStringList& options = {}) {
    const QString staging = file(QStringLiteral("staging-") + name);
    EXPECT_TRUE(QDir().mkpath(staging));
    // The -j option drops the folder part, so the member is stored under its bare name and not
    // under the staging path.
    QStringList args = QStringList{QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("-P"), kPassword} +
                       options + QStringList{QDir(folder_).filePath(name)};
    for (auto it = members.begin(); it != members.end(); ++it) {
      writeFile(QDir(staging).filePath(it.key()), it.value());
      args << QDir(staging).filePath(it.key());
    }
    // The program is started directly with its argument list, so the characters in the password
    // need no quoting.
    EXPECT_EQ(QProcess::execute(QStringLiteral("zip"), args), 0);
    return QDir(folder_).filePath(name);
  }
  // An archive of what a staging folder holds, links stored as links.
  QString zipFolder(const QString& name, const QString& staging) {
    QStringList args{QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("-y"), QStringLiteral("-P"),
                     kPassword, QDir(folder_).filePath(name)};
    for (const QString& f : QDir(staging).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
      args << QDir(staging).filePath(f);
    EXPECT_EQ(QProcess::execute(QStringLiteral("zip"), args), 0);
    return QDir(folder_).filePath(name);
  }
  static void age(const QString& path, int seconds) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Sets the modification time back explicitly, because two archives made within a moment of
    // each other might not differ clearly in age.
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
  }
  shell::ConcorsoRec stored() {
    shell::ConcorsoRec r{};
    EXPECT_TRUE(shell::ReadConcorso(r));
    return r;
  }
  // Where a contest file would lie if one were left in the archive folder.
  QString cnf() const { return QDir(folder_).filePath(QStringLiteral("qtor2.cnf")); }

  QByteArray savedRegistry_;
  QString folder_;
  shell::ConcorsoRec before_{};
};

TEST_F(EtereTest, TheNewestArchiveUpdatesTheContestAndOnlyItIsDeleted) {
  if (!haveZip()) GTEST_SKIP() << "zip/unzip not installed";
  // The archives differ in contest number, 12 and 34, so the stored number tells which one was
  // used.
  const QString older = makeArchive(QStringLiteral("old.qpk"), {{QStringLiteral("qtor2.cnf"), contestFile("  12")}});
  age(older, 600);
  // The name in capitals shows that the extension is recognised in either case. The odd "300" for
  // match 3 is the value that must be rejected.
  const QString newer = makeArchive(QStringLiteral("NEW.QPK"), {{QStringLiteral("qtor2.cnf"), contestFile("  34", "300")}});
  AcquireEtereUpdate();
  // The whole list is compared, so a second message would also fail the test.
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Effettuati nuovi aggiornamenti.")});
  EXPECT_FALSE(QFile::exists(newer));
  EXPECT_TRUE(QFile::exists(older)) << "kept for a later run";
  EXPECT_FALSE(QFile::exists(cnf()));
  const shell::ConcorsoRec r = stored();
  EXPECT_EQ(r.numero, 34);
  EXPECT_STREQ(r.del, "07-03 -99");  // parts cut at their zero and joined, not reformatted
  EXPECT_EQ(shell::BytesToString(r.squadre[29].a), QStringLiteral("Casa30"));
  EXPECT_EQ(shell::BytesToString(r.squadre[29].b), QStringLiteral("Fuori30"));
  for (int m = 0; m < shell::kMatches; ++m) {
    EXPECT_EQ(r.picchetto[m], before_.picchetto[m]) << "user odds stay";
    EXPECT_EQ(r.picchettoEtere[m], m == 2 ? 40 : m + 1) << "300 keeps the former odd";
  }
}

TEST_F(EtereTest, AnArchiveNameIsNoPattern) {
  if (!haveZip()) GTEST_SKIP() << "zip/unzip not installed";
  // To unzip "x[ab].qpk" would name "xa.qpk", the older archive.
  const QString older = makeArchive(QStringLiteral("xa.qpk"), {{QStringLiteral("qtor2.cnf"), contestFile("  12")}});
  age(older, 600);
  const QString newer = makeArchive(QStringLiteral("x[ab].qpk"), {{QStringLiteral("qtor2.cnf"), contestFile("  34")}});
  AcquireEtereUpdate();
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Effettuati nuovi aggiornamenti.")});
  // Read as a pattern, the name would match "xa.qpk" and store contest 12 instead.
  EXPECT_EQ(stored().numero, 34);
  EXPECT_FALSE(QFile::exists(newer));
  EXPECT_TRUE(QFile::exists(older));
}

TEST_F(EtereTest, OnlyARegularContestFileOfAContestFilesSizeIsTaken) {
  if (!haveZip()) GTEST_SKIP() << "zip/unzip not installed";
  const QString outside = file(QStringLiteral("outside.cnf"));
  // The link's target is a complete contest 66, so following the link would change the stored
  // number.
  writeFile(outside, contestFile("  66"));
  const QString fifo = file(QStringLiteral("fifo"));
  // Opening a pipe for reading waits for a writer, and there is none, so code that opened this one
  // would hang.
  ASSERT_EQ(mkfifo(FsPath(fifo).c_str(), 0600), 0);
  QByteArray big = contestFile("  77");
  // The front part is a valid contest 77, and only the extra 1048576 bytes behind it make the file
  // unacceptable.
  big.append(QByteArray(1 << 20, ' '));
  struct Case {
    const char* what;
    QString linkTo;  // empty: a regular member of the bytes below
    QByteArray bytes;
  };
  const Case cases[] = {
      {"a link to a contest file", outside, {}},
      {"a link to a pipe", fifo, {}},
      {"a member of 1 MB", QString(), big},
  };
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own staging folder and archive name, so nothing from the case before is
    // packed again.
    const QString staging = file(QStringLiteral("staging%1").arg(++serial));
    ASSERT_TRUE(QDir().mkpath(staging));
    const QString member = QDir(staging).filePath(QStringLiteral("qtor2.cnf"));
    if (c.linkTo.isEmpty()) writeFile(member, c.bytes);
    else ASSERT_TRUE(QFile::link(c.linkTo, member));
    const QString archive = zipFolder(QStringLiteral("u%1.qpk").arg(serial), staging);
    AcquireEtereUpdate();
    // Messages add up over the loop: after case n there must be n of them, and the newest is at
    // index n - 1.
    EXPECT_EQ(messages().size(), serial);
    EXPECT_EQ(messages().value(serial - 1),
              QStringLiteral("Non è stato possibile recuperare le informazioni dal file con le acquisizioni."));
    EXPECT_EQ(stored().numero, 5);
    EXPECT_FALSE(QFile::exists(archive));
    // Two questions are needed because exists() follows a link and answers false for a dangling
    // one, which isSymLink() still finds.
    EXPECT_FALSE(QFileInfo(cnf()).exists() || QFileInfo(cnf()).isSymLink());
  }
  // Removing the extracted link must not remove the file it points to.
  EXPECT_TRUE(QFile::exists(outside));
}

TEST_F(EtereTest, AnArchiveWithoutAContestFileNeverReadsAStaleOne) {
  if (!haveZip()) GTEST_SKIP() << "zip/unzip not installed";
  // A complete contest 99, so that reading it by mistake would show in the stored number.
  writeFile(cnf(), contestFile("  99"));  // left by an earlier run
  const QString archive = makeArchive(QStringLiteral("a.qpk"), {{QStringLiteral("other.txt"), "x"}});
  AcquireEtereUpdate();
  EXPECT_EQ(messages(),
            QStringList{QStringLiteral("Non è stato possibile recuperare le informazioni dal file con le acquisizioni.")});
  EXPECT_EQ(stored().numero, 5);
  EXPECT_FALSE(QFile::exists(archive));
  // The stale file is removed as well, although this archive did not bring it.
  EXPECT_FALSE(QFile::exists(cnf()));
}

TEST_F(EtereTest, ADamagedArchiveOrAWrongPasswordChangesNothingAndIsDeleted) {
  if (!haveZip()) GTEST_SKIP() << "zip/unzip not installed";
  const QString damaged = QDir(folder_).filePath(QStringLiteral("bad.qpk"));
  // Starts with the signature of an archive member, but no usable header follows.
  writeFile(damaged, "PK\x03\x04 not really an archive");
  AcquireEtereUpdate();
  EXPECT_FALSE(QFile::exists(damaged));
  // A wrong password the extractor's check stops, and one it lets through
  // to write garbage; the member is stored, so the garbage is a whole
  // contest file.
  for (const bool passes : {false, true}) {
    SCOPED_TRACE(passes ? "passes the check" : "stopped by the check");
    const QString locked = makeArchive(QStringLiteral("b.qpk"), {{QStringLiteral("qtor2.cnf"), contestFile("  12")}},
                                       {QStringLiteral("-0")});
    QFile zip(locked);
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    const QByteArray bytes = zip.readAll();
    // Tries the check on the right password first: if the offsets or the key steps were wrong, the
    // search below would choose its candidates by chance.
    ASSERT_TRUE(passesCheck(bytes, kPassword.toLatin1()));
    QByteArray wrong;
    // Only one byte is compared, so about one wrong password in 256 passes. The 100000 tries are
    // ample to find one of either sort.
    for (int i = 0; wrong.isEmpty() && i < 100000; ++i) {
      const QByteArray candidate = "wrong" + QByteArray::number(i);
      if (passesCheck(bytes, candidate) == passes) wrong = candidate;
    }
    ASSERT_FALSE(wrong.isEmpty());
    // The archive stays locked with kPassword; only the setting that the update reads is changed.
    ASSERT_TRUE(WriteEtereSettings(QStringLiteral("unzip"), QString::fromLatin1(wrong)));
    AcquireEtereUpdate();
    EXPECT_FALSE(QFile::exists(locked));
  }
  const QString failed = QStringLiteral("Non è stato possibile recuperare le informazioni dal file con le acquisizioni.");
  // One message for the damaged archive and one for each wrong password, all with the same text.
  EXPECT_EQ(messages(), (QStringList{failed, failed, failed}));
  const shell::ConcorsoRec r = stored();
  EXPECT_EQ(r.numero, 5);
  // Names and odds are checked too, because garbage accepted in part could spoil them while
  // leaving the number alone.
  for (int m = 0; m < shell::kMatches; ++m) {
    EXPECT_EQ(shell::BytesToString(r.squadre[m].a), QStringLiteral("A%1").arg(m));
    EXPECT_EQ(r.picchettoEtere[m], 40);
  }
}

TEST_F(EtereTest, MissingPiecesStopBeforeAnythingChanges) {
  // Only the path is made here. The file must not exist until the first update has found the
  // folder empty.
  const QString archive = QDir(folder_).filePath(QStringLiteral("a.qpk"));
  // No archive in the folder.
  AcquireEtereUpdate();
  // An extractor that cannot be started leaves the archive.
  writeFile(archive, "x");
  // The folder "missing" is never created, so the process cannot start at all, which differs from
  // an extractor that runs and fails.
  ASSERT_TRUE(WriteEtereSettings(file(QStringLiteral("missing/unzip")), kPassword));
  AcquireEtereUpdate();
  EXPECT_TRUE(QFile::exists(archive));
  // No start.ini.
  qputenv("QUINTOR_START_INI", file(QStringLiteral("none.ini")).toLocal8Bit());
  AcquireEtereUpdate();
  // The messages come in the order of the three calls: no archive, no extractor, no start.ini.
  EXPECT_EQ(messages(),
            (QStringList{QStringLiteral("Non sono stati rilevati nuovi aggiornamenti."),
                         QStringLiteral("Non è stato possibile eseguire l'operazione di decompressione del file con le "
                                        "acquisizioni."),
                         QStringLiteral("File start.ini mancante o invalido.")}));
  EXPECT_EQ(stored().numero, 5);
}

TEST_F(EtereTest, NoFileTheExtractorWritesGrowsPast64KB) {
  // A stand-in that tries to write 1 MB and reports what it got.
  const QString script = file(QStringLiteral("extract.sh"));
  const QString size = file(QStringLiteral("size.txt"));
  // The fifth argument is the folder to extract into. The script writes there as an extractor
  // would, then records outside it how large the file became.
  writeFile(script, "#!/bin/sh\nhead -c 1048576 /dev/zero > \"$5/qtor2.cnf\"\nwc -c < \"$5/qtor2.cnf\" > '" +
                        size.toLocal8Bit() + "'\n");
  // Without the execute permission the script could not be started, and the test would meet the
  // wrong message.
  QFile(script).setPermissions(QFile::permissions(script) | QFileDevice::ExeOwner);
  ASSERT_TRUE(WriteEtereSettings(script, kPassword));
  writeFile(QDir(folder_).filePath(QStringLiteral("a.qpk")), "x");
  AcquireEtereUpdate();
  QFile f(size);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The script asks for 1048576 bytes and is cut off at 65537, one past 64 KB. No contest is taken
  // from the result.
  EXPECT_EQ(f.readAll().trimmed().toLongLong(), 64 * 1024 + 1);
  EXPECT_EQ(messages(),
            QStringList{QStringLiteral("Non è stato possibile recuperare le informazioni dal file con le acquisizioni.")});
}

TEST_F(EtereTest, AnotherExtractorGetsTheClassicArgumentsWithoutAShell) {
  // A stand-in that records its arguments one a line and writes the member.
  const QString script = file(QStringLiteral("extract.sh"));
  const QString log = file(QStringLiteral("args.txt"));
  const QString seen = file(QStringLiteral("seen.txt"));
  // The script also notes the mode of its target folder while that folder exists. It then writes a
  // contest file of 4 bytes, which holds the number and nothing more.
  writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log.toLocal8Bit() +
                        "'\nstat -c %a \"$5\" > '" + seen.toLocal8Bit() + "'\nprintf '  77' > \"$5/qtor2.cnf\"\n");
  QFile(script).setPermissions(QFile::permissions(script) | QFileDevice::ExeOwner);
  ASSERT_TRUE(WriteEtereSettings(script, kPassword));
  const QString archive = QDir(folder_).filePath(QStringLiteral("a.qpk"));
  writeFile(archive, "x");
  AcquireEtereUpdate();
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Into a new folder of its own, 0700, that holds the archive under a
  // plain name and is gone afterwards.
  const QStringList args = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // A password split at its space would have given six arguments.
  ASSERT_EQ(args.size(), 5);
  const QString work = args[4];
  // The password arrives attached to -s and unchanged, with its space, semicolon and "$(x)", as it
  // would not if a shell had read the command.
  EXPECT_EQ(args.mid(0, 4), (QStringList{QStringLiteral("-s") + kPassword, QStringLiteral("-o"),
                                         QDir(work).filePath(QStringLiteral("update.qpk")), QStringLiteral("qtor2.cnf")}));
  // The extractor works apart from the archive folder, so it cannot write over files there.
  EXPECT_NE(QDir(work).absolutePath(), QDir(folder_).absolutePath());
  EXPECT_FALSE(QFileInfo::exists(work));
  QFile mode(seen);
  ASSERT_TRUE(mode.open(QIODevice::ReadOnly));
  EXPECT_EQ(mode.readAll().trimmed(), QByteArray("700"));
  // A short contest file updates what it holds and keeps the rest.
  const shell::ConcorsoRec r = stored();
  EXPECT_EQ(r.numero, 77);
  // The file ends after the number, so date, teams and odds keep the values stored by the fixture.
  EXPECT_STREQ(r.del, "01-01-1999");
  EXPECT_EQ(shell::BytesToString(r.squadre[0].a), QStringLiteral("A0"));
  EXPECT_EQ(r.picchettoEtere[0], 40);
  EXPECT_FALSE(QFile::exists(archive));
}

}  // namespace
