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

#include <cstring>
#include <map>

namespace {

using namespace checker;

const char kContest[] = "Concorso 12 del 21-03-2004";

TEST(EndToEnd, ASystemCalculatedByQuintorIsCheckedByQuintally) {
  QTemporaryDir dir;
  ui::InitScreenScaleFromDpi(96, 96);
  ui::ScriptedPrompts script;
  ui::ScopedPrompts scoped(script);
  quintor::ResetShellGlobals();
  quintor::InitMemFiles();
  shell::InitMessageTable();
  shell::InitFileErrorTable();
  QTreeWidget tree;
  quintor::Workspace().tree = &tree;

  // The system: ten matches on the grid, developed in eights.
  const QString sistema = dir.filePath(QStringLiteral("Dieci.qsy"));
  quintor::NewSistema(sistema, &tree);
  quintor::SystemDocument& sis = quintor::CurrentSystem();
  ASSERT_NE(sis.sisHandle, 0u);
  const QString grid = QStringLiteral("Pronostici\\1.120");
  ASSERT_NE(quintor::Docstore().CreateFolder(sis.sisHandle, quintor::ItemPath(grid).c_str(), nullptr), 0);
  quintor::TotogolPronosticoRec pron;
  const uint8_t matches[10] = {1, 3, 5, 8, 12, 16, 20, 24, 27, 30};
  for (uint8_t m : matches) pron.codes[m - 1] = 3;
  pron.development = 8;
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
  std::vector<ctest::Col> columns;
  const int32_t n = initColLoop();
  ASSERT_EQ(n, 45);  // C(10, 8)
  for (int32_t i = 0; i < n; ++i) {
    uint8_t numbers[16] = {};
    ASSERT_EQ(getColAt(i, numbers), n);
    ctest::Col c;
    for (int k = 0; k < 16 && numbers[k]; ++k) c.values.push_back(numbers[k]);
    columns.push_back(c);
  }
  quintor::FinishCalc();
  const std::string spoglio = dir.filePath(QStringLiteral("spoglio.qtl")).toStdString();
  ASSERT_TRUE(ctest::WriteSpoglio(TotogolGame(), spoglio, {ctest::ContestDef{kContest, true, {}}}));
  SpoglioHeaderRec header{12, 3, "21-03-2004"};
  const std::string item = std::string(kContest) + "\\Dieci";
  ASSERT_EQ(saveAsPrintFile(spoglio.c_str(), item.c_str(), "Dieci", &header), 1);

  // Slip 2 annulled, as the checker's annul command leaves it.
  {
    const uint32_t f = OpenXFile(spoglio.c_str(), 0, 0);
    ASSERT_NE(f, 0u);
    ItemHandle h{};
    ASSERT_EQ(OpenItem(f, item.c_str(), 0, &h), 1);
    for (int i = 3; i < 6; ++i) {
      const uint32_t at[2] = {uint32_t(128 + 5 * i), 0};
      uint8_t r[5];
      ASSERT_EQ(SeekItem(&h, at), 1);
      ASSERT_EQ(ReadItem(&h, r, 5), 1);
      TotogolGame().setAnnulled(r, true);
      ASSERT_EQ(SeekItem(&h, at), 1);
      ASSERT_EQ(WriteItem(&h, r, 5), 1);
      columns[size_t(i)].annulled = true;
    }
    CloseItem(&h);
    CloseXFile(f);
  }

  FMain main(TotogolGame(), QString());
  main.Load();
  ASSERT_TRUE(main.Execute(QStringLiteral("\"Open\" \"%1\"").arg(QString::fromStdString(spoglio))));
  ASSERT_TRUE(main.file().isOpen());
  const std::vector<uint8_t> winning = {1, 3, 5, 8, 12, 2, 4, 6};
  script.answerDialog([&](QDialog& d) {
    auto& f = static_cast<FSearch&>(d);
    for (int i = 0; i < 8; ++i) f.TPron[size_t(i)]->setText(QString::number(winning[size_t(i)]));
    for (QCheckBox* b : f.BPoints) b->setChecked(true);
    f.RType[0]->setChecked(true);
    d.findChild<QPushButton*>(QStringLiteral("cmdRicerca"))->click();
  });
  main.SearchCommand();

  // Hits per class against the brute force over the engine's columns.
  std::map<int, uint32_t> expected, found;
  for (const ctest::Col& c : columns) {
    if (c.annulled) continue;
    for (int p : ctest::SinglePoints(TotogolGame(), c, winning)) ++expected[p];
  }
  for (const Hit& h : main.hits()) {
    found[h.points] += h.wins;
    EXPECT_NE(h.slipIndex, 1) << "an annulled slip's column";
  }
  EXPECT_EQ(found, expected);
  EXPECT_EQ(expected.size(), 3u);  // 8 of the 10 hold 3, 4 or 5 of the 5 winning numbers on the grid
  EXPECT_EQ(main.hits().front().system, QString::fromStdString(item));
}

}  // namespace
