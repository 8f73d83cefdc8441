/*
 * Reads single values from the current user's settings: the arguments are checked, the key is
 * opened, then a text or a raw value is copied out.
 */
#include "settings.h"

#include <cstring>
#include <string>

#include "frame.h"
#include "registry/registry.h"

namespace quintcore {

bool ReadUserSetting(const char* key, const char* name, void* buffer, uint32_t size,
                     uint32_t* length, bool text) {
  if (!key || !name || !buffer || size == 0)
    return false;
  registry::Key opened;
  if (registry::openKey(registry::Key::root(registry::Hive::CurrentUser), key, opened) !=
      registry::kOk)
    return false;
  if (text) {
    std::string value;
    // The terminator needs a byte too: 259 characters fit a 260-byte buffer, 260 do not.
    if (registry::getString(opened, name, value) != registry::kOk || value.size() >= size)
      return false;
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    if (length)
      *length = static_cast<uint32_t>(value.size() + 1);
    return true;
  }
  uint32_t type = 0;
  // Carries the buffer's capacity in and the stored byte count out.
  uint32_t stored = size;
  if (registry::queryValue(opened, name, &type, buffer, &stored) != registry::kOk)
    return false;
  if (length)
    *length = stored;
  return true;
}

bool GetArchivePath(char* buffer) {
  return ReadUserSetting("Software\\Ardeno\\Quintor\\1.0\\Directory", "Storico", buffer, kMaxPath,
                         nullptr, true);
}

}  // namespace quintcore
