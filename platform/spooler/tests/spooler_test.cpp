/*
 * Checks folder printers, which turn each print job into one file, by printing through the spooler
 * calls and then reading the folder back. Every test starts with the printer "Cartella" registered
 * on a new folder, and print() drives a whole job through it: open, start document, start page,
 * write, end page, end document, close. jobName() gives the name a finished job's file must have,
 * and files() lists what is there. Other tests break that order or take the folder away, and check
 * what is refused and what is left behind.
 */
#include "spooler/spooler.h"
#include "temp_registry.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Job 42 with the document "Nuova" gives "000042-Nuova", and with an empty name just "000042"
// without the dash. The 16 bytes hold the ten digits of the largest number and the terminator.
std::string jobName(uint32_t job, const std::string& doc) {
  char number[16];
  std::snprintf(number, sizeof number, "%06u", job);
  return doc.empty() ? number : std::string(number) + "-" + doc;
}

class FolderPrinter : public TempRegistry {
 protected:
  void SetUp() override {
    TempRegistry::SetUp();
    folder_ = dir_ + "/stampe";
    fs::create_directory(folder_);
    ASSERT_EQ(registry::setFolderPrinter("Cartella", folder_), registry::kOk);
  }

  // Every file in the folder that is not ours to keep the folder going.
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder_)) {
      const std::string name = e.path().filename().string();
      // Other names with a leading dot stay in the list, so leftovers of an unfinished job show up
      // in the tests.
      if (name != ".qs-jobs") out.push_back(name);
    }
    // A directory is read in no set order; once sorted, the zero-padded numbers put the files in
    // job order up to 999999.
    std::sort(out.begin(), out.end());
    return out;
  }

  // One whole job: the job number, or 0 when any step failed.
  uint32_t print(const char* doc, const std::string& data) {
    spooler::Handle h = 0;
    if (!spooler::openPrinter("Cartella", &h)) return 0;
    uint32_t job = spooler::startDocPrinter(h, doc, "RAW");
    uint32_t written = 0;
    // The first step that fails ends the chain, and a write that takes fewer bytes than it was
    // given counts as a failure.
    if (!job || !spooler::startPagePrinter(h) ||
        !spooler::writePrinter(h, data.data(), static_cast<uint32_t>(data.size()), &written) ||
        written != data.size() || !spooler::endPagePrinter(h) || !spooler::endDocPrinter(h)) {
      job = 0;
    }
    // Reached on failure too: closing gives the handle back and drops a document that is still
    // open.
    spooler::closePrinter(h);
    return job;
  }

  std::string folder_;
};

TEST_F(FolderPrinter, EachJobBecomesOneFileWithExactlyItsBytes) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string big(100000, '\x1b');

  spooler::Handle h = 0;
  ASSERT_TRUE(spooler::openPrinter("cartella", &h));  // names ignore case
  ASSERT_NE(h, 0u);
  const uint32_t first = spooler::startDocPrinter(h, "Taratura Schede", "RAW");
  ASSERT_NE(first, 0u);
  ASSERT_TRUE(spooler::startPagePrinter(h));
  // 100 + 156 bytes make up the 256 of `all` in two writes; the write of zero bytes succeeds and
  // adds nothing.
  ASSERT_TRUE(spooler::writePrinter(h, all.data(), 100, nullptr));
  ASSERT_TRUE(spooler::writePrinter(h, all.data() + 100, 156, nullptr));
  ASSERT_TRUE(spooler::writePrinter(h, all.data(), 0, nullptr));
  ASSERT_TRUE(spooler::endPagePrinter(h));
  ASSERT_TRUE(spooler::startPagePrinter(h));
  ASSERT_TRUE(spooler::writePrinter(h, big.data(), static_cast<uint32_t>(big.size()), nullptr));
  ASSERT_TRUE(spooler::endPagePrinter(h));
  // Nothing under a job's name before the document ends.
  for (const std::string& f : files()) EXPECT_EQ(f[0], '.') << f;
  ASSERT_TRUE(spooler::endDocPrinter(h));

  // A second document on the same handle, with the default data type.
  const uint32_t second = spooler::startDocPrinter(h, "Bozza", nullptr);
  EXPECT_EQ(second, first + 1);
  // Writing needs an open document but no open page.
  ASSERT_TRUE(spooler::writePrinter(h, "ciao", 4, nullptr));
  ASSERT_TRUE(spooler::endDocPrinter(h));
  ASSERT_TRUE(spooler::closePrinter(h));

  EXPECT_EQ(files(), (std::vector<std::string>{jobName(first, "Taratura Schede"),
                                               jobName(second, "Bozza")}));
  // Neither the split writes nor the page breaks leave a trace: the file is exactly 256 + 100000
  // bytes.
  EXPECT_EQ(readFile(folder_ + "/" + jobName(first, "Taratura Schede")), all + big);
  EXPECT_EQ(readFile(folder_ + "/" + jobName(second, "Bozza")), "ciao");
}

