// The calibration windows and "Impostazioni" driven through their commands:
// the values they hand back, the preview they draw, the test slips the
// printer receives.
#include "printing/ftara.h"

#include "ftara_fixture.h"
#include "pdftext.h"
#include "print/target.h"
#include "printing/ftaraconfig.h"
#include "printing/ftaragraphic.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

namespace printing = quintor::printing;
using printing::FTaraWindow;
using printing::Taratura;

// Any orientation other than kVerticale gives the horizontal window. The caller owns the window,
// so each pass of a loop starts from a new one and inherits no moves.
std::unique_ptr<FTaraWindow> window(int orientation) {
  if (orientation == printing::kVerticale) return std::make_unique<printing::FVertTara>();
  return std::make_unique<printing::FHorzTara>();
}

// Compares the four calibration values exactly. They are whole numbers, so no tolerance is needed
// here, unlike the geometry checks.
bool sameTaratura(const Taratura& a, const Taratura& b) {
  return a.x == b.x && a.y == b.y && a.interlinea == b.interlinea && a.spaziatura == b.spaziatura;
}

class FTaraTest : public ftaratest::SlipSetupFixture {
 protected:
  // The current printer is reached through a global call and can keep its settings from one test
  // to the next. The graphic slip test points it at a file under dir_, so the name is cleared
  // before the base fixture tears down.
  void TearDown() override {
    print::CurrentPrinter().setOutputFileName(QString());
    SlipSetupFixture::TearDown();
  }
  // Panels 1 to 4 show x, y, interlinea and spaziatura, in that order.
  static QString panel(FTaraWindow& w, int n) {
    return w.findChild<QLabel*>(QStringLiteral("Panel%1").arg(n))->text();
  }
};

// Each move is tried from its menu command and from its key command, in both orientations, always
// on a new window starting at 100, 275, 37, 12. The stored value runs against the preview: Left
// raises x from 100 to 101, while the reference's taraturaX drops by 1 and x0 drops by 1/80.
TEST_F(FTaraTest, MovesChangeValueReferenceAndPreviewInOppositeSenses) {
  struct Case {
    const char* menu;
    const char* key;
    Taratura want;           // from 100, 275, 37, 12
    int rx, ry, ri, rs;      // reference moves
    double dx0, dy0, dcol, drow;
  };
  const double X = 1.0 / 80, Y = 1.0 / 280, S = 1.0 / 240, I = 1.0 / 216;
  const Case cases[] = {
      {"Sinistra", "Left", {101, 275, 37, 12}, -1, 0, 0, 0, -X, 0, 0, 0},
      {"Destra", "Right", {99, 275, 37, 12}, 1, 0, 0, 0, X, 0, 0, 0},
      {"Su", "Up", {100, 276, 37, 12}, 0, -1, 0, 0, 0, -Y, 0, 0},
      {"Giu", "Down", {100, 274, 37, 12}, 0, 1, 0, 0, 0, Y, 0, 0},
      {"InterlineaPiu", "Int+", {100, 275, 36, 12}, 0, 0, 1, 0, 0, 0, 0, I},
      {"InterlineaMeno", "Int-", {100, 275, 38, 12}, 0, 0, -1, 0, 0, 0, 0, -I},
      {"SpaziaturaPiu", "Space+", {100, 275, 37, 11}, 0, 0, 0, 1, 0, 0, S, 0},
      {"SpaziaturaMeno", "Space-", {100, 275, 37, 13}, 0, 0, 0, -1, 0, 0, -S, 0},
  };
  for (int orientation : {0, 1}) {
    for (const Case& c : cases) {
      for (const char* name : {c.menu, c.key}) {
        auto w = window(orientation);
        w->SetInfo(0, QStringLiteral("Cartella"), 100, 275, 37, 12, true);
        const auto g0 = w->geometry();
        const auto r0 = w->reference();
        const QImage before = w->picture();
        trigger(*w, name);
        EXPECT_TRUE(sameTaratura(w->GetInfo(), c.want)) << name;
        EXPECT_EQ(w->reference().taraturaX - r0.taraturaX, c.rx) << name;
        EXPECT_EQ(w->reference().taraturaY - r0.taraturaY, c.ry) << name;
        EXPECT_EQ(w->reference().interlinea - r0.interlinea, c.ri) << name;
        EXPECT_EQ(w->reference().spaziatura - r0.spaziatura, c.rs) << name;
        EXPECT_NEAR(w->geometry().x0 - g0.x0, c.dx0, 1e-9) << name;
        EXPECT_NEAR(w->geometry().y0 - g0.y0, c.dy0, 1e-9) << name;
        EXPECT_NEAR(w->geometry().columnGap - g0.columnGap, c.dcol, 1e-9) << name;
        EXPECT_NEAR(w->geometry().rowGap - g0.rowGap, c.drow, 1e-9) << name;
        // The geometry could be right and the window still show the old drawing, so the picture
        // itself must differ too.
        EXPECT_NE(w->picture(), before) << name;
      }
    }
  }
}

