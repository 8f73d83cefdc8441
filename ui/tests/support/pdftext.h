// What a PDF file holds, read with poppler's tools: its page count and
// the text of each page.
#pragma once

#include <QString>
#include <QStringList>

namespace qtest {

// -1 when the file cannot be read.
int PdfPageCount(const QString& path);
// One entry per page (pages split at form feeds).
QStringList PdfPageTexts(const QString& path);

}  // namespace qtest