TEST_F(FolderPrinter, AbortedOrUnfinishedJobLeavesNothing) {
  spooler::Handle h = 0;
  ASSERT_TRUE(spooler::openPrinter("Cartella", &h));
  ASSERT_NE(spooler::startDocPrinter(h, "Annullata", "RAW"), 0u);
  ASSERT_TRUE(spooler::writePrinter(h, "abc", 3, nullptr));
  ASSERT_TRUE(spooler::abortPrinter(h));
  // The abort ends the document but not the handle, which takes a new document further down.
  EXPECT_FALSE(spooler::writePrinter(h, "abc", 3, nullptr));
  EXPECT_FALSE(spooler::endDocPrinter(h));
  EXPECT_TRUE(files().empty());

  // Closing with a document open drops it too.
  ASSERT_NE(spooler::startDocPrinter(h, "Lasciata", "RAW"), 0u);
  ASSERT_TRUE(spooler::writePrinter(h, "abc", 3, nullptr));
  ASSERT_TRUE(spooler::closePrinter(h));
  EXPECT_TRUE(files().empty());

  // Abandoned numbers are not given again.
  const uint32_t job = print("Buona", "x");
  ASSERT_NE(job, 0u);
  EXPECT_EQ(files(), (std::vector<std::string>{jobName(job, "Buona")}));
}

TEST_F(FolderPrinter, JobNumbersAreNeverReused) {
  writeFile(folder_ + "/000041-vecchia", "old");
  const uint32_t a = print("Nuova", "1");
  EXPECT_EQ(a, 42u);
  // Without the counter the files still show which numbers are taken.
  fs::remove(folder_ + "/.qs-jobs");
  const uint32_t b = print("Altra", "2");
  EXPECT_EQ(b, 43u);
  // With the files gone the counter still does.
  fs::remove(folder_ + "/" + jobName(a, "Nuova"));
  fs::remove(folder_ + "/" + jobName(b, "Altra"));
  // Only 000041 is left, so the files alone would lead to 42 again; the counter leads to 44.
  EXPECT_EQ(print("Terza", "3"), 44u);
  EXPECT_EQ(readFile(folder_ + "/000041-vecchia"), "old");
}

TEST_F(FolderPrinter, ConcurrentJobsGetTheirOwnNumbersAndFiles) {
  constexpr int kThreads = 4, kJobs = 10;
  // Sized before the threads start; each thread then appends only to its own inner vector, so no
  // lock is needed.
  std::vector<std::vector<uint32_t>> jobs(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kJobs; ++i) {
        const std::string doc = "T" + std::to_string(t) + "J" + std::to_string(i);
        // Length and letter tell the jobs apart: thread 2 writes 1003 times 'c' for its job 3, so
        // bytes mixed between jobs would show.
        jobs[t].push_back(print(doc.c_str(), std::string(1000 + i, static_cast<char>('a' + t))));
      }
    });
  }
  for (std::thread& th : threads) th.join();
  std::set<uint32_t> numbers;
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kJobs; ++i) {
      const uint32_t job = jobs[t][static_cast<size_t>(i)];
      ASSERT_NE(job, 0u);
      EXPECT_TRUE(numbers.insert(job).second) << "job " << job << " given twice";
      const std::string doc = "T" + std::to_string(t) + "J" + std::to_string(i);
      EXPECT_EQ(readFile(folder_ + "/" + jobName(job, doc)),
                std::string(1000 + i, static_cast<char>('a' + t)));
    }
  }
  EXPECT_EQ(files().size(), static_cast<size_t>(kThreads * kJobs));
}

TEST_F(FolderPrinter, DocumentNameIsMadeSafeForAFileName) {
  // The name goes from Windows-1252 to UTF-8, slashes and control characters become '_', and the
  // result is cut to at most 100 bytes. In the last case 99 letters and a two-byte è make 101, so
  // the whole è goes and 99 bytes stay.
  struct Case {
    std::string doc;
    std::string part;
  } cases[] = {
      {"../../etc/passwd", ".._.._etc_passwd"},
      {".nascosta", ".nascosta"},
      {"a\tb\nc", "a_b_c"},
      {"Citt\xE0 \x80", "Città €"},
      {"\x81\x9D", "__"},
      {"", ""},
      {std::string(300, 'x'), std::string(100, 'x')},
      {std::string(99, 'x') + "\xE8", std::string(99, 'x')},  // never half a character
  };
  for (const Case& c : cases) {
    const uint32_t job = print(c.doc.c_str(), "dati");
    ASSERT_NE(job, 0u) << c.doc;
    const std::string name = jobName(job, c.part);
    EXPECT_EQ(readFile(folder_ + "/" + name), "dati") << name;
    // The number in front keeps a document such as ".nascosta" from becoming a hidden file.
    EXPECT_NE(name[0], '.');
  }
  for (const auto& e : fs::recursive_directory_iterator(dir_)) {
    if (e.is_regular_file()) {
      const fs::path parent = e.path().parent_path();
      EXPECT_TRUE(parent == folder_ || parent == dir_) << e.path();
    }
  }
  EXPECT_EQ(files().size(), std::size(cases));
}

