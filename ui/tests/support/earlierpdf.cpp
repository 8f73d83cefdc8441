/*
 * Leaves the program's printer pointing at a PDF that already has known content, and queues a
 * print answer that picks another file, so a test can tell whether a job kept off the earlier one.
 */
#include "earlierpdf.h"

#include "print/printers.h"
#include "ui/prompt.h"

#include <QFile>
#include <QPrinter>

namespace qtest {

namespace {
const QByteArray kEarlier("earlier report");
}

EarlierPdf::EarlierPdf(const QString& earlier, const QString& pdf, ui::ScriptedPrompts& prompts) : earlier_(earlier) {
  QFile f(earlier);
  if (f.open(QIODevice::WriteOnly)) f.write(kEarlier);
  QPrinter& printer = print::CurrentPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(earlier);
  // Runs later, when a print dialog is answered, so it holds its own copy of pdf.
  prompts.answerPrint({true, 0, 0}, [pdf](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
  });
}

EarlierPdf::~EarlierPdf() { print::CurrentPrinter().setOutputFileName(QString()); }

bool EarlierPdf::untouched() const {
  QFile f(earlier_);
  return print::CurrentPrinter().outputFileName() == earlier_ && f.open(QIODevice::ReadOnly) && f.readAll() == kEarlier;
}

}  // namespace qtest
