// The printing room's windows behind the shell's hooks.
#pragma once

namespace quintor::printing {

class Viewer;

// Sets the viewer hooks of the shell and registers the print dialog with
// the engine; call before the program starts.
void InstallPrintingHooks();
// The viewer while it is loaded, else nullptr.
Viewer* CurrentViewer();

}  // namespace quintor::printing
