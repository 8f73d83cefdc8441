// The two kinds of printer behind a handle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spooler {

// One open printer; the handle table serialises the calls on it and keeps
// their order (a document is started before it is written or ended).
class Backend {
 public:
  virtual ~Backend() = default;
  // Job number, or 0 when the document is refused.
  virtual uint32_t startDoc(std::string_view docName) = 0;
  virtual bool write(const void* data, size_t count) = 0;
  virtual bool endDoc() = 0;
  virtual void abortDoc() = 0;
};

// Null when the name is not a folder printer's.
std::unique_ptr<Backend> openFolderPrinter(std::string_view name);
// Null when no CUPS destination has that name (or there is no scheduler).
std::unique_ptr<Backend> openCupsPrinter(std::string_view name);
// The CUPS destinations as 8-bit names (none without a scheduler).
std::vector<std::string> cupsPrinterNames();

}  // namespace spooler
