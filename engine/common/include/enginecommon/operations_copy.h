// The byte copy of a column file that the shuffles of both games work on,
// so that the input stays as it was until the result replaces it.
#ifndef ENGINECOMMON_OPERATIONS_COPY_H
#define ENGINECOMMON_OPERATIONS_COPY_H

#include <cstdio>
#include <vector>

namespace enginecommon {

// Copies the file at from into the file at to (made or emptied); false on
// any failure, or when stopped() answers true between two pieces.
template <class Stopped>
bool CopyFileBytes(const char* from, const char* to, Stopped&& stopped) {
  FILE* in = std::fopen(from, "rb");
  if (!in)
    return false;
  FILE* out = std::fopen(to, "wb");
  if (!out) {
    std::fclose(in);
    return false;
  }
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  for (;;) {
    const size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
    if (n > 0 && std::fwrite(buffer.data(), 1, n, out) != n) {
      ok = false;
      break;
    }
    if (n < buffer.size()) {
      ok = !std::ferror(in);
      break;
    }
    if (stopped()) {
      ok = false;
      break;
    }
  }
  std::fclose(in);
  if (std::fclose(out) != 0)
    ok = false;
  return ok;
}

}  // namespace enginecommon

#endif
