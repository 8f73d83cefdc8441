// The commands on system documents that start-up, the execute channel and
// shutdown need: new, open, save, close, and the orderly end of the run.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace quintor {

inline constexpr char kSistemaFilter[] = "sis. cond. (*.qsy);;tutti (*.*)";

void NewCommand();
// Without a path the open dialog asks for one.
void OpenCommand(const QString& path = QString());
// -1 save, 0 save as; true when saved.
bool SaveCommand(int16_t saveFlag);
// False when the user cancelled.
bool CloseCommand();
// The name to save the system under; "" when cancelled or refused.
QString AskSaveName(const QString& path);
// False when a new or open must stop: in disk mode a path on a removable
// device offers memory mode first.
bool CheckRemovableDrive(const QString& path);
// Whether the file system of a path lies on a removable device; tests
// replace the default, which asks the kernel (sysfs "removable").
using RemovableTest = std::function<bool(const QString& path)>;
void SetRemovableTest(RemovableTest test);
bool PathOnRemovableDevice(const QString& path);

// A current system that still has the name the new command gave it.
bool IsUntitledSistema();

// Closes the systems one after another; false when the user cancelled,
// and the program goes on. Otherwise the engine is told to quit and every
// other window is unloaded.
bool QuitApplication();

}  // namespace quintor
