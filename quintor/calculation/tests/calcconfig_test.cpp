// The calculation dialog over a real system document: what it shows of
// the stored configuration, what it writes back, the archive range and its
// order, the checks of its boxes, and the run it starts in the engine.
#include "calculation/calcconfig.h"
#include "engine_system.h"
#include "onscreen.h"
#include "quintor/calc.h"
#include "quintor/document.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstring>

namespace {

using qtest::Child;

using namespace quintor;
using calculation::FCalc;

// Years are compared before contests: 10/2001 and 5/1999 change places, as do 12/2000 and 3/2000.
// A contest without its year counts as no pair, so "4" alone becomes 0/0 and the other end is
// kept.
TEST(CalcRange, PairsCountWhenWholeAndComeInOrder) {
  struct Case {
    const char *fc, *fy, *tc, *ty;
    StoricoRangeRec expected;
  };
  const Case cases[] = {
      {"10", "2001", "5", "1999", {-1, 5, 1999, 10, 2001}},
      {"12", "2000", "3", "2000", {-1, 3, 2000, 12, 2000}},
      {"3", "2000", "12", "2000", {-1, 3, 2000, 12, 2000}},
      {"4", "", "7", "2003", {-1, 0, 0, 7, 2003}},
      {"", "", "", "", {-1, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const StoricoRangeRec r = calculation::OrderedRange(QString::fromLatin1(c.fc), QString::fromLatin1(c.fy),
                                                        QString::fromLatin1(c.tc), QString::fromLatin1(c.ty), true);
    // Compares the whole record at once, including the leading flag that every row expects as -1.
    EXPECT_EQ(std::memcmp(&r, &c.expected, sizeof r), 0)
        << c.fc << "/" << c.fy << " " << c.tc << "/" << c.ty << " -> " << r.fromContest << "/" << r.fromYear << " "
        << r.toContest << "/" << r.toYear;
  }
}

// Gives each test a fresh system document with the default configuration, and a dialog whose
// progress step is replaced. The tests act on the dialog through run and then read back what the
// document holds.
class CalcDialog : public qtest::EngineSystemTest {
 protected:
  void SetUp() override {
    EngineSystemTest::SetUp();
    writeSystem();
    SisConfigRec config;
    DefaultCalcConfig(config, types);
    ASSERT_TRUE(WriteCalcConfig(doc(), config, types));
    // Starts the modified flag at 0, so a later -1 can only come from the test's own steps.
    ASSERT_TRUE(WriteSisConfigModif(doc(), 0));
    // Stands in for the progress window: it records how it was called, waits for the engine and
    // finishes the run, so the document can be inspected once Fill returns.
    dialog.showProgress = [this](bool riduz, uint32_t flags) {
      progress.push_back({riduz, flags});
      waitEngine();
      FinishCalc();
    };
  }
  // Runs the dialog with a driver that sets it up and confirms.
  void run(int16_t mode, const std::function<void(QDialog&)>& setUp, bool cancel = false) {
    // The answer has to be registered before Fill, which shows the dialog and does not return
    // until it is closed.
    prompts_.answerDialog([&](QDialog& d) {
      setUp(d);
      Child<QPushButton>(d, cancel ? QStringLiteral("AnnullButton") : QStringLiteral("OkButton"))->click();
      // If confirming was refused the dialog is still open; cancelling it lets Fill return instead
      // of blocking the test.
      if (d.isVisible()) Child<QPushButton>(d, QStringLiteral("AnnullButton"))->click();
    });
    dialog.Fill(mode);
  }
  // A failed assertion here leaves only this helper, so the calling test goes on to its own
  // checks.
  void stored(SisConfigRec& config, CalcRidConfigs& read) { ASSERT_TRUE(ReadCalcConfig(doc(), config, read)); }

  CalcRidConfigs types;
  FCalc dialog;
  struct Launch {
    bool riduz;
    uint32_t flags;
  };
  std::vector<Launch> progress;
};

using CalcDialogPlacedOnScreen = CalcDialog;

// The alias puts this test in a suite of its own while keeping the same fixture.
TEST_F(CalcDialogPlacedOnScreen, OpensCentredAndWholeOnTheScreen) {
  bool placed = false;
  run(0, [&](QDialog& d) {
    placed = true;
    EXPECT_TRUE(qtest::CentredInside(d));
  }, true);
  // Shows that the driver really ran; without this the test would pass even if no dialog had
  // appeared.
  EXPECT_TRUE(placed);
}

TEST_F(CalcDialog, ConfirmingUnchangedWritesOnlyTheRange) {
  QString caption;
  run(0, [&](QDialog& d) { caption = Child<QPushButton>(d, QStringLiteral("OkButton"))->text(); });
  // Mode 0 only saves. The run tests below pass -1 and expect "Esegui" on the same button.
  EXPECT_EQ(caption, QStringLiteral("Salva"));
  EXPECT_EQ(ReadSisConfigModif(doc()), 0);
  StoricoRangeRec range;
  // Preset to a value the dialog does not store, so the 0 expected below proves that the read
  // filled the field.
  range.partial = 5;
  EXPECT_EQ(ReadStoricoRange(doc(), range), -1);
  EXPECT_EQ(range.partial, 0);
  EXPECT_TRUE(progress.empty());
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// A null level or type leaves those buttons untouched. The cases share one document, so each
// starts from what the previous one saved: the third must replace the 0x40 | 0x800 left by the
// second with 0x20.
TEST_F(CalcDialog, ChoicesBecomeTheStoredConfiguration) {
  struct Case {
    const char* mode;
    const char* level;
    const char* type;
    bool stats, results;
    uint32_t storedMode;
    int32_t typeFlags;
  };
  const Case cases[] = {
      {"OptRid(1)", nullptr, nullptr, true, false, 16, 0x20},
      {"OptRid(2)", "OptLevel(1)", "RidTypeOpt(1)", false, true, 96, 0x40 | 0x800},
      {"OptRid(2)", "OptLevel(0)", "RidTypeOpt(0)", true, true, 96, 0x20},
  };
  for (const Case& c : cases) {
    // Reset for each case, or the -1 from the case before would satisfy the last expectation.
    WriteSisConfigModif(doc(), 0);
    run(0, [&](QDialog& d) {
      Child<QRadioButton>(d, QString::fromLatin1(c.mode))->click();
      if (c.level) Child<QRadioButton>(d, QString::fromLatin1(c.level))->click();
      if (c.type) Child<QRadioButton>(d, QString::fromLatin1(c.type))->click();
      Child<QComboBox>(d, QStringLiteral("ComboAcc"))->setCurrentIndex(2);
      Child<QCheckBox>(d, QStringLiteral("ChkStat"))->setChecked(c.stats);
      Child<QCheckBox>(d, QStringLiteral("ChkCache"))->setChecked(c.results);
    });
    SisConfigRec config;
    CalcRidConfigs read;
    stored(config, read);
    EXPECT_EQ(config.mode, c.storedMode) << c.mode;
    // True is stored as -1 in these fields, not as 1.
    EXPECT_EQ(config.saveStatistics, c.stats ? -1 : 0);
    EXPECT_EQ(config.saveResults, c.results ? -1 : 0);
    EXPECT_EQ(config.resultPlace, 4);
    EXPECT_EQ(config.groupIndex, 2);
    EXPECT_EQ(config.ridCount, 3);
    // Has to stop the test here, since the next line indexes the first entry.
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].flags, c.typeFlags) << c.mode;
    EXPECT_EQ(ReadSisConfigModif(doc()), -1);
  }
}

TEST_F(CalcDialog, StoredValuesShownSoundly) {
  // An older "Ridotto" word, a file cache, a type count of 0.
  SisConfigRec config;
  DefaultCalcConfig(config, types);
  config.mode = 0x20;
  config.saveResults = -1;
  config.resultPlace = 2;
  config.ridCount = 0;
  // Written as a bare item, bypassing WriteCalcConfig, so the odd values reach the document as
  // they are and the dialog has to cope with them on loading.
  ASSERT_TRUE(WriteItemRec(doc(), QStringLiteral("SisConfig"), config));
  bool reduced = false, cache = true, memory = false, frame = false;
  int typesShown = 0;
  run(0, [&](QDialog& d) {
    // States are copied out while the dialog is open and checked once it has closed.
    reduced = Child<QRadioButton>(d, QStringLiteral("OptRid(2)"))->isChecked();
    frame = d.findChild<QWidget*>(QStringLiteral("Frame1"))->isEnabled();
    cache = Child<QCheckBox>(d, QStringLiteral("ChkCache"))->isChecked();
    memory = Child<QRadioButton>(d, QStringLiteral("OptMem"))->isChecked();
    typesShown = Child<QListWidget>(d, QStringLiteral("TRidType"))->count();
  });
  EXPECT_TRUE(reduced);
  EXPECT_TRUE(frame);
  // Results are marked as saved, but in place 2, so the box shows unchecked. Confirming then
  // stores place 4.
  EXPECT_FALSE(cache);
  EXPECT_TRUE(memory);
  EXPECT_EQ(typesShown, 3);
  // The repaired configuration is what is stored now.
  CalcRidConfigs read;
  stored(config, read);
  EXPECT_EQ(config.ridCount, 3);
  EXPECT_EQ(config.ridIndex, 0);
  // The old word 0x20 comes back as 96, the value the reduced mode gets when it is chosen in the
  // dialog.
  EXPECT_EQ(config.mode, 96u);
  EXPECT_EQ(config.resultPlace, 4);
  EXPECT_EQ(read.size(), 3u);
}

// Three boxes of the reduced mode are given values out of range and must fall back when Enter is
// pressed; the range boxes must drop other characters while typing.
TEST_F(CalcDialog, BoxesRefuseWhatTheyCannotHold) {
  QString vincite, limit, delta;
  run(0, [&](QDialog& d) {
    Child<QRadioButton>(d, QStringLiteral("OptRid(2)"))->click();
    QLineEdit* box = Child<QLineEdit>(d, QStringLiteral("TVincite"));
    box->setFocus();
    box->selectAll();
    // The x is dropped on the way in, so the box holds 31 when Enter is pressed, one above the
    // limit of 30.
    QTest::keyClicks(box, QStringLiteral("3x1"));
    QTest::keyClick(box, Qt::Key_Return);
    vincite = box->text();
    QLineEdit* l = Child<QLineEdit>(d, QStringLiteral("TLimit"));
    l->setText(QStringLiteral("0"));
    QTest::keyClick(l, Qt::Key_Return);
    limit = l->text();
    QLineEdit* dl = Child<QLineEdit>(d, QStringLiteral("TDelta"));
    dl->setText(QStringLiteral("-4"));
    QTest::keyClick(dl, Qt::Key_Return);
    delta = dl->text();
    // Only digits reach the range boxes.
    Child<QRadioButton>(d, QStringLiteral("StorOpt(1)"))->click();
    QLineEdit* year = Child<QLineEdit>(d, QStringLiteral("DaAnnoTxt"));
    // Real key events are needed here, because setText would bypass the filtering of typed
    // characters.
    QTest::keyClicks(year, QStringLiteral("2a0-0b1"));
    EXPECT_EQ(year->text(), QStringLiteral("2001"));
  });
  EXPECT_EQ(vincite, QStringLiteral("1"));  // 31 refused, the type's value back
  EXPECT_EQ(limit, QStringLiteral("10"));
  EXPECT_EQ(delta, QStringLiteral("1"));
  ASSERT_FALSE(messages().isEmpty());
  EXPECT_EQ(messages().front(), QStringLiteral("Vincite multiple non comprese tra 1 e 30."));
  SisConfigRec config;
  CalcRidConfigs read;
  stored(config, read);
  EXPECT_EQ(read[0].vincite, 1);
  // The stored limit and delta are one more than the boxes show: 10 is kept as 11, and 1 as 2.
  EXPECT_EQ(read[0].limit, 11);
  EXPECT_EQ(read[0].delta, 2);
}

// The later contest is typed into the "from" boxes, so the dialog has to swap the pairs before
// storing them.
TEST_F(CalcDialog, RangeTypedBackwardsIsStoredInOrder) {
  run(0, [&](QDialog& d) {
    Child<QRadioButton>(d, QStringLiteral("StorOpt(1)"))->click();
    Child<QLineEdit>(d, QStringLiteral("DaConcTxt"))->setText(QStringLiteral("10"));
    Child<QLineEdit>(d, QStringLiteral("DaAnnoTxt"))->setText(QStringLiteral("2001"));
    Child<QLineEdit>(d, QStringLiteral("AConcTxt"))->setText(QStringLiteral("5"));
    Child<QLineEdit>(d, QStringLiteral("AAnnoTxt"))->setText(QStringLiteral("1999"));
  });
  StoricoRangeRec range;
  ASSERT_EQ(ReadStoricoRange(doc(), range), -1);
  // Choosing StorOpt(1) makes the range partial; the unchanged dialog above stores 0 here.
  EXPECT_EQ(range.partial, -1);
  EXPECT_EQ(range.fromContest, 5);
  EXPECT_EQ(range.fromYear, 1999);
  EXPECT_EQ(range.toContest, 10);
  EXPECT_EQ(range.toYear, 2001);
  // Shown again as stored.
  QString from;
  // Cancelled this time, so the second run only displays the range and stores nothing.
  run(0, [&](QDialog& d) { from = Child<QLineEdit>(d, QStringLiteral("DaConcTxt"))->text(); }, true);
  EXPECT_EQ(from, QStringLiteral("5"));
}

// flagsHeld is a mask of bits that must be present; further bits in the launch flags are accepted.
// Only the n-1 case is expected to report riduz as true, although the third case is reduced as
// well.
TEST_F(CalcDialog, EseguiStartsTheEngineAndHandsTheRunOver) {
  struct Case {
    const char* mode;
    const char* type;
    bool riduz;
    uint32_t flagsHeld;
  };
  const Case cases[] = {{"OptRid(0)", nullptr, false, 0},
                        {"OptRid(2)", "RidTypeOpt(0)", true, kCalcReducedN1},
                        {"OptRid(2)", "RidTypeOpt(2)", false, kCalcReducedN1 | 0x1000}};
  for (const Case& c : cases) {
    // Emptied for each case, so a size of 1 below means exactly one launch by this case.
    progress.clear();
    QString caption;
    bool vincite = true;
    run(-1, [&](QDialog& d) {
      caption = Child<QPushButton>(d, QStringLiteral("OkButton"))->text();
      Child<QRadioButton>(d, QString::fromLatin1(c.mode))->click();
      if (c.type) Child<QRadioButton>(d, QString::fromLatin1(c.type))->click();
      // Read after the clicks, because the chosen type decides whether the box is enabled;
      // RidTypeOpt(2) must disable it.
      vincite = Child<QLineEdit>(d, QStringLiteral("TVincite"))->isEnabled();
    });
    EXPECT_EQ(caption, QStringLiteral("Esegui"));
    ASSERT_EQ(progress.size(), 1u) << c.mode << messages().join('|').toStdString();
    EXPECT_EQ(progress[0].riduz, c.riduz) << c.mode;
    EXPECT_EQ(progress[0].flags & c.flagsHeld, c.flagsHeld);
    if (c.type && std::string(c.type) == "RidTypeOpt(2)") {
      EXPECT_FALSE(vincite);
    }
    // The system must be open again once the run is over, or the result could not be read from it.
    ASSERT_NE(doc(), 0u);
    // The expected count comes from an enumeration independent of the engine and is the same for
    // every case: reduction must not change how many columns are accepted.
    EXPECT_EQ(ReadLastCalc(doc()).accepted, uint32_t(qtest::BruteForceColumns().size()));
  }
}

TEST_F(CalcDialog, NotWithoutASystemOrAPrognosis) {
  // The path stays empty for the second call too, so the second message also shows that a missing
  // system is reported before a missing prognosis.
  sis().pronPath.clear();
  dialog.Fill(-1);
  const uint32_t kept = sis().sisHandle;
  sis().sisHandle = 0;
  dialog.Fill(-1);
  // Puts the real handle back, so the fixture does not lose its open document.
  sis().sisHandle = kept;
  ASSERT_EQ(messages().size(), 2);
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("occorre selezionare un pronostico")));
  EXPECT_TRUE(messages()[1].contains(QStringLiteral("occorre selezionare un sistema")));
  for (const auto& r : prompts_.records()) EXPECT_NE(r.kind, ui::ScriptedPrompts::Kind::Dialog);  // no window shown
}

}  // namespace
