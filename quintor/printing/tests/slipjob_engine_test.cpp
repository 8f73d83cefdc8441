// Printing slips from the slip window over the real engine: graphic slips
// on the recording target and into a PDF, raw jobs on a folder printer,
// a cancelled job, the progress dialog and the print chooser.
#include "engine_system.h"
#include "test_contest.h"
#include "fake_columns.h"
#include "pdftext.h"
#include "print/format.h"
#include "print/printers.h"
#include "printing/fprintingdlg.h"
#include "printing/fprintwhat.h"
#include "printing/fstampaschede.h"
#include "printing/slipdrivers.h"
#include "printing/slipjob.h"
#include "slip_fixture.h"
#include "quintor/bindings.h"
#include "quintor/reports.h"
#include "registry/registry.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstring>
#include <set>

namespace {

using namespace quintor;
using qtest::Child;
using qtest::Column;
using Kind = print::RecordingTarget::Kind;

constexpr int kPrice = 800;  // the fixture's column price

// Runs the slip window against the real engine, with one folder printer listed and a group of four
// columns per slip. Each test writes a system, chooses a printer with usePrinter, and queues its
// dialog answers before window.init(), because the dialogs open inside that call.
class SlipPrintEngine : public qtest::EngineSystemTest {
 protected:
  void SetUp() override {
    qtest::EngineSystemTest::SetUp();
    qtest::SetTestContest();
    // The tally file is only named here, never created, so a test can tell from its existence
    // whether a print wrote to it.
    AppSettings().pathSpoglio = file(QStringLiteral("prova.qtl"));
    sis().col4group = 4;
    folder_ = file(QStringLiteral("stampe"));
    ASSERT_TRUE(QDir().mkpath(folder_));
    // The folder must exist before it is registered as a printer, and the catalogue must list the
    // same name for the window to find it.
    ASSERT_EQ(registry::setFolderPrinter("Cartella", folder_.toStdString()), registry::kOk);
    catalog_.list = {QStringLiteral("Cartella")};
    print::setPrinters(&catalog_);
  }
  // The printer catalogue is a member of the fixture, so the global pointer to it is cleared
  // before the fixture goes away.
  void TearDown() override {
    endPdf();
    print::setPrinters(nullptr);
    qtest::EngineSystemTest::TearDown();
  }
  // The configuration the slip window loads: type, its record's
  // orientation and device.
  static void usePrinter(int type, int orientation, const QString& device) {
    printing::SlipPrinterConfig c = printing::DefaultSlipPrinterConfig(device);
    c.type = int16_t(type);
    c.col4group = 4;
    // Only the record of the chosen type gets the orientation; the other types keep their
    // defaults.
    c.printers[size_t(type)].orientamento = int16_t(orientation);
    printing::SlipConfig() = c;
    // An ASSERT in a helper leaves the helper and not the test, so a failed save is reported while
    // the test runs on.
    ASSERT_TRUE(printing::SaveSlipPrinterConfig());
  }
  QStringList jobs() const { return sliptest::FolderJobs(folder_); }
  // The print options confirmed for all slips with "Inserisci in spoglio"
  // unticked, as a prognosis developed below 8 leaves it; then progress
  // runs until the job is done, cancelled by cancelAt once it reaches
  // that slip.
  // pdf: the file the job's print dialog is given, past the folder
  // printers' chooser when folder printers are listed.
  void printAll(int32_t cancelAt = -1, const QString& pdf = QString()) {
    prompts_.answerDialog([](QDialog& d) {
      Child<QCheckBox>(d, QStringLiteral("Check1"))->setChecked(false);
      Child<QPushButton>(d, QStringLiteral("Command1"))->click();
    });
    prompts_.answerDialog([this, cancelAt](QDialog& d) {
      // The timer lives in the answer itself, so it stops when the answer returns and cannot click
      // a dialog that is gone.
      QTimer cancel;
      if (cancelAt >= 0) {
        QObject::connect(&cancel, &QTimer::timeout, &d, [&d, cancelAt, this] {
          // The job is polled every 10 ms, so it may already be past cancelAt when the click
          // comes; the slip really reached is kept for the test to check.
          if (printing::SlipJob().current < cancelAt) return;
          slipsAtCancel_ = printing::SlipJob().current;
          Child<QPushButton>(d, QStringLiteral("Command1"))->click();
        });
        cancel.start(10);
      }
      // Waiting this way keeps the event loop running, which both the cancel timer and the print
      // job's dialog need. A job that has not ended after a minute fails the test.
      EXPECT_TRUE(QTest::qWaitFor([&d] { return !d.isVisible(); }, 60000));
    });
    // The last argument says whether a chooser of folder printers comes first, which depends on
    // the catalogue at the time of the call. A test that wants no chooser must empty the list
    // beforehand.
    if (!pdf.isEmpty()) sliptest::AnswerPrintToPdf(prompts_, pdf, !catalog_.list.isEmpty());
    // Mode 0 goes straight to printing, while the tests that set mode 1 get the window itself and
    // drive it.
    PrintMode() = 0;
    printing::FStampaSchede window;
    window.init();
  }