// Each case puts one value at an end of its range and pushes it outwards: x and y run from 0 to
// 32767, interlinea from 0 to 255, spaziatura from 0 to 127. Right lowers x, so it is tried at 0,
// and Left at 32767.
TEST_F(FTaraTest, AtALimitNothingChangesThePreviewIncluded) {
  struct Case {
    const char* key;
    Taratura start;
  };
  const Case cases[] = {{"Right", {0, 5, 5, 5}},     {"Left", {32767, 5, 5, 5}},  {"Down", {5, 0, 5, 5}},
                        {"Up", {5, 32767, 5, 5}},    {"Int+", {5, 5, 0, 5}},      {"Int-", {5, 5, 255, 5}},
                        {"Space+", {5, 5, 5, 0}},    {"Space-", {5, 5, 5, 127}}};
  // Type 0 draws from the geometry and type 6 from the reference. Both are needed, because a
  // refused move that still shifted the reference would show only in the picture of type 6.
  for (int type : {0, 6}) {
    for (const Case& c : cases) {
      auto w = window(0);
      const Taratura& t = c.start;
      w->SetInfo(type, QStringLiteral("Cartella"), t.x, t.y, t.interlinea, t.spaziatura, false);
      const auto g0 = w->geometry();
      const auto r0 = w->reference();
      const QImage before = w->picture();
      const QString status = panel(*w, 1) + panel(*w, 2) + panel(*w, 3) + panel(*w, 4);
      trigger(*w, c.key);
      EXPECT_TRUE(sameTaratura(w->GetInfo(), t)) << c.key;
      EXPECT_EQ(w->geometry().x0, g0.x0);
      EXPECT_EQ(w->geometry().rowGap, g0.rowGap);
      EXPECT_EQ(w->geometry().columnGap, g0.columnGap);
      EXPECT_EQ(w->reference().taraturaX, r0.taraturaX);
      EXPECT_EQ(w->reference().interlinea, r0.interlinea);
      EXPECT_EQ(w->picture(), before) << c.key << " type " << type;
      EXPECT_EQ(panel(*w, 1) + panel(*w, 2) + panel(*w, 3) + panel(*w, 4), status);
    }
  }
}

TEST_F(FTaraTest, InterlineaMovesThePreviewByTheStepOfTheType) {
  // Indexed by type. For types 3, 4 and 7 the step is 0: Int+ still takes the value from 30 to 29,
  // but neither the row gap nor the picture changes.
  const double steps[8] = {1.0 / 216, 1.0 / 180, 1.0 / 216, 0, 0, 1.0 / 260, 1.0 / 100, 0};
  for (int type = 0; type < 8; ++type) {
    auto w = window(0);
    // The installed type has no say in it.
    printing::SlipConfig().steps = printing::PreviewStepsOf(3);
    w->SetInfo(type, QStringLiteral("Cartella"), 10, 10, 30, 10, false);
    const double rowGap = w->geometry().rowGap;
    const QImage before = w->picture();
    trigger(*w, "Int+");
    EXPECT_EQ(w->GetInfo().interlinea, 29) << type;
    EXPECT_NEAR(w->geometry().rowGap - rowGap, steps[type], 1e-9) << type;
    // Only the graphic type previews with the reference, which always moves.
    EXPECT_EQ(w->picture() == before, steps[type] == 0) << type;
  }
}

