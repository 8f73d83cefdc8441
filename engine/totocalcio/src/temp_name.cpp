/*
 * Builds a path ending in six X's and lets mkstemp replace them while it creates the file, so that
 * finding a free name and claiming it are one step. The caller's buffer is emptied first and
 * filled last, which leaves it empty on failure.
 */
#include "temp_name.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace ternacore {

bool MakeTempName(const char* prefix, char* out) {
  out[0] = '\0';
  char lead[4] = {};
  for (size_t i = 0; prefix && i < 3 && prefix[i]; ++i) {
    // The prefix names a file, never a folder.
    if (prefix[i] == '/') return false;
    lead[i] = prefix[i];
  }
  try {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) return false;
    std::string name = dir.native();
    if (name.empty()) return false;
    if (name.back() != '/') name += '/';
    name += lead;
    name += "XXXXXX";
    // Counts the closing zero: 259 characters fit, 260 do not. Refusing before mkstemp leaves no
    // stray file.
    if (name.size() + 1 > kMaxPath) return false;
    const int fd = mkstemp(name.data());
    if (fd < 0) return false;
    // The empty file stays behind and keeps the name taken.
    close(fd);
    std::memcpy(out, name.c_str(), name.size() + 1);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace ternacore