  sliptest::Catalog catalog_;
  QString folder_;
  // Stays at -1 when the cancel was never clicked, so a job that ended too early cannot pass for a
  // cancelled one.
  int32_t slipsAtCancel_ = -1;
};

// Where the marks of a column of n numbers go, in cm.
std::set<std::pair<long, long>> ExpectedMarks(const std::vector<Column>& engine, size_t k, int orientation,
                                              const printing::Taratura& t) {
  // Points are kept as whole hundredths of a centimetre in a set, so neither the drawing order nor
  // rounding noise in the doubles matters.
  std::set<std::pair<long, long>> out;
  // The second condition ends a last slip that has fewer than four columns. With 10 columns, slip
  // 2 covers only columns 8 and 9.
  for (size_t i = 0; i < 4 && k * 4 + i < engine.size(); ++i)
    for (uint8_t n : engine[k * 4 + i]) {
      // A zero ends the numbers of a column that does not fill its array.
      if (n == 0) break;
      double x, y;
      if (orientation == 0) {
        // A column takes two sub-columns of fifteen numbers. Number 17 in column 1 gives x = t.x +
        // 2 steps + 1 step and y = t.y + 1 line.
        x = t.x + 2.0 * t.spaziatura * double(i) + ((n - 1) / 15) * t.spaziatura;
        y = t.y + ((n - 1) % 15) * t.interlinea;
      } else {
        // Upright slips swap the axes and run right to left: number 1 is 14 steps from the left
        // edge and number 15 lies on it. Number 17 in column 1 gives 13 steps across and 3 lines
        // down.
        x = t.x + (14 - (n - 1) % 15) * t.spaziatura;
        y = t.y + 2.0 * t.interlinea * double(i) + ((n - 1) / 15) * t.interlinea;
      }
      out.emplace(std::lround(x), std::lround(y));
    }
  return out;
}

TEST_F(SlipPrintEngine, GraphicSlipsPutTheEngineColumnsAtTheCalibratedPlaces) {
  writeSystem();
  usePrinter(printing::kSlipGrafica, 0, QString());
  PrintMode() = 1;
  // A failed ASSERT inside the answer leaves only the lambda. This flag is set at its end, so the
  // test fails if the answer was cut short or never ran.
  bool driven = false;
  prompts_.answerDialog([&](QDialog& w) {
    auto& slips = static_cast<printing::FStampaSchede&>(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slips.activated(); }, 5000));
    for (int orientation : {0, 1}) {
      SCOPED_TRACE(orientation);
      // The orientation is changed in memory only, and before the calibration is read from the
      // same configuration, so the expected places and the drawn ones agree.
      printing::SlipConfig().printers[printing::kSlipGrafica].orientamento = int16_t(orientation);
      const printing::Taratura t = printing::TaraturaOf(printing::SlipConfig().current(), orientation);
      print::RecordingTarget paper;
      // Holds the number of recorded operations at each page break, so page k is the stretch
      // between two neighbouring entries.
      std::vector<size_t> breaks;
      // The job state is shared by the whole program, so the second orientation needs a fresh one
      // to start again from the first slip.
      printing::SlipJob() = printing::SlipJobState{};
      // Read while the engine may still be adding columns.
      ASSERT_TRUE(printing::DrawGraphicSlips(paper, [&] { breaks.push_back(paper.ops().size()); },
                                             printing::resultColumns(), QString(), orientation,
                                             printing::CurrentGraphicCalib(), kPrice, QStringLiteral("calcolo")));
      // Taken after the drawing has returned. The count is held against an independent brute-force
      // development, which shows that the drawing did not stop at a half-finished run.
      const std::vector<Column> engine = qtest::EngineColumns();
      ASSERT_EQ(engine.size(), qtest::BruteForceColumns().size());
      // Rounds up, since a partly filled slip still needs its page: 9 columns make 3 slips.
      const size_t slipCount = (engine.size() + 3) / 4;
      ASSERT_EQ(breaks.size(), slipCount + 1);  // a page per slip, then the trailer's
      size_t from = 0;
      for (size_t k = 0; k < slipCount; ++k) {
        std::set<std::pair<long, long>> marks;
        std::vector<QString> labels;
        for (size_t o = from; o < breaks[k]; ++o) {
          const auto& op = paper.ops()[o];
          if (op.kind == Kind::Fill) {
            EXPECT_NEAR(op.x2, 0.24, 1e-9);
            // The corner is moved to the centre and scaled to hundredths, the form in which
            // ExpectedMarks gives its points.
            marks.emplace(std::lround((op.x + 0.12) * 100), std::lround((op.y + 0.12) * 100));
          } else if (op.kind == Kind::Text) {
            labels.push_back(op.text);
            EXPECT_NEAR(op.x, t.x * 0.01, 1e-9);
            EXPECT_NEAR(op.y, (orientation == 0 ? t.y + 14.7 * t.interlinea : t.y + 12.0 * t.interlinea) * 0.01, 1e-9);
          }
        }
        from = breaks[k];
        EXPECT_EQ(marks, ExpectedMarks(engine, k, orientation, t)) << k;
        // A short last slip is charged for its own columns only: a full slip costs 4 * 800 = 3200,
        // one with a single column 800.
        const size_t columns = std::min<size_t>(4, engine.size() - k * 4);
        const QString cost = print::FormatCurrency(double(columns * kPrice));
        // Slips are numbered from one on paper although k starts at zero. The system's name goes
        // before the number on horizontal slips only.
        const QString number = QStringLiteral("#%1 ").arg(k + 1) + cost;
        EXPECT_EQ(labels, std::vector<QString>{orientation == 0 ? QStringLiteral("calcolo ") + number : number});
      }
      std::vector<QString> trailer;
      for (size_t o = from; o < breaks.back(); ++o) trailer.push_back(paper.ops()[o].text);
      EXPECT_EQ(trailer, (std::vector<QString>{
                             QStringLiteral("Sistema: calcolo"), QStringLiteral("Schede stampate: %1").arg(slipCount),
                             QStringLiteral("Gruppi: %1").arg(engine.size()),
                             QStringLiteral("Costo : ") + print::FormatCurrency(double(engine.size() * kPrice))}));
      // The last break closes the trailer's page, and nothing may be drawn after it.
      EXPECT_EQ(breaks.back(), paper.ops().size());
    }
    driven = true;
    // Closes the window, which lets init() return to the test.
    Child<QAction>(w, QStringLiteral("FileExit"))->trigger();
  });
  printing::FStampaSchede window;
  window.init();
  ASSERT_TRUE(driven);
}

