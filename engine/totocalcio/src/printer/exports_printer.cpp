// The exported routines of the print dialog hand-over.
#include "engine_app.h"
#include "ternacore.h"

extern "C" {

void SetPrinterDialogProvider(TernacorePrinterDialogFn provider, void* context) {
  ternacore::App().printer.SetProvider(provider, context);
}

// Without a provider this answers 0, as for a cancelled dialog, and leaves the record as it was.
int32_t ShowPrinter(void* record) {
  return ternacore::App().printer.ShowPrinter(static_cast<uint8_t*>(record));
}

// The record must come from a ShowPrinter that answered 1: its device field is looked up as a
// block id, and the next success removes that block.
int32_t GetDevMode(const void* record, void* devMode) {
  return ternacore::App().printer.GetDevMode(static_cast<const uint8_t*>(record),
                                             static_cast<uint8_t*>(devMode));
}

}  // extern "C"
