// Exported routines of the printer dialog hand-over.
#include "printer/printer_handover.h"
#include "quintcore.h"

using namespace quintcore;

extern "C" {

QUINTCORE_API int32_t ShowPrinter(void* printerDialog) {
  return ThePrinterHandOver().ShowPrinter(static_cast<uint8_t*>(printerDialog));
}

QUINTCORE_API int32_t GetDevMode(void* printerDialog, void* devMode) {
  return ThePrinterHandOver().GetDevMode(static_cast<const uint8_t*>(printerDialog),
                                         static_cast<uint8_t*>(devMode));
}

QUINTCORE_API void SetPrinterDialogProvider(QuintcorePrinterDialogFn provider, void* context) {
  ThePrinterHandOver().SetProvider(provider, context);
}

}  // extern "C"
