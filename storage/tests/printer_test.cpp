/*
 * Checks OpenRawPrinterJob and ChooseDir without a real printer or dialog. The printer tests map
 * names to folders in a temporary registry, so a finished job can be read back as a file and a
 * failed one must leave neither file nor open handle. The folder tests register a Chooser as the
 * dialog: it plays a fixed answer and records what it was asked, while a buffer prefilled with '#'
 * shows what the call wrote.
 */
#include "docstore.h"
#include "spooler/spooler.h"

#include "../../platform/registry/tests/temp_registry.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string jobFileName(int32_t job, const char* doc) {
  // The width is a minimum: job 42 with "Doc" gives "000042-Doc", without a document "000042".
  // Sixteen bytes hold the longest int32_t, 11 characters, and its zero.
  char number[16];
  std::snprintf(number, sizeof number, "%06d", job);
  return doc ? std::string(number) + "-" + doc : number;
}

class RawPrinterJob : public TempRegistry {
 protected:
  void SetUp() override {
    TempRegistry::SetUp();
    folder_ = dir_ + "/stampe";
    fs::create_directory(folder_);
    ASSERT_EQ(registry::setFolderPrinter("Schedine", folder_), registry::kOk);
    // The mapping is accepted although the folder does not exist; the failure only comes when a
    // document is started on it.
    ASSERT_EQ(registry::setFolderPrinter("Sparita", dir_ + "/non-esiste"), registry::kOk);
  }

  std::vector<fs::path> jobFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder_)) {
      // Names starting with a dot are not counted as jobs. The iteration order is unspecified, so
      // the tests index the result only when it holds one file.
      if (e.path().filename().string()[0] != '.') out.push_back(e.path());
    }
    return out;
  }

  std::string folder_;
};

TEST_F(RawPrinterJob, OpensTheJobInTheCallersHandle) {
  uint32_t printer = 0;
  const int32_t job = OpenRawPrinterJob("Schedine", "Taratura Schede", &printer);
  ASSERT_GT(job, 0);
  ASSERT_NE(printer, 0u);
  // The caller goes on through the spooler with the same handle.
  const char data[] = "\x1b@\x1bJ\x10 taratura \x0c";
  ASSERT_TRUE(spooler::startPagePrinter(printer));
  // The array's closing zero is left out here and in the comparison below: the file must hold
  // exactly these bytes.
  ASSERT_TRUE(spooler::writePrinter(printer, data, sizeof data - 1, nullptr));
  ASSERT_TRUE(spooler::endPagePrinter(printer));
  ASSERT_TRUE(spooler::endDocPrinter(printer));
  ASSERT_TRUE(spooler::closePrinter(printer));

  const std::vector<fs::path> files = jobFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename().string(), jobFileName(job, "Taratura Schede"));
  EXPECT_EQ(readFile(files[0].string()), std::string(data, sizeof data - 1));
}

TEST_F(RawPrinterJob, FailureLeavesNothingOpen) {
  const uint32_t before = spooler::openPrinterCount();
  struct Case {
    const char* printer;
    const char* why;
  } cases[] = {
      {"Stampante sconosciuta", "unknown printer"},
      {"Sparita", "printer opens but refuses the document"},
      {nullptr, "no printer name"},
  };
  for (const Case& c : cases) {
    // A non-zero start proves that the failing call itself sets the handle to 0.
    uint32_t printer = 0xABCD;
    EXPECT_EQ(OpenRawPrinterJob(c.printer, "Doc", &printer), 0) << c.why;
    EXPECT_EQ(printer, 0u) << c.why;
    EXPECT_EQ(spooler::openPrinterCount(), before) << c.why;
    EXPECT_FALSE(spooler::closePrinter(printer)) << c.why;  // harmless
  }
  // With nowhere to put the handle the caller could never close it, so nothing may stay open.
  EXPECT_EQ(OpenRawPrinterJob("Schedine", "Doc", nullptr), 0);
  EXPECT_EQ(spooler::openPrinterCount(), before);
  EXPECT_TRUE(jobFiles().empty());
  EXPECT_FALSE(fs::exists(dir_ + "/non-esiste"));
}

