// End to end: a Totogol system made and calculated by Quintor's shell code
// with the real engine, stored in a results-check file by the engine's
// writer, opened by the checker and searched against a winning column.
#include "checker/bindings.h"
#include "checker/quintcore_api.h"
#include "checker/fmain.h"
#include "checker/fsearch.h"
#include "fixture.h"
#include "quintcore.h"
#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/document.h"
#include "quintor/globals.h"
#include "quintor/records.h"
#include "quintor/sistema.h"
#include "shell/messages.h"
#include "ui/prompt.h"
#include "ui/scaling.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

using namespace checker;

const char kContest[] = "Concorso 12 del 21-03-2004";

// Quintor's shell makes the system of the given matches and development,
// calculates it with the real engine, and the engine's writer stores its
// columns in a results-check file; slip 2 is then annulled.
struct CheckedSystem {
  std::vector<ctest::Col> columns;
  std::string spoglio;
  std::string item;
};

void MakeAndStore(const QTemporaryDir& dir, ui::ScriptedPrompts& script, QTreeWidget& tree,
                  const std::vector<uint8_t>& matches, uint8_t development, int32_t expectedColumns,
                  CheckedSystem& out) {
  quintor::ResetShellGlobals();
  quintor::InitMemFiles();
  shell::InitMessageTable();
  shell::InitFileErrorTable();
  quintor::Workspace().tree = &tree;

  const QString sistema = dir.filePath(QStringLiteral("Dieci.qsy"));
  quintor::NewSistema(sistema, &tree);
  quintor::SystemDocument& sis = quintor::CurrentSystem();
  ASSERT_NE(sis.sisHandle, 0u);
  const QString grid = QStringLiteral("Pronostici\\1.120");
  ASSERT_NE(quintor::Docstore().CreateFolder(sis.sisHandle, quintor::ItemPath(grid).c_str(), nullptr), 0);
  quintor::TotogolPronosticoRec pron;
  for (uint8_t m : matches) pron.codes[m - 1] = 3;
  pron.development = development;
  ASSERT_TRUE(quintor::WriteItemRec(sis.sisHandle, grid + QStringLiteral("\\pronostico"), pron));
  sis.pronPath = grid;
  quintor::SisConfigRec config;
  quintor::CalcRidConfigs types;
  quintor::DefaultCalcConfig(config, types);
  config.saveResults = 1;  // the columns are kept for the slips
  ASSERT_TRUE(quintor::WriteCalcConfig(sis.sisHandle, config, types));
  uint32_t flags = 0;
  const uint8_t test[8] = {};
  ASSERT_EQ(quintor::LaunchCalc(flags, 0, test, grid), 1) << script.messages().size();
  ui::Library& engine = Quintcore().library;
  ui::Routine<decltype(::waitCalc)> waitCalc(engine, "waitCalc");
  ui::Routine<decltype(::initColLoop)> initColLoop(engine, "initColLoop");
  ui::Routine<decltype(::getColAt)> getColAt(engine, "getColAt");
  ui::Routine<decltype(::saveAsPrintFile)> saveAsPrintFile(engine, "saveAsPrintFile");
  ASSERT_EQ(waitCalc(), 1);

  // The engine's columns, and the results-check file they go into.
  const int32_t n = initColLoop();
  ASSERT_EQ(n, expectedColumns);
  for (int32_t i = 0; i < n; ++i) {
    uint8_t numbers[16] = {};
    ASSERT_EQ(getColAt(i, numbers), n);
    ctest::Col c;
    for (int k = 0; k < 16 && numbers[k]; ++k) c.values.push_back(numbers[k]);
    out.columns.push_back(c);
  }
  quintor::FinishCalc();
  out.spoglio = dir.filePath(QStringLiteral("spoglio.qtl")).toStdString();
  ASSERT_TRUE(ctest::WriteSpoglio(TotogolGame(), out.spoglio, {ctest::ContestDef{kContest, true, {}}}));
  SpoglioHeaderRec header{12, 3, "21-03-2004"};
  out.item = std::string(kContest) + "\\Dieci";
  ASSERT_EQ(saveAsPrintFile(out.spoglio.c_str(), out.item.c_str(), "Dieci", &header), 1);

  // Slip 2 annulled, as the checker's annul command leaves it.
  const uint32_t f = OpenXFile(out.spoglio.c_str(), 0, 0);
  ASSERT_NE(f, 0u);
  ItemHandle h{};
  ASSERT_EQ(OpenItem(f, out.item.c_str(), 0, &h), 1);
  for (int i = 3; i < 6; ++i) {
    const uint32_t at[2] = {uint32_t(128 + 5 * i), 0};
    uint8_t r[5];
    ASSERT_EQ(SeekItem(&h, at), 1);
    ASSERT_EQ(ReadItem(&h, r, 5), 1);
    TotogolGame().setAnnulled(r, true);
    ASSERT_EQ(SeekItem(&h, at), 1);
    ASSERT_EQ(WriteItem(&h, r, 5), 1);
    out.columns[size_t(i)].annulled = true;
  }
  CloseItem(&h);
  CloseXFile(f);
}

