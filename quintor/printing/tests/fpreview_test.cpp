// The tabulato preview over the real engine: its own run started when it
// opens, the pages drawn as the columns come, paging, the page and slip
// choosers, zoom, font and columns per slip, printing all pages or a range
// to PDF, printing at once without the window, and closing while a page
// waits for columns.
#include "engine_system.h"
#include "fake_columns.h"
#include "pdftext.h"
#include "print/fpvwgoto.h"
#include "print/printers.h"
#include "printing/fpreview.h"
#include "printing/hooks.h"
#include "quintor/entries.h"
#include "printing/tabulato.h"
#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/reports.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using qtest::Child;

using namespace quintor;
using printing::FPreview;

QStringList ColumnLines(const print::RecordingTarget& target) { return qtest::ColumnLines(target.texts()); }

// The text lines expected for the columns from `from` up to but not including `to`, cut at the end
// of the vector. perSlip restarts the numbering: with 2, columns 0 and 1 are built with numbers 1
// and 2, and column 2 with 1 again.
QStringList LinesOf(const std::vector<qtest::Column>& columns, size_t from, size_t to, int perSlip) {
  QStringList out;
  for (size_t i = from; i < to && i < columns.size(); ++i) {
    // Zeroed first, so the places beyond the column's own numbers hold 0.
    uint8_t numbers[16] = {};
    std::copy(columns[i].begin(), columns[i].end(), numbers);
    out << printing::SplitTextLines(printing::BuildColumnText(numbers, int(i % size_t(perSlip)) + 1).text);
  }
  return out;
}

class Preview : public qtest::EngineSystemTest {
 protected:
  void SetUp() override {
    EngineSystemTest::SetUp();
    writeSystem();
    sis().col4group = 1;
    // 1 opens the window; PrintAtOnceShowsNoWindow sets 0 to print without it.
    PrintMode() = 1;
    Riepilogo() = BuildRiepilogo(true);
    columns = qtest::BruteForceColumns();  // the engine develops them in this order
    // Pages are drawn into the recording target, from which ColumnLines reads their texts back.
    preview.setPictureTarget(&target);
  }
  // The print mode and the current printer outlive the fixture; without this a PDF name set by one
  // test would still be in force in the next.
  void TearDown() override {
    PrintMode() = 1;
    print::CurrentPrinter().setOutputFileName(QString());
    EngineSystemTest::TearDown();
  }
  void click(QWidget& w, const char* key) { Child<QToolButton>(w, QString::fromLatin1(key))->click(); }
  // Waits on the page label with the event loop running, because a page appears once its columns
  // have come from the engine. Gives up after 20 seconds.
  bool waitPage(QWidget& w, int page) {
    QLabel* pag = Child<QLabel>(w, QStringLiteral("panelPag"));
    return QTest::qWaitFor([&] { return pag->text() == QStringLiteral("Pag.: %1").arg(page); }, 20000);
  }
  // Queues the answer for a chooser that is not open yet, so call it before the click that opens
  // one. The text is captured by value because the lambda runs after this function has returned.
  void answerGoto(const QString& typed) {
    prompts_.answerDialog([typed](QDialog& d) {
      QLineEdit* text = d.findChild<QLineEdit*>(QStringLiteral("Text1"));
      ASSERT_NE(text, nullptr);
      QTest::keyClicks(text, typed);
      d.findChild<QPushButton*>(QStringLiteral("Ok"))->click();
    });
  }
  QString pdfFile() const { return file(QStringLiteral("tabulato.pdf")); }
  // Queues the answer to the printer dialog and turns its output to the PDF file. With 0 and 0 the
  // whole tabulato is printed; otherwise the pages from..to.
  void answerPdf(int from = 0, int to = 0) {
    const QString pdf = pdfFile();
    prompts_.answerPrint({true, from, to}, [pdf](QPrinter& p) { p.setOutputFileName(pdf); });
  }

  std::vector<qtest::Column> columns;
  print::RecordingTarget target;
  FPreview preview;
};

