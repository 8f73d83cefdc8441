/*
 * Turns numeric handles into printers and guards the order of calls on them. openPrinter picks a
 * folder or CUPS backend and files it in the table; later document calls look the handle up
 * through withPrinter, lock that printer and check its state before reaching the backend. A
 * document moves from Idle to InDoc, optionally to InPage and back, and to Idle again at its end
 * or abort. The table and each printer have separate mutexes, and the table's is released before a
 * printer's is taken.
 */
#include "spooler/spooler.h"

#include "backend.h"
#include "registry/registry.h"
#include "text/codepage.h"

#include <mutex>
#include <unordered_map>

namespace spooler {
namespace {

enum class State { Idle, InDoc, InPage };

struct Printer {
  std::mutex mutex;
  std::unique_ptr<Backend> backend;
  State state = State::Idle;
  bool closed = false;
};

class HandleTable {
 public:
  Handle add(std::shared_ptr<Printer> p) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Ids are not reused until the counter wraps, so a stale id finds nothing.
    do {
      // next_ starts at 0, so the first handle is 1; 0 is skipped after a wrap because openPrinter
      // uses it for failure.
      ++next_;
    } while (next_ == 0 || map_.count(next_));
    map_.emplace(next_, std::move(p));
    return next_;
  }
  // The caller becomes a shared owner, so the printer outlives a take by another thread.
  std::shared_ptr<Printer> get(Handle h) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = map_.find(h);
    return it == map_.end() ? nullptr : it->second;
  }
  std::shared_ptr<Printer> take(Handle h) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = map_.find(h);
    if (it == map_.end()) return nullptr;
    std::shared_ptr<Printer> p = std::move(it->second);
    map_.erase(it);
    return p;
  }
  uint32_t size() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<uint32_t>(map_.size());
  }

 private:
  std::mutex mutex_;
  std::unordered_map<Handle, std::shared_ptr<Printer>> map_;
  Handle next_ = 0;
};

HandleTable& table() {
  static HandleTable* t = new HandleTable;  // outlives every static destructor
  return *t;
}

// Runs op on the printer of h with its lock held; false for a stale id or a
// printer closed meanwhile by another thread.
template <typename Op>
bool withPrinter(Handle h, Op op) {
  std::shared_ptr<Printer> p = table().get(h);
  if (!p) return false;
  std::lock_guard<std::mutex> lock(p->mutex);
  // A call can look the printer up, then wait for the lock while closePrinter holds it; closed
  // stops it once it gets through.
  if (p->closed) return false;
  return op(*p);
}

void abortIfInDoc(Printer& p) {
  if (p.state != State::Idle) p.backend->abortDoc();
  p.state = State::Idle;
}

}  // namespace

bool openPrinter(const char* name, Handle* handle) {
  if (!handle) return false;
  *handle = 0;
  if (!name || !*name) return false;
  auto p = std::make_shared<Printer>();
  p->backend = openFolderPrinter(name);
  if (!p->backend) p->backend = openCupsPrinter(name);
  if (!p->backend) return false;
  *handle = table().add(std::move(p));
  return true;
}

bool closePrinter(Handle handle) {
  // Leaving the table first makes new calls fail at once; the lock then waits for a call already
  // running.
  std::shared_ptr<Printer> p = table().take(handle);
  if (!p) return false;
  std::lock_guard<std::mutex> lock(p->mutex);
  abortIfInDoc(*p);
  p->closed = true;
  return true;
}

uint32_t startDocPrinter(Handle handle, const char* docName, const char* dataType) {
  if (dataType && *dataType && !text::equalNoCase(dataType, "RAW")) return 0;
  uint32_t job = 0;
  withPrinter(handle, [&](Printer& p) {
    if (p.state != State::Idle) return false;
    job = p.backend->startDoc(docName ? docName : "");
    if (job) p.state = State::InDoc;
    return job != 0;
  });
  return job;
}

bool startPagePrinter(Handle handle) {
  return withPrinter(handle, [](Printer& p) {
    if (p.state != State::InDoc) return false;
    p.state = State::InPage;
    return true;
  });
}

bool writePrinter(Handle handle, const void* data, uint32_t count, uint32_t* written) {
  if (written) *written = 0;
  if (count && !data) return false;
  return withPrinter(handle, [&](Printer& p) {
    // A page isn't required: data is taken in InDoc as well as InPage. A count of 0 succeeds
    // without reaching the backend.
    if (p.state == State::Idle) return false;
    if (count && !p.backend->write(data, count)) return false;
    if (written) *written = count;
    return true;
  });
}

bool endPagePrinter(Handle handle) {
  return withPrinter(handle, [](Printer& p) {
    if (p.state != State::InPage) return false;
    p.state = State::InDoc;
    return true;
  });
}

bool endDocPrinter(Handle handle) {
  return withPrinter(handle, [](Printer& p) {
    if (p.state == State::Idle) return false;
    // Set before endDoc so that a failed hand-over also leaves the printer ready for another
    // document.
    p.state = State::Idle;
    return p.backend->endDoc();
  });
}

bool abortPrinter(Handle handle) {
  return withPrinter(handle, [](Printer& p) {
    if (p.state == State::Idle) return false;
    abortIfInDoc(p);
    return true;
  });
}

std::vector<PrinterInfo> enumPrinters() {
  std::vector<PrinterInfo> out;
  std::vector<registry::FolderPrinter> folders;
  if (registry::folderPrinters(folders) == registry::kOk) {
    for (registry::FolderPrinter& f : folders) out.push_back({std::move(f.name), true});
  }
  // Fixed before CUPS names are added, so these are compared with folder names alone: with 2
  // folders, just out[0] and out[1].
  const size_t folderCount = out.size();
  for (std::string& name : cupsPrinterNames()) {
    bool shadowed = false;
    for (size_t i = 0; i < folderCount && !shadowed; ++i) {
      shadowed = text::equalNoCase(out[i].name, name);
    }
    if (!shadowed) out.push_back({std::move(name), false});
  }
  return out;
}

uint32_t openPrinterCount() { return table().size(); }

}  // namespace spooler
