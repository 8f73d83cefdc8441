/*
 * Joins Qt's QPrinter, the DevMode settings with their byte record, and the folder printers, which
 * Qt does not know and which are drawn as PDF. DevModeOf() and ApplyDevMode() carry settings from
 * and to a QPrinter. ShowHostPrintDialog() lets the user choose on a scratch printer and gives
 * back a request and a DevMode, which its callers apply to a printer or write into the engine's
 * records. The catalogue, the program's current printer and the table of folder choices are shared
 * by the whole process.
 */
#include "print/printers.h"

#include "registry/registry.h"
#include "text/codepage.h"
#include "ui/prompt.h"

#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QFontInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>

namespace print {

PrinterCatalog::~PrinterCatalog() = default;

bool PrinterCatalog::reportFontAvailable() { return ArialAvailable(); }

namespace {

class QtPrinterCatalog final : public PrinterCatalog {
 public:
  // As the spooler lists them: the folder printers, then the CUPS
  // destinations whose names no folder printer takes.
  QStringList names() override {
    QStringList out = FolderPrinterNames();
    for (const QString& name : QPrinterInfo::availablePrinterNames())
      if (!out.contains(name)) out << name;
    return out;
  }
  // Qt writes PDF by itself, so with this catalogue CheckPrinter() does not complain of having no
  // printer.
  bool pdfAvailable() override { return true; }
};

// The folder printer a printer was pointed at, with the settings that
// stood for it then: a dialog that changed them chose something else.
struct FolderChoice {
  QString name;
  QPrinter::OutputFormat format;
  QString outputFile;
  QString printerName;
};

// Keyed by the printer's address, so an entry must go before its printer does; a new printer at
// the same address would otherwise find the old choice.
std::map<const QPrinter*, FolderChoice>& FolderChoices() {
  static std::map<const QPrinter*, FolderChoice> choices;
  return choices;
}

// Not owned; null stands for the Qt catalogue.
PrinterCatalog* g_catalog = nullptr;

/* The device-mode record as the engines hold it (little-endian):
 *   OFFSET SIZE FIELD
 *        0   32 device name, zero-padded 8-bit text
 *       36    2 record size (156)
 *       40    4 fields (kDm... bits)
 *       44    2 orientation
 *       46    2 paper size
 *       48    2 paper length, tenths of a millimetre
 *       50    2 paper width
 *       54    2 copies
 *       58    2 print quality
 *       60    2 colour
 *       62    2 duplex
 * The rest is carried as zeros. */
constexpr int kDmName = 0, kDmSizeField = 36, kDmFields = 40, kDmOrient = 44, kDmPaper = 46, kDmLength = 48,
              kDmWidth = 50, kDmCopiesAt = 54, kDmQuality = 58, kDmColorAt = 60, kDmDuplexAt = 62;

/* The print-dialog record: u32 flags at 20, then u16 from, to, min, max
 * and copies at 24 to 32. */
constexpr int kPdFlags = 20, kPdFrom = 24, kPdTo = 26, kPdMin = 28, kPdMax = 30, kPdCopies = 32;

// Copied byte by byte because the record need not be aligned for T, then turned from little-endian
// to the host's order: bytes 2C 01 read as 300.
template <typename T>
T Get(const void* record, int offset) {
  T v;
  std::memcpy(&v, static_cast<const char*>(record) + offset, sizeof v);
  return qFromLittleEndian(v);
}

// Callers name T explicitly, since its size decides how many bytes of the record are overwritten.
template <typename T>
void Put(void* record, int offset, T value) {
  value = qToLittleEndian(value);
  std::memcpy(static_cast<char*>(record) + offset, &value, sizeof value);
}

struct PaperCode {
  int16_t code;
  QPageSize::PageSizeId id;
};
// No code and no size appears twice, so the two lookups below undo each other.
constexpr std::array<PaperCode, 11> kPapers{{{1, QPageSize::Letter},
                                             {3, QPageSize::Tabloid},
                                             {4, QPageSize::Ledger},
                                             {5, QPageSize::Legal},
                                             {7, QPageSize::Executive},
                                             {8, QPageSize::A3},
                                             {9, QPageSize::A4},
                                             {11, QPageSize::A5},
                                             {12, QPageSize::JisB4},
                                             {13, QPageSize::JisB5},
                                             {70, QPageSize::A6}}};

const PaperCode* PaperOfCode(int16_t code) {
  for (const PaperCode& p : kPapers)
    if (p.code == code) return &p;
  return nullptr;
}

// Gives 0 for a size outside the table; DevModeOf() then leaves the paper-size bit unset and the
// paper is described by length and width alone.
int16_t CodeOfPaper(QPageSize::PageSizeId id) {
  for (const PaperCode& p : kPapers)
    if (p.id == id) return p.code;
  return 0;
}

// A field whose bit is unset carries no setting: it is neither checked nor applied.
bool Marked(const DevMode& m, uint32_t bit) { return (m.fields & bit) != 0; }

// Every marked setting within what a printer can take.
bool Acceptable(const DevMode& m) {
  if (Marked(m, kDmColor) && m.color != 1 && m.color != 2) return false;
  if (Marked(m, kDmCopies) && m.copies < 1) return false;
  if (Marked(m, kDmDuplex) && (m.duplex < 1 || m.duplex > 3)) return false;
  if (Marked(m, kDmPaperLength) && m.paperLength <= 0) return false;
  if (Marked(m, kDmPaperWidth) && m.paperWidth <= 0) return false;
  if (Marked(m, kDmOrientation) && m.orientation != 1 && m.orientation != 2) return false;
  // The code must be in the table, because ApplyDevMode() uses the lookup's result without testing
  // it for null.
  if (Marked(m, kDmPaperSize) && PaperOfCode(m.paperSize) == nullptr) return false;
  return true;
}

// The size before orientation is applied: A4 turned to landscape still gives 210 by 297.
QSizeF PortraitMillimetres(const QPrinter& printer) {
  return printer.pageLayout().pageSize().size(QPageSize::Millimeter);
}

}  // namespace

PrinterCatalog& printers() {
  static QtPrinterCatalog system;
  return g_catalog != nullptr ? *g_catalog : system;
}

// The catalogue must outlive its use here; nullptr brings back the Qt one.
void setPrinters(PrinterCatalog* catalog) { g_catalog = catalog; }

QStringList FolderPrinterNames() {
  std::vector<registry::FolderPrinter> all;
  QStringList out;
  // A registry that cannot be read counts as having no folder printers.
  if (registry::folderPrinters(all) != registry::kOk) return out;
  for (const registry::FolderPrinter& p : all) out << QString::fromStdString(text::cp1252ToUtf8(p.name));
  return out;
}

bool IsFolderPrinter(const QString& name) {
  if (name.isEmpty()) return false;
  // The folder itself is not used; only whether the registry finds one for the name.
  std::string folder;
  return registry::folderPrinterFolder(text::utf8ToCp1252(name.toStdString()), folder) == registry::kOk;
}

void SetPrinterDevice(QPrinter& printer, const QString& name) {
  // The earlier choice goes first, so that a change to an ordinary printer leaves no folder
  // printer behind.
  FolderChoices().erase(&printer);
  // An output file left from before would otherwise keep taking the pages.
  printer.setOutputFileName(QString());
  if (!IsFolderPrinter(name)) {
    printer.setPrinterName(name);
    return;
  }
  // Drawn as PDF, which the job hands to the folder.
  printer.setOutputFormat(QPrinter::PdfFormat);
  // The settings are read back from the printer rather than assumed, because FolderPrinterOf()
  // later compares them with what Qt reports.
  FolderChoices()[&printer] = {name, printer.outputFormat(), printer.outputFileName(), printer.printerName()};
}

JobPrinter::JobPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

// Runs while the printer still exists, so its address cannot yet belong to another.
JobPrinter::~JobPrinter() { FolderChoices().erase(printer_.get()); }

QString FolderPrinterOf(const QPrinter& printer) {
  const auto it = FolderChoices().find(&printer);
  if (it == FolderChoices().end()) return {};
  const FolderChoice& c = it->second;
  // One changed setting is enough to void the choice, even though its entry stays in the table. A
  // GraphicJob does this itself when it sets its spool file, and records the choice again at the
  // end.
  if (printer.outputFormat() != c.format || printer.outputFileName() != c.outputFile ||
      printer.printerName() != c.printerName)
    return {};
  return c.name;
}

QPrinter& CurrentPrinter() {
  // Made on the first call, with A4 paper, and kept until the program ends; changes made through
  // the reference are seen by all later callers.
  static std::unique_ptr<QPrinter> printer = [] {
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setPageSize(QPageSize(QPageSize::A4));
    return p;
  }();
  return *printer;
}

bool ArialAvailable() {
  QFont arial(QStringLiteral("Arial"));
  // QFontInfo tells the face really used, not the one asked for. Liberation Sans and Arimo have
  // the same character widths as Arial, so text keeps its measure.
  const QString family = QFontInfo(arial).family();
  return family.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) == 0 ||
         family.compare(QStringLiteral("Liberation Sans"), Qt::CaseInsensitive) == 0 ||
         family.compare(QStringLiteral("Arimo"), Qt::CaseInsensitive) == 0;
}

