/*
 * Pins down the text helpers by exact results: quoted tokens and paths taken from a command
 * string, conversion to fixed or zero-terminated bytes, cutting at NUL, and numbers as text. The
 * parsers take the command by reference and shorten it, so the tests check both the returned token
 * and what remains, and call them repeatedly to walk through a string.
 */
#include "shell/text.h"
#include "ui/dde.h"

#include <QStringList>

#include <cstring>

#include <gtest/gtest.h>

namespace {

TEST(Text, QuotedTokensFollowTheCommandRules) {
  const struct {
    const char* command;
    const char* token;
    const char* rest;
  } cases[] = {
      {"\"Open\" \"/home/u/a.qsy\"", "Open", "\"/home/u/a.qsy\""},
      {"\"/home/u/a.qsy\"", "/home/u/a.qsy", ""},
      {"  \"  NEW  \"   \"x\"  ", "NEW", "\"x\""},
      {"junk \"a\" tail", "a", "tail"},
      {"\"\"", "", ""},
      {"\"\" \"b\"", "", "\"b\""},
      // One character or none: no token, the text stays.
      {"", "", ""},
      {"\"", "", "\""},
      {"x", "", "x"},
      // No opening or no closing quote: no token, the text is used up.
      {"OPEN a.qsy", "", ""},
      {"\"OPEN a.qsy", "", ""},
      {"  ab", "", ""},
      // Only blanks are trimmed.
      {"\"\ta\t\" \tz", "\ta\t", "\tz"},
      // A doubled quote is one quote of the token.
      {"\"x\"\"y\" \"z\"", "x\"y", "\"z\""},
      {"\"\"\"\"", "\"", ""},
      {"\"x\"\"", "", ""},
  };
  for (const auto& c : cases) {
    QString command = QString::fromUtf8(c.command);
    // Parsing must come before the check of the rest, since this call is what changes command.
    EXPECT_EQ(shell::ParseQuotedToken(command), QString::fromUtf8(c.token)) << c.command;
    EXPECT_EQ(command, QString::fromUtf8(c.rest)) << c.command;
  }
}

TEST(Text, AnExecuteStringGivesItsTokensInTurn) {
  QString command = QStringLiteral("\"OPEN\" \"/s/uno.qsy\" \"/s/due più.qsy\"");
  QStringList tokens;
  // An empty token ends the loop, so this walk suits only commands whose tokens all hold text.
  for (QString t = shell::ParseQuotedToken(command); !t.isEmpty(); t = shell::ParseQuotedToken(command)) tokens << t;
  EXPECT_EQ(tokens, (QStringList{QStringLiteral("OPEN"), QStringLiteral("/s/uno.qsy"), QStringLiteral("/s/due più.qsy")}));
}

// The names hold quotes, a trailing blank, a tab, a line break and non-Latin letters, and one is a
// lone quote.
TEST(Text, APathWrittenAsATokenComesBackWhole) {
  const QStringList paths = {QStringLiteral("/s/x\"y.qtl"), QStringLiteral("/s/ lead and trail .qtl "),
                             QStringLiteral("/s/\"\"\" \"x\".qtl"), QStringLiteral("/s/Città/ελληνικά 漢字.qtl"),
                             QStringLiteral("/s/a\\b\tc\nd.qtl"), QStringLiteral("\"")};
  QString command = QStringLiteral("\"Open\"");
  for (const QString& p : paths) command += QLatin1Char(' ') + ui::DdeToken(p);
  EXPECT_EQ(shell::ParseQuotedToken(command), QStringLiteral("Open"));
  QStringList back;
  // ParseQuotedToken trims blanks inside the quotes, as the NEW case above shows, and would lose
  // the blank that ends the second path; ParseQuotedPath has to keep it.
  for (QString p = shell::ParseQuotedPath(command); !p.isEmpty(); p = shell::ParseQuotedPath(command)) back << p;
  EXPECT_EQ(back, paths);
  EXPECT_TRUE(command.isEmpty());
}

TEST(Text, AnsiZeroTerminatedStringsForLibraryCalls) {
  EXPECT_EQ(shell::ToAnsiZ(QString()), std::string(1, '\0'));
  EXPECT_EQ(shell::ToAnsiZ(QStringLiteral("   ")), std::string(1, '\0'));
  // Leading blanks stay and trailing ones go. The explicit length of 5 counts two blanks, two
  // letters and the zero, which a plain literal would drop from the expected string.
  EXPECT_EQ(shell::ToAnsiZ(QStringLiteral("  ab  ")), std::string("  ab\0", 5));
  // The code page's own byte for an accented letter.
  EXPECT_EQ(shell::ToAnsiZ(QStringLiteral("città")), std::string("citt\xe0\0", 6));
}

TEST(Text, NulEndsTextsAndFields) {
  EXPECT_EQ(shell::CutAtNul(QStringLiteral("abc")), QStringLiteral("abc"));
  // The length argument carries the NUL and the text behind it into the QString; without it the
  // input would already end at "ab".
  EXPECT_EQ(shell::CutAtNul(QString::fromUtf16(u"ab\0cd", 5)), QStringLiteral("ab"));
  EXPECT_EQ(shell::CutAtNul(QString::fromUtf16(u"\0cd", 3)), QString());

  const char field[6] = {'P', 'a', 'r', 0, 'x', 'y'};
  EXPECT_EQ(shell::BytesToString(field), QStringLiteral("Par"));
  const char full[3] = {'\xe8', 'a', 'b'};  // no zero: the whole field
  EXPECT_EQ(shell::BytesToString(full), QStringLiteral("èab"));
  EXPECT_EQ(shell::BytesToString(QByteArray()), QString());

  char out[5];
  // The filler makes a byte that StringToBytes leaves unwritten show up in the comparison.
  std::memset(out, 'z', sizeof out);
  shell::StringToBytes(QStringLiteral("  città  "), out);
  // Here blanks go on both sides, and five characters fill the five bytes with no room for a
  // terminator.
  EXPECT_EQ(std::string(out, 5), std::string("citt\xe0", 5));
  // The buffer still holds the previous word, so this also proves that a shorter text clears the
  // remainder with zeros.
  shell::StringToBytes(QStringLiteral("ab"), out);
  EXPECT_EQ(std::string(out, 5), std::string("ab\0\0\0", 5));
}

// Zero and positive numbers get a blank where a negative one has its minus.
TEST(Text, NumbersAsTextCarryTheirSignPlace) {
  EXPECT_EQ(shell::NumberText(0), QStringLiteral(" 0"));
  EXPECT_EQ(shell::NumberText(120), QStringLiteral(" 120"));
  EXPECT_EQ(shell::NumberText(-4), QStringLiteral("-4"));
}

}  // namespace
