/*
 * Converts Windows-1252 text to UTF-8 and back and compares it without regard to case, by fixed
 * tables and rules that depend on no locale. Going out, each byte becomes a character and then its
 * UTF-8 bytes. Coming back, convertFromUtf8 decodes one character at a time and looks up its byte,
 * and the caller's callback decides whether a character without one is replaced or ends the
 * conversion.
 */
#include "text/codepage.h"


namespace text {
namespace {

// Characters of 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The euro sign, 0x20AC, splits into 0x2, 0x02 and 0x2C and is written as E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Above U+10FFFF, so no decoded character can equal it.
constexpr char32_t kMalformed = 0xFFFFFFFF;

// Decodes one character at s[i] and advances i past it. A malformed
// sequence answers kMalformed and advances past its longest valid prefix
// (at least one byte), so one bad sequence gives one replacement.
char32_t decodeUtf8(std::string_view s, size_t& i) {
  // The caller makes sure that i is inside s. Taking the lead byte first means that each call
  // moves on, so a loop over bad input ends.
  const auto lead = static_cast<uint8_t>(s[i++]);
  if (lead < 0x80) return lead;
  size_t extra;
  char32_t c;
  uint8_t lo = 0x80, hi = 0xBF;  // range of the first continuation byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    c = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;  // overlong
    if (lead == 0xED) hi = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    c = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;  // overlong
    if (lead == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  } else {
    return kMalformed;
  }
  for (size_t k = 0; k < extra; ++k) {
    if (i >= s.size()) return kMalformed;
    const auto b = static_cast<uint8_t>(s[i]);
    // The offending byte is not consumed: in E2 82 41 the answer is malformed with i left on 41,
    // which the next call reads as 'A'.
    if (b < (k == 0 ? lo : 0x80) || b > (k == 0 ? hi : 0xBF)) return kMalformed;
    c = (c << 6) | (b & 0x3F);
    ++i;
  }
  return c;
}

template <typename OnUnmappable>
bool convertFromUtf8(std::string_view utf8, std::string& out, OnUnmappable onUnmappable) {
  // utf8 must not be a view of out, which is cleared first and holds a partial result after false.
  // Each character takes at least one byte and gives at most one, so the reserved size is enough.
  out.clear();
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const char32_t c = decodeUtf8(utf8, i);
    const int b = c == kMalformed ? -1 : unicodeToCp1252(c);
    if (b >= 0) {
      out += static_cast<char>(b);
    } else if (!onUnmappable(out)) {
      return false;
    }
  }
  return true;
}

}  // namespace

char32_t cp1252ToUnicode(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return byte;
}

int unicodeToCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  // U+0081 is found at index 1 and gives 0x81, but U+0080 is not in the table and gives -1.
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == c) return 0x80 + i;
  }
  return -1;
}

std::string cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char ch : bytes) appendUtf8(out, cp1252ToUnicode(static_cast<uint8_t>(ch)));
  return out;
}

std::string utf8ToCp1252(std::string_view utf8) {
  std::string out;
  convertFromUtf8(utf8, out, [](std::string& o) {
    o += '?';
    return true;
  });
  return out;
}

bool utf8ToCp1252Exact(std::string_view utf8, std::string& out) {
  return convertFromUtf8(utf8, out, [](std::string&) { return false; });
}

uint8_t cp1252ToUpper(uint8_t b) {
  if (b >= 'a' && b <= 'z') return static_cast<uint8_t>(b - 0x20);
  // 0xF7 is the division sign; 0x20 below it stands the multiplication sign, not a capital.
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<uint8_t>(b - 0x20);
  switch (b) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return b;
  }
}

// The order is that of the folded bytes, not of a dictionary. When one text begins with the other,
// the shorter comes first.
int compareNoCase(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const int x = cp1252ToUpper(static_cast<uint8_t>(a[i]));
    const int y = cp1252ToUpper(static_cast<uint8_t>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace text