TEST_F(Preview, PagesAsTheEngineProducesThemAndTheControls) {
  ASSERT_GT(columns.size(), 40u);
  const size_t firstPage = 0;
  // The checks in this lambda run while preview.init() below shows the window; what follows init()
  // sees the state left after closing.
  prompts_.answerDialog([&](QDialog& w) {
    ASSERT_TRUE(waitPage(w, 1)) << messages().join('|').toStdString();
    const QStringList page1 = ColumnLines(target);
    ASSERT_FALSE(page1.isEmpty());
    // At one column a slip each column takes three lines, so 12 lines would mean 4 columns on page
    // 1, and column index 4 would open page 2.
    const size_t onFirst = size_t(page1.size() / 3);
    EXPECT_EQ(page1, LinesOf(columns, firstPage, onFirst, 1));
    EXPECT_FALSE(Child<QToolButton>(w, QStringLiteral("Kprev"))->isEnabled());

    click(w, "Knext");
    ASSERT_TRUE(waitPage(w, 2));
    EXPECT_EQ(ColumnLines(target).mid(0, 3), LinesOf(columns, onFirst, onFirst + 1, 1));
    EXPECT_TRUE(Child<QToolButton>(w, QStringLiteral("Kprev"))->isEnabled());
    click(w, "Kprev");
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_FALSE(Child<QToolButton>(w, QStringLiteral("Kprev"))->isEnabled());

    // A page past the end: the message, and the page shown before.
    answerGoto(QStringLiteral("99x9"));
    click(w, "Kpage");
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_EQ(messages().back(), QStringLiteral("Pagina non esistente"));
    EXPECT_EQ(prompts_.messages().back().message.title, QStringLiteral("Errore pagina"));
    EXPECT_EQ(preview.currentPage(), 1);
    // The page of the last slip.
    answerGoto(QString::number(columns.size()));
    click(w, "Kgroup");
    const QStringList last = ColumnLines(target);
    ASSERT_GE(last.size(), 3);
    // The last slip is the last thing on its page, so its three lines are the final three drawn.
    EXPECT_EQ(last.mid(last.size() - 3), LinesOf(columns, columns.size() - 1, columns.size(), 1));
    const int32_t lastPage = preview.currentPage();
    EXPECT_GT(lastPage, 2);
    // Stepping past the last page gives the same message as the chooser and leaves the page where
    // it was.
    click(w, "Knext");
    EXPECT_EQ(messages().back(), QStringLiteral("Pagina non esistente"));
    EXPECT_EQ(preview.currentPage(), lastPage);
    answerGoto(QString::number(columns.size() + 1));
    click(w, "Kgroup");
    EXPECT_EQ(messages().back(), QStringLiteral("Scheda non esistente"));
    EXPECT_EQ(prompts_.messages().back().message.title, QStringLiteral("Errore scheda"));

    // Zoom to either end.
    for (int i = 0; i < 5; ++i) click(w, "Kzoomm");
    EXPECT_DOUBLE_EQ(preview.zoomFactor(), 0.25);
    EXPECT_FALSE(Child<QToolButton>(w, QStringLiteral("Kzoomm"))->isEnabled());
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("ZoomMMenu"))->isEnabled());
    for (int i = 0; i < 5; ++i) click(w, "Kzoomp");
    EXPECT_DOUBLE_EQ(preview.zoomFactor(), 1.5);
    EXPECT_FALSE(Child<QToolButton>(w, QStringLiteral("Kzoomp"))->isEnabled());
    EXPECT_EQ(Child<QLabel>(w, QStringLiteral("panelZoom"))->text(), QStringLiteral("150%"));

    // A font chosen: page 1 drawn in it.
    prompts_.answerFont(QFont(QStringLiteral("Courier New"), 14));
    click(w, "Kfont");
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_EQ(target.font().name, QStringLiteral("Courier New"));

    // Two columns a slip: page 1 again, the summary's slips counted anew.
    QComboBox* combo = Child<QComboBox>(w, QStringLiteral("Combo1"));
    combo->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand.
    emit combo->activated(1);
    EXPECT_EQ(preview.layout().col4group, 2);
    // Two columns of three lines each, numbered 1 and 2 within the slip.
    EXPECT_EQ(ColumnLines(target).mid(0, 6), LinesOf(columns, 0, 2, 2));
    EXPECT_FALSE(Child<QToolButton>(w, QStringLiteral("Kprev"))->isEnabled());

    // The counters of the run.
    preview.timerTick();
    EXPECT_EQ(Child<QLabel>(w, QStringLiteral("panelCol"))->text(), QStringLiteral("col: %1").arg(columns.size()));
    EXPECT_FALSE(Child<QLabel>(w, QStringLiteral("panelRid"))->isEnabled());
    click(w, "Kclose");
  });
  preview.init();
  ASSERT_NE(doc(), 0u);
  // The 4 is the zoom index that goes with the 150% reached above.
  EXPECT_EQ(sis().layoutTabulato.mode, 4);  // the zoom kept for the system
  // Two columns a slip, rounded up: 41 columns make 21 slips.
  EXPECT_EQ(Riepilogo().schede, int32_t((columns.size() + 1) / 2));
  EXPECT_EQ(ReadLastCalc(doc()).accepted, uint32_t(columns.size()));
}