TEST_F(SlipPrintEngine, PrintedToPdfOnePagePerSlipAndNoTrailingBlankPage) {
  writeSystem();
  usePrinter(printing::kSlipGrafica, 0, QString());
  // No printer installed; the program's printer still names the file a
  // report was printed into before, which is not this job's.
  catalog_.list.clear();
  // This name is given to the program's printer and not to the job, so the file must still be
  // absent at the end.
  const QString other = printToPdf(QStringLiteral("prospetto.pdf"));
  const QString pdf = file(QStringLiteral("schede.pdf"));
  printAll(-1, pdf);
  ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_FALSE(QFile::exists(other));
  // The option to enter the slips in the tally was unticked, so the tally file must not have been
  // created.
  EXPECT_FALSE(QFile::exists(AppSettings().pathSpoglio));
  const size_t columns = qtest::BruteForceColumns().size();
  const int slips = int((columns + 3) / 4);
  // One page for each slip and one for the totals; an extra break after the trailer would show up
  // here as a blank page.
  EXPECT_EQ(qtest::PdfPageCount(pdf), slips + 1);
  const QStringList pages = qtest::PdfPageTexts(pdf);
  ASSERT_EQ(pages.size(), slips + 1);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("calcolo #1 ")));
  // The pages are indexed from zero, so the slip with the highest number is at slips - 1 and the
  // totals follow at slips.
  EXPECT_TRUE(pages[slips - 1].contains(QStringLiteral("calcolo #%1 ").arg(slips)));
  EXPECT_TRUE(pages[slips].contains(QStringLiteral("Schede stampate: %1").arg(slips)));
  EXPECT_TRUE(pages[slips].contains(QStringLiteral("Gruppi: %1").arg(columns)));
}

