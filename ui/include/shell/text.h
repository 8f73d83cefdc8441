// Small text helpers of the programs: blanks, numbers written the way the
// records and keys of the suite expect, double-quoted command tokens, and
// the 8-bit (Windows-1252) fields and strings of records and library calls.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

// Blanks only (not tabs or line ends), as the suite's texts are trimmed.
QString TrimBlanks(const QString& s);
QString LTrimBlanks(const QString& s);
QString RTrimBlanks(const QString& s);

// A number as text with a leading blank when not negative (" 7", "-7").
QString NumberText(long long n);

// The next double-quoted token of command, trimmed; command keeps what
// follows the closing quote, trimmed. A command of one character or none
// gives "" and stays; one without an opening or a closing quote gives ""
// and becomes empty.
// Inside a token a doubled quote is one quote (ui::DdeToken writes them).
QString ParseQuotedToken(QString& command);
// The same for a token that is a path: taken whole, blanks and all.
QString ParseQuotedPath(QString& command);

// The text without trailing blanks, in the 8-bit code page, with one NUL
// at its end (size() counts it), ready to pass to a library routine.
std::string ToAnsiZ(const QString& text);
// The part of text before its first NUL.
QString CutAtNul(const QString& text);

// The bytes up to the first zero (or all of them), as text.
QString BytesToString(const void* bytes, size_t size);
inline QString BytesToString(const QByteArray& bytes) { return BytesToString(bytes.constData(), size_t(bytes.size())); }
template <typename Byte, size_t N>
QString BytesToString(const Byte (&field)[N]) {
  static_assert(sizeof(Byte) == 1, "8-bit fields only");
  return BytesToString(static_cast<const void*>(field), N);
}

// The trimmed text into a zero-padded field (cut at the field's width).
void StringToBytes(const QString& text, void* field, size_t width);
template <typename Byte, size_t N>
void StringToBytes(const QString& text, Byte (&field)[N]) {
  static_assert(sizeof(Byte) == 1, "8-bit fields only");
  StringToBytes(text, static_cast<void*>(field), N);
}

// UTF-8 <-> the 8-bit code page at the Qt edge.
std::string ToAnsi(const QString& text);
QString FromAnsi(std::string_view bytes);

}  // namespace shell
