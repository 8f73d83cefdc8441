// A system document for the real engine: a prognosis developing twelve
// numbers and two conditions (a sum range and a count of even numbers),
// with the brute force that finds the columns they accept, and the shell
// set up around it with scripted prompts.
#pragma once

#include "earlierpdf.h"
#include "quintor/globals.h"
#include "seam_doubles.h"
#include "ui/prompt.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace qtest {

using Column = std::array<uint8_t, 8>;

// A named control of a window; a failure when it is missing.
template <typename W>
W* Child(QWidget& parent, const QString& name) {
  W* w = parent.findChild<W*>(name);
  EXPECT_NE(w, nullptr) << name.toStdString();
  return w;
}

// The columns the system's prognosis and conditions accept, ascending.
std::vector<Column> BruteForceColumns();
// A column as the tabulato prints it: "01 05 12 ..." in two digits.
QString ColumnDigits(const Column& c);
// The prognosis and both conditions written into a document, the prognosis
// enabled; the prognosis's element.
QString WriteEngineElements(uint32_t doc);

class EngineSystemTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the prognosis and both conditions and enables the prognosis.
  void writeSystem();
  // A prognosis developing all 30 numbers under a sum every column passes:
  // a run long enough to be stopped.
  void writeFullDevelopment();
  QString file(const QString& name) const { return dir_.filePath(name); }
  QStringList messages() const;
  quintor::SystemDocument& sis() { return quintor::CurrentSystem(); }
  uint32_t doc() { return sis().sisHandle; }
  // Waits for the worker and checks that it reported no error.
  void waitEngine();
  // The printer writes the next jobs to this PDF of the test's folder until
  // endPdf.
  QString printToPdf(const QString& name);
  void endPdf();
  // For the jobs that ask for their own file: the program's printer keeps
  // an earlier report's PDF file and the next print dialog chooses this
  // PDF of the test's folder; endPdf expects the earlier file untouched.
  QString askedForPdf(const QString& name);
  std::unique_ptr<qtest::EarlierPdf> earlierPdf_;

  QTemporaryDir dir_;
  ui::ScriptedPrompts prompts_;
  std::unique_ptr<ui::ScopedPrompts> scoped_;
  std::unique_ptr<QTreeWidget> tree_;
  // The other rooms and the shell's windows, until a case wires its own.
  std::unique_ptr<qtest::SeamsDouble> seams_;
};

}  // namespace qtest