// Gives -1 when printing is possible and 0 after telling the user why not, so callers must test
// for zero and not for a positive number.
int CheckPrinter() {
  const QString title = QStringLiteral("Errore stampa");
  if (printers().names().isEmpty() && !printers().pdfAvailable()) {
    ui::prompts().message({QStringLiteral("Nessuna stampante definita."), title, ui::Icon::Critical}, nullptr);
    return 0;
  }
  if (!printers().reportFontAvailable()) {
    ui::prompts().message({QStringLiteral("Stampante di qualità non adeguata."), title, ui::Icon::Critical},
                          nullptr);
    return 0;
  }
  return -1;
}

// Reads up to byte 63, so the record must be at least 64 bytes long. Values are taken as they
// stand; ApplyDevMode() checks the marked ones.
DevMode DevModeFromBytes(const void* record) {
  DevMode m;
  const char* name = static_cast<const char*>(record) + kDmName;
  // A name may fill its 32 bytes with no closing zero, so the length is bounded.
  m.deviceName = QString::fromLatin1(name, int(qstrnlen(name, 32)));
  m.fields = Get<uint32_t>(record, kDmFields);
  m.orientation = Get<int16_t>(record, kDmOrient);
  m.paperSize = Get<int16_t>(record, kDmPaper);
  m.paperLength = Get<int16_t>(record, kDmLength);
  m.paperWidth = Get<int16_t>(record, kDmWidth);
  m.copies = Get<int16_t>(record, kDmCopiesAt);
  m.printQuality = Get<int16_t>(record, kDmQuality);
  m.color = Get<int16_t>(record, kDmColorAt);
  m.duplex = Get<int16_t>(record, kDmDuplexAt);
  return m;
}

