// "Anteprima Prospetto" driven through its buttons: the pages one by one
// up to the last, and the whole prospetto printed into a PDF file.
#include "fake_condlist.h"
#include "pdftext.h"
#include "print/printers.h"
#include "printing/fprospetto.h"
#include "quintor/globals.h"
#include "quintor/reports.h"
#include "ui/prompt.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QPrinter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using quintor::CurrentSystem;
using quintor::printing::FProspetto;

// The tests queue their answers on prompts before calling init(): the queued handler drives the
// window from inside that call, and the checks after init() look at what it left behind. Dialogs
// opened by a click need their own answer queued just before that click.
class ProspettoWindow : public testing::Test {
 protected:
  void SetUp() override {
    quintor::ResetShellGlobals();
    // The printing code gets a pointer to this fixture's member, so TearDown has to set it back to
    // null before the fixture is destroyed.
    quintor::printing::setCondLists(&lists);
    lists.hasPron = true;
    lists.pron = qtest::MakeCondition(QStringLiteral("Pronostico"), 0, QStringLiteral("Pronostico"),
                                      {{QStringLiteral("1"), {QStringLiteral("01"), QStringLiteral("02")}}});
    // Each kind of condition goes in twice to make the prospetto long enough for the tests that
    // need a second page.
    for (int copy = 0; copy < 2; ++copy)
      for (const qtest::FakeCondition& c : qtest::OneOfEachKind()) lists.conditions.push_back(c);
    CurrentSystem().sisHandle = 7;
    // Mode 1 makes init() show the preview. PrintAtOnce switches to 0 for printing without it.
    quintor::PrintMode() = 1;
    // This name must come out in the text of the first printed page.
    quintor::Riepilogo().sistemaName = QStringLiteral("prova.qsy");
  }
  void TearDown() override {
    quintor::printing::setCondLists(nullptr);
    // The print handlers set an output file inside dir. The current printer outlives the test, so
    // the name is cleared before that folder is removed.
    print::CurrentPrinter().setOutputFileName(QString());
    quintor::ResetShellGlobals();
  }
  // The key is the button's object name. A wrong key gives null, and the callers use the result
  // without checking it.
  static QToolButton* Button(QWidget& w, const char* key) {
    return w.findChild<QToolButton*>(QString::fromLatin1(key));
  }
  static QString Status(QWidget& w) {
    // The page text is read from the first label found in the status bar; without a label the
    // result is an empty string.
    const QList<QLabel*> labels = w.findChild<QStatusBar*>(QStringLiteral("StatusBar1"))->findChildren<QLabel*>();
    return labels.isEmpty() ? QString() : labels[0]->text();
  }

  qtest::FakeCondLists lists;
  ui::ScriptedPrompts prompts;
  // scoped keeps a reference to prompts, so it must be declared after it: members are destroyed in
  // reverse order, and scoped then goes first.
  ui::ScopedPrompts scoped{prompts};
  QTemporaryDir dir;
};

