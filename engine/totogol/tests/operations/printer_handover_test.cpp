/*
 * Drives the printer dialog hand-over: a host's 66-byte record goes into ShowPrinter, a registered
 * provider answers, and on the answer 1 the record comes back with the dialog's values and a
 * handle at offset 8. GetDevMode then turns that handle into the 156-byte device mode. The
 * provider is a scripted fake whose static function gets its own object as context, so a test sets
 * the answer beforehand and looks at what was received afterwards. Without a provider registered
 * first, ShowPrinter answers as if cancelled. The last test makes the same trip through the
 * library's free functions.
 */
#include "printer/printer_handover.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "byteorder/little_endian.h"
#include "quintcore.h"

namespace quintcore {
namespace {

using byteorder::LoadLE16;
using byteorder::LoadLE32;
using byteorder::StoreLE16;
using byteorder::StoreLE32;

// A provider that records what it was given and answers as scripted.
struct ScriptedDialog {
  int32_t answer = 1;
  int calls = 0;
  PrinterDlgRec seen{};
  const char* printer = "Ufficio";

  // The context is the ScriptedDialog itself, which is how a static function reaches the script.
  // The incoming record is copied to seen before the edits below, so a test compares what the
  // engine passed in and not what the dialog left.
  static int32_t Show(void* context, PrinterDlgRec* dialog, DevModeRec* devMode) {
    auto* self = static_cast<ScriptedDialog*>(context);
    ++self->calls;
    self->seen = *dialog;
    const auto* bytes = reinterpret_cast<const uint8_t*>(devMode);
    // The device mode has to arrive zeroed; bytes left over from an earlier dialog would fail
    // here.
    for (size_t i = 0; i < sizeof *devMode; ++i)
      EXPECT_EQ(bytes[i], 0) << "device mode byte " << i;
    // The user picks pages 2 to 4 and 3 copies; junk where the engine puts
    // its own handles.
    auto* d = reinterpret_cast<uint8_t*>(dialog);
    // ORed in so that the engine's own flags survive: 0x140004 comes back as 0x140006.
    StoreLE32(d + QC_PDLG_FLAGS, LoadLE32(d + QC_PDLG_FLAGS) | QC_PD_PAGENUMS);
    StoreLE16(d + QC_PDLG_FROMPAGE, 2);
    StoreLE16(d + QC_PDLG_TOPAGE, 4);
    StoreLE16(d + QC_PDLG_COPIES, 3);
    StoreLE32(d + QC_PDLG_DEVMODE, 0xDEAD);
    StoreLE32(d + QC_PDLG_DEVNAMES, 0xBEEF);
    StoreLE32(d + QC_PDLG_DC, 0xF00D);
    std::snprintf(devMode->deviceName, sizeof devMode->deviceName, "%s", self->printer);
    devMode->size = sizeof *devMode;
    devMode->fields = QC_DM_ORIENTATION | QC_DM_PAPERSIZE | QC_DM_COPIES | QC_DM_DUPLEX;
    devMode->orientation = 2;
    devMode->paperSize = 9;
    devMode->copies = 3;
    devMode->duplex = 2;
    // Both records are filled whatever the answer, so the cancel test proves that the engine drops
    // these edits.
    return self->answer;
  }
};

// The caller's record as a host fills it: pages 1..5 of 1..9, 2 copies,
// and junk in every other byte, which the dialog must not take.
std::vector<uint8_t> CallerRecord() {
  // The junk covers the size at offset 0 and the flags at offset 20 too, so the engine has to set
  // both itself.
  std::vector<uint8_t> r(66, 0xA5);
  StoreLE16(&r[24], 1);
  StoreLE16(&r[26], 5);
  StoreLE16(&r[28], 1);
  StoreLE16(&r[30], 9);
  StoreLE16(&r[32], 2);
  return r;
}

class PrinterHandOverTest : public ::testing::Test {
 protected:
  PrinterHandOver handOver_;
  ScriptedDialog dialog_;
};

TEST_F(PrinterHandOverTest, WithoutAProviderTheDialogIsCancelled) {
  std::vector<uint8_t> record = CallerRecord();
  const std::vector<uint8_t> before = record;
  EXPECT_EQ(handOver_.ShowPrinter(record.data()), 0);
  EXPECT_EQ(record, before);
  EXPECT_EQ(handOver_.ShowPrinter(nullptr), 0);

  handOver_.SetProvider(&ScriptedDialog::Show, &dialog_);
  // A null function unregisters the provider even when a context comes with it; calls staying 0
  // shows that the earlier one is gone.
  handOver_.SetProvider(nullptr, &dialog_);
  EXPECT_EQ(handOver_.ShowPrinter(record.data()), 0);
  EXPECT_EQ(dialog_.calls, 0);
}

TEST_F(PrinterHandOverTest, OkHandsBackTheDialogRecordAndTheDeviceMode) {
  handOver_.SetProvider(&ScriptedDialog::Show, &dialog_);
  std::vector<uint8_t> record = CallerRecord();
  ASSERT_EQ(handOver_.ShowPrinter(record.data()), 1);

  // What the dialog was given: only the caller's pages and copies.
  std::vector<uint8_t> given(66, 0);
  // What is not set here stays 0: offsets 4 to 19 and 34 to 65, where the caller's record held
  // 0xA5.
  StoreLE32(&given[0], 66);
  StoreLE32(&given[20], 0x140004);
  StoreLE16(&given[24], 1);
  StoreLE16(&given[26], 5);
  StoreLE16(&given[28], 1);
  StoreLE16(&given[30], 9);
  StoreLE16(&given[32], 2);
  const auto* seen = reinterpret_cast<const uint8_t*>(&dialog_.seen);
  EXPECT_EQ(std::vector<uint8_t>(seen, seen + 66), given);

  // What the caller gets: the dialog's record, the engine's handle.
  EXPECT_EQ(LoadLE32(&record[0]), 66u);
  EXPECT_EQ(LoadLE32(&record[20]), 0x140006u);
  EXPECT_EQ(LoadLE16(&record[24]), 2);
  EXPECT_EQ(LoadLE16(&record[26]), 4);
  EXPECT_EQ(LoadLE16(&record[30]), 9);
  EXPECT_EQ(LoadLE16(&record[32]), 3);
  EXPECT_EQ(LoadLE32(&record[12]), 0u) << "no device names";
  EXPECT_EQ(LoadLE32(&record[16]), 0u) << "no device context";
  EXPECT_EQ(LoadLE32(&record[62]), 0u);
  const uint32_t handle = LoadLE32(&record[8]);
  EXPECT_NE(handle, 0u);
  EXPECT_NE(handle, 0xDEADu);

  // Exactly 156 bytes, at the offsets the hosts read.
  std::vector<uint8_t> devMode(160, 0xEE);
  ASSERT_EQ(handOver_.GetDevMode(record.data(), devMode.data()), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(devMode.data()), "Ufficio");
  EXPECT_EQ(LoadLE16(&devMode[36]), 156);
  EXPECT_EQ(LoadLE32(&devMode[40]), 0x1103u);
  EXPECT_EQ(LoadLE16(&devMode[44]), 2);
  EXPECT_EQ(LoadLE16(&devMode[46]), 9);
  EXPECT_EQ(LoadLE16(&devMode[54]), 3);
  EXPECT_EQ(LoadLE16(&devMode[62]), 2);
  // The last 4 of the 160 bytes are a guard: a copy longer than 156 bytes would overwrite their
  // 0xEE.
  for (size_t i = 156; i < devMode.size(); ++i)
    EXPECT_EQ(devMode[i], 0xEE) << i;
}

TEST_F(PrinterHandOverTest, CancelLeavesTheRecordAsItWas) {
  handOver_.SetProvider(&ScriptedDialog::Show, &dialog_);
  // None of these answers is an OK, yet the provider's value is passed on unchanged.
  for (int32_t answer : {0, 2, -1}) {
    SCOPED_TRACE(answer);
    dialog_.answer = answer;
    std::vector<uint8_t> record = CallerRecord();
    const std::vector<uint8_t> before = record;
    EXPECT_EQ(handOver_.ShowPrinter(record.data()), answer);
    EXPECT_EQ(record, before);
  }
}

TEST_F(PrinterHandOverTest, GetDevModeWithoutADeviceModeLeavesTheBuffer) {
  std::vector<uint8_t> record(66, 0);
  std::vector<uint8_t> devMode(156, 0xEE);
  const std::vector<uint8_t> before = devMode;
  EXPECT_EQ(handOver_.GetDevMode(record.data(), devMode.data()), 0) << "handle 0";
  // An invented handle has to be answered with 0, not followed as an address.
  StoreLE32(&record[8], 0x12345678u);
  EXPECT_EQ(handOver_.GetDevMode(record.data(), devMode.data()), 0) << "a forged handle";
  EXPECT_EQ(devMode, before);
  EXPECT_EQ(handOver_.GetDevMode(nullptr, devMode.data()), 0);
  EXPECT_EQ(handOver_.GetDevMode(record.data(), nullptr), 0);
}

// Callers never free the handles: each OK frees the block of the one
// before, and a cancelled dialog keeps it for the record it left as it was.
TEST_F(PrinterHandOverTest, OnlyTheLastDeviceModeIsKept) {
  handOver_.SetProvider(&ScriptedDialog::Show, &dialog_);
  std::vector<uint8_t> first = CallerRecord(), second = CallerRecord();
  std::vector<uint8_t> devMode(156);
  ASSERT_EQ(handOver_.ShowPrinter(first.data()), 1);
  dialog_.answer = 0;
  // The copy carries the handle of the first OK, which has to outlive the cancelled call.
  std::vector<uint8_t> cancelled = first;
  EXPECT_EQ(handOver_.ShowPrinter(cancelled.data()), 0);
  EXPECT_EQ(handOver_.GetDevMode(cancelled.data(), devMode.data()), 1);

  dialog_.answer = 1;
  dialog_.printer = "Magazzino";
  ASSERT_EQ(handOver_.ShowPrinter(second.data()), 1);
  // A repeated handle value would let the outdated first record reach the second device mode.
  EXPECT_NE(LoadLE32(&second[8]), LoadLE32(&first[8]));
  EXPECT_EQ(handOver_.GetDevMode(first.data(), devMode.data()), 0) << "freed";
  ASSERT_EQ(handOver_.GetDevMode(second.data(), devMode.data()), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(devMode.data()), "Magazzino");
}

// Through the library's routines.
TEST(PrinterExportsTest, ProviderRegisteredThroughTheLibrary) {
  ScriptedDialog dialog;
  std::vector<uint8_t> record = CallerRecord();
  const std::vector<uint8_t> before = record;
  // The library's provider is shared by the process, so this part relies on none being registered
  // yet.
  EXPECT_EQ(ShowPrinter(record.data()), 0);
  EXPECT_EQ(record, before);

  SetPrinterDialogProvider(&ScriptedDialog::Show, &dialog);
  ASSERT_EQ(ShowPrinter(record.data()), 1);
  // Unregistered before the local dialog goes out of scope. The device mode outlives its provider,
  // as the GetDevMode call below shows.
  SetPrinterDialogProvider(nullptr, nullptr);
  DevModeRec devMode{};
  ASSERT_EQ(GetDevMode(record.data(), &devMode), 1);
  EXPECT_STREQ(devMode.deviceName, "Ufficio");
  EXPECT_EQ(devMode.orientation, 2);
  EXPECT_EQ(dialog.calls, 1);
}

}  // namespace
}  // namespace quintcore
