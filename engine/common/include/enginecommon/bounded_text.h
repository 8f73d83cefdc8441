// Zero-terminated texts into the fixed fields of the engines' records and
// requests (paths of 260 bytes, names of 31 ...): a text that may lack its
// terminator is never read past size bytes, and a field always ends
// within itself.
#ifndef ENGINECOMMON_BOUNDED_TEXT_H
#define ENGINECOMMON_BOUNDED_TEXT_H

#include <cstddef>
#include <cstring>

namespace enginecommon {

// The whole text and its 0, or false (out emptied) when it does not fit;
// null copies as the empty text.
inline bool CopyWholeText(char* out, size_t size, const char* text) {
  if (size == 0)
    return false;
  const size_t n = text ? strnlen(text, size) : 0;
  if (n >= size) {
    out[0] = '\0';
    return false;
  }
  if (n)
    std::memcpy(out, text, n);
  out[n] = '\0';
  return true;
}

// At most size - 1 characters of the text and a 0; answers how many.
inline size_t CopyCutText(char* out, size_t size, const char* text) {
  if (size == 0)
    return 0;
  const size_t n = text ? strnlen(text, size - 1) : 0;
  if (n)
    std::memcpy(out, text, n);
  out[n] = '\0';
  return n;
}

}  // namespace enginecommon

#endif