// The pages counted by clicking "Knext" are the measure for the PDF, which must have exactly as
// many.
TEST_F(ProspettoWindow, PagesToTheLastAndPrintedWhole) {
  const QString pdf = dir.filePath(QStringLiteral("prospetto.pdf"));
  int pages = 0;
  // This handler runs inside preview.init() below, so pages already holds the final count when the
  // checks after init() read it.
  prompts.answerDialog([&](QDialog& w) {
    auto& preview = static_cast<FProspetto&>(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Anteprima Prospetto"));
    EXPECT_FALSE(preview.picture().isNull());
    EXPECT_FALSE(Button(w, "Kprev")->isEnabled());
    pages = 1;
    // The limit of 50 ends the loop should "Knext" never become disabled.
    while (Button(w, "Knext")->isEnabled() && pages < 50) {
      Button(w, "Knext")->click();
      ++pages;
      // The label has two blanks before the number, one from each part: "Pag:  2" after the first
      // click.
      EXPECT_EQ(Status(w), QStringLiteral("Pag: ") + QStringLiteral(" %1").arg(pages));
    }
    EXPECT_TRUE(Button(w, "Kprev")->isEnabled());
    EXPECT_EQ(preview.currentPage(), pages);
    // The zoom changes the picture's size, not the page.
    const QSize before = preview.picture().size();
    Button(w, "Kzoomp")->click();
    EXPECT_GT(preview.picture().width(), before.width());
    EXPECT_EQ(preview.currentPage(), pages);

    // The answer must be queued before the click, which asks for it. From and to both 0 mean the
    // whole prospetto, while {true, 2, 2} in RangesOfPages gives page 2 alone.
    prompts.answerPrint({true, 0, 0}, [pdf](QPrinter& p) { p.setOutputFileName(pdf); });
    Button(w, "Kprint")->click();
    Button(w, "Kclose")->click();
  });
  FProspetto preview;
  preview.init();
  ASSERT_GE(pages, 2);
  EXPECT_EQ(qtest::PdfPageCount(pdf), pages);
  const QStringList texts = qtest::PdfPageTexts(pdf);
  ASSERT_EQ(texts.size(), pages);
  EXPECT_TRUE(texts[0].contains(QStringLiteral("Riepilogo Sistema")));
  EXPECT_TRUE(texts[0].contains(QStringLiteral("prova.qsy")));
  // Zero here means that each condition list opened for the layout was closed again.
  EXPECT_EQ(lists.openLists(), 0);
  EXPECT_TRUE(prompts.messages().empty());
}

// "Vai a Pagina", then a print cancelled from its progress window: nothing
// reaches the printer, the preview closes and keeps its zoom and font.
TEST_F(ProspettoWindow, GoToPageCancelledPrintAndStoredLayout) {
  const QString pdf = dir.filePath(QStringLiteral("annullato.pdf"));
  // The test starts from the default layout, because the zoom checked at the end is relative to
  // it: mode 2 by default, 1 after one "Kzoomm", and 3 after one "Kzoomp" in CloseWaitsForThePage.
  CurrentSystem().layoutProspetto = {};
  // Queues the answer for one opening of the page dialog, so it is called again before each click
  // on "Kpage". The text is captured by value because the handler runs after this lambda has
  // returned.
  auto answerGoto = [this](const QString& typed) {
    prompts.answerDialog([typed](QDialog& d) {
      EXPECT_EQ(d.objectName(), QStringLiteral("FProspettoGoto"));
      EXPECT_EQ(d.windowTitle(), QStringLiteral("Seleziona Pagina"));
      // Key clicks go through the edit's own input handling, which the four-digit case below
      // depends on.
      QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("Text1")), typed);
      d.findChild<QPushButton*>(QStringLiteral("Ok"))->click();
    });
  };
  bool stopSeen = false;
  prompts.answerDialog([&](QDialog& w) {
    auto& preview = static_cast<FProspetto&>(w);
    answerGoto(QStringLiteral("2"));
    Button(w, "Kpage")->click();
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(Status(w), QStringLiteral("Pag:  2"));
    EXPECT_TRUE(Button(w, "Kprev")->isEnabled());
    // Past the last page: the message, and page 2 again.
    answerGoto(QStringLiteral("999"));
    Button(w, "Kpage")->click();
    // A failed ASSERT inside a handler returns from the handler alone; the test itself goes on
    // after init().
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].message.text, QStringLiteral("Pagina non esistente"));
    EXPECT_EQ(prompts.messages()[0].message.title, QStringLiteral("Errore pagina"));
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(Status(w), QStringLiteral("Pag:  2"));
    // Page 0 names none: the page stays.
    answerGoto(QStringLiteral("0"));
    Button(w, "Kpage")->click();
    EXPECT_EQ(preview.currentPage(), 2);
    // The count is still 1 from the 999 case, so page 0 was passed over without a message.
    EXPECT_EQ(prompts.messages().size(), 1u);
    // Four digits at most: "00011" is typed as "0001", page 1.
    answerGoto(QStringLiteral("00011"));
    Button(w, "Kpage")->click();
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_EQ(prompts.messages().size(), 1u);

    Button(w, "Kzoomm")->click();
    prompts.answerPrint({true, 0, 0}, [pdf](QPrinter& p) { p.setOutputFileName(pdf); });
    // The click on "Kprint" returns only when printing is over, so the cancel is posted beforehand
    // and fires when the print lets events through. stopSeen proves that it did.
    QTimer::singleShot(0, [&] {
      // The test holds no pointer to the progress window, so it is looked up by object name among
      // the visible top-level windows.
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("FProspettoStop") && top->isVisible()) {
          stopSeen = true;
          EXPECT_EQ(top->windowTitle(), QStringLiteral("Stampa in corso...."));
          // The page in print, after a blank.
          EXPECT_EQ(top->findChild<QLabel*>(QStringLiteral("IPageNum"))->text(), QStringLiteral(" 1"));
          // A picture is saved only when the variable names a folder; otherwise the test runs the
          // same without it.
          const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
          if (!folder.isEmpty()) top->grab().save(folder + QStringLiteral("/fprospettostop.png"));
          top->findChild<QPushButton*>(QStringLiteral("Annulla"))->click();
        }
    });
    // No click on "Kclose" follows: the cancelled print has to close the preview by itself, as
    // checked after init().
    Button(w, "Kprint")->click();
  });
  FProspetto preview;
  preview.init();
  EXPECT_TRUE(stopSeen);
  EXPECT_FALSE(preview.isVisible());
  // The cancelled print may leave a file behind, but not one with a page in it. The pages are
  // counted only if the file exists.
  EXPECT_FALSE(QFileInfo::exists(pdf) && qtest::PdfPageCount(pdf) > 0);
  // The zoom one step below the stored default, the font as it was.
  EXPECT_EQ(int(CurrentSystem().layoutProspetto.mode), 1);
  EXPECT_EQ(int(CurrentSystem().layoutProspetto.size), 10);
  EXPECT_EQ(lists.openLists(), 0);
}

