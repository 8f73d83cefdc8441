// Windows-1252, the 8-bit code page of every text the suite stores or passes
// between its libraries, and its conversion to and from UTF-8 (the text of
// Qt and of the file system).
//
// Every byte has a character: the five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of the same
// number, so any byte string survives a trip through UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

char32_t cp1252ToUnicode(uint8_t byte);
// The byte of a character, or -1 when the code page has none.
int unicodeToCp1252(char32_t c);

std::string cp1252ToUtf8(std::string_view bytes);
// A character the code page lacks and a malformed UTF-8 sequence each
// become '?'.
std::string utf8ToCp1252(std::string_view utf8);
// As above, but false (out not to be read) instead of any replacement.
bool utf8ToCp1252Exact(std::string_view utf8, std::string& out);

// Case folding of the code page's letters, the way the registry and the
// compound files compare names.
uint8_t cp1252ToUpper(uint8_t byte);
// <0, 0, >0 comparing byte by byte after folding.
int compareNoCase(std::string_view a, std::string_view b);
inline bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && compareNoCase(a, b) == 0;
}

}  // namespace text
