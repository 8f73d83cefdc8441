/*
 * Draws a print job into a PDF spool file and delivers it when complete: to a folder printer
 * through the spooler, over the user's PDF file, or to CUPS. The constructor settles the
 * destination and points the QPrinter at the spool; the painter opens when the target first asks
 * for it. Then end() delivers, while abort(), or the destructor of an unfinished job, discards the
 * spool; both calls put the printer's own destination back. State is shared by all of them, and
 * its finished flag closes the job to drawing and delivery.
 */
#include "print/job.h"

#include "print/printers.h"
#include "safewrite/safewrite.h"
#include "spooler/spooler.h"
#include "text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

#include <cups/cups.h>

namespace print {

struct GraphicJob::State {
  QPrinter& printer;
  QString title;
  QString outputFile;   // the user's PDF file, empty for a real printer
  QString printerName;  // the real printer, empty for a PDF file
  QString folderPrinter;  // a folder printer, which takes the PDF as a job
  QTemporaryFile spool;
  QPainter painter;
  bool started = false;
  bool finished = false;
  int pendingBreaks = 0;
  int pagesDrawn = 0;
  QString error;

  State(QPrinter& p, const QString& t) : printer(p), title(t) {}

  // Page breaks are counted by newPage() and carried out here, when something is about to be
  // drawn. With one page drawn and two breaks pending, pagesDrawn goes from 1 to 3; breaks with no
  // drawing after them add no empty page at the end.
  QPainter* open() {
    if (finished) return nullptr;
    if (!started) {
      if (!painter.begin(&printer)) {
        finished = true;
        error = QStringLiteral("Impossibile avviare la stampa.");
        return nullptr;
      }
      started = true;
      pagesDrawn = 1;
    }
    for (; pendingBreaks > 0; --pendingBreaks) {
      printer.newPage();
      ++pagesDrawn;
    }
    return &painter;
  }

  void restorePrinter() {
    // The spool's file name made the recorded folder choice stop matching, so the choice is
    // recorded afresh.
    if (!folderPrinter.isEmpty()) {
      SetPrinterDevice(printer, folderPrinter);
    } else if (printerName.isEmpty()) {
      printer.setOutputFileName(outputFile);
    } else {
      printer.setOutputFileName(QString());
      printer.setPrinterName(printerName);
    }
  }
};

class GraphicJob::Target final : public PainterTarget {
 public:
  Target(QPrinter& printer, State& s) : PainterTarget(printer, kCentimetres), s_(s) {}

 protected:
  QPainter* painter() override { return s_.open(); }

 private:
  State& s_;
};

GraphicJob::GraphicJob(QPrinter& printer, const QString& title) : s_(std::make_unique<State>(printer, title)) {
  // Must come before the spool's name is set below: FolderPrinterOf() answers only while the
  // output settings are those it recorded.
  s_->folderPrinter = FolderPrinterOf(printer);
  if (!s_->folderPrinter.isEmpty()) {
    s_->spool.setFileTemplate(QDir::temp().filePath(QStringLiteral("quintor-print-XXXXXX.pdf")));
  } else if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    s_->outputFile = printer.outputFileName();
    const QFileInfo out(s_->outputFile);
    // For "conto.pdf" the template is ".conto.pdf.XXXXXX" in the same folder; QTemporaryFile fills
    // in the last six characters.
    s_->spool.setFileTemplate(out.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(out.fileName())));
  } else {
    s_->printerName = printer.printerName();
    // The .pdf suffix is what makes setOutputFileName() switch a real printer to PDF output.
    s_->spool.setFileTemplate(QDir::temp().filePath(QStringLiteral("quintor-print-XXXXXX.pdf")));
  }
  if (s_->spool.open()) {
    // Only the unique name is needed; the printer opens and writes the file itself.
    s_->spool.close();
    printer.setDocName(title);
    printer.setOutputFileName(s_->spool.fileName());
  } else {
    s_->finished = true;
    s_->error = QStringLiteral("Impossibile creare il file di stampa.");
  }
  target_ = std::make_unique<Target>(printer, *s_);
}

