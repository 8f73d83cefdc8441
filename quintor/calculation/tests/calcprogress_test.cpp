// The progress window: counters and bars from a scripted engine, the
// outcome, the yields and their listing; then over the real engine a
// reduced run's yields printed to PDF, and a run stopped half-way that
// leaves the stored results as they were.
#include "calculation/calcconfig.h"
#include "calculation/calcprogress.h"
#include "engine_system.h"
#include "onscreen.h"
#include "pdftext.h"
#include "print/printers.h"
#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/reports.h"
#include "quintor/sistema.h"
#include "shell/settings.h"

#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <deque>

namespace {

using qtest::Child;

using namespace quintor;
using calculation::FCalcStop;
using calculation::RendimRec;

// Plays the engine's part for the progress window. Each answer comes from a public field, so a
// test can change the engine's state between two ticks and see what the window makes of it. The
// fixture hands it over by pointer with setCalcMonitor.
class ScriptedMonitor final : public calculation::CalcMonitor {
 public:
  CalcInfoRec info;
  // When false, getCalcInfo answers 0 and leaves the caller's record as it was.
  bool has = true;
  int32_t runningNow = 1;
  uint32_t errors = 0;
  int32_t total = 0;
  std::deque<RendimRec> rows;
  // Counts how often the yields were asked for, so a test can prove that they were not.
  int rendimLoops = 0;

