// The print dialog hand-over. The engine shows no windows: the host
// registers a provider that shows its own print dialog and fills the
// dialog record and a device mode. The device mode goes back to the
// caller as the id of a block that the engine holds, as the dialog's
// memory handle would; only the block of the last OK is kept, so the
// handles that callers never free do not pile up.
#ifndef QUINTCORE_PRINTER_PRINTER_HANDOVER_H
#define QUINTCORE_PRINTER_PRINTER_HANDOVER_H

#include <array>
#include <cstdint>
#include <mutex>

#include "enginecommon/handle_table.h"
#include "quintcore.h"

namespace quintcore {

constexpr size_t kPrinterDlgSize = sizeof(PrinterDlgRec);
constexpr size_t kDevModeSize = sizeof(DevModeRec);
// No selection choice, copies kept in the device mode, no "print to file".
constexpr uint32_t kPrinterDialogFlags =
    QC_PD_NOSELECTION | QC_PD_USEDEVMODECOPIESANDCOLLATE | QC_PD_HIDEPRINTTOFILE;

class PrinterHandOver {
 public:
  void SetProvider(QuintcorePrinterDialogFn provider, void* context);
  // record: kPrinterDlgSize bytes, changed only when the answer is 1.
  int32_t ShowPrinter(uint8_t* record);
  // devMode: kDevModeSize bytes, untouched unless the answer is 1.
  int32_t GetDevMode(const uint8_t* record, uint8_t* devMode) const;

 private:
  using DevModeBlock = std::array<uint8_t, kDevModeSize>;

  mutable std::mutex mutex_;
  QuintcorePrinterDialogFn provider_ = nullptr;
  void* context_ = nullptr;
  uint32_t current_ = 0;  // the block handed out by the last OK
  enginecommon::HandleTable<DevModeBlock> blocks_;
};

PrinterHandOver& ThePrinterHandOver();

}  // namespace quintcore

#endif
