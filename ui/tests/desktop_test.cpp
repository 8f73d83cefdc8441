// The suite on the Linux desktop: the entry and document types written for
// the user, Qt's own texts in Italian.
#include "ui/desktop.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as an empty string, so a file that was never written fails
// the text checks below instead of stopping the run.
QString readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(DesktopEntry, TheEntryTheIconAndTheDocumentTypeAreWrittenForTheUserOnce) {
  QTemporaryDir data;
  const QByteArray old = qgetenv("XDG_DATA_HOME");
  // The folder has to be in place before InstallDesktopEntry runs, because the checks look for the
  // files below it. The value found on entry is put back at the end, as the environment is shared
  // by the whole process.
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  ui::DesktopEntry e;
  e.id = QStringLiteral("quintor");
  e.name = QStringLiteral("Quintor");
  e.comment = QStringLiteral("Sistemi\nExec=/bin/false");  // a line break starts no key
  e.program = QStringLiteral("/opt/my suite/100%/quintor");
  e.types.push_back({QStringLiteral("application/x-quintor-sistema"), QStringLiteral("Sistema <Quintor>"), QStringLiteral(".qsy")});
  ASSERT_TRUE(ui::InstallDesktopEntry(e));
  const QString desktop = readAll(data.filePath(QStringLiteral("applications/quintor.desktop")));
  // The path is in quotes because of its blank, and the percent sign is doubled because a single
  // one starts a field code in an Exec line: 100% becomes 100%%.
  EXPECT_TRUE(desktop.contains(QStringLiteral("\nExec=\"/opt/my suite/100%%/quintor\" %F\n"))) << desktop.toStdString();
  // The search includes the line break, so only an Exec= at the start of a line counts. The one
  // inside the comment must not be found there.
  EXPECT_EQ(desktop.count(QStringLiteral("\nExec=")), 1) << "nothing injected";
  EXPECT_TRUE(desktop.contains(QStringLiteral("\nMimeType=application/x-quintor-sistema;\n")));
  EXPECT_TRUE(desktop.contains(QStringLiteral("\nIcon=quintor\n")));
  const QString mime = readAll(data.filePath(QStringLiteral("mime/packages/quintor.xml")));
  EXPECT_TRUE(mime.contains(QStringLiteral("<glob pattern=\"*.qsy\"/>")));
  EXPECT_TRUE(mime.contains(QStringLiteral("Sistema &lt;Quintor&gt;")));
  EXPECT_TRUE(readAll(data.filePath(QStringLiteral("icons/hicolor/scalable/apps/quintor.svg"))).startsWith(QStringLiteral("<svg")));

  // Written again only when it changed.
  const QFileInfo before(data.filePath(QStringLiteral("applications/quintor.desktop")));
  const QDateTime stamp = before.lastModified();
  // With write permission gone an ordinary user cannot rewrite the file in place, and a file put
  // in its stead would show by its time. The fresh QFileInfo below asks the disk again, where the
  // old one may answer from its cache.
  QFile::setPermissions(before.filePath(), QFile::ReadOwner);
  EXPECT_TRUE(ui::InstallDesktopEntry(e));
  EXPECT_EQ(QFileInfo(before.filePath()).lastModified(), stamp);
  qputenv("XDG_DATA_HOME", old);
}

TEST(DesktopEntry, ProgramPathsAreQuotedForTheEntryGrammar) {
  EXPECT_EQ(ui::DesktopExecLine(QStringLiteral("/a/b")), QStringLiteral("\"/a/b\" %F"));
  // Two escapes apply, one after the other. Quoting puts a backslash before the dollar, the
  // backquote and the double quote, then the string escape doubles that backslash, so $ ends up as
  // \\$ in the file.
  EXPECT_EQ(ui::DesktopExecLine(QStringLiteral("/a/$x`y\"z")), QStringLiteral("\"/a/\\\\$x\\\\`y\\\\\"z\" %F"));
  // One backslash becomes two by quoting and four by the string escape.
  EXPECT_EQ(ui::DesktopExecLine(QStringLiteral("/a\\b")), QStringLiteral("\"/a\\\\\\\\b\" %F"));
  // A line break goes through the string escape only, so it comes out as one backslash and an n.
  EXPECT_EQ(ui::DesktopExecLine(QStringLiteral("/a\nb")), QStringLiteral("\"/a\\nb\" %F"));
  // A plain string value: its own escapes only.
  const struct {
    const char* text;
    const char* value;
  } strings[] = {
      {"/opt/q/quintor", "/opt/q/quintor"},       {"/opt/a\\b/quintor", "/opt/a\\\\b/quintor"},
      {"/opt/a b/100%/q", "/opt/a b/100%/q"},     {"/a\nb\tc\rd", "/a\\nb\\tc\\rd"},
      {" /lead", "\\s/lead"},
  };
  for (const auto& c : strings) EXPECT_EQ(ui::DesktopString(QString::fromUtf8(c.text)), QString::fromUtf8(c.value)) << c.text;
}

TEST(DesktopEntry, TryExecIsWrittenByTheEntrysStringEscapes) {
  QTemporaryDir data;
  const QByteArray old = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  ui::DesktopEntry e;
  e.id = QStringLiteral("quintally");
  e.name = QStringLiteral("Quintally");
  e.program = QStringLiteral("/opt/a\\b/quintally");
  ASSERT_TRUE(ui::InstallDesktopEntry(e));
  const QString desktop = readAll(data.filePath(QStringLiteral("applications/quintally.desktop")));
  // The same backslash is written twice in TryExec, a plain string, and four times in Exec, which
  // is quoted as well.
  EXPECT_TRUE(desktop.contains(QStringLiteral("\nTryExec=/opt/a\\\\b/quintally\n"))) << desktop.toStdString();
  EXPECT_TRUE(desktop.contains(QStringLiteral("\nExec=\"/opt/a\\\\\\\\b/quintally\" %F\n"))) << desktop.toStdString();
  qputenv("XDG_DATA_HOME", old);
}

TEST(Italian, QtsOwnButtonsSpeakItalian) {
  ASSERT_TRUE(ui::UseItalian(*QCoreApplication::instance()));
  QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annulla"));
  EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Sì"));
  // QLocale() is the default locale, so UseItalian has to change that too and not only load the
  // button texts.
  EXPECT_EQ(QLocale().toString(1234567.5, 'f', 2), QStringLiteral("1.234.567,50"));
}

TEST(ProgramIcons, EveryProgramOfTheSuiteHasItsOwn) {
  QByteArray previous;
  for (const char* p : {"quintor", "quintally", "ternally", "quintarch", "ternarch"}) {
    const QByteArray svg = ui::ProgramIconSvg(QString::fromLatin1(p));
    EXPECT_TRUE(svg.startsWith("<svg")) << p;
    // Each picture is compared with the one just before it in the list, the first with an empty
    // array.
    EXPECT_NE(svg, previous) << p;
    EXPECT_FALSE(ui::ProgramIcon(QString::fromLatin1(p)).pixmap(32, 32).isNull()) << p;
    previous = svg;
  }
}

}  // namespace
