/*
 * Writes a small system into a fresh document for the real engine and finds by brute force the
 * columns that system should accept. The numbers and limits at the top feed both sides, so a
 * change there moves the engine's input and the expected result together. SetUp has to open the
 * document before any of the writers can run, and LaunchCalc callers take the prognosis path the
 * writers leave in the current system. TearDown stops the engine before it closes the document and
 * clears the shell's globals.
 */
#include "engine_system.h"

#include "print/printers.h"
#include "qcrecords/records.h"
#include "qcrecords/store.h"
#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/pronostico.h"
#include "quintor/sistema.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/placement.h"
#include "shell/settings.h"

#include <QPrinter>

#include <span>
#include <string>

namespace rec = quintcore::records;

namespace qtest {

namespace {

namespace qc = quintcore::records;

// Kept in ascending order, because BruteForceColumns relies on it both inside a column and between
// columns. Eight out of twelve give 495 candidates before the conditions.
const std::vector<uint8_t> kDeveloped = {1, 3, 4, 6, 8, 10, 13, 15, 17, 20, 22, 25};
constexpr int kSumFrom = 90, kSumTo = 120;
// Even numbers a column may hold.
constexpr int kEvenFrom = 3, kEvenTo = 5;

// Makes an element as the shell would keep it: a folder at a new path for its kind, then the info
// item with its name. The contents are left to the caller.
QString element(uint32_t doc, int code, const QString& name) {
  const int slot = shell::FindKindSlot(1, code);
  const QString path = quintor::NewElementPath(doc, slot);
  EXPECT_NE(quintor::Docstore().CreateFolder(doc, quintor::ItemPath(path).c_str(), nullptr), 0);
  EXPECT_TRUE(quintor::WriteInfoItem(doc, path, quintor::MakeInfoItem(slot, name)));
  return path;
}

}  // namespace

// Tries every subset of the twelve numbers and keeps those of eight that meet both conditions,
// limits included. The first, mask 0xFF0, is 1 3 4 6 8 10 13 15: four even numbers, but a sum of
// 60, below 90, so it is dropped.
std::vector<Column> BruteForceColumns() {
  std::vector<Column> out;
  const int n = int(kDeveloped.size());
  // Masks counted down from the highest give the columns in ascending
  // order of their numbers.
  for (uint32_t mask = (1u << n) - 1;; --mask) {
    if (__builtin_popcount(mask) == 8) {
      Column c{};
      int k = 0, sum = 0, even = 0;
      for (int i = 0; i < n; ++i) {
        // The highest bit stands for the smallest number, which is what makes falling masks give
        // rising columns.
        if (!(mask & (1u << (n - 1 - i)))) continue;
        const uint8_t v = kDeveloped[size_t(i)];
        c[size_t(k++)] = v;
        sum += v;
        if (v % 2 == 0) ++even;
      }
      if (sum >= kSumFrom && sum <= kSumTo && even >= kEvenFrom && even <= kEvenTo) out.push_back(c);
    }
    // The mask is unsigned and would wrap round below 0, so the loop ends here and not in its
    // header.
    if (mask == 0) break;
  }
  return out;
}

QString ColumnDigits(const Column& c) {
  QStringList parts;
  for (uint8_t v : c) parts << QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
  return parts.join(QLatin1Char(' '));
}

// The globals are reset first, since a later reset would undo the tree and folder set here. The
// prompts are scripted before NewSistema, so anything it asks is already caught.
void EngineSystemTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  quintor::ResetShellGlobals();
  seams_ = std::make_unique<qtest::SeamsDouble>();
  quintor::InitMemFiles();
  shell::InitMessageTable();
  shell::InitFileErrorTable();
  scoped_ = std::make_unique<ui::ScopedPrompts>(prompts_);
  tree_ = std::make_unique<QTreeWidget>();
  quintor::Workspace().tree = tree_.get();
  quintor::AppSettings().dirSistemi = dir_.path() + QLatin1Char('/');
  quintor::NewSistema(file(QStringLiteral("calcolo.qsy")), tree_.get());
  ASSERT_NE(doc(), 0u);
  ASSERT_TRUE(shell::WriteColonneSettings(shell::ColonneRec{800, 1}));
}

QString EngineSystemTest::printToPdf(const QString& name) {
  const QString pdf = file(name);
  QPrinter& printer = print::CurrentPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  return pdf;
}

// The earlierPdf_ object has to live until endPdf, which asks it about the earlier file.
QString EngineSystemTest::askedForPdf(const QString& name) {
  const QString pdf = file(name);
  earlierPdf_ = std::make_unique<qtest::EarlierPdf>(file(QStringLiteral("prima-") + name), pdf, prompts_);
  return pdf;
}