TEST_F(FolderPrinter, HandlesAndCallsOutOfOrderAreRefused) {
  const uint32_t before = spooler::openPrinterCount();
  // Not zero, so the check below proves that a failed open clears it.
  spooler::Handle h = 12345;
  EXPECT_FALSE(spooler::openPrinter("Nessuna stampante di prova", &h));
  EXPECT_EQ(h, 0u);
  EXPECT_FALSE(spooler::openPrinter("", &h));
  EXPECT_FALSE(spooler::openPrinter(nullptr, &h));
  EXPECT_EQ(spooler::openPrinterCount(), before);

  ASSERT_TRUE(spooler::openPrinter("Cartella", &h));
  EXPECT_EQ(spooler::openPrinterCount(), before + 1);
  EXPECT_FALSE(spooler::writePrinter(h, "x", 1, nullptr));
  EXPECT_FALSE(spooler::startPagePrinter(h));
  EXPECT_FALSE(spooler::endPagePrinter(h));
  EXPECT_FALSE(spooler::endDocPrinter(h));
  EXPECT_FALSE(spooler::abortPrinter(h));
  // A refused data type leaves no document open, so the next start can succeed; its "raw" shows
  // that case is ignored.
  EXPECT_EQ(spooler::startDocPrinter(h, "Testo", "TEXT"), 0u);
  ASSERT_NE(spooler::startDocPrinter(h, "Doc", "raw"), 0u);
  EXPECT_EQ(spooler::startDocPrinter(h, "Doc", "RAW"), 0u);  // one document at a time
  EXPECT_FALSE(spooler::endPagePrinter(h));
  // A null buffer with a length is refused without ending the document: the next write still
  // works.
  EXPECT_FALSE(spooler::writePrinter(h, nullptr, 1, nullptr));
  uint32_t written = 7;
  EXPECT_TRUE(spooler::writePrinter(h, "x", 1, &written));
  EXPECT_EQ(written, 1u);
  // The document is still open here, so closing drops it and the folder is empty at the end.
  ASSERT_TRUE(spooler::closePrinter(h));
  EXPECT_EQ(spooler::openPrinterCount(), before);

  // A stale id and a forged one are refused by every call.
  for (spooler::Handle bad : {h, spooler::Handle{0}, spooler::Handle{0xDEADBEEF}}) {
    EXPECT_FALSE(spooler::closePrinter(bad));
    EXPECT_EQ(spooler::startDocPrinter(bad, "Doc", "RAW"), 0u);
    EXPECT_FALSE(spooler::startPagePrinter(bad));
    EXPECT_FALSE(spooler::writePrinter(bad, "x", 1, &written));
    // A refused write reports 0 bytes instead of leaving the 1 from the earlier write.
    EXPECT_EQ(written, 0u);
    EXPECT_FALSE(spooler::endPagePrinter(bad));
    EXPECT_FALSE(spooler::endDocPrinter(bad));
    EXPECT_FALSE(spooler::abortPrinter(bad));
  }
  spooler::Handle again = 0;
  ASSERT_TRUE(spooler::openPrinter("Cartella", &again));
  // A new handle must not repeat the one just closed, or a stale copy of that one would reach the
  // new printer.
  EXPECT_NE(again, h);
  EXPECT_TRUE(spooler::closePrinter(again));
  EXPECT_TRUE(files().empty());
}

TEST_F(FolderPrinter, PrinterWithoutAUsableFolderOpensButRefusesDocuments) {
  writeFile(dir_ + "/un-file", "x");
  ASSERT_EQ(registry::setFolderPrinter("Sparita", dir_ + "/non-esiste"), registry::kOk);
  ASSERT_EQ(registry::setFolderPrinter("NonCartella", dir_ + "/un-file"), registry::kOk);
  for (const char* name : {"Sparita", "NonCartella"}) {
    spooler::Handle h = 0;
    ASSERT_TRUE(spooler::openPrinter(name, &h)) << name;
    // The folder matters only when a document starts, so the failure shows here and not at the
    // open.
    EXPECT_EQ(spooler::startDocPrinter(h, "Doc", "RAW"), 0u) << name;
    EXPECT_FALSE(spooler::writePrinter(h, "x", 1, nullptr));
    EXPECT_TRUE(spooler::closePrinter(h));
  }
  EXPECT_FALSE(fs::exists(dir_ + "/non-esiste"));
  EXPECT_EQ(readFile(dir_ + "/un-file"), "x");
}

TEST_F(FolderPrinter, EnumerationListsFolderPrinters) {
  ASSERT_EQ(registry::setFolderPrinter("Seconda", folder_), registry::kOk);
  const std::vector<spooler::PrinterInfo> list = spooler::enumPrinters();
  // Printers that are not folders may follow, so the length is a minimum; the assertion also
  // guards the two indexes below.
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0].name, "Cartella");
  EXPECT_TRUE(list[0].folder);
  EXPECT_EQ(list[1].name, "Seconda");
  EXPECT_TRUE(list[1].folder);
  for (size_t i = 2; i < list.size(); ++i) EXPECT_FALSE(list[i].folder);
}

}  // namespace
