// What the program does once at start: the registration of the system
// document type, the initialisation of the shell and the check of the
// configured paths; and the language of the execute strings it takes.
#pragma once

#include "shell/filetype.h"

#include <QString>

#include <cstdint>

namespace quintor {

// The running program's full path; empty when it cannot be had.
QString ProgramPath();
// The program's file name without extension, the application name of its
// execute channel.
QString ProgramApplicationName();

using shell::kRegisterOpen;
using shell::kRegisterNew;
using shell::kRegisterPrint;

// Writes the document type's keys under HKEY_CLASSES_ROOT; a key that
// cannot be made is skipped with its values. Without a program path
// nothing is registered.
void RegisterSistemaType(const QString& progId, const QString& description, const QString& extension,
                         const QString& templateName, int16_t flags, const QString& programPath);

// The desktop entry of Quintor and the type of its systems (".qsy"), so a
// file manager opens systems in it; nothing without a program path.
bool InstallQuintorDesktopEntry(const QString& programPath);
inline constexpr char kSistemaMimeType[] = "application/x-quintor-sistema";

// Runs one execute string; refused is 0 when the verb was understood
// ("OPEN" with its paths, "NEW"), -1 otherwise.
void RunDdeCommand(const QString& command, int16_t& refused);

// The shell's start: settings, tables, paths, fonts, engine. False when a
// library cannot be loaded (after an error box naming it): the program
// ends.
bool InitShell();
// Reads and checks the five configured paths; true only when all are good.
bool InitPaths();
void InitPrintFonts();

// Returns after ms milliseconds, letting pending events through meanwhile.
void WaitWithEvents(int ms);

}  // namespace quintor
