// The main program's settings that the engine reads: the one place where
// the engine reaches the settings store (HKEY_CURRENT_USER).
#ifndef QUINTCORE_SETTINGS_H
#define QUINTCORE_SETTINGS_H

#include <cstdint>

namespace quintcore {

// Reads value `name` of key `key` (a path under HKEY_CURRENT_USER, e.g.
// "Software\\Ardeno\\Quintor\\1.0\\Directory") into buffer, exactly as
// stored; *length (when given) gets the stored byte count. False when the
// key or the value is missing or does not fit in size bytes. With text
// set, the value must be a text and arrives zero-terminated.
bool ReadUserSetting(const char* key, const char* name, void* buffer, uint32_t size,
                     uint32_t* length, bool text);

// The path of the historical archive ("Storico" of the main program's
// "Directory" settings) into a 260-byte buffer.
bool GetArchivePath(char* buffer);

}  // namespace quintcore

#endif