TEST_F(SlipPrintEngine, RawJobOnAFolderPrinterCarriesTheTotals) {
  writeSystem();
  usePrinter(printing::kSlipJet600, 0, QStringLiteral("Cartella"));
  printAll();
  ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  const QStringList all = jobs();
  ASSERT_EQ(all.size(), 1) << all.join(',').toStdString();
  // Only the end of the file name is compared, as the part before the job's title is not fixed by
  // this test.
  EXPECT_TRUE(all[0].endsWith(QStringLiteral("-Quintor - Stampa Sistema")));
  QFile f(folder_ + QLatin1Char('/') + all[0]);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The job holds control bytes as well as text, so it is read whole into a byte string and
  // searched there without decoding.
  const std::string got = f.readAll().toStdString();
  const size_t columns = qtest::BruteForceColumns().size();
  // The Jet initialisation of type 2 (with its glyph), then the trailer.
  EXPECT_TRUE(got.starts_with(std::string("\x1b@\x1bM\x1bk\x02", 7)));
  EXPECT_NE(got.find("Sistema calcolo"), std::string::npos);
  EXPECT_NE(got.find("Schede stampate: " + std::to_string((columns + 3) / 4)), std::string::npos);
  EXPECT_NE(got.find("Gruppi: " + std::to_string(columns)), std::string::npos);
  // The raw trailer writes the cost as a plain number, without the currency format used on graphic
  // slips.
  EXPECT_NE(got.find("Costo: " + std::to_string(columns * kPrice)), std::string::npos);
  // The job must end with a form feed, or the totals' page would stay in the printer.
  EXPECT_TRUE(got.ends_with("\x0c"));

  // A printer that is not there is said before any slip is waited for.
  f.remove();
  // The first job's file has been removed, so an empty folder after the next print shows that
  // nothing was sent this time.
  usePrinter(printing::kSlipJet600, 0, QStringLiteral("Assente"));
  printAll();
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Impossibile usare la stampante")});
  // The job state still stands at the first slip, so the missing printer was noticed before the
  // job moved on.
  EXPECT_EQ(printing::SlipJob().current, 0);
  EXPECT_TRUE(jobs().isEmpty());
}

TEST_F(SlipPrintEngine, ACancelledJobSendsNothing) {
  writeFullDevelopment();  // long enough to be stopped
  // Covers both ways out: the graphic type prints into a PDF, the two others send raw bytes to the
  // folder printer.
  for (int type : {int(printing::kSlipGrafica), int(printing::kSlipJet2000), int(printing::kSlipVelox)}) {
    SCOPED_TRACE(type);
    usePrinter(type, 0, type == printing::kSlipGrafica ? QString() : QStringLiteral("Cartella"));
    const QString pdf = file(QStringLiteral("annullato%1.pdf").arg(type));
    // Reset for each type; otherwise the value left by the previous type would satisfy the check
    // below even if this job was never cancelled.
    slipsAtCancel_ = -1;
    printAll(2, type == printing::kSlipGrafica ? pdf : QString());
    // At least two and not exactly two, because slips go on being produced between two ticks of
    // the timer.
    EXPECT_GE(slipsAtCancel_, 2);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    // A half-written PDF must not be left behind. The raw types are never given this name, and for
    // them the empty folder is the check that counts.
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(jobs().isEmpty()) << jobs().join(',').toStdString();
  }
}

