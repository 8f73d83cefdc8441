/*
 * Sets up the shell and the data for calculation tests: reducer archives and draw histories
 * written byte by byte, repeatable columns, and prognoses entered through the real editor.
 * CalcTest opens a new document in a temporary folder, and EngineTest adds the stored settings a
 * run reads. A test then passes a prognosis path to calculate, which runs the engine to its end
 * and returns the accepted columns as a set. PdfPrinting changes the shared printer set-up for as
 * long as it lives.
 */
#include "fixture.h"

#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/calcwindows.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/fpronost.h"
#include "quintor/reports.h"
#include "quintor/sistema.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/placement.h"
#include "shell/settings.h"
#include "shell/text.h"
#include "ui/binder.h"

#include <QLabel>
#include <QPrinter>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace ctest {

using namespace quintor;

namespace {

// Copies the bytes in the machine's own order; the caller must leave four bytes free from the
// offset on.
void Put32(QByteArray& b, int at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

}  // namespace

// Builds a 128-byte header followed by five bytes for each column. A negative declaredRecords or
// development is worked out from the columns; any other value is written as given, so a test can
// make the header disagree with the records.
std::vector<uint8_t> ReducerItemBytes(const ReducerDef& r) {
  std::vector<uint8_t> b(128, 0);
  auto put = [&](size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
  put(0, 0xF010ACCA);
  put(4, 1);
  put(8, uint32_t(r.declaredRecords >= 0 ? r.declaredRecords : int64_t(r.columns.size())));
  put(12, uint32_t(r.columns.size()));
  put(16, uint32_t(r.development >= 0 ? r.development : r.columns.empty() ? 0 : int(r.columns[0].size())));
  // The text has bytes 20 to 50, short of the next field at 52.
  shell::StringToBytes(r.description, b.data() + 20, 31);
  put(52, uint32_t(r.matches));
  put(56, uint32_t(r.type));
  // The pattern runs from 0xA0 to 0xA6 and repeats, so a lost or moved byte in this part can be
  // noticed.
  for (size_t i = 0; i < 68; ++i) b[60 + i] = uint8_t(0xA0 + i % 7);  // rest of header kept as is
  for (const auto& col : r.columns) {
    uint32_t mask = 0;
    // Number p sets bit p - 1, so 1, 2 and 5 give 1 + 2 + 16 = 19. The numbers must lie between 1
    // and 32.
    for (int p : col) mask |= 1u << (p - 1);
    uint8_t rec[5] = {};
    std::memcpy(rec, &mask, 4);
    rec[4] = 0;
    b.insert(b.end(), rec, rec + 5);
  }
  // With headerBytes under 128 the item is cut inside its header and all records go with it; 100
  // leaves exactly 100 bytes.
  b.resize(std::min<size_t>(b.size(), size_t(r.headerBytes < 128 ? r.headerBytes : b.size())));
  return b;
}

// Files each reducer under its number of matches and then its type: 10 matches and type 1 go to
// "10 Partite\N-1". Types other than 1 and 2 go to "Utente". The magic is the caller's, so an
// archive with a different one can be made too.
QString MakeArchive(const QString& path, const std::vector<ReducerDef>& reducers, uint32_t magic) {
  DocstoreApi& ds = Docstore();
  const uint32_t f = ds.CreateXFile(FsPath(path).c_str());
  EXPECT_NE(f, 0u);
  EXPECT_TRUE(WriteMagic(f, magic));
  for (const ReducerDef& r : reducers) {
    const QString folder = QString::number(r.matches) + QStringLiteral(" Partite");
    // Creating a folder again would empty it.
    if (!FolderExists(f, folder)) ds.CreateFolder(f, ItemPath(folder).c_str(), nullptr);
    const QString typeFolder = folder + (r.type == 1 ? QStringLiteral("\\N-1")
                                         : r.type == 2 ? QStringLiteral("\\N-2")
                                                       : QStringLiteral("\\Utente"));
    if (!FolderExists(f, typeFolder)) ds.CreateFolder(f, ItemPath(typeFolder).c_str(), nullptr);
    const std::vector<uint8_t> bytes = ReducerItemBytes(r);
    EXPECT_TRUE(WriteItemBytes(f, typeFolder + QLatin1Char('\\') + r.name, bytes.data(), uint32_t(bytes.size())));
  }
  // Closed here, so the code under test can open the archive by its path.
  ds.CloseXFile(f);
  return path;
}

// Writes a 128-byte header and 14 bytes for each draw: the mask of numbers at 0, the contest at 8
// and the year at 10. Three draws make 128 + 42 = 170 bytes. Contests count from 1 in the order
// given, all in 2001.
QString WriteStorico(const QString& path, const std::vector<std::vector<int>>& draws) {
  QByteArray b(128, '\0');
  Put32(b, 0, 0xF010FFDE);
  Put32(b, 4, 2);
  Put32(b, 8, uint32_t(draws.size()));
  Put32(b, 12, uint32_t(draws.size()));
  for (size_t i = 0; i < draws.size(); ++i) {
    QByteArray rec(14, '\0');
    uint32_t mask = 0;
    for (int n : draws[i]) mask |= 1u << (n - 1);
    Put32(rec, 0, mask);
    const uint16_t contest = uint16_t(i + 1), year = 2001;
    std::memcpy(rec.data() + 8, &contest, 2);
    std::memcpy(rec.data() + 10, &year, 2);
    b += rec;
  }
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(b);
  return path;
}

// Gives the same columns for the same seed, so a failing test can be repeated. A column drawn
// twice is dropped and another drawn in its place; count must not exceed the 5,852,925 columns
// that exist, or the loop would not end.
std::vector<std::vector<int>> SomeColumns(int count, uint32_t seed) {
  std::vector<std::vector<int>> out;
  std::set<std::vector<int>> seen;
  while (int(out.size()) < count) {
    std::vector<int> c;
    std::vector<int> pool(30);
    std::iota(pool.begin(), pool.end(), 1);
    for (int k = 0; k < 8; ++k) {
      seed = seed * 1103515245u + 12345u;
      // Uses the upper bits, because the low bits of such a generator repeat after a short cycle.
      const size_t at = (seed >> 16) % pool.size();
      c.push_back(pool[at]);
      // A drawn number leaves the pool, so the eight numbers of a column all differ.
      pool.erase(pool.begin() + long(at));
    }
    std::sort(c.begin(), c.end());
    // Sorted beforehand, so the same numbers drawn in another order count as the same column.
    if (seen.insert(c).second) out.push_back(c);
  }
  return out;
}

void CalcTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  ResetShellGlobals();
  seams_ = std::make_unique<qtest::SeamsDouble>();
  InitMemFiles();
  shell::InitMessageTable();
  shell::InitFileErrorTable();
  scoped_ = std::make_unique<ui::ScopedPrompts>(prompts_);
  tree_ = std::make_unique<QTreeWidget>();
  Workspace().tree = tree_.get();
  AppSettings().dirSistemi = dir_.path() + QLatin1Char('/');
  AppSettings().confirmFlag = 0;
  NewSistema(file(QStringLiteral("prova.qsy")), tree_.get());
  ASSERT_NE(sis().sisHandle, 0u);
}

// The handle is used before the reset of the globals, and the tree is freed after it, because the
// workspace points to it.
void CalcTest::TearDown() {
  if (!MemoryMode() && CurrentSystem().sisHandle != 0) Docstore().CloseXFile(CurrentSystem().sisHandle);
  shell::editorPlacement().pronEditor = nullptr;
  shell::editorPlacement().currentEditor = nullptr;
  ResetShellGlobals();
  seams_.reset();
  tree_.reset();
  scoped_.reset();
}

QStringList CalcTest::messages() const {
  QStringList out;
  for (const ui::ScriptedPrompts::Record& r : prompts_.messages()) out << r.message.text;
  return out;
}

QString CalcTest::element(int code, const QString& name) {
  const int slot = shell::FindKindSlot(1, code);
  const QString path = NewElementPath(doc(), slot);
  EXPECT_NE(Docstore().CreateFolder(doc(), ItemPath(path).c_str(), nullptr), 0);
  EXPECT_TRUE(WriteInfoItem(doc(), path, MakeInfoItem(slot, name)));
  return path;
}

QByteArray CalcTest::item(const QString& path) {
  QByteArray out;
  ReadWholeItem(doc(), path, out, 1 << 24);
  return out;
}

// Runs the prognosis on the real engine, waits for the worker and reads the kept columns back one
// at a time. FinishCalc comes last, after the columns have been read.
std::set<std::vector<int>> CalcTest::calculate(const QString& pron, uint32_t extraFlags) {
  std::set<std::vector<int>> out;
  uint32_t flags = kCalcSaveResults | extraFlags;  // the columns are kept to be read
  EXPECT_EQ(LaunchCalc(flags, 0, SharedTestColumn(), pron), 1) << messages().join('|').toStdString();
  QuintcoreApi& engine = Quintcore();
  engine.waitCalc();
  uint32_t errors = 0xFFFF;
  engine.getCalcError(&errors);
  EXPECT_EQ(errors, 0u);
  static ui::Routine<decltype(::initColLoop)> initColLoop{engine.library, "initColLoop", -1};
  static ui::Routine<decltype(::getColAt)> getColAt{engine.library, "getColAt", -1};
  const int32_t n = initColLoop();
  for (int32_t i = 0; i < n; ++i) {
    uint8_t numbers[16] = {};
    if (getColAt(i, numbers) < 0) break;
    std::vector<int> c;
    // Unused places in the buffer stay 0 and are left out, so a column has just its own numbers.
    for (uint8_t v : numbers)
      if (v != 0) c.push_back(v);
    out.insert(c);
  }
  // The set drops repeats, so this fails on a duplicate column as well as on a reading that broke
  // off early.
  EXPECT_EQ(size_t(n), out.size());
  FinishCalc();
  return out;
}

void EngineTest::SetUp() {
  CalcTest::SetUp();
  SisConfigRec config;
  CalcRidConfigs types;
  DefaultCalcConfig(config, types);
  ASSERT_TRUE(WriteCalcConfig(doc(), config, types));
  ASSERT_TRUE(shell::WriteColonneSettings(shell::ColonneRec{800, 1}));
}

// The editors go first, while the document and the globals they were opened with are still there.
void EngineTest::TearDown() {
  PronostEditor().hide();
  DropPrognosisEditors();
  CalcTest::TearDown();
}

// Enters the prognosis as a user would, one click for each match, then a name and OK. The key is
// read from the editor's state after OK, and match m is the control at index m - 1.
QString EngineTest::prognosis(const std::vector<int>& matches) {
  FPronost& ed = PronostEditor();
  ed.Fill(QString(), QString(), &list_, nullptr);
  for (int m : matches) QTest::mouseClick(ed.LPronChk[size_t(m - 1)], Qt::LeftButton, {}, QPoint(3, 3));
  ed.TCondName->setText(QStringLiteral("Prova"));
  ed.OkButton->click();
  return ed.state().itemKey;
}

PdfPrinting::PdfPrinting(const QString& pdf, ui::ScriptedPrompts& prompts)
    : earlier_(std::make_unique<qtest::EarlierPdf>(pdf + QStringLiteral(".prima.pdf"), pdf, prompts)) {
  print::setPrinters(&catalog_);
}

// The earlier file is checked before its guard is released. The catalogue is a member, so its
// pointer is withdrawn before it is destroyed, and the shared printer goes back to its native
// format for the tests that follow.
PdfPrinting::~PdfPrinting() {
  EXPECT_TRUE(earlier_->untouched());
  earlier_.reset();
  print::setPrinters(nullptr);
  print::CurrentPrinter().setOutputFormat(QPrinter::NativeFormat);
}

}  // namespace ctest
