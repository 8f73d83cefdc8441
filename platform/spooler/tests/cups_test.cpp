// Raw jobs through a CUPS scheduler. They run only against a queue that
// throws its output away (device file:/dev/null), or the one named by
// QS_TEST_CUPS_PRINTER, so a test run never prints on paper.
#include "spooler/spooler.h"
#include "temp_registry.h"

#include <cups/cups.h>

#include <cstring>
#include <string>

namespace {

std::string testQueue() {
  if (const char* q = std::getenv("QS_TEST_CUPS_PRINTER"); q && *q) return q;
  std::string found;
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  for (int i = 0; i < n && found.empty(); ++i) {
    const char* uri = cupsGetOption("device-uri", dests[i].num_options, dests[i].options);
    if (!dests[i].instance && uri && std::strcmp(uri, "file:/dev/null") == 0) {
      found = dests[i].name;
    }
  }
  cupsFreeDests(n, dests);
  return found;
}

// The scheduler's record of a job, or false when it has none.
bool findJob(const std::string& queue, uint32_t id, cups_job_t& out) {
  cups_job_t* jobs = nullptr;
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  bool found = false;
  for (int i = 0; i < n && !found; ++i) {
    if (jobs[i].id == static_cast<int>(id)) {
      out = jobs[i];
      found = true;
    }
  }
  // The strings of the record are not kept past this point.
  out.title = out.user = out.format = out.dest = nullptr;
  cupsFreeJobs(n, jobs);
  return found;
}

using CupsPrinter = TempRegistry;

TEST_F(CupsPrinter, RawJobGoesToTheSchedulerWithItsNumber) {
  const std::string queue = testQueue();
  if (queue.empty()) GTEST_SKIP() << "no CUPS scheduler with a queue on file:/dev/null";

  bool listed = false;
  for (const spooler::PrinterInfo& p : spooler::enumPrinters()) {
    listed = listed || (p.name == queue && !p.folder);
  }
  EXPECT_TRUE(listed);

  spooler::Handle h = 0;
  ASSERT_TRUE(spooler::openPrinter(queue.c_str(), &h));
  const uint32_t job = spooler::startDocPrinter(h, "Taratura Schede", "RAW");
  ASSERT_NE(job, 0u) << cupsLastErrorString();
  ASSERT_TRUE(spooler::startPagePrinter(h));
  const char data[] = "\x1b@raw slip\r\n\x0c";
  ASSERT_TRUE(spooler::writePrinter(h, data, sizeof data - 1, nullptr));
  ASSERT_TRUE(spooler::endPagePrinter(h));
  ASSERT_TRUE(spooler::endDocPrinter(h)) << cupsLastErrorString();
  cups_job_t record;
  EXPECT_TRUE(findJob(queue, job, record));

  const uint32_t dropped = spooler::startDocPrinter(h, "Annullata", "RAW");
  ASSERT_NE(dropped, 0u);
  EXPECT_NE(dropped, job);
  ASSERT_TRUE(spooler::writePrinter(h, data, sizeof data - 1, nullptr));
  ASSERT_TRUE(spooler::abortPrinter(h));
  ASSERT_TRUE(findJob(queue, dropped, record));
  EXPECT_EQ(record.state, IPP_JSTATE_CANCELED);
  EXPECT_TRUE(spooler::closePrinter(h));
}

TEST_F(CupsPrinter, UnknownDestinationDoesNotOpen) {
  spooler::Handle h = 1;
  EXPECT_FALSE(spooler::openPrinter("qs-nessuna-coda-con-questo-nome", &h));
  EXPECT_EQ(h, 0u);
}

}  // namespace
