// The print dialog hand-over. The library shows no windows: the host
// registers a provider that shows its own print dialog and fills the dialog
// record and a device record. The device record goes back to the caller as
// the id of a block the library holds, where the dialog would hand over a
// memory handle; only the block of the last OK is kept, since callers have
// no way to free the ones they were given.
#ifndef TERNACORE_PRINTER_PRINTER_HANDOVER_H
#define TERNACORE_PRINTER_PRINTER_HANDOVER_H

#include "ternacore.h"

#include <enginecommon/handle_table.h>

#include <array>
#include <cstdint>
#include <mutex>

namespace ternacore {

class PrinterHandOver {
 public:
  void SetProvider(TernacorePrinterDialogFn provider, void* context);
  // record: sizeof(PrinterDlgRec) bytes, changed only when the answer is 1.
  int32_t ShowPrinter(uint8_t* record);
  // devMode: sizeof(DevModeRec) bytes, untouched unless the answer is 1.
  int32_t GetDevMode(const uint8_t* record, uint8_t* devMode) const;

 private:
  using Block = std::array<uint8_t, sizeof(DevModeRec)>;

  mutable std::mutex mutex_;
  TernacorePrinterDialogFn provider_ = nullptr;
  void* context_ = nullptr;
  uint32_t current_ = 0;  // the block of the last OK
  enginecommon::HandleTable<Block> blocks_;
};

}  // namespace ternacore

#endif
