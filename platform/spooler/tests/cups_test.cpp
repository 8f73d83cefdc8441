// Raw jobs through a CUPS scheduler. The tests start a scheduler of their
// own, with its folders and socket in a private temporary folder and one
// raw queue whose backend keeps each job's bytes in a file, so a test run
// never prints on paper and the bytes that reached the queue can be read.
// Without cupsd they use the queue named by QS_TEST_CUPS_PRINTER.
#include "spooler/spooler.h"
#include "temp_registry.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Polls until `done` holds or the deadline passes.
bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

int run(const std::vector<std::string>& args, pid_t* keep = nullptr) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  if (keep) {
    *keep = pid;
    return 0;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void writeFile(const fs::path& p, const std::string& text, fs::perms mode = fs::perms(0644)) {
  std::ofstream(p) << text;
  fs::permissions(p, mode);
}

// A scheduler of the test's own, with one raw queue "qs-capture".
class PrivateCups {
 public:
  PrivateCups() {
    if (access("/usr/sbin/cupsd", X_OK) != 0 || access("/usr/sbin/lpadmin", X_OK) != 0) return;
    char tmpl[] = "/tmp/qs-cups-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir_ = tmpl;
    fs::permissions(dir_, fs::perms(0755));
    for (const char* sub : {"cache", "state", "spool", "out", "bin/backend"}) {
      fs::create_directories(dir_ / sub);
    }
    fs::permissions(dir_ / "out", fs::perms(0777));
    fs::create_directory_symlink("/usr/lib/cups/daemon", dir_ / "bin/daemon");
    fs::create_directory_symlink("/usr/lib/cups/filter", dir_ / "bin/filter");
    const std::string d = dir_.string();
    writeFile(dir_ / "cupsd.conf",
              "Listen " + d + "/cups.sock\nLogLevel warn\nWebInterface No\nBrowsing No\n"
              "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    writeFile(dir_ / "cups-files.conf",
              "ServerRoot " + d + "\nServerBin " + d + "/bin\nCacheDir " + d + "/cache\nStateDir " + d +
                  "/state\nRequestRoot " + d + "/spool\nTempDir " + d + "/spool\nErrorLog " + d +
                  "/error_log\nAccessLog " + d + "/access_log\nPageLog " + d +
                  "/page_log\nPrintcap /dev/null\n");
    // Owned by the user and closed to others, so the scheduler runs it as that user.
    writeFile(dir_ / "bin/backend/qscapture",
              "#!/bin/sh\n[ $# -eq 0 ] && { echo 'direct qscapture \"Unknown\" \"capture\"'; exit 0; }\n"
              "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"${DEVICE_URI#qscapture:}/job-$1.part\" &&\n"
              "mv \"${DEVICE_URI#qscapture:}/job-$1.part\" \"${DEVICE_URI#qscapture:}/job-$1\"\n",
              fs::perms(0700));
    if (run({"/usr/sbin/cupsd", "-f", "-c", d + "/cupsd.conf", "-s", d + "/cups-files.conf"}, &pid_) != 0) {
      return;
    }
    const fs::path sock = dir_ / "cups.sock";
    if (!waitFor([&] { return fs::is_socket(sock); })) return;
    setenv("CUPS_SERVER", sock.c_str(), 1);
    cupsSetServer(sock.c_str());
    if (run({"/usr/sbin/lpadmin", "-h", sock.string(), "-p", "qs-capture", "-v", "qscapture:" + d + "/out",
             "-E"}) != 0) {
      return;
    }
    queue_ = "qs-capture";
  }
  ~PrivateCups() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (!queue_.empty()) {
      unsetenv("CUPS_SERVER");
      cupsSetServer(nullptr);
    }
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  const std::string& queue() const { return queue_; }
  // The bytes of a job that the backend has finished with, or none yet.
  fs::path jobFile(uint32_t id) const { return dir_ / "out" / ("job-" + std::to_string(id)); }

 private:
  fs::path dir_;
  pid_t pid_ = 0;
  std::string queue_;
};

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
  const char* named = std::getenv("QS_TEST_CUPS_PRINTER");
  PrivateCups cups;
  const std::string queue = named && *named ? std::string(named) : cups.queue();
  if (queue.empty()) GTEST_SKIP() << "cupsd could not be started and QS_TEST_CUPS_PRINTER is not set";
  const bool captured = queue == cups.queue();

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
  if (captured) {
    // What reached the queue is exactly what was written, unfiltered.
    ASSERT_TRUE(waitFor([&] { return fs::exists(cups.jobFile(job)); })) << "the job never left the queue";
    EXPECT_EQ(readFile(cups.jobFile(job)), std::string(data, sizeof data - 1));
  }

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
