#include "settings.h"

#include "temp_name.h"

#include <cstring>

#include <registry/registry.h>

#include <cstdio>

namespace ternacore {

int32_t ReadStoricoPath(char* buffer) {
  buffer[0] = '\0';
  try {
    registry::Key software, directory;
    if (registry::openKey(registry::Key::root(registry::Hive::CurrentUser), "Software", software) !=
        registry::kOk)
      return 0;
    char subkey[64];
    std::snprintf(subkey, sizeof subkey, "Ardeno\\%s\\%s\\Directory", "Ternal", "1.0");
    if (registry::openKey(software, subkey, directory) != registry::kOk) return 0;
    char data[kMaxPath];
    uint32_t type = 0, length = sizeof data;
    if (registry::queryValue(directory, "Storico", &type, data, &length) != registry::kOk)
      return 0;
    // The value need not end in a zero; a path without room for one does
    // not fit.
    const size_t n = strnlen(data, length);
    if (n >= kMaxPath) return 0;
    std::memcpy(buffer, data, n);
    buffer[n] = '\0';
    return 1;
  } catch (...) {
    buffer[0] = '\0';
    return 0;
  }
}

}  // namespace ternacore