// A range prints just its pages; a range past the last page sends nothing.
TEST_F(ProspettoWindow, RangesOfPages) {
  const QString two = dir.filePath(QStringLiteral("due.pdf")), none = dir.filePath(QStringLiteral("nessuna.pdf"));
  QString pageTwo;
  prompts.answerDialog([&](QDialog& w) {
    Button(w, "Knext")->click();
    ASSERT_EQ(Status(w), QStringLiteral("Pag:  2"));
    prompts.answerPrint({true, 2, 2}, [two](QPrinter& p) { p.setOutputFileName(two); });
    Button(w, "Kprint")->click();
    // The second print gets a file of its own, so anything sent for the range 99 to 99 would show
    // up there and not disturb the check of page 2.
    prompts.answerPrint({true, 99, 99}, [none](QPrinter& p) { p.setOutputFileName(none); });
    Button(w, "Kprint")->click();
    // The page shown before printing is shown again.
    EXPECT_EQ(Status(w), QStringLiteral("Pag:  2"));
    Button(w, "Kclose")->click();
  });
  FProspetto preview;
  preview.init();
  ASSERT_EQ(qtest::PdfPageCount(two), 1);
  const QStringList texts = qtest::PdfPageTexts(two);
  ASSERT_EQ(texts.size(), 1);
  // The page keeps its number in the whole prospetto, "Pag. 2", although it is the first and only
  // page of this PDF.
  EXPECT_TRUE(texts[0].contains(QStringLiteral("Pag. 2"))) << texts[0].right(200).toStdString();
  EXPECT_FALSE(texts[0].contains(QStringLiteral("Riepilogo Sistema")));
  EXPECT_FALSE(QFileInfo::exists(none) && QFileInfo(none).size() > 0);
  EXPECT_TRUE(prompts.messages().empty());
}

// A file that cannot be written is said so, not passed over.
TEST_F(ProspettoWindow, APrintThatFailsIsReported) {
  // The folder "manca" is never created inside dir, so the file cannot be opened for writing.
  const QString bad = dir.filePath(QStringLiteral("manca/stampa.pdf"));
  prompts.answerDialog([&](QDialog& w) {
    prompts.answerPrint({true, 1, 1}, [bad](QPrinter& p) { p.setOutputFileName(bad); });
    Button(w, "Kprint")->click();
    // Unlike a cancelled print, a failed one leaves the preview open, and it has to be closed by
    // hand.
    EXPECT_TRUE(w.isVisible());
    Button(w, "Kclose")->click();
  });
  FProspetto preview;
  preview.init();
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].message.title, QStringLiteral("Errore stampa"));
  EXPECT_FALSE(prompts.messages()[0].message.text.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(bad));
}

