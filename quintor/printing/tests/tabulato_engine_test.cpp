// The road a user takes, over the real engine: the system configured and
// started from the calculation dialog, watched to the end in the progress
// window, then its tabulato drawn while a new run of the engine produces
// the columns. The pages hold the engine's columns in its order, and they
// are the columns a brute force over the prognosis and conditions finds.
#include "calculation/calcconfig.h"
#include "calculation/calcprogress.h"
#include "engine_system.h"
#include "fake_columns.h"
#include "printing/tabulato.h"
#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/reports.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

using qtest::Child;
using qtest::EngineColumns;

using namespace quintor;
using printing::TabulatoLayout;
using printing::TabulatoSurface;

class TabulatoEngine : public qtest::EngineSystemTest {};

TEST_F(TabulatoEngine, ConfiguredStartedWatchedAndItsColumnsPrinted) {
  writeSystem();
  const std::vector<qtest::Column> expected = qtest::BruteForceColumns();
  ASSERT_GT(expected.size(), 30u);
  sis().col4group = 3;

  // The dialog: "Normale", results saved, "Esegui"; the progress window
  // is watched until its button reads "Esci".
  QString slips, status;
  prompts_.answerDialog([&](QDialog& d) {
    Child<QRadioButton>(d, QStringLiteral("OptRid(0)"))->click();
    Child<QCheckBox>(d, QStringLiteral("ChkCache"))->setChecked(true);
    Child<QPushButton>(d, QStringLiteral("OkButton"))->click();
    Child<QPushButton>(d, QStringLiteral("AnnullButton"))->click();
  });
  prompts_.answerDialog([&](QDialog& w) {
    QPushButton* button = Child<QPushButton>(w, QStringLiteral("AnnullButton"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return button->text() == QStringLiteral("Esci"); }, 20000));
    slips = Child<QLabel>(w, QStringLiteral("LSchede"))->text();
    status = Child<QLabel>(w, QStringLiteral("Lstatus"))->text();
    EXPECT_EQ(Child<QLabel>(w, QStringLiteral("Lcolonne"))->text(), QString::number(expected.size()));
    button->click();
  });
  calculation::FCalc dialog;
  dialog.Fill(-1);
  ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(status, QStringLiteral("calcolo terminato"));
  EXPECT_EQ(slips, QString::number((expected.size() + 2) / 3));
  ASSERT_NE(doc(), 0u);
  const CalcInfoRec last = ReadLastCalc(doc());
  EXPECT_EQ(last.accepted, uint32_t(expected.size()));
  EXPECT_FALSE(ResultsOutOfDate(doc(), sis().sisPath));

  // The tabulato, fetched from the moment the engine was started.
  uint32_t flags = kCalcSaveResults;
  ASSERT_EQ(LaunchCalc(flags, 0, SharedTestColumn(), sis().pronPath), 1);
  TabulatoLayout layout;
  layout.col4group = 3;
  layout.summary = BuildRiepilogo(false);
  layout.processEvents = [] { QCoreApplication::processEvents(); };
  print::RecordingTarget target;
  TabulatoSurface surface;
  surface.target = &target;
  QStringList lines;
  for (int32_t page = 1; page < 200; ++page) {
    target.clear();
    int32_t asked = page;
    if (layout.printTabulato(surface, asked, 0) != -1) break;
    lines << qtest::ColumnLines(target.texts());
  }
  waitEngine();
  const std::vector<qtest::Column> engine = EngineColumns();
  FinishCalc();
  ASSERT_EQ(engine.size(), expected.size());
  QStringList fromEngine;
  for (size_t i = 0; i < engine.size(); ++i) {
    uint8_t numbers[16] = {};
    std::copy(engine[i].begin(), engine[i].end(), numbers);
    fromEngine << printing::SplitTextLines(printing::BuildColumnText(numbers, int(i % 3) + 1).text);
  }
  EXPECT_EQ(lines, fromEngine);
  std::vector<qtest::Column> sorted = engine;
  std::sort(sorted.begin(), sorted.end());
  std::vector<qtest::Column> brute = expected;
  std::sort(brute.begin(), brute.end());
  EXPECT_EQ(sorted, brute);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

}  // namespace
