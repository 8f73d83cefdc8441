#include "printer/printer_handover.h"

#include <cstring>
#include <memory>

#include "enginecommon/byte_order.h"

namespace quintcore {

namespace {

using enginecommon::LoadLE16;
using enginecommon::LoadLE32;
using enginecommon::StoreLE16;
using enginecommon::StoreLE32;

// The page and copy fields, the only ones taken from the caller.
constexpr size_t kPageFields[] = {QC_PDLG_FROMPAGE, QC_PDLG_TOPAGE, QC_PDLG_MINPAGE,
                                  QC_PDLG_MAXPAGE, QC_PDLG_COPIES};

}  // namespace

void PrinterHandOver::SetProvider(QuintcorePrinterDialogFn provider, void* context) {
  std::lock_guard<std::mutex> lock(mutex_);
  provider_ = provider;
  context_ = provider ? context : nullptr;
}

int32_t PrinterHandOver::ShowPrinter(uint8_t* record) {
  if (!record)
    return 0;
  QuintcorePrinterDialogFn provider;
  void* context;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    provider = provider_;
    context = context_;
  }
  if (!provider)
    return 0;  // as a cancelled dialog

  // The provider works on copies: the caller's record changes only on OK.
  PrinterDlgRec dialog{};
  DevModeRec devMode{};
  uint8_t* d = dialog.bytes;
  StoreLE32(d + QC_PDLG_SIZE, kPrinterDlgSize);
  StoreLE32(d + QC_PDLG_FLAGS, kPrinterDialogFlags);
  for (size_t offset : kPageFields)
    StoreLE16(d + offset, LoadLE16(record + offset));

  // The dialog is modal and may run an event loop: no lock is held.
  const int32_t result = provider(context, &dialog, &devMode);
  if (result != 1)
    return result;

  auto block = std::make_shared<DevModeBlock>();
  std::memcpy(block->data(), &devMode, kDevModeSize);
  const uint32_t id = blocks_.Add(std::move(block));
  if (id == 0)
    return 0;
  StoreLE32(d + QC_PDLG_DEVMODE, id);
  // Nothing else that the dialog made is handed over.
  StoreLE32(d + QC_PDLG_DEVNAMES, 0);
  StoreLE32(d + QC_PDLG_DC, 0);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    blocks_.Remove(current_);
    current_ = id;
  }
  std::memcpy(record, d, kPrinterDlgSize);
  return 1;
}

int32_t PrinterHandOver::GetDevMode(const uint8_t* record, uint8_t* devMode) const {
  if (!record || !devMode)
    return 0;
  const std::shared_ptr<DevModeBlock> block =
      blocks_.Get(LoadLE32(record + QC_PDLG_DEVMODE));
  if (!block)
    return 0;
  std::memcpy(devMode, block->data(), kDevModeSize);
  return 1;
}

PrinterHandOver& ThePrinterHandOver() {
  static PrinterHandOver handOver;
  return handOver;
}

}  // namespace quintcore
