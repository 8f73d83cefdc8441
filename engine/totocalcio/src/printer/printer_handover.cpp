#include "printer/printer_handover.h"

#include <enginecommon/byte_order.h>

#include <cstddef>
#include <cstring>
#include <memory>

namespace ternacore {

namespace {

using enginecommon::LoadLE16;
using enginecommon::LoadLE32;
using enginecommon::StoreLE16;
using enginecommon::StoreLE32;

// No selection choice, copies kept in the device record, no "print to file".
constexpr uint32_t kDialogOptions =
    TC_PD_NOSELECTION | TC_PD_USEDEVMODECOPIESANDCOLLATE | TC_PD_HIDEPRINTTOFILE;

// The page and copy fields: all that is taken from the caller's record.
constexpr size_t kCallerFields[] = {offsetof(PrinterDlgRec, fromPage),
                                    offsetof(PrinterDlgRec, toPage),
                                    offsetof(PrinterDlgRec, minPage),
                                    offsetof(PrinterDlgRec, maxPage),
                                    offsetof(PrinterDlgRec, copies)};

}  // namespace

void PrinterHandOver::SetProvider(TernacorePrinterDialogFn provider, void* context) {
  std::lock_guard<std::mutex> lock(mutex_);
  provider_ = provider;
  context_ = provider ? context : nullptr;
}

int32_t PrinterHandOver::ShowPrinter(uint8_t* record) {
  if (!record) return 0;
  TernacorePrinterDialogFn provider;
  void* context;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    provider = provider_;
    context = context_;
  }
  if (!provider) return 0;  // as a cancelled dialog

  // The provider works on records of ours: the caller's changes only on OK.
  PrinterDlgRec dialog;
  DevModeRec devMode;
  uint8_t* d = reinterpret_cast<uint8_t*>(&dialog);
  std::memset(d, 0, sizeof dialog);
  std::memset(&devMode, 0, sizeof devMode);
  StoreLE32(d + offsetof(PrinterDlgRec, structSize), sizeof dialog);
  StoreLE32(d + offsetof(PrinterDlgRec, flags), kDialogOptions);
  for (size_t offset : kCallerFields) StoreLE16(d + offset, LoadLE16(record + offset));

  // The dialog is modal and runs an event loop: no lock is held meanwhile.
  const int32_t result = provider(context, &dialog, &devMode);
  if (result != 1) return result;

  std::shared_ptr<Block> block;
  try {
    block = std::make_shared<Block>();
  } catch (...) {
    return 0;
  }
  std::memcpy(block->data(), &devMode, sizeof devMode);
  const uint32_t id = blocks_.Add(std::move(block));
  if (id == 0) return 0;
  StoreLE32(d + offsetof(PrinterDlgRec, devMode), id);
  // Nothing else the dialog made is handed over.
  StoreLE32(d + offsetof(PrinterDlgRec, devNames), 0);
  StoreLE32(d + offsetof(PrinterDlgRec, dc), 0);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    blocks_.Remove(current_);
    current_ = id;
  }
  std::memcpy(record, d, sizeof dialog);
  return 1;
}

int32_t PrinterHandOver::GetDevMode(const uint8_t* record, uint8_t* devMode) const {
  if (!record || !devMode) return 0;
  const std::shared_ptr<Block> block = blocks_.Get(LoadLE32(record + offsetof(PrinterDlgRec, devMode)));
  if (!block) return 0;
  std::memcpy(devMode, block->data(), block->size());
  return 1;
}

}  // namespace ternacore