void DevModeToBytes(const DevMode& m, void* record) {
  // Clears the whole record, which must have room for kDevModeSize bytes; whatever is not written
  // below stays zero.
  std::memset(record, 0, kDevModeSize);
  // At most 31 characters, so the last byte of the name field stays zero.
  const QByteArray name = m.deviceName.toLatin1().left(31);
  std::memcpy(static_cast<char*>(record) + kDmName, name.constData(), size_t(name.size()));
  Put<uint16_t>(record, kDmSizeField, kDevModeSize);
  Put<uint32_t>(record, kDmFields, m.fields);
  Put<int16_t>(record, kDmOrient, m.orientation);
  Put<int16_t>(record, kDmPaper, m.paperSize);
  Put<int16_t>(record, kDmLength, m.paperLength);
  Put<int16_t>(record, kDmWidth, m.paperWidth);
  Put<int16_t>(record, kDmCopiesAt, m.copies);
  Put<int16_t>(record, kDmQuality, m.printQuality);
  Put<int16_t>(record, kDmColorAt, m.color);
  Put<int16_t>(record, kDmDuplexAt, m.duplex);
}

DevMode DevModeOf(const QPrinter& printer) {
  DevMode m;
  const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
  const QString folder = FolderPrinterOf(printer);
  // A folder printer is tested first because it also draws as PDF; a plain PDF file has no device
  // name, just its output file.
  m.deviceName = !folder.isEmpty() ? folder : pdf ? QString() : printer.printerName();
  m.outputFile = pdf && folder.isEmpty() ? printer.outputFileName() : QString();
  m.fields = kDmOrientation | kDmPaperLength | kDmPaperWidth | kDmCopies | kDmPrintQuality | kDmColor | kDmDuplex;
  m.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
  m.paperSize = CodeOfPaper(printer.pageLayout().pageSize().id());
  if (m.paperSize != 0) m.fields |= kDmPaperSize;
  const QSizeF mm = PortraitMillimetres(printer);
  // Tenths of a millimetre, as in the record: A4 gives 2100 by 2970.
  m.paperWidth = int16_t(qRound(mm.width() * 10));
  m.paperLength = int16_t(qRound(mm.height() * 10));
  m.copies = int16_t(std::max(1, printer.copyCount()));
  m.printQuality = int16_t(printer.resolution());
  m.color = printer.colorMode() == QPrinter::Color ? 2 : 1;
  switch (printer.duplex()) {
    case QPrinter::DuplexLongSide: m.duplex = 2; break;
    case QPrinter::DuplexShortSide: m.duplex = 3; break;
    // Every other duplex mode, Qt's automatic one included, is carried as 1, single-sided.
    default: m.duplex = 1; break;
  }
  return m;
}

