// Exported routines of the printer dialog hand-over.
#include "engine_app.h"
#include "quintcore.h"

using namespace quintcore;

extern "C" {

// The pointer stays writable here, unlike in GetDevMode, because the hand-over receives the
// caller's own record and not a copy.
QUINTCORE_API int32_t ShowPrinter(void* printerDialog) {
  return App().printer.ShowPrinter(static_cast<uint8_t*>(printerDialog));
}

QUINTCORE_API int32_t GetDevMode(void* printerDialog, void* devMode) {
  return App().printer.GetDevMode(static_cast<const uint8_t*>(printerDialog),
                                 static_cast<uint8_t*>(devMode));
}

// The context pointer travels with the provider, so both change in one call.
QUINTCORE_API void SetPrinterDialogProvider(QuintcorePrinterDialogFn provider, void* context) {
  App().printer.SetProvider(provider, context);
}

}  // extern "C"
