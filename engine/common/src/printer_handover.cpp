/*
 * Keeps a printer dialog's result for later calls. Keep stores a copy of the device mode and
 * writes its id into the record where the dialog had its own value, and GetDevMode finds the copy
 * by that id. Each Keep drops the block kept before it, so an older record then finds nothing.
 */
#include "enginecommon/printer_handover.h"

#include <memory>
#include <new>

#include "byteorder/little_endian.h"

namespace enginecommon::printer {

namespace {

constexpr size_t kCallerFields[] = {kDlgFromPage, kDlgToPage, kDlgMinPage, kDlgMaxPage,
                                    kDlgCopies};

}  // namespace

void HandOverCore::Prepare(const uint8_t* caller, uint8_t* dialog) {
  std::memset(dialog, 0, kDialogSize);
  byteorder::StoreLE32(dialog + kDlgSize, static_cast<uint32_t>(kDialogSize));
  byteorder::StoreLE32(dialog + kDlgFlags, kDialogFlags);
  for (size_t offset : kCallerFields)
    byteorder::StoreLE16(dialog + offset, byteorder::LoadLE16(caller + offset));
}

int32_t HandOverCore::Keep(uint8_t* dialog, const uint8_t* devMode, uint8_t* record) {
  std::shared_ptr<Block> block(new (std::nothrow) Block);
  if (!block)
    return 0;
  std::memcpy(block->data(), devMode, kDevModeSize);
  const uint32_t id = blocks_.Add(std::move(block));
  if (id == 0)
    return 0;
  byteorder::StoreLE32(dialog + kDlgDevMode, id);
  // Nothing else the dialog made is handed over.
  byteorder::StoreLE32(dialog + kDlgDevNames, 0);
  byteorder::StoreLE32(dialog + kDlgDc, 0);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The old block goes only after the new one is stored, so a Keep that fails leaves the earlier
    // record usable.
    blocks_.Remove(current_);
    current_ = id;
  }
  std::memcpy(record, dialog, kDialogSize);
  return 1;
}

int32_t HandOverCore::GetDevMode(const uint8_t* record, uint8_t* devMode) const {
  if (!record || !devMode)
    return 0;
  // The shared pointer holds the block through the copy, even if it is removed from blocks_
  // meanwhile.
  const std::shared_ptr<Block> block = blocks_.Get(byteorder::LoadLE32(record + kDlgDevMode));
  if (!block)
    return 0;
  std::memcpy(devMode, block->data(), kDevModeSize);
  return 1;
}

}  // namespace enginecommon::printer