bool ApplyDevMode(const DevMode& m, QPrinter& printer) {
  // Checked before anything is changed, so a refused mode leaves the printer as it was.
  if (!Acceptable(m)) return false;
  // An output file wins over a device name. With no file, and a name that is empty or not in the
  // catalogue, the printer keeps its present destination.
  if (!m.outputFile.isEmpty()) {
    FolderChoices().erase(&printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m.outputFile);
  } else if (!m.deviceName.isEmpty() && printers().names().contains(m.deviceName)) {
    SetPrinterDevice(printer, m.deviceName);
  }
  if (Marked(m, kDmColor)) printer.setColorMode(m.color == 2 ? QPrinter::Color : QPrinter::GrayScale);
  if (Marked(m, kDmCopies)) printer.setCopyCount(m.copies);
  if (Marked(m, kDmDuplex))
    printer.setDuplex(m.duplex == 2 ? QPrinter::DuplexLongSide
                                    : m.duplex == 3 ? QPrinter::DuplexShortSide : QPrinter::DuplexNone);
  if (Marked(m, kDmPaperLength)) {
    // Length and width are set one at a time, each keeping the other, so a mode may mark just one.
    // From A4, length 1500 gives 210 by 150 mm, and width 1000 then gives 100 by 150.
    const QSizeF mm = PortraitMillimetres(printer);
    printer.setPageSize(QPageSize(QSizeF(mm.width(), m.paperLength / 10.0), QPageSize::Millimeter));
  }
  if (Marked(m, kDmPaperWidth)) {
    const QSizeF mm = PortraitMillimetres(printer);
    printer.setPageSize(QPageSize(QSizeF(m.paperWidth / 10.0, mm.height()), QPageSize::Millimeter));
  }
  if (Marked(m, kDmOrientation))
    printer.setPageOrientation(m.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
  // Comes after length and width so that a listed size wins over them; DevModeOf() marks all three
  // for such paper.
  if (Marked(m, kDmPaperSize)) printer.setPageSize(QPageSize(PaperOfCode(m.paperSize)->id));
  // The quality is used as a resolution in dots per inch; zero or a negative value leaves the
  // printer's own.
  if (Marked(m, kDmPrintQuality) && m.printQuality > 0) printer.setResolution(m.printQuality);
  return true;
}

namespace {

// Pages 1 to 10 offer a range; a first page of 0 or 0xFFFF, or a last page before the first,
// offers none.
bool OffersRange(const PrintDialogRequest& r) { return r.minPage >= 1 && r.minPage < 0xFFFF && r.maxPage >= r.minPage; }

// The folder printers, which Qt's dialog cannot list, offered before it:
// 1 with one chosen (device and request filled), 0 when cancelled, -1 for
// the other printers and PDF files (Qt's dialog).
int ChooseFolderPrinter(PrintDialogRequest& request, const QStringList& folders, QString& device) {
  QDialog d;
  d.setObjectName(QStringLiteral("FSceltaStampante"));
  d.setWindowTitle(QStringLiteral("Stampa"));
  auto* root = new QVBoxLayout(&d);
  root->addWidget(new QLabel(QStringLiteral("Stampante:"), &d));
  auto* combo = new QComboBox(&d);
  combo->setObjectName(QStringLiteral("CStampante"));
  combo->addItems(folders);
  // Added last, so its index equals folders.size(); that is how the choice is recognised after the
  // dialog.
  combo->addItem(QStringLiteral("Altre stampanti o file PDF..."));
  root->addWidget(combo);
  const bool range = OffersRange(request);
  QRadioButton* pages = nullptr;
  QSpinBox* from = nullptr;
  QSpinBox* to = nullptr;
  if (range) {
    auto* all = new QRadioButton(QStringLiteral("&Tutte le pagine"), &d);
    all->setObjectName(QStringLiteral("OTutte"));
    all->setChecked(true);
    // Both radio buttons have the dialog as parent, which makes Qt keep just one of them checked.
    pages = new QRadioButton(QStringLiteral("&Pagine"), &d);
    pages->setObjectName(QStringLiteral("OPagine"));
    from = new QSpinBox(&d);
    from->setObjectName(QStringLiteral("TDa"));
    to = new QSpinBox(&d);
    to->setObjectName(QStringLiteral("TA"));
    for (QSpinBox* box : {from, to}) {
      box->setRange(request.minPage, request.maxPage);
      // Pages outside the offered range are pulled into it: with 1 to 10 offered, a request from 0
      // to 99 shows 1 and 10.
      box->setValue(std::clamp<int>(box == from ? request.fromPage : request.toPage, request.minPage, request.maxPage));
    }
    auto* line = new QHBoxLayout;
    line->addWidget(pages);
    line->addWidget(from);
    line->addWidget(new QLabel(QStringLiteral("-"), &d));
    line->addWidget(to);
    root->addWidget(all);
    root->addLayout(line);
  }
  auto* copiesLine = new QHBoxLayout;
  copiesLine->addWidget(new QLabel(QStringLiteral("Copie:"), &d));
  auto* copies = new QSpinBox(&d);
  copies->setObjectName(QStringLiteral("TCopie"));
  copies->setRange(1, 999);
  copies->setValue(std::max<int>(1, request.copies));
  copiesLine->addWidget(copies);
  root->addLayout(copiesLine);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("&Ok"), &d);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("&Annulla"), &d);
  cancel->setObjectName(QStringLiteral("AnnullButton"));
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
  // Run through the prompt service, so a scripted one can drive the form by its object names.
  if (ui::prompts().execDialog(d) != QDialog::Accepted) return 0;
  if (combo->currentIndex() >= folders.size()) return -1;
  device = combo->currentText();
  // The range test comes first because the page controls are null when no range is offered.
  const bool some = range && pages->isChecked();
  request.flags = some ? kPdPageNums : 0;
  if (some) {
    // Pages entered backwards are put in order: 8 to 3 becomes 3 to 8.
    request.fromPage = uint16_t(std::min(from->value(), to->value()));
    request.toPage = uint16_t(std::max(from->value(), to->value()));
  }
  request.copies = uint16_t(copies->value());
  return 1;
}

}  // namespace

