// A high-resolution printer that writes a PDF file in a folder of its own.
#pragma once

#include <QPrinter>
#include <QString>
#include <QTemporaryDir>

namespace qtest {

struct PdfPrinter {
  explicit PdfPrinter(const QString& fileName) : path(dir.filePath(fileName)) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
  }
  QTemporaryDir dir;
  const QString path;
  QPrinter printer{QPrinter::HighResolution};
};

}  // namespace qtest