// "Grafica Generica" on a folder printer: the slips land in its folder as
// one PDF job, a page a slip and the totals' page.
TEST_F(SlipPrintEngine, GraphicSlipsOnAFolderPrinterLandThereAsAPdf) {
  writeSystem();
  usePrinter(printing::kSlipGrafica, 0, QStringLiteral("Cartella"));
  // The program's printer points at another file here too, and the job must go to the folder
  // printer of the slip configuration instead.
  const QString other = printToPdf(QStringLiteral("prospetto.pdf"));
  printAll();
  ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_FALSE(QFile::exists(other));
  const QStringList all = jobs();
  ASSERT_EQ(all.size(), 1) << all.join(',').toStdString();
  EXPECT_TRUE(all[0].endsWith(QStringLiteral("-Quintor - Stampa Sistema")));
  const QString job = folder_ + QLatin1Char('/') + all[0];
  QFile f(job);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The graphic type has to deliver a real PDF to the folder, so the file's opening signature is
  // checked before its pages are read.
  EXPECT_TRUE(f.read(5) == "%PDF-");
  const int slips = int((qtest::BruteForceColumns().size() + 3) / 4);
  EXPECT_EQ(qtest::PdfPageCount(job), slips + 1);
  const QStringList pages = qtest::PdfPageTexts(job);
  ASSERT_EQ(pages.size(), slips + 1);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("calcolo #1 ")));
}

TEST_F(SlipPrintEngine, ProgressTextAndNoPrinter) {
  writeSystem();
  usePrinter(printing::kSlipGrafica, 0, QString());
  PrintMode() = 1;
  QString status, button;
  prompts_.answerDialog([&](QDialog& w) {
    auto& slips = static_cast<printing::FStampaSchede&>(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slips.activated(); }, 5000));
    // The progress text shows the number of slips, which is final only when the calculation has
    // ended.
    ASSERT_TRUE(QTest::qWaitFor([] { return Quintcore().runningCalc() == 0; }, 20000));
    printing::FPrintingDlg progress{QString()};
    // Describes a job from slip 0 to -1, meaning up to the end, that now stands at index 2. The
    // text counts from one, so it must read 3 of 1 to the last slip.
    printing::SlipJob() = printing::SlipJobState{0, -1, 2, false};
    // The tick is called directly on a dialog that is not shown, so the text can be read at once
    // without waiting for the timer.
    progress.Timer1_Timer();
    status = Child<QLabel>(progress, QStringLiteral("LStatus"))->text();
    button = Child<QPushButton>(progress, QStringLiteral("Command1"))->text();

    // No printer at all: said once, nothing printed.
    catalog_.list.clear();
    // Printing to PDF would still count as a printer, so it is switched off along with the emptied
    // list.
    catalog_.pdf = false;
    // The dialog opened by the print is left to close by itself; it fails the test if it is still
    // open after five seconds.
    prompts_.answerDialog([](QDialog& d) { EXPECT_TRUE(QTest::qWaitFor([&d] { return !d.isVisible(); }, 5000)); });
    slips.StampaDiretta();
    Child<QAction>(w, QStringLiteral("FileExit"))->trigger();
  });
  printing::FStampaSchede window;
  window.init();
  const int slips = int((qtest::BruteForceColumns().size() + 3) / 4);
  EXPECT_EQ(status, QStringLiteral("Scheda 3/( 1- %1)").arg(slips));
  EXPECT_EQ(button, QStringLiteral("C&hiudi"));
  // The whole list is compared, so a message repeated for each slip would fail.
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Nessuna stampante installata!")});
}

