// Paths as the main program splits them.
//
// A path in Windows form (beginning with a drive letter and a colon, or
// with "\\" for a network share, or using only backslashes) is split by the
// rules of that form, so that paths stored by older installations still
// split the same way. Any other path is a POSIX path: no drive, the folder
// up to and including its last "/".
#pragma once

#include <QString>

namespace shell {

// The part after the last "\" or "/" (the whole text when there is none).
QString GetFileNamePart(const QString& path);

void SplitDrive(const QString& path, QString& drive, QString& rest);
void SplitPath(const QString& path, QString& drive, QString& folder, QString& file);

// Creates a new empty file named "c" and the seconds since midnight in
// folder, taking the next number while a name is taken, and gives its path;
// empty (errno set) when none could be created. The file is created
// exclusively, so two savers never share a name.
QString FreeSistemaTempName(const QString& folder);

// Where the suite keeps the user's data: $XDG_DATA_HOME/quintor-suite, or
// ~/.local/share/quintor-suite when that is unset or not absolute. Nothing
// is made here.
QString UserDataFolder();

}  // namespace shell
