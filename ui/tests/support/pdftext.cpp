/*
 * Runs pdfinfo and pdftotext as child processes and parses what they print. Both readers go
 * through Run, where an empty string stands for failure.
 */
#include "pdftext.h"

#include <QProcess>
#include <QRegularExpression>

namespace qtest {

namespace {

QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

int PdfPageCount(const QString& path) {
  const QString info = Run(QStringLiteral("pdfinfo"), {path});
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList PdfPageTexts(const QString& path) {
  QStringList pages = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                          .split(QChar(12));
  // A form feed after the last page leaves an empty tail. A failed run also splits into one empty
  // entry, so it gives an empty list.
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

}  // namespace qtest
