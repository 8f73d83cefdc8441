// CUPS destinations. The job is created when the document starts (that is
// where CUPS gives its number and where a queue that takes no jobs says
// so); the data is kept until the document ends and then sent as one raw
// document, so an aborted job only needs cancelling.
#include "backend.h"

#include "text/codepage.h"

#include <cups/cups.h>

#include <vector>

namespace spooler {
namespace {

// A raw job larger than this is not a slip or a draft.
constexpr size_t kMaxJobBytes = size_t{256} << 20;
constexpr size_t kChunk = 64 * 1024;

class CupsPrinter : public Backend {
 public:
  explicit CupsPrinter(std::string name) : name_(std::move(name)) {}
  ~CupsPrinter() override { abortDoc(); }

  uint32_t startDoc(std::string_view docName) override {
    title_ = text::cp1252ToUtf8(docName);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name_.c_str(), title_.c_str(), 0, nullptr);
    if (job <= 0) return 0;
    job_ = job;
    data_.clear();
    return static_cast<uint32_t>(job);
  }

  bool write(const void* data, size_t count) override {
    if (!job_ || count > kMaxJobBytes - data_.size()) return false;
    const auto* p = static_cast<const char*>(data);
    data_.insert(data_.end(), p, p + count);
    return true;
  }

  bool endDoc() override {
    if (!job_) return false;
    bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, name_.c_str(), job_, title_.c_str(),
                                CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE;
    if (ok) {
      for (size_t at = 0; ok && at < data_.size(); at += kChunk) {
        const size_t n = data_.size() - at < kChunk ? data_.size() - at : kChunk;
        ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, data_.data() + at, n) == HTTP_STATUS_CONTINUE;
      }
      // The request is finished even after a failed write, to read the
      // answer and leave the connection usable.
      ok = cupsFinishDocument(CUPS_HTTP_DEFAULT, name_.c_str()) <= IPP_STATUS_OK_EVENTS_COMPLETE &&
           ok;
    }
    if (!ok) cupsCancelJob2(CUPS_HTTP_DEFAULT, name_.c_str(), job_, 0);
    job_ = 0;
    data_.clear();
    return ok;
  }

  void abortDoc() override {
    if (job_) cupsCancelJob2(CUPS_HTTP_DEFAULT, name_.c_str(), job_, 0);
    job_ = 0;
    data_.clear();
  }

 private:
  std::string name_;  // UTF-8, as CUPS has it
  std::string title_;
  std::vector<char> data_;
  int job_ = 0;
};

}  // namespace

std::unique_ptr<Backend> openCupsPrinter(std::string_view name) {
  const std::string utf8 = text::cp1252ToUtf8(name);
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, utf8.c_str(), nullptr);
  if (!dest) return nullptr;
  std::string found = dest->name ? dest->name : "";
  cupsFreeDests(1, dest);
  if (found.empty()) return nullptr;
  return std::make_unique<CupsPrinter>(std::move(found));
}

std::vector<std::string> cupsPrinterNames() {
  std::vector<std::string> out;
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  for (int i = 0; i < n; ++i) {
    std::string name;
    // An instance is a set of options of a queue, not a printer of its own.
    if (dests[i].instance || !dests[i].name) continue;
    if (text::utf8ToCp1252Exact(dests[i].name, name)) out.push_back(std::move(name));
  }
  cupsFreeDests(n, dests);
  return out;
}

}  // namespace spooler