TEST_F(SlipPrintEngine, SetupEndsTheCalculationAndTheHandlerRestartsIt) {
  writeFullDevelopment();  // still running when the setup opens
  usePrinter(printing::kSlipGrafica, 0, QString());
  PrintMode() = 1;
  // Filled at every call of the handler. The single zero expected at the end proves both that it
  // ran once and that the calculation had stopped by then.
  std::vector<int32_t> runningAtSetup;
  // The handler is global and captures locals of this test by reference, so it has to be removed
  // before the test returns.
  printing::SetSlipPrintSetupHandler([&](QWidget* owner, bool isCalc) {
    EXPECT_NE(owner, nullptr);
    EXPECT_TRUE(isCalc);
    runningAtSetup.push_back(Quintcore().runningCalc());
    // What the setup's "&Ok" does.
    printing::InstallSlipPrinterConfig(printing::SlipConfig().type, printing::SlipConfig().printers.data(),
                                       printing::SlipConfig().col4group, isCalc, false);
    return true;
  });
  int32_t runningAfter = -1;
  prompts_.answerDialog([&](QDialog& w) {
    auto& slips = static_cast<printing::FStampaSchede&>(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slips.activated(); }, 5000));
    // Without a calculation still under way the test would prove nothing about stopping it, hence
    // the long system.
    ASSERT_EQ(Quintcore().runningCalc(), 1);
    Child<QAction>(w, QStringLiteral("Setup"))->trigger();
    // Read right after the setup has returned: installing the configuration with isCalc set must
    // have started the engine again.
    runningAfter = Quintcore().runningCalc();
    Child<QAction>(w, QStringLiteral("Next"))->trigger();
    // The window must remain usable after the restart, so a step forward has to land on the second
    // slip, index 1.
    EXPECT_EQ(slips.curSched, 1);
    catalog_.list.clear();
    Child<QAction>(w, QStringLiteral("FilePrintSetup"))->trigger();
    // With no printer listed the user gets a message, and the calculation stays ended.
    EXPECT_EQ(Quintcore().runningCalc(), 0);
    Child<QAction>(w, QStringLiteral("FileExit"))->trigger();
  });
  {
    // The inner block destroys the window before the handler is taken away.
    printing::FStampaSchede window;
    window.init();
  }
  printing::SetSlipPrintSetupHandler(nullptr);
  EXPECT_EQ(runningAtSetup, std::vector<int32_t>{0});
  EXPECT_EQ(runningAfter, 1);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Nessuna stampante installata.")});
}

TEST_F(SlipPrintEngine, TeamNamesAndContestDigits) {
  writeSystem();
  usePrinter(printing::kSlipGrafica, 0, QString());
  struct Case {
    int contest;
    bool tens;
  };
  // The contest number is kept in one byte, so 255 is the largest it can hold. Below ten the
  // picture for the tens stays hidden.
  for (const Case& c : {Case{7, false}, Case{12, true}, Case{255, true}}) {
    AppSettings().concorso.numero = uint8_t(c.contest);
    PrintMode() = 1;
    prompts_.answerDialog([&](QDialog& w) {
      EXPECT_EQ(Child<QLabel>(w, QStringLiteral("TeamName_0"))->text(), QStringLiteral("Casa 1"));
      EXPECT_EQ(Child<QLabel>(w, QStringLiteral("TeamName_1"))->text(), QStringLiteral("Ospite 1"));
      // Home and guest names alternate, so label i belongs to match i / 2 + 1: label 59 is the
      // guest of match 30.
      EXPECT_EQ(Child<QLabel>(w, QStringLiteral("TeamName_59"))->text(), QStringLiteral("Ospite 30"));
      QLabel* tens = Child<QLabel>(w, QStringLiteral("Picture2_0"));
      QLabel* units = Child<QLabel>(w, QStringLiteral("Picture2_1"));
      // A Qt widget counts as visible only when its window is shown too, so this has to be asked
      // while the dialog is open.
      EXPECT_EQ(tens->isVisible(), c.tens) << c.contest;
      EXPECT_FALSE(units->pixmap().isNull());
      Child<QAction>(w, QStringLiteral("FileExit"))->trigger();
    });
    printing::FStampaSchede window;
    window.init();
  }
}

