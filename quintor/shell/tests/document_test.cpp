// Items, paths, times and the safe replacement of documents on disk.
#include "fixture.h"

#include "quintor/bindings.h"
#include "quintor/document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <ctime>
#include <sys/stat.h>

namespace {

using namespace quintor;
using qtest::ShellTest;

// The 64-bit file time of a local date and time.
void fileTimeOf(int year, int month, int day, int hour, int minute, int second, uint32_t& low, uint32_t& high) {
  struct tm tm {};
  // The struct counts years from 1900 and months from 0, so 1 March 2000 becomes tm_year 100 and
  // tm_mon 2.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving applies on that date, which the
  // July case needs in a zone that has it.
  tm.tm_isdst = -1;
  // A file time counts 100-nanosecond steps from 1601, while mktime counts seconds from 1970. The
  // sum first adds the 11644473600 seconds between the two, then multiplies by ten million, all in
  // 64 bits because the result does not fit in 32.
  const uint64_t ft = (uint64_t(mktime(&tm)) + 11644473600ull) * 10000000ull;
  low = uint32_t(ft);
  high = uint32_t(ft >> 32);
}

TEST(FileTime, DayAndMonthArePaddedTheTimeIsNotAndTheYearIsShort) {
  struct Case {
    int y, mo, d, h, mi, s;
    const char* text;
  };
  // The year is shown modulo 100 without padding, so 2000 gives "0" and 2005 gives "5". Day and
  // month are always two digits, as in "01/03".
  const Case cases[] = {{2000, 3, 1, 9, 5, 7, "01/03/0 9.5.7"},
                        {1999, 12, 31, 23, 59, 0, "31/12/99 23.59.0"},
                        {2005, 7, 14, 0, 0, 30, "14/07/5 0.0.30"},
                        {2024, 11, 9, 12, 40, 1, "09/11/24 12.40.1"}};
  for (const Case& c : cases) {
    uint32_t low = 0, high = 0;
    fileTimeOf(c.y, c.mo, c.d, c.h, c.mi, c.s, low, high);
    EXPECT_EQ(FormatFileTime(low, high), QString::fromLatin1(c.text)) << c.text;
  }
  // A zero in either word gives empty text, not just a zero time. The high word 30000000 alone
  // would otherwise be a date in 2009.
  EXPECT_EQ(FormatFileTime(0, 0), QString());
  EXPECT_EQ(FormatFileTime(0, 30000000), QString());
  EXPECT_EQ(FormatFileTime(12345, 0), QString());
}

TEST_F(ShellTest, PathsAreComparedCanonicallyAndCaseSensitively) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("sub")));
  QFile f(file(QStringLiteral("sub/A.qsy")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // The link gives the folder a second name, so sub/A.qsy and link/A.qsy reach one file by two
  // routes.
  ASSERT_TRUE(QFile::link(file(QStringLiteral("sub")), file(QStringLiteral("link"))));
  EXPECT_TRUE(SamePath(file(QStringLiteral("sub/A.qsy")), file(QStringLiteral("link/A.qsy"))));
  EXPECT_TRUE(SamePath(file(QStringLiteral("sub/A.qsy")), file(QStringLiteral("sub/../sub/./A.qsy"))));
  EXPECT_FALSE(SamePath(file(QStringLiteral("sub/A.qsy")), file(QStringLiteral("sub/a.qsy"))));
  // A file that does not exist yet is named by its folder's canonical path.
  EXPECT_EQ(CanonicalPath(file(QStringLiteral("link/nuovo.qsy"))), CanonicalPath(file(QStringLiteral("sub"))) + "/nuovo.qsy");
  // Two empty paths do not count as equal, so having no path is never a match.
  EXPECT_FALSE(SamePath(QString(), QString()));
  // Element paths keep the backslash and compare without case.
  EXPECT_TRUE(SameElementPath(QStringLiteral("Pronostici\\7.120"), QStringLiteral("PRONOSTICI\\7.120")));
  // A slash is not taken for a backslash here, even though letter case is ignored.
  EXPECT_FALSE(SameElementPath(QStringLiteral("Pronostici\\7.120"), QStringLiteral("Pronostici/7.120")));
}

TEST_F(ShellTest, ItemsAreReadOnlyWhenTheyHoldTheWholeRecord) {
  const QString path = makeDocument(QStringLiteral("d.qsy"), kMagicSistema, {});
  const uint32_t doc = Docstore().OpenXFile(FsPath(path).c_str(), 0, 0);
  ASSERT_NE(doc, 0u);
  const char three[3] = {1, 2, 3};
  ASSERT_TRUE(WriteItemBytes(doc, QStringLiteral("corto"), three, 3));
  // The item holds 3 bytes and an int32_t needs 4, so the read must be refused. The 77 shows
  // whether the variable was touched.
  int32_t word = 77;
  EXPECT_FALSE(ReadItemRec(doc, QStringLiteral("corto"), word));
  EXPECT_EQ(word, 77) << "a failed read leaves the record alone";
  EXPECT_FALSE(ReadItemRec(doc, QStringLiteral("manca"), word));
  int16_t half = 0;
  EXPECT_TRUE(ReadItemRec(doc, QStringLiteral("corto"), half));
  // A longer item is accepted and only its first bytes are used: 1 and 2 in little-endian order
  // give 0x0201, and the 3 is ignored.
  EXPECT_EQ(half, 0x0201);
  QByteArray whole;
  // The last argument is the largest size accepted, so a 3-byte item is refused at 2 and read at
  // 3.
  EXPECT_FALSE(ReadWholeItem(doc, QStringLiteral("corto"), whole, 2));
  EXPECT_TRUE(ReadWholeItem(doc, QStringLiteral("corto"), whole, 3));
  EXPECT_EQ(whole, QByteArray(three, 3));
  // These checks answer -1 for true and 0 for false. An item is not a folder, so the same name
  // gives -1 here and 0 below.
  EXPECT_EQ(ItemExists(doc, QStringLiteral("corto")), -1);
  EXPECT_EQ(FolderExists(doc, QStringLiteral("corto")), 0);
  EXPECT_EQ(CheckMagic(doc, kMagicSistema), -1);
  Docstore().CloseXFile(doc);
  EXPECT_EQ(FileHasMagic(path, kMagicSistema), -1);
  EXPECT_EQ(FileHasMagic(path, kMagicSpoglio), 0);
  // A missing file answers 0 even when the magic asked for is 0, so "no file" cannot pass for
  // "magic zero".
  EXPECT_EQ(FileHasMagic(file(QStringLiteral("manca.qsy")), 0), 0);
}

TEST_F(ShellTest, ACopyNeverReplacesADocumentThatSomeoneHolds) {
  // The two documents carry different magics, so reading the magic tells at any point whose
  // content the target has.
  const QString target = makeDocument(QStringLiteral("tenuto.qsy"), kMagicSpoglio, {});
  const QString source = makeDocument(QStringLiteral("fonte.qsy"), kMagicSistema, {});
  const uint32_t from = Docstore().OpenXFile(FsPath(source).c_str(), 0, 0);
  const uint32_t holder = Docstore().OpenXFile(FsPath(target).c_str(), 0, 0);
  ASSERT_NE(from, 0u);
  ASSERT_NE(holder, 0u);
  // The open handle on the target makes the copy fail, and the holder still reads the former magic
  // through it.
  EXPECT_FALSE(CopyToNewFile(from, target));
  EXPECT_EQ(ReadMagic(holder), kMagicSpoglio);
  Docstore().CloseXFile(holder);
  EXPECT_EQ(FileHasMagic(target, kMagicSpoglio), -1);
  // Free again, the same copy goes through, and keeps the target's mode.
  ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
  EXPECT_TRUE(CopyToNewFile(from, target));
  EXPECT_EQ(FileHasMagic(target, kMagicSistema), -1);
  struct stat st;
  ASSERT_EQ(::stat(FsPath(target).c_str(), &st), 0);
  // The replaced file has the 0600 set above, not the mode a newly created file would get by
  // default.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  Docstore().CloseXFile(from);
  // Only the source and the target remain, so neither the refused copy nor the successful one left
  // a temporary file behind.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(ShellTest, AnElementsDateIsItsFoldersTime) {
  const QString path = makeDocument(QStringLiteral("date.qsy"), kMagicSistema, {QStringLiteral("Pronostici")});
  const uint32_t doc = Docstore().OpenXFile(FsPath(path).c_str(), 0, 0);
  ASSERT_NE(Docstore().CreateFolder(doc, "Pronostici\\1.120", nullptr), 0);
  const QString date = FormatItemDate(doc, QStringLiteral("Pronostici\\1.120"));
  // The time comes from the clock, so only its shape can be checked: padded day and month, then
  // unpadded year, hour, minute and second.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d+ \\d+\\.\\d+\\.\\d+$")).match(date).hasMatch())
      << date.toStdString();
  EXPECT_EQ(FormatItemDate(doc, QStringLiteral("Pronostici\\2.120")), QString());
  Docstore().CloseXFile(doc);
}

TEST(FixedFields, EqualityAndLength) {
  // The arrays differ only at index 3, behind the zero that ends the text.
  const char a[4] = {'a', 'b', 0, 'x'};
  const char b[4] = {'a', 'b', 0, 'y'};
  // The comparison covers the given number of bytes and does not stop at a zero, so 3 bytes match
  // and 4 do not.
  EXPECT_EQ(BytesEqual(a, b, 3), -1);
  EXPECT_EQ(BytesEqual(a, b, 4), 0);
  EXPECT_EQ(ZStrLen(a, 4), 2u);
  // Without a zero inside the field the length is the field's width, so a completely filled field
  // is measured correctly.
  EXPECT_EQ(ZStrLen("abcd", 4), 4u);
}

}  // namespace