// Every class searched, all columns of the file.
std::vector<Hit> Search(ui::ScriptedPrompts& script, const CheckedSystem& s, const std::vector<uint8_t>& winning) {
  FMain main(TotogolGame(), QString());
  main.Load();
  EXPECT_TRUE(main.Execute(QStringLiteral("\"Open\" \"%1\"").arg(QString::fromStdString(s.spoglio))));
  EXPECT_TRUE(main.file().isOpen());
  script.answerDialog([&](QDialog& d) {
    auto& f = static_cast<FSearch&>(d);
    for (int i = 0; i < 8; ++i) f.TPron[size_t(i)]->setText(QString::number(winning[size_t(i)]));
    for (QCheckBox* b : f.BPoints) b->setChecked(true);
    f.RType[0]->setChecked(true);
    d.findChild<QPushButton*>(QStringLiteral("cmdRicerca"))->click();
  });
  main.SearchCommand();
  return main.hits();
}

class EndToEnd : public ::testing::Test {
 protected:
  EndToEnd() { ui::InitScreenScaleFromDpi(96, 96); }
  QTemporaryDir dir;
  ui::ScriptedPrompts script;
  ui::ScopedPrompts scoped{script};
  QTreeWidget tree;
  CheckedSystem s;
};

TEST_F(EndToEnd, ASystemCalculatedByQuintorIsCheckedByQuintally) {
  // The system: ten matches on the grid, developed in eights.
  MakeAndStore(dir, script, tree, {1, 3, 5, 8, 12, 16, 20, 24, 27, 30}, 8, 45, s);  // C(10, 8)
  if (HasFatalFailure()) return;
  const std::vector<uint8_t> winning = {1, 3, 5, 8, 12, 2, 4, 6};
  const std::vector<Hit> hits = Search(script, s, winning);

  // Hits per class against the brute force over the engine's columns.
  std::map<int, uint32_t> expected, found;
  for (const ctest::Col& c : s.columns) {
    if (c.annulled) continue;
    for (int p : ctest::SinglePoints(TotogolGame(), c, winning)) ++expected[p];
  }
  for (const Hit& h : hits) {
    found[h.points] += h.wins;
    EXPECT_NE(h.slipIndex, 1) << "an annulled slip's column";
  }
  EXPECT_EQ(found, expected);
  EXPECT_EQ(expected.size(), 3u);  // 8 of the 10 hold 3, 4 or 5 of the 5 winning numbers on the grid
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().system, QString::fromStdString(s.item));
}

// A column of six numbers stands for no column of eight, so it wins in no
// class however many winning numbers it holds; the search says so.
TEST_F(EndToEnd, ASystemDevelopedInSixesWinsNothing) {
  MakeAndStore(dir, script, tree, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 6, 924, s);  // C(12, 6)
  if (HasFatalFailure()) return;
  const std::vector<uint8_t> winning = {1, 2, 3, 4, 5, 6, 7, 8};
  const size_t before = script.messages().size();
  const std::vector<Hit> hits = Search(script, s, winning);

  std::map<int, uint32_t> expected, shared;
  for (const ctest::Col& c : s.columns) {
    ASSERT_EQ(c.values.size(), 6u);
    if (c.annulled) continue;
    for (int p : ctest::SinglePoints(TotogolGame(), c, winning)) ++expected[p];
    ++shared[int(std::count_if(c.values.begin(), c.values.end(), [](uint8_t v) { return v <= 8; }))];
  }
  EXPECT_TRUE(expected.empty());
  EXPECT_EQ(shared.size(), 5u);  // 2 to 6 winning numbers: the columns are not simply off the mark
  EXPECT_TRUE(hits.empty());
  ASSERT_EQ(script.messages().size(), before + 1);
  EXPECT_EQ(script.messages().back().message.text, QStringLiteral("Nessuna colonna"));
}

}  // namespace
