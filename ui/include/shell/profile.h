// Profile files of sections and keys ("[Dir]", "Path=..."), read and
// written the way the programs that share them expect: section and key
// names without regard to case, values trimmed, the first match counts.
#pragma once

#include <QString>

namespace shell {

// False when the file, the section or the key is missing.
bool ReadProfileString(const QString& file, const QString& section, const QString& key, QString& value);
// Replaces the key's value, or adds the key (and its section); the file is
// replaced whole, never left half written. False when it cannot be.
bool WriteProfileString(const QString& file, const QString& section, const QString& key, const QString& value);

}  // namespace shell