// The horizontal window's texts end with a blank and the vertical window's do not, so the expected
// strings must keep that difference.
TEST_F(FTaraTest, StatusTextsAndTheGraphicPreviewsReference) {
  auto h = window(0);
  h->SetInfo(0, QStringLiteral("Cartella"), 100, 275, 37, 12, true);
  EXPECT_EQ(panel(*h, 1), QStringLiteral("Taratura X: 100 "));
  EXPECT_EQ(panel(*h, 2), QStringLiteral("Taratura Y: 275 "));
  EXPECT_EQ(panel(*h, 3), QStringLiteral("Interlinea: 37 "));
  EXPECT_EQ(panel(*h, 4), QStringLiteral("Spaziatura: 12 "));
  auto v = window(1);
  v->SetInfo(0, QStringLiteral("Cartella"), 21, 335, 39, 11, true);
  EXPECT_EQ(panel(*v, 1), QStringLiteral("Taratura X: 21"));
  EXPECT_EQ(panel(*v, 4), QStringLiteral("Spaziatura: 11"));

  // The graphic preview shows the reference geometry whatever the values.
  for (int o : {0, 1}) {
    // Two windows with quite different values must draw the same picture, which shows that type 6
    // ignores them when SetInfo loads them. Later moves do shift the reference.
    auto a = window(o), b = window(o);
    a->SetInfo(6, QStringLiteral("Cartella"), 385, 279, 44, 47, false);
    b->SetInfo(6, QStringLiteral("Cartella"), 10, 20, 30, 40, false);
    EXPECT_EQ(a->picture(), b->picture());
    const printing::GraphicCalibRec ref = a->reference();
    EXPECT_EQ(ref.taraturaX, o == 0 ? 323 : 63);
    EXPECT_EQ(ref.taraturaY, o == 0 ? 276 : 323);
    EXPECT_EQ(ref.interlinea, o == 0 ? 33 : 35);
    EXPECT_EQ(ref.spaziatura, o == 0 ? 35 : 33);
  }
  // The overload without a label draws marks only. The vertical reference counts in hundredths, so
  // x 63 and spaziatura 33 become 0.63 and 0.33. With 15 numbers to a row, number 1 lies 14 gaps
  // along: 0.63 + 4.62 - 0.12 = 5.13.
  print::RecordingTarget rec;
  printing::DrawGraphicTestSlip(rec, 1, printing::DefaultPreviewGeometry(1));
  const auto marks = rec.ops(print::RecordingTarget::Kind::Fill);
  ASSERT_EQ(marks.size(), 180u);
  // Number 1 of column 0 sits at the right end of its row.
  EXPECT_NEAR(marks[0].x, 0.63 + 14 * 0.33 - 0.12, 1e-9);
  EXPECT_NEAR(marks[0].y, 3.23 - 0.12, 1e-9);
  EXPECT_TRUE(rec.texts().empty());
}

// The expected job comes from calling the driver directly with the same values, and the two jobs
// are compared byte for byte. Type 6 is not in the table because its slip is drawn as a page and
// has its own test.
TEST_F(FTaraTest, TestPrintGoesToTheTypesDriverAndThePreviewReturnsToItsStart) {
  using Print = void (*)(const QString&, const printing::TestPrintValues&);
  struct Case {
    int orientation;
    int type;
    Print driver;  // nullptr: nothing is printed
  };
  const Case cases[] = {
      {0, 0, printing::TestPrintJetHorizontal}, {0, 1, printing::TestPrintJetHorizontal},
      {0, 2, printing::TestPrintJetHorizontal}, {0, 3, printing::TestPrintBrother},
      {0, 4, printing::TestPrintSprint900},     {0, 5, printing::TestPrintEuroSprintHorizontal},
      {0, 7, nullptr},                          {1, 0, printing::TestPrintJetVertical},
      {1, 2, printing::TestPrintJetVertical},   {1, 3, nullptr},
      {1, 4, nullptr},                          {1, 5, printing::TestPrintEuroSprintVertical},
      {1, 7, nullptr},
  };
  for (const Case& c : cases) {
    prompts_.clear();
    auto w = window(c.orientation);
    w->SetInfo(c.type, QStringLiteral("Cartella"), 100, 275, 37, 12, false);
    const QImage start = w->picture();
    const auto g0 = w->geometry();
    // Three steps left take x from 100 to 103 and one step down takes y from 275 to 274. These are
    // the values the print must use, not those given to SetInfo.
    for (int i = 0; i < 3; ++i) trigger(*w, "Sinistra");
    trigger(*w, "Down");
    prompts_.answer(ui::Answer::Yes);  // EuroSprint: the slips are in position
    trigger(*w, c.orientation == 0 ? "Test" : "StampaProva");
    // Read before the driver below is called, since that prints to the same printer. A type
    // without a driver leaves no job, and got then stays empty.
    std::string got;
    if (!jobs().isEmpty()) got = onlyJob();
    if (c.driver) {
      prompts_.answer(ui::Answer::Yes);
      // The driver's values start with y, then x: 274 comes before 103.
      c.driver(QStringLiteral("Cartella"), {274, 103, 37, 12, c.type});
      const std::string want = onlyJob();
      // Without this check, two empty jobs would compare equal and the case would pass with
      // nothing printed.
      EXPECT_FALSE(want.empty());
      EXPECT_EQ(got, want) << c.orientation << "/" << c.type;
    } else {
      EXPECT_TRUE(got.empty()) << c.orientation << "/" << c.type;
      EXPECT_TRUE(prompts_.messages().empty());
    }
    // Only the preview goes back to its start after a test print. The calibrated value stays at
    // 103, so the user can go on from there.
    EXPECT_EQ(w->GetInfo().x, 103);
    EXPECT_EQ(w->geometry().x0, g0.x0);
    EXPECT_EQ(w->geometry().y0, g0.y0);
    EXPECT_EQ(w->picture(), start) << c.orientation << "/" << c.type;
  }
}