// Gives 1 when the user chose and 0 when he cancelled; on 0 neither the request nor the mode has
// been changed.
int ShowHostPrintDialog(PrintDialogRequest& request, DevMode& mode) {
  JobPrinter own;
  QPrinter& scratch = own.printer();
  // The dialogs start from the program printer's settings but work on a scratch copy, so
  // cancelling leaves the program's printer alone.
  ApplyDevMode(DevModeOf(CurrentPrinter()), scratch);
  QStringList folders;
  for (const QString& name : printers().names())
    if (IsFolderPrinter(name)) folders << name;
  if (!folders.isEmpty()) {
    QString device;
    const int chosen = ChooseFolderPrinter(request, folders, device);
    if (chosen == 0) return 0;
    if (chosen == 1) {
      mode = DevModeOf(scratch);
      mode.deviceName = device;
      // The scratch printer may have been set to a PDF file, and ApplyDevMode() would prefer that
      // file to the folder printer just chosen.
      mode.outputFile.clear();
      mode.copies = int16_t(request.copies);
      return 1;
    }
  }
  ui::PrintRequest pr;
  pr.title = QStringLiteral("Stampa");
  if (OffersRange(request)) {
    pr.minPage = request.minPage;
    pr.maxPage = request.maxPage;
    scratch.setFromTo(request.fromPage, request.toPage);
  }
  scratch.setCopyCount(std::max<int>(1, request.copies));
  if (!ui::prompts().setupPrinter(scratch, pr, nullptr)) return 0;
  // pr.maxPage is above 0 only when a range was offered, so a page range from the dialog is
  // otherwise ignored.
  const bool range = pr.maxPage > 0 && scratch.printRange() == QPrinter::PageRange;
  request.flags = range ? kPdPageNums : 0;
  if (range) {
    request.fromPage = uint16_t(scratch.fromPage());
    request.toPage = uint16_t(scratch.toPage());
  }
  request.copies = uint16_t(std::max(1, scratch.copyCount()));
  mode = DevModeOf(scratch);
  return 1;
}

