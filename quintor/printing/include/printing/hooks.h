// The printing room's windows behind the shell's report service.
#pragma once

namespace quintor::printing {

class Viewer;

// Registers the reports and the viewer with the shell and the print dialog
// with the engine; call before the program starts.
void InstallPrintingHooks();
// The viewer while it is loaded, else nullptr.
Viewer* CurrentViewer();

}  // namespace quintor::printing