// A failed print gives exactly one message and leaves no job. The preview still returns to its
// start, and x keeps the 101 reached with Left.
TEST_F(FTaraTest, AFailedTestPrintIsReportedAndThePreviewIsResetAllTheSame) {
  auto w = window(0);
  w->SetInfo(0, QStringLiteral("Assente"), 100, 275, 37, 12, false);
  const QImage start = w->picture();
  trigger(*w, "Left");
  trigger(*w, "Test");
  const auto shown = prompts_.messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].message.text, QStringLiteral("Impossibile usare la stampante"));
  EXPECT_TRUE(jobs().isEmpty());
  EXPECT_EQ(w->picture(), start);
  EXPECT_EQ(w->GetInfo().x, 101);
}

TEST_F(FTaraTest, GraphicTestSlipIsOnePageWithItsLabel) {
  const QString pdf = dir_.path() + "/prova.pdf";
  // The file another report was last printed into is not this job's.
  const QString other = dir_.path() + "/altro.pdf";
  for (int o : {0, 1}) {
    QPrinter& printer = print::CurrentPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(other);
    auto w = window(o);
    // Not installed: the print dialog gives the job its file.
    w->SetInfo(6, QStringLiteral("Assente"), 385, 279, 44, 47, false);
    const QImage start = w->picture();
    trigger(*w, "Left");
    // The answer must be queued before the command is triggered, because the print dialog opens
    // and is answered while trigger is still running.
    sliptest::AnswerPrintToPdf(prompts_, pdf, true);
    trigger(*w, "Test");
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_EQ(qtest::PdfPageCount(pdf), 1) << o;
    const QStringList pages = qtest::PdfPageTexts(pdf);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(pages[0].contains(QStringLiteral("#N LXXXXXX"))) << pages[0].toStdString();
    EXPECT_TRUE(jobs().isEmpty());
    EXPECT_EQ(w->picture(), start);
    // Removed so that the second orientation's page count and text can only come from its own
    // print.
    QFile::remove(pdf);
  }
  // What the page holds: the marks at the values being calibrated.
  print::RecordingTarget rec;
  printing::GraphicCalibRec calib;
  // 385 after one Left is 386, drawn at 3.86. Number 16 starts the next group of 15, so its mark
  // lies one spaziatura further along, at 3.86 + 0.47.
  calib.taraturaX = 386;
  calib.taraturaY = 279;
  calib.interlinea = 44;
  calib.spaziatura = 47;
  printing::DrawGraphicTestSlip(rec, 0, calib, QStringLiteral("#N LXXXXXX"));
  const auto marks = rec.ops(print::RecordingTarget::Kind::Fill);
  ASSERT_EQ(marks.size(), 180u);
  EXPECT_NEAR(marks[0].x, 3.86 - 0.12, 1e-9);
  EXPECT_NEAR(marks[15].x, 3.86 + 0.47 - 0.12, 1e-9);  // number 16 of column 0
  ASSERT_EQ(rec.texts().size(), 1u);
}

TEST_F(FTaraTest, ClosingAsksWhetherToKeepTheValuesAndOnlyHidesTheWindow) {
  enum How { Menu, CloseBox, Escape };
  struct Case {
    int orientation;
    How how;
    ui::Answer answer;
  };
  for (const Case& c : {Case{0, Menu, ui::Answer::Yes}, Case{0, CloseBox, ui::Answer::No},
                        Case{1, Menu, ui::Answer::No}, Case{1, CloseBox, ui::Answer::Yes},
                        Case{0, Escape, ui::Answer::Yes}}) {
    prompts_.clear();
    auto w = window(c.orientation);
    // Goes null if closing deletes the dialog. The unique_ptr still owns it, so closing may only
    // hide it; otherwise it would be deleted twice and bValid could not be read afterwards.
    QPointer<QDialog> alive(w.get());
    w->SetInfo(0, QStringLiteral("Cartella"), 100, 275, 37, 12, false);
    w->show();
    prompts_.answer(c.answer);
    if (c.how == Menu)
      trigger(*w, c.orientation == 0 ? "Chiudi" : "Close");
    else if (c.how == CloseBox)
      w->close();
    else
      QTest::keyClick(w.get(), Qt::Key_Escape);
    const auto asked = prompts_.messages();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message.text, QStringLiteral("Salvare impostazioni correnti?"));
    EXPECT_EQ(asked[0].message.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(asked[0].message.icon, ui::Icon::Question);
    EXPECT_EQ(w->bValid, c.answer == ui::Answer::Yes);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(alive.isNull());
  }
}