// Serves both ways of printing: after printToPdf there is no earlier file to check and only the
// printer's file name is cleared.
void EngineSystemTest::endPdf() {
  if (earlierPdf_) {
    EXPECT_TRUE(earlierPdf_->untouched());
  }
  earlierPdf_.reset();
  print::CurrentPrinter().setOutputFileName(QString());
}

// A test that failed early may leave its run going, so the worker is stopped before its document
// is closed. The globals go while tree_ still exists, because the workspace holds a bare pointer
// to it.
void EngineSystemTest::TearDown() {
  quintor::QuintcoreApi& engine = quintor::Quintcore();
  if (engine.runningCalc() != 0) engine.stopCalc();
  engine.endCalc();
  const uint32_t open = quintor::CurrentSystem().sisHandle;
  if (!quintor::MemoryMode() && open != 0) quintor::Docstore().CloseXFile(open);
  shell::editorPlacement().pronEditor = nullptr;
  quintor::ResetShellGlobals();
  seams_.reset();
  tree_.reset();
  scoped_.reset();
}

namespace {

QString writePronostico(uint32_t doc, const std::vector<uint8_t>& numbers) {
  const QString pron = element(doc, rec::kKindPronostici, QStringLiteral("Pronostico"));
  quintor::TotogolPronosticoRec grid;
  // The grid is indexed from 0 and the numbers start at 1, so number 25 sets codes[24]; a 0 would
  // write outside the grid.
  for (uint8_t m : numbers) grid.codes[m - 1] = 3;
  grid.development = 8;
  EXPECT_TRUE(quintor::WriteItemBytes(doc, pron + QStringLiteral("\\pronostico"), &grid, sizeof grid));
  EXPECT_EQ(quintor::WritePronAbilitato(doc, pron), -1);
  return pron;
}

}  // namespace

void EngineSystemTest::writeFullDevelopment() {
  std::vector<uint8_t> all;
  for (uint8_t m = 1; m <= 30; ++m) all.push_back(m);
  sis().pronPath = writePronostico(doc(), all);
  // A sum every column passes: the engine asks it at every level, so the run
  // stays long, where a bare development takes its fast path.
  const QString somme = element(doc(), rec::kKindSomme, QStringLiteral("Tutte"));
  qc::SommeRec rec;
  rec.state = 1;
  rec.rangeCount = 1;
  qc::RangeRec range;
  range.code = 1;
  // The lowest eight numbers, 1 to 8, add up to 36 and the highest, 23 to 30, to 212, so none of
  // the 5,852,925 columns is refused.
  ASSERT_TRUE(qc::SetFieldText(range.text, "36-212"));
  ASSERT_TRUE(qc::WriteCondition(doc(), quintor::ItemPath(somme), rec, std::span<const qc::RangeRec>(&range, 1)));
}

QString WriteEngineElements(uint32_t doc) {
  const QString pron = writePronostico(doc, kDeveloped);

  const QString somme = element(doc, rec::kKindSomme, QStringLiteral("Somma"));
  qc::SommeRec rec;
  rec.state = 1;
  rec.rangeCount = 1;
  qc::RangeRec range;
  range.code = 1;
  EXPECT_TRUE(qc::SetFieldText(range.text, std::to_string(kSumFrom) + "-" + std::to_string(kSumTo)));
  EXPECT_TRUE(qc::WriteCondition(doc, quintor::ItemPath(somme), rec, std::span<const qc::RangeRec>(&range, 1)));

  const QString pari = element(doc, rec::kKindPari, QStringLiteral("Pari"));
  qc::PariRec even;
  even.state = 1;
  // Marks the counts 3, 4 and 5 as accepted, the same limits the brute force applies.
  for (int k = kEvenFrom; k <= kEvenTo; ++k) even.scores[k] = 1;
  EXPECT_TRUE(qc::WriteCondition(doc, quintor::ItemPath(pari), even, std::span<const qc::PConsRec>()));
  return pron;
}

void EngineSystemTest::writeSystem() { sis().pronPath = WriteEngineElements(doc()); }

QStringList EngineSystemTest::messages() const {
  QStringList out;
  for (const ui::ScriptedPrompts::Record& r : prompts_.messages()) out << r.message.text;
  return out;
}

void EngineSystemTest::waitEngine() {
  quintor::QuintcoreApi& engine = quintor::Quintcore();
  engine.waitCalc();
  // Starts as a value that fails the check, so an engine that writes nothing is not taken for one
  // without errors.
  uint32_t errors = 0xFFFF;
  engine.getCalcError(&errors);
  EXPECT_EQ(errors, 0u);
}

}  // namespace qtest
