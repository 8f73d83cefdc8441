// Raw print jobs, shaped like the print spooler's calls.
//
// A printer is a folder printer (a name that the registry maps to a folder,
// see registry::setFolderPrinter), where every finished job becomes one file
// "<job number>-<document name>", or else a CUPS destination, which gets
// the job as raw data ("application/vnd.cups-raw") with CUPS's job number.
//
// Printers are named by 8-bit (Windows-1252) texts. A handle is a 32-bit id
// of this library's table, shared by every module of the process that links
// the library; a stale or forged id is refused. The calls are thread-safe.
//
// A job's data reaches the printer when the document ends: an aborted job,
// or one whose printer is closed before its end, leaves nothing behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#define QS_SPOOLER_API __attribute__((visibility("default")))

namespace spooler {

using Handle = uint32_t;

// Opens the printer of that name (with the right to print on it) and puts
// its handle in *handle; false, with *handle 0, when no printer has that
// name. Nothing is checked beyond the name: a printer that cannot take a
// document says so at startDocPrinter.
QS_SPOOLER_API bool openPrinter(const char* name, Handle* handle);
// Ends any document left open as abortPrinter does.
QS_SPOOLER_API bool closePrinter(Handle handle);

// Starts a document of the data type "RAW" (null or empty: the same) named
// docName; the job number, or 0 when the printer refuses the document.
QS_SPOOLER_API uint32_t startDocPrinter(Handle handle, const char* docName,
                                        const char* dataType);
QS_SPOOLER_API bool startPagePrinter(Handle handle);
// Adds count bytes to the document; *written (optional) gets count, or 0
// on failure.
QS_SPOOLER_API bool writePrinter(Handle handle, const void* data, uint32_t count,
                                 uint32_t* written);
QS_SPOOLER_API bool endPagePrinter(Handle handle);
// Hands the document to the printer; false when it could not take it.
QS_SPOOLER_API bool endDocPrinter(Handle handle);
// Drops the document in progress.
QS_SPOOLER_API bool abortPrinter(Handle handle);

struct PrinterInfo {
  std::string name;  // 8-bit text
  bool folder;       // a folder printer; else a CUPS destination
};
// The folder printers, then the CUPS destinations whose names no folder
// printer takes.
QS_SPOOLER_API std::vector<PrinterInfo> enumPrinters();

// How many handles are open, for checking that callers close theirs.
QS_SPOOLER_API uint32_t openPrinterCount();

}  // namespace spooler