TEST_F(FTaraTest, ImpostaValoriChecksTheBoxesInOrder) {
  struct Case {
    const char* texts[4];
    const char* message;  // nullptr: taken
  };
  // The first case has two bad boxes, 40000 and 300, and must report the limit of the first one.
  // An empty box is refused like a number out of range, and the last case shows that the limits
  // themselves are accepted.
  const Case cases[] = {
      {{"40000", "10", "300", "5"}, "Inserire un numero compreso tra 0 e 32767"},
      {{"10", "40000", "300", "5"}, "Inserire un numero compreso tra 0 e 32767"},
      {{"10", "20", "300", "5"}, "Inserire un numero compreso tra 0 e 255"},
      {{"10", "20", "30", ""}, "Inserire un numero compreso tra 0 e 127"},
      {{"10", "20", "30", "128"}, "Inserire un numero compreso tra 0 e 127"},
      {{"0", "32767", "255", "127"}, nullptr},
  };
  for (const Case& c : cases) {
    prompts_.clear();
    auto w = window(0);
    w->SetInfo(0, QStringLiteral("Cartella"), 100, 275, 37, 12, false);
    trigger(*w, "Left");
    const auto g = w->geometry();
    const QImage before = w->picture();
    QStringList shownTexts;
    bool stayed = false;
    prompts_.answerDialog([&](QDialog& d) {
      for (int i = 1; i <= 4; ++i) {
        auto* box = d.findChild<QLineEdit*>(QStringLiteral("Text%1").arg(i));
        shownTexts << box->text();
        box->setText(QString::fromLatin1(c.texts[i - 1]));
      }
      // Command1 confirms. After a refusal the dialog is still open, so Command2 must cancel it
      // for the triggered command to return.
      d.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
      stayed = d.isVisible();
      if (stayed) d.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    });
    trigger(*w, "ImpostaValori");
    // The boxes open with the current values, 101 after the Left above, each with a leading blank.
    EXPECT_EQ(shownTexts, QStringList({" 101", " 275", " 37", " 12"}));
    const auto shown = prompts_.messages();
    if (c.message) {
      ASSERT_EQ(shown.size(), 1u) << c.texts[0];
      EXPECT_EQ(shown[0].message.text, QString::fromLatin1(c.message));
      EXPECT_EQ(shown[0].message.icon, ui::Icon::Exclamation);
      EXPECT_TRUE(stayed);
      EXPECT_TRUE(sameTaratura(w->GetInfo(), {101, 275, 37, 12}));
    } else {
      EXPECT_TRUE(shown.empty());
      EXPECT_FALSE(stayed);
      EXPECT_TRUE(sameTaratura(w->GetInfo(), {0, 32767, 255, 127}));
      EXPECT_EQ(panel(*w, 2), QStringLiteral("Taratura Y: 32767 "));
    }
    // The preview moves to the typed values as the arrows would have moved it.
    const double moved = c.message ? 0 : (w->GetInfo().x - 101) * (1.0 / 80);
    EXPECT_NEAR(w->geometry().x0, g.x0 - moved, 1e-9);
    EXPECT_EQ(w->picture() == before, c.message != nullptr) << c.texts[0];
  }
}

TEST_F(FTaraTest, ImpostazioniTakesOnlyDigitsFromTheKeyboard) {
  printing::FTaraConfig d;
  d.show();
  auto* box = d.findChild<QLineEdit*>(QStringLiteral("Text1"));
  box->setFocus();
  // Letters, the blank and the minus are dropped one by one as they are typed, leaving 123.
  QTest::keyClicks(box, QStringLiteral("1a2 -b3"));
  EXPECT_EQ(box->text(), QStringLiteral("123"));
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(box->text(), QStringLiteral("12"));
  // A paste containing a non-digit is refused whole rather than filtered: 9x9 does not add 99.
  // Backspace and copy must still work.
  QApplication::clipboard()->setText(QStringLiteral("9x9"));
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box->text(), QStringLiteral("12"));
  box->selectAll();
  QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12"));
  // "&Annulla" keeps nothing.
  d.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
  EXPECT_FALSE(d.bValid);
}

}  // namespace
