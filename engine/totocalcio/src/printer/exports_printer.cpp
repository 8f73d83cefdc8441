// The exported routines of the print dialog hand-over.
#include "ternacore.h"

#include "printer/printer_handover.h"

namespace {

ternacore::PrinterHandOver gPrinter;

}  // namespace

extern "C" {

void SetPrinterDialogProvider(TernacorePrinterDialogFn provider, void* context) {
  gPrinter.SetProvider(provider, context);
}

int32_t ShowPrinter(void* record) { return gPrinter.ShowPrinter(static_cast<uint8_t*>(record)); }

int32_t GetDevMode(const void* record, void* devMode) {
  return gPrinter.GetDevMode(static_cast<const uint8_t*>(record), static_cast<uint8_t*>(devMode));
}

}  // extern "C"
