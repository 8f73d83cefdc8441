// The raw printer job and the folder chooser.
#include "docstore.h"

#include "spooler/spooler.h"

#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

std::mutex gChooserMutex;
DocstoreChooseDirFn gChooser = nullptr;
void* gChooserContext = nullptr;

}  // namespace

extern "C" int32_t OpenRawPrinterJob(const char* printerName, const char* docName,
                                     uint32_t* printer) {
  if (!printer) return 0;
  *printer = 0;
  spooler::Handle h = 0;
  if (!spooler::openPrinter(printerName, &h)) return 0;
  const uint32_t job = spooler::startDocPrinter(h, docName ? docName : "", "RAW");
  // A job number that does not fit the answer is no job for the caller.
  if (job == 0 || job > INT32_MAX) {
    // A caller that gets 0 has nothing to close.
    spooler::closePrinter(h);
    return 0;
  }
  *printer = h;
  return static_cast<int32_t>(job);
}

extern "C" void SetChooseDirProvider(DocstoreChooseDirFn fn, void* context) {
  std::lock_guard<std::mutex> lock(gChooserMutex);
  gChooser = fn;
  gChooserContext = context;
}

extern "C" int32_t ChooseDir(uint32_t ownerWindow, char* path) {
  if (!path) return 0;
  DocstoreChooseDirFn fn;
  void* context;
  {
    std::lock_guard<std::mutex> lock(gChooserMutex);
    fn = gChooser;
    context = gChooserContext;
  }
  if (!fn) return 0;
  // The chooser fills a buffer of ours: the caller's stays as it was unless
  // a whole, terminated path comes back.
  char chosen[DS_MAX_PATH] = {};
  if (fn(context, ownerWindow, "Seleziona Directory", chosen) != 1) return 0;
  const void* end = std::memchr(chosen, 0, sizeof chosen);
  if (!end || chosen[0] == '\0') return 0;
  std::memcpy(path, chosen, static_cast<size_t>(static_cast<const char*>(end) - chosen) + 1);
  return 1;
}
