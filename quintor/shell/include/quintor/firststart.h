// The first start on a machine: the folders and files an installer would
// have made, under the user's data folder, and the "Directory" settings
// that name them.
#pragma once

#include "shell/settings.h"

#include <QString>

namespace quintor {

// The paths of a fresh installation under folder: the systems and the
// column files each in a folder of their own, the three archives beside
// them.
shell::DirectoryRec InstalledDirectorySettings(const QString& folder);

// Makes what the settings name and is missing (an existing file is never
// touched), then writes the settings. Gives the settings made; false when
// something could not be made or written, and the rest is still tried.
bool WriteInstallDefaults(const QString& folder, shell::DirectoryRec& out);

}  // namespace quintor