QString CurrentPrinterDevice() { return DevModeOf(CurrentPrinter()).deviceName; }

bool ChooseJobPrinter(QPrinter& printer, const QString& device) {
  // The program printer's paper, never the file another job was given.
  DevMode mode = DevModeOf(CurrentPrinter());
  // With both destinations empty, ApplyDevMode() copies paper and other settings but leaves the
  // printer's destination alone.
  mode.deviceName.clear();
  mode.outputFile.clear();
  ApplyDevMode(mode, printer);
  // A known device is used without asking; an empty or unknown name brings up the dialog.
  if (!device.isEmpty() && printers().names().contains(device)) {
    SetPrinterDevice(printer, device);
    return true;
  }
  PrintDialogRequest request;
  if (ShowHostPrintDialog(request, mode) != 1) return false;
  // The choice goes to this job's printer alone; the program's current printer stays as it was.
  return ApplyDevMode(mode, printer);
}

// Gives 1 when the choice was applied to the program's printer, 0 when cancelled, and -1 when the
// chosen settings were refused. On 0 the caller's page numbers are left as they were.
int PrinterDialog(int32_t minPage, int32_t maxPage, int16_t& fromPage, int16_t& toPage, uint32_t flags) {
  PrintDialogRequest request;
  request.minPage = uint16_t(minPage);
  request.maxPage = uint16_t(maxPage);
  request.fromPage = request.toPage = request.minPage;
  request.copies = 1;
  request.flags = flags;
  DevMode mode;
  const int result = ShowHostPrintDialog(request, mode);
  if (result != 1) return result;
  if ((request.flags & kPdPageNums) != 0) {
    fromPage = int16_t(request.fromPage);
    toPage = int16_t(request.toPage);
  } else {
    // -1 in both tells the caller that all pages are wanted.
    fromPage = toPage = -1;
  }
  return ApplyDevMode(mode, CurrentPrinter()) ? 1 : -1;
}

int32_t EnginePrinterDialogProvider(void*, void* dialogRecord, void* devModeRecord) {
  // Without both records there is nowhere to put an answer, so the result is the same as for a
  // cancelled dialog.
  if (dialogRecord == nullptr || devModeRecord == nullptr) return 0;
  PrintDialogRequest request;
  request.flags = Get<uint32_t>(dialogRecord, kPdFlags);
  request.fromPage = Get<uint16_t>(dialogRecord, kPdFrom);
  request.toPage = Get<uint16_t>(dialogRecord, kPdTo);
  request.minPage = Get<uint16_t>(dialogRecord, kPdMin);
  request.maxPage = Get<uint16_t>(dialogRecord, kPdMax);
  request.copies = Get<uint16_t>(dialogRecord, kPdCopies);
  DevMode mode;
  const int result = ShowHostPrintDialog(request, mode);
  // On cancel both of the engine's records stay untouched.
  if (result != 1) return result;
  // Only what the user can change is written back; the minimum and maximum page keep the engine's
  // values.
  Put<uint32_t>(dialogRecord, kPdFlags, request.flags);
  Put<uint16_t>(dialogRecord, kPdFrom, request.fromPage);
  Put<uint16_t>(dialogRecord, kPdTo, request.toPage);
  Put<uint16_t>(dialogRecord, kPdCopies, request.copies);
  DevModeToBytes(mode, devModeRecord);
  return 1;
}

}  // namespace print