TEST_F(Preview, PrintsAllPagesOrARangeToPdf) {
  int pages = 0;
  prompts_.answerDialog([&](QDialog& w) {
    ASSERT_TRUE(waitPage(w, 1));
    // Must be queued before the click, which runs the printer dialog and the print before it
    // returns; the file can then be read straight away.
    answerPdf();
    click(w, "Kprint");
    pages = qtest::PdfPageCount(pdfFile());
    const QStringList texts = qtest::PdfPageTexts(pdfFile());
    ASSERT_EQ(texts.size(), pages);
    ASSERT_GT(pages, 1);
    EXPECT_TRUE(texts.front().contains(QStringLiteral("Riepilogo Sistema")));
    // The trailing space keeps "Sc. 10" from passing for slip 1.
    EXPECT_TRUE(texts.front().contains(QStringLiteral("Sc. 1 ")));
    const QString lastSlip = QStringLiteral("Sc. %1").arg(columns.size());
    EXPECT_TRUE(texts.back().contains(lastSlip)) << texts.back().toStdString();
    for (int p = 0; p < pages; ++p)
      EXPECT_TRUE(texts[p].contains(QRegularExpression(QStringLiteral("Pag\\.\\s+%1").arg(p + 1)))) << p;
    // The picture comes back at its zoom and page.
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_FALSE(ColumnLines(target).isEmpty());

    // Removed so that the pages read next can come only from the second print.
    QFile::remove(pdfFile());
    answerPdf(2, 3);
    click(w, "Kprint");
    const QStringList range = qtest::PdfPageTexts(pdfFile());
    // The range is cut at the last page: a tabulato of 2 pages gives 1 here, one of 5 gives 2.
    ASSERT_EQ(range.size(), std::min(2, pages - 1));
    EXPECT_TRUE(range.front().contains(QRegularExpression(QStringLiteral("Pag\\.\\s+2"))));
    // The summary is printed on page 1, which the range leaves out.
    EXPECT_FALSE(range.front().contains(QStringLiteral("Riepilogo Sistema")));
    click(w, "Kclose");
  });
  preview.init();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(Preview, PrintAtOnceShowsNoWindow) {
  PrintMode() = 0;
  answerPdf();
  preview.init();
  ASSERT_FALSE(prompts_.records().empty());
  // The printer dialog is the first prompt of all, and the loop below checks that no window came
  // after it either.
  EXPECT_EQ(prompts_.records().front().kind, ui::ScriptedPrompts::Kind::Print);
  for (const auto& r : prompts_.records()) EXPECT_NE(r.kind, ui::ScriptedPrompts::Kind::Dialog);
  EXPECT_GT(qtest::PdfPageCount(pdfFile()), 1);
  ASSERT_NE(doc(), 0u);
}

TEST_F(Preview, ClosingWhileAPageWaitsStopsTheFetch) {
  // Columns that never come while the "engine" runs.
  qtest::FakeColumns never;
  // Reported as still running, so the preview keeps asking instead of taking the missing columns
  // for the end.
  never.runningNow = true;
  printing::setResultColumns(&never);
  prompts_.answerDialog([&](QDialog& w) {
    // Closed while the window is still asking for its page: the fetch's
    // own loop runs the timer.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &w, [&] {
      // More than ten requests show that the fetch is really waiting in its loop before the window
      // is closed.
      if (never.requests <= 10) return;
      poll.stop();
      w.close();
    });
    poll.start(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 10000));
    // The fetch has to be over as well as the window hidden.
    EXPECT_FALSE(preview.busy());
  });
  preview.init();
  // The source is a local object, so it is taken out before the test ends.
  printing::setResultColumns(nullptr);
  EXPECT_GT(never.requests, 10);
  // Closing must also have stopped the engine's own run, which init() started.
  EXPECT_EQ(Quintcore().runningCalc(), 0);
  ASSERT_NE(doc(), 0u);
}

}  // namespace

