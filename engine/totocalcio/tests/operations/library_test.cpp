// The operations, the export and the print dialog as a host binds them:
// the library loaded by file name, each routine by its name.
#include "ternacore.h"

#include "cond_fixture.h"
#include "library_fixture.h"
#include "ops_util.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <registry/registry.h>

#include <cstring>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

namespace ternacore {
namespace {

using ternacore::test::Library;

// What the host's dialog saw, and what it answers.
struct Dialog {
  // 1 means the user pressed OK; the other values used here stand for a cancelled or failed
  // dialog.
  int32_t answer = 1;
  int calls = 0;
  PrinterDlgRec seen{};
  // Static, so that it can be passed as a plain function pointer. The Dialog it belongs to comes
  // back through context.
  static int32_t Show(void* context, PrinterDlgRec* dialog, DevModeRec* devMode) {
    auto* self = static_cast<Dialog*>(context);
    ++self->calls;
    // Copied before the changes below, so seen holds what the library asked and not what the
    // dialog answered.
    self->seen = *dialog;
    // A dialog fills its records whatever the user answers.
    dialog->flags |= TC_PD_PAGENUMS;
    dialog->fromPage = 3;
    dialog->copies = 2;
    // Nine letters and the terminating zero.
    std::memcpy(devMode->deviceName, "Stampante", 10);
    devMode->fields = TC_DM_ORIENTATION | TC_DM_COPIES;
    devMode->orientation = 2;
    devMode->copies = 2;
    devMode->size = 4000;  // what the device record says of itself is not used
    // A marker that must come back unchanged through GetDevMode.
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

// Only the page range and the copies get real values. The 0x5C everywhere else lets the tests tell
// the caller's bytes from those of the library or the dialog.
PrinterDlgRec CallerRecord() {
  PrinterDlgRec r;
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
  // The provider is kept inside the library and outlasts a test, so it is cleared first.
  setProvider(nullptr, nullptr);
  PrinterDlgRec record = CallerRecord();
  const PrinterDlgRec before = record;
  EXPECT_EQ(show(&record), 0);
  // The whole record is compared, so a cancelled call may not touch even one field.
  EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
  EXPECT_EQ(show(nullptr), 0);
  uint8_t devMode[156];
  // The first byte must still be 0xEE at the end: a refused call does not write to the output.
  std::memset(devMode, 0xEE, sizeof devMode);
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
  // The library keeps this pointer to a local object, so the provider must be cleared before the
  // test returns.
  setProvider(&Dialog::Show, &dialog);

  // Cancel, or a failed dialog: the caller's 66 bytes stay as they were.
  for (int32_t answer : {0, 2, -1}) {
    dialog.answer = answer;
    PrinterDlgRec record = CallerRecord();
    const PrinterDlgRec before = record;
    // The provider's answer is passed on as it is. Show changes flags, pages and copies even then,
    // so the comparison proves that the dialog works on a copy.
    EXPECT_EQ(show(&record), answer);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << answer;
  }
  // The dialog gets the caller's pages and copies and the fixed options only.
  const PrinterDlgRec& seen = dialog.seen;
  EXPECT_EQ(V(seen.structSize), 66u);
  // Every flag here is the library's. The caller's 0x5C pattern must not reach the dialog, nor may
  // its owner or handles below.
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
  // The dialog left this field at zero; the library fills it with the handle that GetDevMode
  // accepts.
  EXPECT_NE(V(first.devMode), 0u);
  EXPECT_EQ(V(first.devNames), 0u);
  EXPECT_EQ(V(first.dc), 0u);
  EXPECT_EQ(V(first.flags), seen.flags | TC_PD_PAGENUMS);
  // Page 3 and the two copies come from the dialog, while toPage is still the caller's 5, which
  // the dialog did not change.
  EXPECT_EQ(V(first.fromPage), 3);
  EXPECT_EQ(V(first.toPage), 5);
  EXPECT_EQ(V(first.copies), 2);
  EXPECT_EQ(V(first.instance), 0u);
  EXPECT_EQ(V(first.setupTemplate), 0u);
  // Four bytes longer than the device record, to show that nothing is written past its end.
  uint8_t devMode[160];
  std::memset(devMode, 0xEE, sizeof devMode);
  ASSERT_EQ(getDevMode(&first, devMode), 1);
  DevModeRec got;
  // Copied into a record of the right type instead of reading the fields through the byte buffer.
  std::memcpy(&got, devMode, sizeof got);
  EXPECT_STREQ(got.deviceName, "Stampante");
  EXPECT_EQ(V(got.orientation), 2);
  EXPECT_EQ(V(got.copies), 2);
  EXPECT_EQ(V(got.panningHeight), 0xA5A5A5A5u);
  for (int i = 156; i < 160; ++i) EXPECT_EQ(devMode[i], 0xEE) << i;  // exactly 156 bytes

  // Only the last dialog's device record is kept.
  PrinterDlgRec second = CallerRecord();
  ASSERT_EQ(show(&second), 1);
  // A new handle for each accepted dialog, so a record from the earlier one cannot read the later
  // one's device data.
  EXPECT_NE(V(second.devMode), first.devMode);
  EXPECT_EQ(getDevMode(&first, devMode), 0);
  EXPECT_EQ(getDevMode(&second, devMode), 1);
  // A cancelled dialog keeps it.
  dialog.answer = 0;
  PrinterDlgRec third = CallerRecord();
  EXPECT_EQ(show(&third), 0);
  EXPECT_EQ(getDevMode(&second, devMode), 1);
  // Cleared before dialog goes out of scope, since the library still points at it.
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
  // Ending with no operation started is allowed, even twice. Success then reads 1, whereas the
  // export below reads 0 in the same state.
  end();
  end();
  EXPECT_EQ(success(), 1);
  EXPECT_EQ(running(), 0);

  test::ScratchDir dir;
  const std::string a = dir.File("a.tcf"), b = dir.File("b.tcf"), out = dir.File("out.tcf");
  // This column stands for three single ones, with 1, X or 2 in the last match. The X one is also
  // the column of b, so the union has 3 and not 4.
  test::WriteColumns(a, {test::Col("1 1 1 1 1 1 1 1 1 1 1 1 1X2")});
  test::WriteColumns(b, {test::Col("1 1 1 1 1 1 1 1 1 1 1 1 X")});
  clear();
  // The answer is the length of the list so far.
  EXPECT_EQ(add(a.c_str()), 1);
  EXPECT_EQ(add(b.c_str()), 2);
  // A 1 only says that the operation has started. The host polls until it stops running, calls
  // operationEnd and then asks for success.
  ASSERT_EQ(doU(out.c_str()), 1);
  while (running()) std::this_thread::yield();
  end();
  EXPECT_EQ(success(), 1);
  EXPECT_EQ(stopped(), 0);
  EXPECT_EQ(test::ReadColumns(out).count, 3u);

  // An empty list fails and leaves the user's file at the output path.
  clear();
  // One byte that is no column file, so any write to the output would show.
  test::WriteBytes(out, {7});
  // The empty list is found out by the running operation and not by the start, so this still
  // answers 1.
  ASSERT_EQ(doU(out.c_str()), 1);
  while (running()) std::this_thread::yield();
  end();
  EXPECT_EQ(success(), 0);
  EXPECT_EQ(test::ReadBytes(out), std::vector<uint8_t>{7});
  // A missing column file name, by contrast, is refused at once.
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
  // Filled without a terminating zero, so the strings compared below must have been written by the
  // call, both of them.
  std::memset(folder, 'x', sizeof folder);
  std::memset(system, 'x', sizeof system);
  currents(folder, system);
  EXPECT_STREQ(folder, "\\");
  EXPECT_STREQ(system, "");
  // A null or empty output path is refused before anything starts, whatever the document handle.
  EXPECT_EQ(exportRun(1, "", nullptr), 0);
  EXPECT_EQ(exportRun(1, "", ""), 0);
  // A handle that names no document: the export starts and fails.
  test::ScratchDir dir;
  const std::string out = dir.File("out.tcf");
  ASSERT_EQ(exportRun(0x7777u, nullptr, out.c_str()), 1);
  while (running()) std::this_thread::yield();
  end();
  EXPECT_EQ(success(), 0);
  // A failed export leaves no file at the output path.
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
  for (const char* element : {"1.102", "2.102"})
    doc.Element("Segni", element, test::Data102(1, 0, 0, ".*", "x............"), "Segno");

  CondListRec rec{};
  ASSERT_EQ(getList(doc.handle(), &rec, 0), 1);
  CondIndexRec index{0, 0};
  int32_t n = 0;
  // Plain bytes of the record's size, as a host without the header's types would pass them.
  std::vector<uint8_t> info(sizeof(CondBoxInfoRec));
  // The same walk as in the display tests, here across the library's boundary: GetCondAt moves the
  // record and GetNextIndex the index.
  while (getAt(&rec, &index)) {
    EXPECT_EQ(boxInfo(&rec, info.data()), 1);
    ++n;
    nextIndex(&rec, &index);
  }
  EXPECT_EQ(n, 2);
  EXPECT_EQ(deleteList(&rec), 0);
  // The caller's record is cleared with the list, so the next call has no list to use.
  EXPECT_EQ(rec.list, 0u);
  EXPECT_EQ(boxInfo(&rec, info.data()), 0);

  const uint32_t cond = getHandle(doc.handle(), "2.102");
  ASSERT_NE(cond, 0u);
  EXPECT_EQ(infoByHandle(cond, info.data(), 0), 1);
  int32_t number;
  // The condition number is read at byte 8 of the record, which ties the test to the layout a host
  // sees.
  std::memcpy(&number, info.data() + 8, 4);
  EXPECT_EQ(number, 2);
  std::vector<uint8_t> row(sizeof(CondBoxRowRec));
  EXPECT_EQ(boxByHandle(cond, row.data(), 0, 0), 1);
  release(cond);
  EXPECT_EQ(infoByHandle(cond, info.data(), 0), 0);
  EXPECT_EQ(boxByHandle(cond, row.data(), 0, 0), 0);
  // A second release of the same handle is ignored.
  release(cond);
}

// The display list of a document written here, with the contest's settings
// in a registry folder of its own.
class DisplayLibrary : public Library {
 protected:
  // The folder of a prognosis element and its "Info".
  void Prognosis(const std::string& element, int32_t kindRow, const std::string& caption) {
    // The parent folder is made only once, so a test can add several prognoses.
    if (!doc_.Exists("Pronostici")) doc_.Folder("Pronostici");
    doc_.Folder(element);
    // The kind row takes four bytes and the caption at most 30 after it. The last of the 35 bytes
    // therefore stays zero and ends the text.
    test::Bytes info(35, 0);
    std::memcpy(info.data(), &kindRow, 4);
    std::memcpy(info.data() + 4, caption.data(), std::min<size_t>(caption.size(), 30));
    doc_.Item(element + "\\Info", info);
  }
  void CurrentPrognosis(const std::string& element) {
    // The root item is a path padded with zeros to 260 bytes; the element's name must be shorter
    // than that.
    test::Bytes root(260, 0);
    std::memcpy(root.data(), element.data(), element.size());
    doc_.Item("Pronostico", root);
  }

  // The order of the members matters: the registry folder and the document below both take their
  // paths from this one.
  test::ScratchDir dir_;
  test::EnvOverride registryDir_{"QUINTOR_REGISTRY_DIR", dir_.path()};
  test::SystemDoc doc_{dir_.File("sistema.tsd")};
  // Bound while the fixture is built, which gtest does for each test after SetUpTestSuite has
  // loaded the library.
  decltype(GetCondList)* getList = Bind<decltype(GetCondList)>("GetCondList");
  decltype(GetPron)* getPron = Bind<decltype(GetPron)>("GetPron");
  decltype(GetCondAt)* getAt = Bind<decltype(GetCondAt)>("GetCondAt");
  decltype(GetCondBoxInfo)* boxInfo = Bind<decltype(GetCondBoxInfo)>("GetCondBoxInfo");
  decltype(GetCondBox)* box = Bind<decltype(GetCondBox)>("GetCondBox");
  decltype(DeleteCondList)* deleteList = Bind<decltype(DeleteCondList)>("DeleteCondList");
  std::unique_ptr<CondBoxInfoRec> header_ = std::make_unique<CondBoxInfoRec>();
  std::unique_ptr<CondBoxRowRec> line_ = std::make_unique<CondBoxRowRec>();
};

// The prognosis box: the grid prognosis the root item names, with the teams
// of the contest from the settings.
TEST_F(DisplayLibrary, TheListShowsThePrognosis) {
  auto infoByHandle = Bind<decltype(GetCondBoxInfoByHandle)>("GetCondBoxInfoByHandle");
  auto boxByHandle = Bind<decltype(GetCondBoxByHandle)>("GetCondBoxByHandle");
  auto release = Bind<decltype(ReleaseCondHandle)>("ReleaseCondHandle");

  const std::pair<const char*, const char*> teams[] = {{"Roma", "Lazio"}, {"Inter", "Milan"}};
  // Only the first and the last match get teams. The others must show a bare " - " in the second
  // row.
  for (int m : {1, 13}) {
    registry::Key partita;
    ASSERT_EQ(registry::createKey(registry::Key::root(registry::Hive::CurrentUser),
                                  "Software\\Ardeno\\Ternal\\1.0\\Concorso\\Partita" +
                                      std::to_string(m),
                                  partita),
              registry::kOk);
    const auto& [home, away] = teams[m == 1 ? 0 : 1];
    ASSERT_EQ(registry::setString(partita, "SquadraA", home), registry::kOk);
    ASSERT_EQ(registry::setString(partita, "SquadraB", away), registry::kOk);
  }

  doc_.Element("Segni", "1.102", test::Data102(1, 0, 0, ".*", "x............"), "Segno");
  Prognosis("Pronostici\\3.112", 2, "Il pronostico");
  // Slots in the order chosen: match 1 X then 2, match 2 2 then 1, match 3
  // all three, every other match 1.
  test::Bytes slots(39, 0);
  for (int m = 0; m < 13; ++m) slots[3 * m] = 1;
  // Slots 2 and then 4 must show as "X2", and 4 and then 1 below as "21": the box keeps the order
  // chosen and does not sort it.
  slots[0] = 2, slots[1] = 4;
  slots[3] = 4, slots[4] = 1;
  slots[6] = 1, slots[7] = 2, slots[8] = 4;
  doc_.Item("Pronostici\\3.112\\Pronostico", slots);
  // Matches 1 and 2 in reduced section 1 (two doubles), match 5 in section
  // 2 (one triple), match 3 integral.
  doc_.Item("Pronostici\\3.112\\Sezioni", test::Bytes{1, 1, 255, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0});
  // Positions 0 to 12 are for doubles and those from 13 on for triples; each holds the index of a
  // match, and 0xFF is unused.
  test::Bytes adat1(26, 0xFF), adat2(26, 0xFF);
  // Position 0 names match index 1 and position 1 names index 0, so D1 appears under match 2 and
  // D2 under match 1.
  adat1[0] = 1, adat1[1] = 0;
  // The first triple position names match index 4, so T1 appears under match 5.
  adat2[13] = 4;
  doc_.Item("Pronostici\\3.112\\Adat1", adat1);
  doc_.Item("Pronostici\\3.112\\Adat2", adat2);
  CurrentPrognosis("Pronostici\\3.112");

  CondListRec rec{};
  ASSERT_EQ(getList(doc_.handle(), &rec, 0), 1);
  ASSERT_NE(rec.pron, 0u);
  // Asking for the prognosis gives the handle already in the record and moves the record to
  // position -1, so the box calls below describe the prognosis.
  EXPECT_EQ(getPron(&rec), rec.pron);
  EXPECT_EQ(rec.index.cond, -1);
  EXPECT_EQ(rec.index.page, 0);

  ASSERT_EQ(boxInfo(&rec, header_.get()), 1);
  EXPECT_EQ(V(header_->rows), 6);
  EXPECT_EQ(V(header_->cells), 13);
  EXPECT_EQ(V(header_->kindRow), 2);
  EXPECT_EQ(V(header_->number), 3);
  EXPECT_EQ(V(header_->kindCode), 112);
  EXPECT_STREQ(header_->title, "Il pronostico");
  EXPECT_STREQ(header_->kindName, "Pronostico");

  // An expected row. A cell missing from the map must come back as an empty string.
  struct Row {
    const char* title;
    std::map<int, const char*> cells;  // the cells not left empty
    int textRow;
  };
  const Row rows[] = {
      {"",
       {{0, "1 "}, {1, "2 "}, {2, "3 "}, {3, "4 "}, {4, "5 "}, {5, "6 "}, {6, "7 "}, {7, "8 "},
        {8, "9 "}, {9, "10"}, {10, "11"}, {11, "12"}, {12, "13"}},
       0},
      {"Partite",
       {{0, "Roma - Lazio"}, {1, " - "}, {2, " - "}, {3, " - "}, {4, " - "}, {5, " - "},
        {6, " - "}, {7, " - "}, {8, " - "}, {9, " - "}, {10, " - "}, {11, " - "},
        {12, "Inter - Milan"}},
       1},
      {"Pron.",
       {{0, "X2"}, {1, "21"}, {2, "1X2"}, {3, "1"}, {4, "1"}, {5, "1"}, {6, "1"}, {7, "1"},
        {8, "1"}, {9, "1"}, {10, "1"}, {11, "1"}, {12, "1"}},
       1},
      {"Rid.1", {{1, " D1 "}, {0, " D2 "}}, 0},
      {"Rid.2", {{4, " T1 "}}, 0},
      {"Int.", {{2, " I "}}, 0},
  };
  for (int r = 0; r < 6; ++r) {
    SCOPED_TRACE(r);
    // Every row starts from the same pattern, so cells left over from the row before cannot pass
    // for empty ones.
    std::memset(line_.get(), 0x5A, sizeof *line_);
    ASSERT_EQ(box(&rec, line_.get(), r), 1);
    EXPECT_EQ(V(line_->empty), 0);
    EXPECT_EQ(V(line_->textRow), rows[r].textRow);
    EXPECT_EQ(V(line_->cellCount), 13);
    EXPECT_STREQ(line_->title, rows[r].title);
    for (int k = 0; k < 13; ++k) {
      const auto it = rows[r].cells.find(k);
      EXPECT_STREQ(line_->cells[k], it == rows[r].cells.end() ? "" : it->second) << k;
    }
  }
  // Six rows are numbered 0 to 5, so this is the first one refused.
  EXPECT_EQ(box(&rec, line_.get(), 6), 0);

  // Back to the conditions: the boxes are theirs again.
  const CondIndexRec first{0, 0};
  ASSERT_NE(getAt(&rec, &first), 0u);
  ASSERT_EQ(boxInfo(&rec, header_.get()), 1);
  EXPECT_EQ(V(header_->kindCode), 102);

  // The prognosis is the list's, never a condition handle.
  const uint32_t pron = rec.pron;
  EXPECT_EQ(infoByHandle(pron, header_.get(), 0), 0);
  EXPECT_EQ(boxByHandle(pron, line_.get(), 0, 0), 0);
  // Releasing has no effect on a prognosis; the next line still finds it.
  release(pron);
  EXPECT_EQ(getPron(&rec), pron);
  EXPECT_EQ(deleteList(&rec), 0);
  EXPECT_EQ(rec.pron, 0u);
  CondListRec stale{};
  // Only the prognosis handle is filled in, with no list. GetPron must go by the list and not
  // simply hand back the field.
  stale.pron = pron;
  EXPECT_EQ(getPron(&stale), 0u);
}

// A prognosis taken from a column file shows the matches and the teams
// only; one that cannot be read leaves the list without a prognosis.
TEST_F(DisplayLibrary, ThePrognosisBoxOfOtherPrognoses) {
  Prognosis("Pronostici\\4.112", 3, "Da file");
  // A grid without its signs item cannot be read.
  Prognosis("Pronostici\\5.112", 2, "Griglia");
  struct Case {
    const char* element;
    bool shown;
  };
  // The third element does not exist in the document. A prognosis that is missing or unreadable
  // does not stop the list from loading.
  for (const Case c : {Case{"Pronostici\\4.112", true}, Case{"Pronostici\\5.112", false},
                       Case{"Pronostici\\9.112", false}}) {
    SCOPED_TRACE(c.element);
    CurrentPrognosis(c.element);
    CondListRec rec{};
    ASSERT_EQ(getList(doc_.handle(), &rec, 0), 1);
    EXPECT_EQ(getPron(&rec) != 0, c.shown);
    // The record stands on the prognosis after GetPron, so the box calls fail when there is none.
    EXPECT_EQ(boxInfo(&rec, header_.get()), c.shown ? 1 : 0);
    if (c.shown) {
      EXPECT_STREQ(header_->kindName, "Pronostico da file");
      for (int r = 0; r < 6; ++r) {
        ASSERT_EQ(box(&rec, line_.get(), r), 1) << r;
        // All six rows are still answered, but the rows from 2 on, signs and sections, are marked
        // empty.
        EXPECT_EQ(V(line_->empty), r < 2 ? 0 : 1) << r;
      }
    } else {
      EXPECT_EQ(box(&rec, line_.get(), 0), 0);
    }
    deleteList(&rec);
  }
}

}  // namespace
}  // namespace ternacore