  int32_t getCalcInfo(CalcInfoRec& out) override {
    if (!has) return 0;
    out = info;
    return 1;
  }
  int32_t running() override { return runningNow; }
  uint32_t calcError() override { return errors; }
  // Answers the scripted total, which is set apart from the rows and need not match their sum.
  // Nothing is rewound: a second loop would go on with the rows still left.
  int32_t initRendimLoop() override {
    ++rendimLoops;
    return total;
  }
  // Hands out the front row and drops it, so the rows serve one listing only; 0 tells the caller
  // that there are no more.
  int32_t getNextRendim(RendimRec& row) override {
    if (rows.empty()) return 0;
    row = rows.front();
    rows.pop_front();
    return 1;
  }
};

// The flag adds the third category's column, giving five texts instead of four. A value of -1
// reads as 0, and the last text is the count's share of the total: 40 of 160 is 25,0 and 7 of 160,
// 4.375, rounds to 4,4.
TEST(YieldRows, TextsOfARow) {
  EXPECT_EQ(calculation::YieldRowTexts({1, -1, -1, 40}, 160, false),
            (QStringList{" 1", "  0", "40", " 25,0"}));
  EXPECT_EQ(calculation::YieldRowTexts({0, 12, 3, 7}, 160, true), (QStringList{" 0", " 12", "  3", "7", "  4,4"}));
  // The category columns are three characters wide, so 1234 keeps only its last three digits.
  EXPECT_EQ(calculation::YieldRowTexts({0, 0, 1234, 160}, 160, true).at(2), QStringLiteral("234"));
}

class Progress : public qtest::EngineSystemTest {
 protected:
  // The base comes first because it resets the shell's globals and opens a new document, whose
  // path is then cleared.
  void SetUp() override {
    EngineSystemTest::SetUp();
    // No system: closing ends the run without touching a document.
    sis().sisPath.clear();
    calculation::setCalcMonitor(&monitor);
    monitor.info.total = 100;
  }
  // The monitor is a member of the fixture, so its pointer has to be withdrawn before the fixture
  // goes.
  void TearDown() override {
    calculation::setCalcMonitor(nullptr);
    EngineSystemTest::TearDown();
  }
  ScriptedMonitor monitor;
};

// The answer is queued first and runs while ShowUp holds the window open, so the checks inside it
// see a live dialog. ranDriver proves that they ran at all. One tick is given while the engine
// runs and one after it has stopped.
TEST_F(Progress, CountersBarsAndTheOutcome) {
  FCalcStop w;
  bool ranDriver = false;
  prompts_.answerDialog([&](QDialog& d) {
    ranDriver = true;
    monitor.info.accepted = 250;  // past the total: the bar stops at its end
    // Against the total of 100 this puts the second bar at 60, while the label of accepted columns
    // still shows the full 250.
    monitor.info.examined = 60;
    monitor.info.finalCount = 25;
    w.tick();
    EXPECT_EQ(Child<QLabel>(d, QStringLiteral("Lcolonne"))->text(), QStringLiteral("250"));
    EXPECT_EQ(Child<QProgressBar>(d, QStringLiteral("ProgBarColonne"))->value(), 100);
    EXPECT_EQ(Child<QProgressBar>(d, QStringLiteral("ProgBarGenerate"))->value(), 60);
    EXPECT_EQ(Child<QLabel>(d, QStringLiteral("LTime"))->text(), QStringLiteral("1"));
    EXPECT_EQ(Child<QLabel>(d, QStringLiteral("Lstatus"))->text(), QStringLiteral("calcolo in corso..."));
    // Printing while the worker runs does nothing.
    Child<QPushButton>(d, QStringLiteral("PrintButton"))->setEnabled(true);
    Child<QPushButton>(d, QStringLiteral("PrintButton"))->click();
    // The window learns of the end only at the next tick, which changes the title, the button and
    // the status together.
    monitor.runningNow = 0;
    w.tick();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Calcolo terminato"));
    EXPECT_EQ(Child<QPushButton>(d, QStringLiteral("AnnullButton"))->text(), QStringLiteral("Esci"));
    EXPECT_EQ(Child<QLabel>(d, QStringLiteral("Lstatus"))->text(), QStringLiteral("calcolo terminato"));
    EXPECT_FALSE(Child<QLabel>(d, QStringLiteral("LSchede"))->text().isEmpty());
    // The scripted flags name no reduction, so no yields are listed; the rendimLoops check after
    // the window closes shows that they were not even asked for.
    EXPECT_EQ(Child<QTreeWidget>(d, QStringLiteral("LVRendim"))->topLevelItemCount(), 0);
    Child<QPushButton>(d, QStringLiteral("AnnullButton"))->click();
  });
  w.ShowUp(false, 0);
  EXPECT_TRUE(ranDriver);
  EXPECT_EQ(monitor.rendimLoops, 0);
  EXPECT_EQ(prompts_.records().size(), 1u);  // the window, nothing printed
}

using ProgressPlacedOnScreen = Progress;

TEST_F(ProgressPlacedOnScreen, OpensCentredAndWholeOnTheScreenWithOrWithoutItsYields) {
  for (const bool riduz : {false, true}) {
    FCalcStop w;
    bool placed = false;
    prompts_.answerDialog([&](QDialog& d) {
      placed = true;
      EXPECT_TRUE(qtest::CentredInside(d)) << riduz;
      monitor.runningNow = 0;
      w.tick();
      Child<QPushButton>(d, QStringLiteral("AnnullButton"))->click();
    });
    w.ShowUp(riduz, riduz ? kCalcReducedN1 : 0);
    EXPECT_TRUE(placed);
  }
}

// The run is marked as reduced, which would otherwise have yields to show; the error still leaves
// the outcome empty and printing disabled, and gives exactly one message.
TEST_F(Progress, AnEngineErrorShowsNoOutcome) {
  FCalcStop w;
  prompts_.answerDialog([&](QDialog& d) {
    monitor.runningNow = 0;
    monitor.errors = 0x02;
    monitor.info.flags = kCalcReducedN1;
    w.tick();
    EXPECT_EQ(Child<QLabel>(d, QStringLiteral("Lstatus"))->text(), QStringLiteral("errore"));
    EXPECT_TRUE(Child<QLabel>(d, QStringLiteral("LSchede"))->text().isEmpty());
    EXPECT_FALSE(Child<QPushButton>(d, QStringLiteral("PrintButton"))->isEnabled());
    d.reject();
  });
  w.ShowUp(true, kCalcReducedN1);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("lettura del pronostico")));
}