namespace {

#ifdef QS_SCREENSHOTS
// A picture of the preview on its first page, for a look under Xvfb.
TEST_F(Preview, Screenshot) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  sis().col4group = 4;
  // A preview of its own, since the fixture's draws into the recording target.
  FPreview shown;
  prompts_.answerDialog([&](QDialog& w) {
    w.showNormal();
    w.resize(1100, 800);
    ASSERT_TRUE(waitPage(w, 1));
    QTest::qWait(1200);  // the counters' first tick
    w.grab().save(folder + QStringLiteral("/fpreview.png"));
    click(w, "Kclose");
  });
  shown.init();
}
#endif

}  // namespace

namespace {

// Names no printer but offers PDF, so the test does not depend on the printers installed on the
// machine.
class PdfOnly final : public print::PrinterCatalog {
 public:
  QStringList names() override { return {}; }
  bool pdfAvailable() override { return true; }
};

// The tabulato entry of the program opens the preview through the
// printing room's report service.
TEST_F(Preview, TheTabulatoEntryOpensIt) {
  PdfOnly catalog;
  print::setPrinters(&catalog);
  printing::InstallPrintingHooks();
  QString caption;
  prompts_.answerDialog([&](QDialog& w) {
    caption = w.windowTitle();
    ASSERT_TRUE(waitPage(w, 1));
    click(w, "Kclose");
  });
  // Answers the warning that the results are out of date, which is checked as the one message
  // shown.
  prompts_.answer(ui::Answer::Ok);  // the results are not current yet
  ShowTabulato(1);
  // The catalog is local to the test, so it is withdrawn before going out of scope.
  print::setPrinters(nullptr);
  EXPECT_EQ(caption, QStringLiteral("Anteprima di stampa"));
  EXPECT_NE(doc(), 0u);
  ASSERT_EQ(messages().size(), 1) << messages().join('|').toStdString();
  EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("I risultati del calcolo non sono aggiornati")));
}

// Cancelling the print leaves no file and closes the preview too.
TEST_F(Preview, CancellingThePrintClosesThePreview) {
  qtest::FakeColumns slow;
  slow.runningNow = true;
  prompts_.answerDialog([&](QDialog& w) {
    ASSERT_TRUE(waitPage(w, 1));
    // Swapped in once page 1 has been drawn from the real columns: the print then waits for
    // columns, which leaves time to press the stop window's button.
    printing::setResultColumns(&slow);
    answerPdf();
    // Stopped once the print's stop window is up.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &w, [&] {
      QDialog* stop = w.findChild<QDialog*>(QStringLiteral("FPvwStop"));
      if (stop == nullptr || !stop->isVisible()) return;
      poll.stop();
      stop->findChild<QPushButton*>()->click();
    });
    // Started before the click, because the print runs inside it and the timer fires from the
    // print's own loop.
    poll.start(10);
    click(w, "Kprint");
    // The timer is stopped only by the handler that found the stop window, so an active one means
    // it was not seen.
    EXPECT_FALSE(poll.isActive()) << "the stop window never showed";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 10000));
  });
  preview.init();
  printing::setResultColumns(nullptr);
  EXPECT_FALSE(QFile::exists(pdfFile()));
  EXPECT_EQ(Quintcore().runningCalc(), 0);
  ASSERT_NE(doc(), 0u);
}

}  // namespace
