/*
 * Trims blanks, formats numbers, takes quoted words off a command and converts text to and from
 * Windows-1252 bytes. Both conversions go through UTF-8, and the field and NUL-terminated variants
 * build on them. The token parsers shorten the caller's command string, so successive calls walk
 * through it.
 */
#include "shell/text.h"

#include "text/codepage.h"
#include "text/field.h"

#include <cstring>

namespace shell {
namespace {

qsizetype firstNonBlank(const QString& s) {
  qsizetype i = 0;
  while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
  return i;
}

qsizetype endNonBlank(const QString& s) {
  qsizetype j = s.size();
  while (j > 0 && s[j - 1] == QLatin1Char(' ')) --j;
  return j;
}

}  // namespace

QString TrimBlanks(const QString& s) {
  const qsizetype i = firstNonBlank(s);
  // For blanks alone endNonBlank gives 0, so the length below would be negative.
  if (i == s.size()) return QString();
  return s.mid(i, endNonBlank(s) - i);
}

QString LTrimBlanks(const QString& s) { return s.mid(firstNonBlank(s)); }

QString RTrimBlanks(const QString& s) { return s.left(endNonBlank(s)); }

// A non-negative number gets a blank in the sign's place: 42 gives " 42", -7 gives "-7".
QString NumberText(long long n) {
  return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

namespace {

// Inside a token a doubled quote stands for one quote; the token ends at a
// quote that is not doubled.
QString takeToken(QString& command, bool trim) {
  if (command.size() <= 1) return QString();
  const qsizetype open = command.indexOf(QLatin1Char('"'));
  if (open < 0) {
    command.clear();
    return QString();
  }
  QString token;
  for (qsizetype i = open + 1; i < command.size(); ++i) {
    if (command[i] != QLatin1Char('"')) {
      token += command[i];
    } else if (i + 1 < command.size() && command[i + 1] == QLatin1Char('"')) {
      token += QLatin1Char('"');
      ++i;
    } else {
      // From "Open" "a""b" the first call returns Open and leaves "a""b"; the second returns a"b
      // and leaves the command empty.
      command = TrimBlanks(command.mid(i + 1));
      return trim ? TrimBlanks(token) : token;
    }
  }
  // The closing quote is absent: the partial token is dropped and the command emptied.
  command.clear();
  return QString();
}

}  // namespace

QString ParseQuotedToken(QString& command) { return takeToken(command, true); }

// Blanks just inside the quotes are kept, as they can belong to a file name.
QString ParseQuotedPath(QString& command) { return takeToken(command, false); }

std::string ToAnsi(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return text::utf8ToCp1252(std::string_view(utf8.constData(), size_t(utf8.size())));
}

QString FromAnsi(std::string_view bytes) {
  const std::string utf8 = text::cp1252ToUtf8(bytes);
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string ToAnsiZ(const QString& text) {
  std::string out = ToAnsi(RTrimBlanks(text));
  // The terminator counts in the size: AB with trailing blanks gives three bytes.
  out.push_back('\0');
  return out;
}

QString CutAtNul(const QString& text) {
  const qsizetype nul = text.indexOf(QChar(0));
  return nul < 0 ? text : text.left(nul);
}

QString BytesToString(const void* bytes, size_t size) {
  if (bytes == nullptr || size == 0) return QString();
  return FromAnsi(text::readField(bytes, size));
}

void StringToBytes(const QString& text, void* field, size_t width) {
  if (field == nullptr || width == 0) return;
  text::writeField(field, width, ToAnsi(TrimBlanks(text)));
}

}  // namespace shell
