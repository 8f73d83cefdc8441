// The program's printer: the installed printers, the current printer of
// the program, the check that it can print the reports, the printer
// settings in the device-mode form the engines exchange, and the print
// dialog behind its classic contract.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QPrinter;

namespace print {

// The installed printers; tests install their own list.
class PrinterCatalog {
 public:
  virtual ~PrinterCatalog();
  virtual QStringList names() = 0;
  // Printing into a PDF file is possible (the print dialog offers it).
  virtual bool pdfAvailable() = 0;
  // The reports' font "Arial" can be printed (ArialAvailable).
  virtual bool reportFontAvailable();
};

PrinterCatalog& printers();
// Installs a catalog (not owned); nullptr goes back to the system's.
void setPrinters(PrinterCatalog* catalog);

// The current printer of the program, made at the first call.
QPrinter& CurrentPrinter();

// Folder printers (a name the settings map to a folder, see
// registry::setFolderPrinter) are listed with the installed printers; a
// graphic job on one lands in its folder as a PDF file.
QStringList FolderPrinterNames();
bool IsFolderPrinter(const QString& name);
// Points printer at the installed printer or folder printer of that name.
void SetPrinterDevice(QPrinter& printer, const QString& name);
// The folder printer that printer was pointed at, while nothing else was
// chosen on it since; else empty.
QString FolderPrinterOf(const QPrinter& printer);

// A high-resolution printer of one job's own; what SetPrinterDevice kept
// for it goes with it.
class JobPrinter {
 public:
  JobPrinter();
  ~JobPrinter();
  JobPrinter(const JobPrinter&) = delete;
  JobPrinter& operator=(const JobPrinter&) = delete;
  QPrinter& printer() { return *printer_; }

 private:
  std::unique_ptr<QPrinter> printer_;
};

// The installed or folder printer the program's printer points at; empty
// when it is a PDF file (chosen for some other job) or nothing.
QString CurrentPrinterDevice();
// Points printer (a job's own) at the installed or folder printer device,
// with the program printer's paper and settings; when there is no such
// printer, at what the print dialog chooses for this job. False when the
// dialog was cancelled or its choice cannot be taken.
bool ChooseJobPrinter(QPrinter& printer, const QString& device);

// -1 when a printer (a PDF file counts) can take the reports' font
// "Arial"; 0 after the user was told why not.
int CheckPrinter();
// The family the reports' "Arial" resolves to is Arial or a face with its
// metrics.
bool ArialAvailable();

// Printer settings in the device-mode form. fields marks the settings
// given (kDm... bits); lengths in tenths of a millimetre.
struct DevMode {
  QString deviceName;
  uint32_t fields = 0;
  int16_t orientation = 0;  // 1 portrait, 2 landscape
  int16_t paperSize = 0;    // 9 A4, 8 A3, 11 A5, 1 Letter, 5 Legal ...
  int16_t paperLength = 0;
  int16_t paperWidth = 0;
  int16_t copies = 0;
  int16_t printQuality = 0;  // dots per inch; negative: a quality code
  int16_t color = 0;         // 1 monochrome, 2 colour
  int16_t duplex = 0;        // 1 simplex, 2 long edge, 3 short edge
  QString outputFile;        // host side only: the PDF file chosen
};

inline constexpr uint32_t kDmOrientation = 0x1;
inline constexpr uint32_t kDmPaperSize = 0x2;
inline constexpr uint32_t kDmPaperLength = 0x4;
inline constexpr uint32_t kDmPaperWidth = 0x8;
inline constexpr uint32_t kDmCopies = 0x100;
inline constexpr uint32_t kDmPrintQuality = 0x400;
inline constexpr uint32_t kDmColor = 0x800;
inline constexpr uint32_t kDmDuplex = 0x1000;
inline constexpr uint32_t kPdPageNums = 0x2;
inline constexpr int kDevModeSize = 156;
inline constexpr int kPrinterDlgSize = 66;

// The 156-byte record (device name, fields and the settings above).
DevMode DevModeFromBytes(const void* record);
void DevModeToBytes(const DevMode& mode, void* record);
// Every setting of printer, all marked.
DevMode DevModeOf(const QPrinter& printer);
// Makes the installed printer of the device's name current (a PDF file
// when one was chosen; else the printer stays), then copies the marked
// settings in the classic order: colour, copies, duplex, length, width,
// orientation, paper size, quality. False, with printer unchanged, when a
// marked setting cannot be taken.
bool ApplyDevMode(const DevMode& mode, QPrinter& printer);

// The print dialog's request and answer, as the classic record holds them.
struct PrintDialogRequest {
  uint32_t flags = 0;  // out: kPdPageNums when a page range was chosen
  uint16_t fromPage = 0, toPage = 0, minPage = 0, maxPage = 0, copies = 1;
};

// Qt's print dialog from the current printer's settings (the printer
// itself is left alone), after a chooser of the folder printers when
// there are any; a page range is offered when minPage is 1 to 65534. On OK
// fills request and mode and answers 1; else 0.
int ShowHostPrintDialog(PrintDialogRequest& request, DevMode& mode);

// The dialog for the reports: 1 when confirmed and the settings were
// taken by the current printer, -1 when confirmed but they could not be,
// else the dialog's answer (0 cancelled). from and to are the chosen page
// range, or -1 and -1 for all pages. Pages are 16-bit: -1 is 65535.
int PrinterDialog(int32_t minPage, int32_t maxPage, int16_t& fromPage, int16_t& toPage, uint32_t flags = 2);

// The engines' print-dialog provider: fills the 66-byte dialog record and
// the 156-byte device mode from the host's dialog.
int32_t EnginePrinterDialogProvider(void* context, void* dialogRecord, void* devModeRecord);

}  // namespace print
