// The operations, the export and the print dialog as a host binds them:
// the library loaded by file name, each routine by its name.
#include "ternacore.h"

#include "cond_fixture.h"
#include "library_fixture.h"
#include "ops_util.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <thread>

namespace ternacore {
namespace {

using ternacore::test::Library;

// What the host's dialog saw, and what it answers.
struct Dialog {
  // Handed back unchanged by ShowPrinter. The tests use 1 for OK, and 0, 2 and -1 for a cancelled
  // or failed dialog.
  int32_t answer = 1;
  int calls = 0;
  PrinterDlgRec seen{};
  static int32_t Show(void* context, PrinterDlgRec* dialog, DevModeRec* devMode) {
    auto* self = static_cast<Dialog*>(context);
    ++self->calls;
    // Copied before the changes below, so seen holds what the library passed in and not what the
    // dialog made of it.
    self->seen = *dialog;
    // A dialog fills its records whatever the user answers.
    dialog->flags |= TC_PD_PAGENUMS;
    dialog->fromPage = 3;
    dialog->copies = 2;
    // Nine letters and the terminating zero make the ten bytes.
    std::memcpy(devMode->deviceName, "Stampante", 10);
    devMode->fields = TC_DM_ORIENTATION | TC_DM_COPIES;
    devMode->orientation = 2;
    devMode->copies = 2;
    devMode->size = 4000;  // what the device record says of itself is not used
    // A marker that must come out of GetDevMode unchanged.
    devMode->panningHeight = 0xA5A5A5A5u;
    return self->answer;
  }
};

// A field of a packed record by value: gtest takes its arguments by
// reference, which a packed field cannot give.
template <class T>
T V(T value) {
  return value;
}

PrinterDlgRec CallerRecord() {
  PrinterDlgRec r;
  // Fields not set below keep a recognisable non-zero pattern, so one that slips through to the
  // dialog, or survives an accepted one, shows up in the checks.
  std::memset(&r, 0x5C, sizeof r);  // flags, owner and handles of the caller's own
  r.fromPage = 2;
  r.toPage = 5;
  r.minPage = 1;
  r.maxPage = 9;
  r.copies = 3;
  return r;
}

TEST_F(Library, PrinterDialogWithoutAProviderIsCancelled) {
  auto setProvider = Bind<decltype(SetPrinterDialogProvider)>("SetPrinterDialogProvider");
  auto show = Bind<decltype(ShowPrinter)>("ShowPrinter");
  auto getDevMode = Bind<decltype(GetDevMode)>("GetDevMode");
  // Clears the provider first, so the result does not depend on one set earlier.
  setProvider(nullptr, nullptr);
  PrinterDlgRec record = CallerRecord();
  const PrinterDlgRec before = record;
  EXPECT_EQ(show(&record), 0);
  EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
  EXPECT_EQ(show(nullptr), 0);
  uint8_t devMode[156];
  std::memset(devMode, 0xEE, sizeof devMode);
  // CallerRecord leaves 0x5C5C5C5C in this field, so zero has to be set by hand. Both values are
  // refused, and the 0xEE filling shows that the buffer was not touched.
  record.devMode = 0;
  EXPECT_EQ(getDevMode(&record, devMode), 0);
  record.devMode = 0x5C5C5C5Cu;  // forged
  EXPECT_EQ(getDevMode(&record, devMode), 0);
  EXPECT_EQ(devMode[0], 0xEE);
  EXPECT_EQ(getDevMode(nullptr, devMode), 0);
}

TEST_F(Library, PrinterDialogThroughTheHostsProvider) {
  auto setProvider = Bind<decltype(SetPrinterDialogProvider)>("SetPrinterDialogProvider");
  auto show = Bind<decltype(ShowPrinter)>("ShowPrinter");
  auto getDevMode = Bind<decltype(GetDevMode)>("GetDevMode");
  Dialog dialog;
  setProvider(&Dialog::Show, &dialog);

  // Cancel, or a failed dialog: the caller's 66 bytes stay as they were.
  for (int32_t answer : {0, 2, -1}) {
    // Dialog::Show changes its record whatever it answers. Unchanged bytes in the caller's record
    // therefore show that the dialog worked on a copy, which is brought back only when the answer
    // is 1.
    dialog.answer = answer;
    PrinterDlgRec record = CallerRecord();
    const PrinterDlgRec before = record;
    EXPECT_EQ(show(&record), answer);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << answer;
  }
  // The dialog gets the caller's pages and copies and the fixed options only.
  const PrinterDlgRec& seen = dialog.seen;
  // seen is a reference into dialog, so it follows each later call; at this point it shows the
  // call answered with -1. The size is 66 although the caller's field held the 0x5C pattern.
  EXPECT_EQ(V(seen.structSize), 66u);
  EXPECT_EQ(V(seen.flags), TC_PD_NOSELECTION | TC_PD_USEDEVMODECOPIESANDCOLLATE | TC_PD_HIDEPRINTTOFILE);
  EXPECT_EQ(V(seen.fromPage), 2);
  EXPECT_EQ(V(seen.toPage), 5);
  EXPECT_EQ(V(seen.minPage), 1);
  EXPECT_EQ(V(seen.maxPage), 9);
  EXPECT_EQ(V(seen.copies), 3);
  EXPECT_EQ(V(seen.owner), 0u);
  EXPECT_EQ(V(seen.devMode), 0u);
  EXPECT_EQ(V(seen.custData), 0u);

  // OK: every byte of the record is the dialog's.
  dialog.answer = 1;
  PrinterDlgRec first = CallerRecord();
  ASSERT_EQ(show(&first), 1);
  EXPECT_EQ(V(first.structSize), 66u);
  EXPECT_EQ(V(first.owner), 0u);
  // The dialog never sets this handle: the library supplies it, and GetDevMode uses it to find the
  // device record.
  EXPECT_NE(V(first.devMode), 0u);
  EXPECT_EQ(V(first.devNames), 0u);
  EXPECT_EQ(V(first.dc), 0u);
  // seen was taken before the dialog added its flag, so the result is that value with
  // TC_PD_PAGENUMS on top.
  EXPECT_EQ(V(first.flags), seen.flags | TC_PD_PAGENUMS);
  EXPECT_EQ(V(first.fromPage), 3);
  // The dialog changed only the first page, so the caller's last page comes back through it.
  EXPECT_EQ(V(first.toPage), 5);
  EXPECT_EQ(V(first.copies), 2);
  EXPECT_EQ(V(first.instance), 0u);
  EXPECT_EQ(V(first.setupTemplate), 0u);
  // Four bytes longer than the device record, to catch a write past its end.
  uint8_t devMode[160];
  std::memset(devMode, 0xEE, sizeof devMode);
  ASSERT_EQ(getDevMode(&first, devMode), 1);
  DevModeRec got;
  std::memcpy(&got, devMode, sizeof got);
  EXPECT_STREQ(got.deviceName, "Stampante");
  EXPECT_EQ(V(got.orientation), 2);
  EXPECT_EQ(V(got.copies), 2);
  EXPECT_EQ(V(got.panningHeight), 0xA5A5A5A5u);
  for (int i = 156; i < 160; ++i) EXPECT_EQ(devMode[i], 0xEE) << i;  // exactly 156 bytes

  // Only the last dialog's device record is kept.
  PrinterDlgRec second = CallerRecord();
  ASSERT_EQ(show(&second), 1);
  // The handles have to differ; with equal ones, the record of the first dialog would fetch the
  // device data of the second.
  EXPECT_NE(V(second.devMode), first.devMode);
  EXPECT_EQ(getDevMode(&first, devMode), 0);
  EXPECT_EQ(getDevMode(&second, devMode), 1);
  // A cancelled dialog keeps it.
  dialog.answer = 0;
  PrinterDlgRec third = CallerRecord();
  EXPECT_EQ(show(&third), 0);
  EXPECT_EQ(getDevMode(&second, devMode), 1);
  // dialog is local to this test, so the library must let go of its address before the test
  // returns.
  setProvider(nullptr, nullptr);
}

TEST_F(Library, OperationsBetweenColumnFiles) {
  auto add = Bind<decltype(addFile)>("addFile");
  auto clear = Bind<decltype(clearFiles)>("clearFiles");
  auto doU = Bind<decltype(doUnion)>("doUnion");
  auto doP = Bind<decltype(doPoints)>("doPoints");
  auto running = Bind<decltype(operationIsRunning)>("operationIsRunning");
  auto success = Bind<decltype(operationSuccessfull)>("operationSuccessfull");
  auto stopped = Bind<decltype(operationStopped)>("operationStopped");
  auto end = Bind<decltype(operationEnd)>("operationEnd");
  // Ending with nothing started has to be harmless, also twice in a row. In that state success
  // reads 1, whereas SpoglioSuccess reads 0 in the export test below.
  end();
  end();
  EXPECT_EQ(success(), 1);
  EXPECT_EQ(running(), 0);

  test::ScratchDir dir;
  const std::string a = dir.File("a.tcf"), b = dir.File("b.tcf"), out = dir.File("out.tcf");
  // This record covers 1, X and 2 on the last match, and the other file holds the X column again.
  // The union is therefore three columns and not four.
  test::WriteColumns(a, {test::Col("1 1 1 1 1 1 1 1 1 1 1 1 1X2")});
  test::WriteColumns(b, {test::Col("1 1 1 1 1 1 1 1 1 1 1 1 X")});
  // The list lives in the library and not in the test, so leftovers would shift the counts that
  // addFile returns.
  clear();
  EXPECT_EQ(add(a.c_str()), 1);
  EXPECT_EQ(add(b.c_str()), 2);
  ASSERT_EQ(doU(out.c_str()), 1);
  while (running()) std::this_thread::yield();
  end();
  EXPECT_EQ(success(), 1);
  EXPECT_EQ(stopped(), 0);
  EXPECT_EQ(test::ReadColumns(out).count, 3u);

  // An empty list fails and leaves the user's file at the output path.
  clear();
  test::WriteBytes(out, {7});
  // An empty list does not stop the run from starting: the call returns 1, and the failure appears
  // only in success.
  ASSERT_EQ(doU(out.c_str()), 1);
  while (running()) std::this_thread::yield();
  end();
  EXPECT_EQ(success(), 0);
  EXPECT_EQ(test::ReadBytes(out), std::vector<uint8_t>{7});
  // A null first argument is refused at once with 0, and no run starts.
  EXPECT_EQ(doP(nullptr, out.c_str()), 0);
}

TEST_F(Library, ExportRefusesWhatCannotBeWritten) {
  auto exportRun = Bind<decltype(SpoglioExport)>("SpoglioExport");
  auto running = Bind<decltype(SpoglioIsRunning)>("SpoglioIsRunning");
  auto end = Bind<decltype(SpoglioEnd)>("SpoglioEnd");
  auto currents = Bind<decltype(SpoglioGetCurrents)>("SpoglioGetCurrents");
  auto success = Bind<decltype(SpoglioSuccess)>("SpoglioSuccess");
  end();
  EXPECT_EQ(running(), 0);
  EXPECT_EQ(success(), 0);
  char folder[260], system[260];
  // The filling shows that both names are really written and terminated, even when no export has
  // supplied any.
  std::memset(folder, 'x', sizeof folder);
  std::memset(system, 'x', sizeof system);
  currents(folder, system);
  EXPECT_STREQ(folder, "\\");
  EXPECT_STREQ(system, "");
  // A null or empty output path is refused before a run starts, unlike the unknown handle below,
  // which is found out only during the run.
  EXPECT_EQ(exportRun(1, "", nullptr), 0);
  EXPECT_EQ(exportRun(1, "", ""), 0);
  // A handle that names no document: the export starts and fails.
  test::ScratchDir dir;
  const std::string out = dir.File("out.tcf");
  ASSERT_EQ(exportRun(0x7777u, nullptr, out.c_str()), 1);
  while (running()) std::this_thread::yield();
  end();
  EXPECT_EQ(success(), 0);
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(Library, ConditionListAndHandles) {
  auto getList = Bind<decltype(GetCondList)>("GetCondList");
  auto getAt = Bind<decltype(GetCondAt)>("GetCondAt");
  auto nextIndex = Bind<decltype(GetNextIndex)>("GetNextIndex");
  auto boxInfo = Bind<decltype(GetCondBoxInfo)>("GetCondBoxInfo");
  auto deleteList = Bind<decltype(DeleteCondList)>("DeleteCondList");
  auto getHandle = Bind<decltype(GetCondHandle)>("GetCondHandle");
  auto infoByHandle = Bind<decltype(GetCondBoxInfoByHandle)>("GetCondBoxInfoByHandle");
  auto boxByHandle = Bind<decltype(GetCondBoxByHandle)>("GetCondBoxByHandle");
  auto release = Bind<decltype(ReleaseCondHandle)>("ReleaseCondHandle");

  test::ScratchDir dir;
  test::SystemDoc doc(dir.File("sistema.tsd"));
  // The two elements differ only in name, so the number read back further down can come only from
  // the name.
  for (const char* element : {"1.102", "2.102"})
    doc.Element("Segni", element, test::Data102(1, 0, 0, ".*", "x............"), "Segno");

  CondListRec rec{};
  ASSERT_EQ(getList(doc.handle(), &rec, 0), 1);
  CondIndexRec index{0, 0};
  int32_t n = 0;
  std::vector<uint8_t> info(sizeof(CondBoxInfoRec));
  // getAt returns 0 past the last condition, which ends the loop. boxInfo is given rec and not the
  // index, so it follows getAt in each round.
  while (getAt(&rec, &index)) {
    EXPECT_EQ(boxInfo(&rec, info.data()), 1);
    ++n;
    nextIndex(&rec, &index);
  }
  EXPECT_EQ(n, 2);
  // Here 0 is the expected answer, where the calls around it give 1. The list field is cleared as
  // well, so the same rec is refused afterwards.
  EXPECT_EQ(deleteList(&rec), 0);
  EXPECT_EQ(rec.list, 0u);
  EXPECT_EQ(boxInfo(&rec, info.data()), 0);

  // A handle is taken from the document by element name and does not need the list deleted above.
  const uint32_t cond = getHandle(doc.handle(), "2.102");
  ASSERT_NE(cond, 0u);
  EXPECT_EQ(infoByHandle(cond, info.data(), 0), 1);
  int32_t number;
  // The number lies at offset 8 of the record and is the part before the dot: 2 for 2.102.
  std::memcpy(&number, info.data() + 8, 4);
  EXPECT_EQ(number, 2);
  std::vector<uint8_t> row(sizeof(CondBoxRowRec));
  EXPECT_EQ(boxByHandle(cond, row.data(), 0, 0), 1);
  // Once released, the handle is refused by both readers, and the second release below must do no
  // harm.
  release(cond);
  EXPECT_EQ(infoByHandle(cond, info.data(), 0), 0);
  EXPECT_EQ(boxByHandle(cond, row.data(), 0, 0), 0);
  release(cond);
}

}  // namespace
}  // namespace ternacore