GraphicJob::~GraphicJob() {
  if (!s_->finished) abort();
}

DrawTarget& GraphicJob::target() { return *target_; }

void GraphicJob::newPage() {
  if (!s_->finished) ++s_->pendingBreaks;
}

// Pending breaks count at once: before any drawing, one newPage() gives max(1, 0) + 1 = 2.
int GraphicJob::page() const { return std::max(1, s_->pagesDrawn) + s_->pendingBreaks; }
int GraphicJob::pagesDrawn() const { return s_->started ? s_->pagesDrawn : 0; }
bool GraphicJob::started() const { return s_->started; }
QString GraphicJob::error() const { return s_->error; }

bool GraphicJob::end() {
  // A job that failed to start, was aborted or has already ended delivers nothing; after a failed
  // start this is the call that restores the printer.
  if (s_->finished) {
    s_->restorePrinter();
    return false;
  }
  s_->finished = true;
  const bool drew = s_->started;
  // Ending the painter completes the PDF, so it must come before the spool is read or moved.
  if (drew) s_->painter.end();
  const QString spool = s_->spool.fileName();
  bool ok = drew;
  if (drew && !s_->folderPrinter.isEmpty()) {
    ok = sendToFolder(spool);
    if (!ok) s_->error = QStringLiteral("La stampante ") + s_->folderPrinter + QStringLiteral(" non accetta il lavoro.");
  } else if (drew && !s_->outputFile.isEmpty()) {
    // The spool lies beside the output file, and replaces it whole.
    safewrite::Options options;
    options.keepMode = false;
    ok = safewrite::Publish(QFile::encodeName(spool).toStdString(), QFile::encodeName(s_->outputFile).toStdString(),
                            options);
    if (!ok) s_->error = QStringLiteral("Impossibile scrivere il file ") + s_->outputFile + QStringLiteral(".");
  } else if (drew) {
    const QByteArray name = s_->printerName.toLocal8Bit();
    const QByteArray file = QFile::encodeName(spool);
    const QByteArray title = s_->title.toUtf8();
    cups_option_t* options = nullptr;
    int count = 0;
    if (s_->printer.copyCount() > 1)
      count = cupsAddOption("copies", QByteArray::number(s_->printer.copyCount()).constData(), count, &options);
    // cupsPrintFile() gives a job number, or 0 when the job was refused.
    ok = cupsPrintFile(name.constData(), file.constData(), title.constData(), count, options) != 0;
    cupsFreeOptions(count, options);
    if (!ok) s_->error = QStringLiteral("La stampante ") + s_->printerName + QStringLiteral(" non accetta il lavoro.");
  }
  QFile::remove(spool);
  s_->restorePrinter();
  return ok;
}

bool GraphicJob::sendToFolder(const QString& spool) {
  QFile file(spool);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray pdf = file.readAll();
  const std::string name = text::utf8ToCp1252(s_->folderPrinter.toStdString());
  const std::string title = text::utf8ToCp1252(s_->title.toStdString());
  spooler::Handle h = 0;
  if (!spooler::openPrinter(name.c_str(), &h)) return false;
  uint32_t written = 0;
  // The steps stop at the first failure, and a short write counts as one; the spooler job is then
  // aborted, so no partial PDF is completed.
  bool ok = spooler::startDocPrinter(h, title.c_str(), nullptr) != 0 &&
            spooler::writePrinter(h, pdf.constData(), uint32_t(pdf.size()), &written) &&
            written == uint32_t(pdf.size()) && spooler::endDocPrinter(h);
  if (!ok) spooler::abortPrinter(h);
  spooler::closePrinter(h);
  return ok;
}

void GraphicJob::abort() {
  if (s_->finished) return;
  s_->finished = true;
  if (s_->started) s_->painter.end();
  QFile::remove(s_->spool.fileName());
  s_->restorePrinter();
}

}  // namespace print