// Printing without the preview: the printer dialog alone, every page.
TEST_F(ProspettoWindow, PrintAtOnce) {
  quintor::PrintMode() = 0;
  const QString pdf = dir.filePath(QStringLiteral("subito.pdf"));
  // With mode 0 just the printer dialog is answered. The records are searched afterwards to prove
  // that no other dialog was asked for.
  prompts.answerPrint({true, 0, 0}, [pdf](QPrinter& p) { p.setOutputFileName(pdf); });
  int pages = 0;
  {
    FProspetto preview;
    preview.init();
    EXPECT_FALSE(preview.isVisible());
  }
  for (const auto& r : prompts.records()) EXPECT_NE(r.kind, ui::ScriptedPrompts::Kind::Dialog);
  // As many pages as the preview pages through.
  quintor::PrintMode() = 1;
  prompts.answerDialog([&](QDialog& w) {
    // pages starts at 1 for the page already shown and grows with each click, so two clicks give
    // 3.
    for (pages = 1; Button(w, "Knext")->isEnabled() && pages < 50; ++pages) Button(w, "Knext")->click();
    Button(w, "Kclose")->click();
  });
  FProspetto preview;
  preview.init();
  ASSERT_GE(pages, 2);
  EXPECT_EQ(qtest::PdfPageCount(pdf), pages);
  EXPECT_EQ(lists.openLists(), 0);
}

// A close asked while a page is laid out waits for the page, then the
// window closes and keeps its zoom.
TEST_F(ProspettoWindow, CloseWaitsForThePage) {
  CurrentSystem().layoutProspetto = {};
  prompts.answerDialog([&](QDialog& w) {
    auto& preview = static_cast<FProspetto&>(w);
    Button(w, "Kzoomp")->click();
    bool busyThen = false;
    // Posted before the click on "Knext", this runs while that click is still laying out page 2,
    // which busyThen confirms.
    QTimer::singleShot(0, [&] {
      busyThen = preview.busy();
      // While the page is laid out only "Kclose" answers.
      EXPECT_FALSE(Button(w, "Kprint")->isEnabled());
      EXPECT_FALSE(Button(w, "Kzoomm")->isEnabled());
      EXPECT_FALSE(w.findChild<QMenu*>(QStringLiteral("FileMenu"))->isEnabled());
      EXPECT_TRUE(Button(w, "Kclose")->isEnabled());
      Button(w, "Kclose")->click();
      // The close is only noted at this point: the window is still visible here and gone once the
      // click on "Knext" has returned.
      EXPECT_TRUE(w.isVisible());
    });
    Button(w, "Knext")->click();
    EXPECT_TRUE(busyThen);
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(Status(w), QStringLiteral("Pag:  2"));
    EXPECT_FALSE(w.isVisible());
  });
  FProspetto preview;
  preview.init();
  // The "Kzoomp" before the page change took the zoom from the default 2 to 3, and the delayed
  // close must still store it.
  EXPECT_EQ(int(CurrentSystem().layoutProspetto.mode), 3);
  EXPECT_EQ(lists.openLists(), 0);
}

#ifdef QS_SCREENSHOTS
// A picture of the preview on its first page, for a look under Xvfb.
TEST_F(ProspettoWindow, Screenshot) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  prompts.answerDialog([&](QDialog& w) {
    // The window is brought to its normal state first so that the fixed size holds and the
    // pictures stay comparable.
    w.showNormal();
    w.resize(1000, 800);
    QTest::qWait(300);
    w.grab().save(folder + QStringLiteral("/fprospetto.png"));
    Button(w, "Kclose")->click();
  });
  FProspetto preview;
  preview.init();
}
#endif

}  // namespace