// Runs the window twice, with the reduction flag alone and with bit 0x1000 added. The first round
// must list and print the rows, the second must list none.
TEST_F(Progress, YieldsListedOnlyForAReductionWithATable) {
  for (uint32_t flags : {kCalcReducedN2, kCalcReducedN2 | 0x1000u}) {
    // Filled again in each round, because listing the yields uses the rows up.
    monitor.rows = {{1, -1, -1, 40}, {0, 12, 3, 30}, {0, 7, 1, 90}};
    // The three counts, 40, 30 and 90, add up to this total, so 40 columns make the 25,0 per cent
    // expected in print.
    monitor.total = 160;
    monitor.info.flags = flags;
    monitor.runningNow = 0;
    FCalcStop w;
    int rows = 0;
    print::RecordingTarget page;
    prompts_.answerDialog([&](QDialog& d) {
      w.tick();
      QTreeWidget* list = Child<QTreeWidget>(d, QStringLiteral("LVRendim"));
      rows = list->topLevelItemCount();
      if (rows > 0) {
        EXPECT_TRUE(Child<QPushButton>(d, QStringLiteral("PrintButton"))->isEnabled());
        w.printYields(page, [] {});
        // The counts keep the engine's order; the other columns sort, and
        // a second click reverses.
        QHeaderView* header = list->header();
        // The signal is emitted directly, in place of a mouse click on the heading. Sorted by
        // count, 30 or 90 would come first, so 40 on top shows that the engine's order was kept.
        emit header->sectionClicked(3);
        EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("40"));
        // The texts are padded to one width, so they sort as numbers do: "  0", "  7", " 12".
        emit header->sectionClicked(1);
        EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("  0"));
        emit header->sectionClicked(1);
        EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral(" 12"));
      }
      d.reject();
    });
    w.ShowUp(true, flags);
    if (flags & 0x1000) {
      EXPECT_EQ(rows, 0);
      continue;
    }
    ASSERT_EQ(rows, 3);
    const std::vector<QString> texts = page.texts();
    // Three lines stand above the three rows: one whose text is not checked here, the title and
    // the column headings.
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[1], QStringLiteral("Rendimenti della riduzione"));
    EXPECT_EQ(texts[2], QStringLiteral("Icat     IIcat    IIIcat   n.col       %"));
    EXPECT_EQ(texts[3], QStringLiteral(" 1         0        0      40        25,0    "));
    EXPECT_EQ(texts[4].size(), 45);
  }
}

// The same window over the real engine.
class ProgressEngine : public qtest::EngineSystemTest {};

