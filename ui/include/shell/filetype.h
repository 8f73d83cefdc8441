// The document type of a program of the suite in HKEY_CLASSES_ROOT: the
// extension, the type with its icon and the shell verbs, each verb with its
// execute string for the program's channel.
#pragma once

#include <QString>

#include <cstdint>

namespace shell {

inline constexpr int16_t kRegisterOpen = 1;
inline constexpr int16_t kRegisterNew = 2;   // a "ShellNew" entry and the New verb
inline constexpr int16_t kRegisterPrint = 4;

// The running program's full path; empty when it cannot be had.
QString ProgramPath();

// Writes the type's keys; a key that cannot be made is skipped with
// everything below it and nothing is reported. Without a program path
// nothing is registered. application is the "Application" value of each
// verb's execute channel.
void RegisterFileType(const QString& progId, const QString& description, const QString& extension,
                      const QString& templateName, int16_t flags, const QString& programPath,
                      const QString& application);

}  // namespace shell
