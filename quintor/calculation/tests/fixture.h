// What the calculation room's tests share: a fresh shell with a new system
// open, scripted prompts, and reducer archives made on disk.
#pragma once

#include "earlierpdf.h"
#include "print/printers.h"
#include "quintor/globals.h"
#include "seam_doubles.h"
#include "ui/prompt.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace ctest {

// A reducer to put in an archive: its columns as position lists (1-based).
struct ReducerDef {
  int matches = 0;
  int type = 1;
  QString name;
  QString description;
  std::vector<std::vector<int>> columns;
  int development = -1;           // -1: the size of the first column
  int64_t declaredRecords = -1;   // -1: the real count
  int headerBytes = 128;          // fewer: a truncated item
};
// The 128-byte header and records of a reducer item.
std::vector<uint8_t> ReducerItemBytes(const ReducerDef& r);
// An archive with those reducers (and the magic given).
QString MakeArchive(const QString& path, const std::vector<ReducerDef>& reducers, uint32_t magic = 0xF010ACCA);

// The historical archive: one 14-byte record per draw (the numbers' mask,
// then contest and year at 8 and 10); draw i is contest i + 1 of 2001.
QString WriteStorico(const QString& path, const std::vector<std::vector<int>>& draws);
// Distinct 8-number columns, ascending, drawn from a fixed sequence.
std::vector<std::vector<int>> SomeColumns(int count, uint32_t seed);

class CalcTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QString file(const QString& name) const { return dir_.filePath(name); }
  QStringList messages() const;
  quintor::SystemDocument& sis() { return quintor::CurrentSystem(); }
  uint32_t doc() { return sis().sisHandle; }
  // A new element folder of the kind with its info item.
  QString element(int code, const QString& name);
  // An item of the open system; empty when missing.
  QByteArray item(const QString& path);
  // The engine calculates the system from the prognosis: the columns it
  // keeps, each as its numbers ascending.
  std::set<std::vector<int>> calculate(const QString& pron, uint32_t extraFlags = 0);

  QTemporaryDir dir_;
  ui::ScriptedPrompts prompts_;
  std::unique_ptr<ui::ScopedPrompts> scoped_;
  std::unique_ptr<QTreeWidget> tree_;
  // The other rooms and the shell's windows, until a case wires its own.
  std::unique_ptr<qtest::SeamsDouble> seams_;
};

// A system whose stored configuration is the default one, and prognoses
// made through the prognosis editor, for runs of the real engine.
class EngineTest : public CalcTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A prognosis grid with these matches in play and development 8; its
  // path, or empty when the editor refused it.
  QString prognosis(const std::vector<int>& matches);
  QTreeWidget list_;
};

// While it lives, the printer check passes without a printer installed,
// the program's printer writes the PDF file an earlier report chose and
// the next print dialog chooses pdf; at the end the earlier file must be
// untouched.
class PdfPrinting {
 public:
  PdfPrinting(const QString& pdf, ui::ScriptedPrompts& prompts);
  ~PdfPrinting();

 private:
  std::unique_ptr<qtest::EarlierPdf> earlier_;
  class Catalog : public print::PrinterCatalog {
   public:
    QStringList names() override { return {}; }
    bool pdfAvailable() override { return true; }
  } catalog_;
};

}  // namespace ctest
