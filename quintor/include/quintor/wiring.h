// The rooms of Quintor wired into the shell, as the program starts them.
#pragma once

namespace quintor {

// The printing, condition-editor and calculation rooms; before the start
// hands its documents to a running instance.
void InstallRooms();
// The prognosis editors, windows of their own: once this start is the
// program that runs, after InstallRooms.
void InstallRoomWindows();

}  // namespace quintor