// The run is launched before the window opens, and the window has to follow it to its end by
// itself: no tick is given by hand.
TEST_F(ProgressEngine, AReducedRunsYieldsListedAndPrinted) {
  writeSystem();
  SisConfigRec config;
  CalcRidConfigs types;
  DefaultCalcConfig(config, types);
  // LaunchCalc gets flags of 0 and takes the kind of run from the stored configuration; the check
  // below makes sure that this mode came back as an N-1 reduction.
  config.mode = 96;
  ASSERT_TRUE(WriteCalcConfig(doc(), config, types));
  uint32_t flags = 0;
  ASSERT_EQ(LaunchCalc(flags, 0, SharedTestColumn(), sis().pronPath), 1);
  ASSERT_NE(flags & kCalcReducedN1, 0u);
  const QString pdf = askedForPdf(QStringLiteral("rendimenti.pdf"));
  QStringList first;
  int rows = 0;
  prompts_.answerDialog([&](QDialog& d) {
    QPushButton* print = Child<QPushButton>(d, QStringLiteral("PrintButton"));
    // Waiting keeps Qt's event loop turning, so the window can go on updating until the yields are
    // in; 20 seconds is the limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return print->isEnabled(); }, 20000));
    QTreeWidget* list = Child<QTreeWidget>(d, QStringLiteral("LVRendim"));
    rows = list->topLevelItemCount();
    // The texts are copied while the window is open, and an empty list is skipped because it has
    // no first item to read.
    for (int c = 0; rows > 0 && c < list->columnCount(); ++c) first << list->topLevelItem(0)->text(c);
    print->click();
    Child<QPushButton>(d, QStringLiteral("AnnullButton"))->click();
  });
  FCalcStop w;
  w.ShowUp(true, flags);
  endPdf();
  ASSERT_GT(rows, 0);
  const CalcInfoRec last = ReadLastCalc(doc());
  // The first row: the kept columns.
  ASSERT_EQ(first.size(), 4);
  EXPECT_EQ(first[0], QStringLiteral(" 1"));
  // An N-1 run shows four columns, so the count stands at index 2; it must equal the number of
  // reduced columns stored with the results.
  EXPECT_EQ(first[2], QString::number(last.reduced));
  const QStringList pages = qtest::PdfPageTexts(pdf);
  ASSERT_FALSE(pages.isEmpty());
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Rendimenti della riduzione")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Sistema: calcolo.qsy")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("n.col")));
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// Seeds the document with a recognisable outcome of 77 columns, starts a run that would save its
// own, and cancels it from the window. The same 77 and an unset outOfDate afterwards show that
// nothing was stored.
TEST_F(ProgressEngine, StoppedHalfWayLeavesTheStoredResults) {
  writeFullDevelopment();
  CalcInfoRec before;
  before.accepted = 77;
  before.finalCount = 77;
  ASSERT_TRUE(WriteLastCalc(doc(), 0, before));
  ASSERT_TRUE(WriteSistemaFlags(doc(), sis().sisPath, 0, 0, 0));
  // With this flag a completed run would replace the stored results, so their survival really
  // depends on the stop.
  uint32_t flags = kCalcSaveResults;
  ASSERT_EQ(LaunchCalc(flags, 0, SharedTestColumn(), sis().pronPath), 1);
  // The engine reports the run from the moment it was started.
  EXPECT_EQ(Quintcore().runningCalc(), 1);
  prompts_.answerDialog([&](QDialog& d) {
    // Stopped once the worker has developed columns of its own.
    EXPECT_TRUE(QTest::qWaitFor([] {
      CalcInfoRec info;
      // The binding takes the record as plain 32-bit words, hence the cast.
      return Quintcore().getCalcInfo(reinterpret_cast<uint32_t*>(&info)) == 1 && info.examined > 0;
    }, 20000));
    // A run that had already ended would make the later checks meaningless, so this is tested just
    // before the button is pressed.
    EXPECT_EQ(Quintcore().runningCalc(), 1) << "the run ended before it could be stopped";
    EXPECT_EQ(Child<QPushButton>(d, QStringLiteral("AnnullButton"))->text(), QStringLiteral("Annulla"));
    Child<QPushButton>(d, QStringLiteral("AnnullButton"))->click();
  });
  FCalcStop w;
  w.ShowUp(false, flags);
  // By the time ShowUp returns the worker must have stopped, and the document must still be open
  // for reading.
  EXPECT_EQ(Quintcore().runningCalc(), 0);
  ASSERT_NE(doc(), 0u);
  const CalcInfoRec after = ReadLastCalc(doc());
  EXPECT_EQ(after.accepted, 77u);
  EXPECT_EQ(after.finalCount, 77u);
  EXPECT_EQ(ReadSistemaFlags(doc(), sis().sisPath).outOfDate, 0);
}

}  // namespace

namespace {

#ifdef QS_SCREENSHOTS
// Pictures of the dialog and of the progress window after a reduced run,
// for a look under Xvfb.
TEST_F(ProgressEngine, Screenshot) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  writeSystem();
  // Both answers are queued before the dialog opens: the first drives the dialog itself, the
  // second the progress window that its OK button brings up.
  prompts_.answerDialog([&](QDialog& d) {
    Child<QRadioButton>(d, QStringLiteral("OptRid(2)"))->click();
    // Gives the window time to lay out and paint before it is grabbed.
    QTest::qWait(200);
    d.grab().save(folder + QStringLiteral("/fcalc.png"));
    Child<QPushButton>(d, QStringLiteral("OkButton"))->click();
    Child<QPushButton>(d, QStringLiteral("AnnullButton"))->click();
  });
  prompts_.answerDialog([&](QDialog& w) {
    QPushButton* print = Child<QPushButton>(w, QStringLiteral("PrintButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return print->isEnabled(); }, 20000));
    QTest::qWait(200);
    w.grab().save(folder + QStringLiteral("/fcalcstop.png"));
    Child<QPushButton>(w, QStringLiteral("AnnullButton"))->click();
  });
  calculation::FCalc dialog;
  dialog.Fill(-1);
}
#endif

}  // namespace
