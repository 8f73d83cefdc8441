// The print dialog hand-over of both engines. The engines show no windows:
// the host registers a provider that shows its own print dialog and fills
// the dialog record and a device record. The device record goes back to
// the caller as the id of a block that the engine holds, where the dialog
// would hand over a memory handle; only the block of the last OK is kept,
// since callers have no way to free the ones they were given.
//
// Both engines export the same records (enginecommon/printer_records.h):
// the dialog record is the packed 32-bit PRINTDLG form, little-endian, and
// the device record the ANSI DEVMODE form. They are read and written here
// as byte images only.
#ifndef ENGINECOMMON_PRINTER_HANDOVER_H
#define ENGINECOMMON_PRINTER_HANDOVER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <type_traits>

#include "enginecommon/handle_table.h"
#include "enginecommon/printer_records.h"

namespace enginecommon::printer {

constexpr size_t kDialogSize = 66;
constexpr size_t kDevModeSize = 156;

// Offsets in the dialog record.
constexpr size_t kDlgSize = 0;      // u32, kDialogSize
constexpr size_t kDlgOwner = 4;     // u32
constexpr size_t kDlgDevMode = 8;   // u32, the id of the device block
constexpr size_t kDlgDevNames = 12; // u32
constexpr size_t kDlgDc = 16;       // u32
constexpr size_t kDlgFlags = 20;    // u32, kPd...
constexpr size_t kDlgFromPage = 24; // u16
constexpr size_t kDlgToPage = 26;   // u16
constexpr size_t kDlgMinPage = 28;  // u16
constexpr size_t kDlgMaxPage = 30;  // u16
constexpr size_t kDlgCopies = 32;   // u16; 34..65: instance, hooks, templates

// Dialog flags.
constexpr uint32_t kPdPageNums = 0x00000002u;
constexpr uint32_t kPdNoSelection = 0x00000004u;
constexpr uint32_t kPdUseDevModeCopiesAndCollate = 0x00040000u;
constexpr uint32_t kPdHidePrintToFile = 0x00100000u;
// No selection choice, copies kept in the device record, no "print to file".
constexpr uint32_t kDialogFlags =
    kPdNoSelection | kPdUseDevModeCopiesAndCollate | kPdHidePrintToFile;

static_assert(kDialogSize == sizeof(PrinterDlgRec) && kDevModeSize == sizeof(DevModeRec),
              "the records' sizes");
static_assert(kDlgSize == offsetof(PrinterDlgRec, structSize) &&
                  kDlgOwner == offsetof(PrinterDlgRec, owner) &&
                  kDlgDevMode == offsetof(PrinterDlgRec, devMode) &&
                  kDlgDevNames == offsetof(PrinterDlgRec, devNames) &&
                  kDlgDc == offsetof(PrinterDlgRec, dc) && kDlgFlags == offsetof(PrinterDlgRec, flags) &&
                  kDlgFromPage == offsetof(PrinterDlgRec, fromPage) &&
                  kDlgToPage == offsetof(PrinterDlgRec, toPage) &&
                  kDlgMinPage == offsetof(PrinterDlgRec, minPage) &&
                  kDlgMaxPage == offsetof(PrinterDlgRec, maxPage) &&
                  kDlgCopies == offsetof(PrinterDlgRec, copies),
              "the dialog record's offsets");
static_assert(std::is_trivially_copyable_v<PrinterDlgRec> &&
                  std::is_trivially_copyable_v<DevModeRec>,
              "the records are byte images");

// The block table and the byte work, the same whatever the records' types.
class HandOverCore {
 public:
  // devMode: kDevModeSize bytes, untouched unless the answer is 1.
  int32_t GetDevMode(const uint8_t* record, uint8_t* devMode) const;

 protected:
  // The dialog as the provider gets it: zeroes, the size, the flags and
  // the caller's page and copy fields, the only ones taken from the caller.
  static void Prepare(const uint8_t* caller, uint8_t* dialog);
  // After OK: keeps devMode as the block of the last OK, puts its id in
  // dialog with no other handle, and copies dialog into record (1); 0 and
  // record untouched when the block cannot be kept.
  int32_t Keep(uint8_t* dialog, const uint8_t* devMode, uint8_t* record);

  mutable std::mutex mutex_;

 private:
  using Block = std::array<uint8_t, kDevModeSize>;

  uint32_t current_ = 0;  // the block of the last OK
  HandleTable<Block> blocks_;
};

class HandOver : public HandOverCore {
 public:
  using Provider = int32_t (*)(void* context, PrinterDlgRec* dialog, DevModeRec* devMode);

  // A null provider: none, every dialog answers as cancelled.
  void SetProvider(Provider provider, void* context) {
    std::lock_guard<std::mutex> lock(mutex_);
    provider_ = provider;
    context_ = provider ? context : nullptr;
  }

  // record: kDialogSize bytes, changed only when the answer is 1. Without
  // a provider the answer is 0, as a cancelled dialog.
  int32_t ShowPrinter(uint8_t* record) {
    if (!record)
      return 0;
    Provider provider;
    void* context;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      provider = provider_;
      context = context_;
    }
    if (!provider)
      return 0;

    // The provider works on records of ours: the caller's changes only on OK.
    PrinterDlgRec dialog;
    DevModeRec devMode;
    auto* d = reinterpret_cast<uint8_t*>(&dialog);
    std::memset(&devMode, 0, sizeof devMode);
    Prepare(record, d);
    // The dialog is modal and runs an event loop: no lock is held meanwhile.
    const int32_t result = provider(context, &dialog, &devMode);
    if (result != 1)
      return result;
    return Keep(d, reinterpret_cast<const uint8_t*>(&devMode), record);
  }

 private:
  Provider provider_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace enginecommon::printer

#endif