TEST_F(RawPrinterJob, DocumentWithoutName) {
  uint32_t printer = 0;
  const int32_t job = OpenRawPrinterJob("Schedine", nullptr, &printer);
  ASSERT_GT(job, 0);
  // No page is started, yet ending the document must still leave one file.
  ASSERT_TRUE(spooler::endDocPrinter(printer));
  ASSERT_TRUE(spooler::closePrinter(printer));
  ASSERT_EQ(jobFiles().size(), 1u);
  EXPECT_EQ(jobFiles()[0].filename().string(), jobFileName(job, nullptr));
}

struct Chooser {
  Chooser(int32_t a, std::string f, bool whole = false)
      : answer(a), fill(std::move(f)), fillWhole(whole) {}
  int32_t answer;
  std::string fill;  // what the dialog leaves in its buffer
  bool fillWhole;    // 260 bytes with no terminating zero
  int calls = 0;
  uint32_t owner = 0;
  std::string title;

  // Static, so it can be registered as a plain function; context must point to a Chooser that is
  // still alive.
  static int32_t call(void* context, uint32_t ownerWindow, const char* title, char* path) {
    auto* self = static_cast<Chooser*>(context);
    ++self->calls;
    self->owner = ownerWindow;
    self->title = title;
    if (self->fillWhole) {
      std::memset(path, 'x', DS_MAX_PATH);
    } else {
      // Copies the zero too, so fill may have at most DS_MAX_PATH - 1 characters.
      std::memcpy(path, self->fill.c_str(), self->fill.size() + 1);
    }
    return self->answer;
  }
};

class ChooseDirTest : public ::testing::Test {
 protected:
  // The registered chooser is a local of the test body, so the provider must not outlast the test.
  void TearDown() override { SetChooseDirProvider(nullptr, nullptr); }
  char buf_[DS_MAX_PATH + 8];
  void resetBuffer() { std::memset(buf_, '#', sizeof buf_); }
  bool bufferUntouched() const {
    for (char c : buf_) {
      if (c != '#') return false;
    }
    return true;
  }
};

TEST_F(ChooseDirTest, AnswersTheChosenFolder) {
  Chooser chooser{1, "/home/utente/Sistemi"};
  SetChooseDirProvider(&Chooser::call, &chooser);
  resetBuffer();
  EXPECT_EQ(ChooseDir(0x1234, buf_), 1);
  EXPECT_STREQ(buf_, "/home/utente/Sistemi");
  EXPECT_EQ(buf_[DS_MAX_PATH], '#');  // nothing past the 260 bytes
  EXPECT_EQ(chooser.calls, 1);
  EXPECT_EQ(chooser.owner, 0x1234u);
  EXPECT_EQ(chooser.title, "Seleziona Directory");

  // The longest path that fits: 259 characters and the zero fill the 260 bytes exactly.
  const std::string longest(DS_MAX_PATH - 1, 'p');
  chooser.fill = longest;
  resetBuffer();
  EXPECT_EQ(ChooseDir(0, buf_), 1);
  EXPECT_EQ(std::string(buf_), longest);
  EXPECT_EQ(buf_[DS_MAX_PATH], '#');
}

TEST_F(ChooseDirTest, NoFolderLeavesTheBufferAsItWas) {
  resetBuffer();
  EXPECT_EQ(ChooseDir(0, buf_), 0) << "no chooser registered";
  EXPECT_TRUE(bufferUntouched());

  struct Case {
    Chooser chooser;
    const char* why;
  } cases[] = {
      {{0, "/mezza/scelta"}, "cancelled"},
      {{1, ""}, "chosen, but no path"},
      {{1, "", true}, "a path that does not fit"},
      {{2, "/strana"}, "an answer other than 1"},
  };
  for (Case& c : cases) {
    SetChooseDirProvider(&Chooser::call, &c.chooser);
    resetBuffer();
    EXPECT_EQ(ChooseDir(0, buf_), 0) << c.why;
    EXPECT_TRUE(bufferUntouched()) << c.why;
    // Shows that the chooser was asked once and its answer turned down.
    EXPECT_EQ(c.chooser.calls, 1) << c.why;
  }
  EXPECT_EQ(ChooseDir(0, nullptr), 0);
}

}  // namespace