TEST_F(SlipPrintEngine, ChooserRemembersTheConfirmedChoice) {
  writeSystem();
  // A reference, so the reports opened by the steps below appear in it without fetching the list
  // again.
  const std::vector<std::pair<Report, int16_t>>& opened = seams_->reports.opened;
  struct Step {
    int16_t mode;
    int click;  // option clicked, -1 none
    bool ok;
    const char* title;
    // The option found selected when the dialog opens, before the step clicks anything.
    int shownSelected;
  };
  // The second step confirms option 2, the third clicks option 1 but cancels, and the fourth must
  // therefore still open on option 2. The choice is shared by printing and preview, as the modes
  // alternate.
  const Step steps[] = {{0, -1, true, "Stampa...", 0},   {1, 2, true, "Anteprima...", 0},
                        {0, 1, false, "Stampa...", 2},    {1, -1, true, "Anteprima...", 2}};
  int selected = -1;
  for (const Step& s : steps) {
    prompts_.answerDialog([&](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), QString::fromLatin1(s.title));
      EXPECT_EQ(Child<QPushButton>(d, QStringLiteral("OkButton"))->text(),
                s.mode == 0 ? QStringLiteral("Stampa") : QStringLiteral("Anteprima"));
      // Cleared first, so that a dialog with no option selected is seen as -1 and not as the
      // previous step's value.
      selected = -1;
      for (int i = 0; i < 3; ++i)
        if (Child<QRadioButton>(d, QStringLiteral("Option1(%1)").arg(i))->isChecked()) selected = i;
      if (s.click >= 0) Child<QRadioButton>(d, QStringLiteral("Option1(%1)").arg(s.click))->click();
      Child<QPushButton>(d, s.ok ? QStringLiteral("OkButton") : QStringLiteral("AnnullButton"))->click();
    });
    printing::DoPrint(s.mode);
    EXPECT_EQ(selected, s.shownSelected) << s.title;
  }
  // Four dialogs but three reports, as the cancelled one opens nothing.
  ASSERT_EQ(opened.size(), 3u) << messages().join('|').toStdString();
  EXPECT_EQ(opened[0].first, Report::Prospetto);
  EXPECT_EQ(opened[0].second, 0);
  EXPECT_EQ(opened[1], std::make_pair(Report::Schede, int16_t(1)));
  // Nothing was clicked in the last step, so this report comes from the remembered option alone;
  // the second value is the mode given to DoPrint.
  EXPECT_EQ(opened[2], std::make_pair(Report::Schede, int16_t(1)));
}

}  // namespace

namespace {

#ifdef QS_SCREENSHOTS
TEST_F(SlipPrintEngine, ScreenshotProgress) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  // A missing folder fails the test, since pictures saved to an empty path would be lost
  // unnoticed.
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  writeSystem();
  usePrinter(printing::kSlipGrafica, 0, QString());
  PrintMode() = 1;
  prompts_.answerDialog([&](QDialog& w) {
    auto& slips = static_cast<printing::FStampaSchede&>(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slips.activated(); }, 5000));
    // The run is left to end first, so the slip total in the picture does not depend on the speed
    // of the machine.
    ASSERT_TRUE(QTest::qWaitFor([] { return Quintcore().runningCalc() == 0; }, 20000));
    printing::FPrintingDlg progress(QString(), &w);
    printing::SlipJob() = printing::SlipJobState{0, -1, 2, false};
    progress.Timer1_Timer();
    progress.show();
    // Gives the event loop time to lay out and paint the dialog before it is grabbed.
    QTest::qWait(200);
    progress.grab().save(folder + QStringLiteral("/fprintingdlg.png"));
    progress.hide();
    // Built directly and only shown, so the picture is taken without confirming a choice or
    // opening a report.
    printing::FPrintWhat what(0, &w);
    what.show();
    QTest::qWait(200);
    what.grab().save(folder + QStringLiteral("/fprintwhat.png"));
    Child<QAction>(w, QStringLiteral("FileExit"))->trigger();
  });
  printing::FStampaSchede window;
  window.init();
}
#endif

}  // namespace
