// The tabulato: its layout and pages on a recording target, the preview
// window driven through its commands, and the print job into PDF files.
#include "archive/fpreview.h"
#include "archive/frmeditcol.h"
#include "archive/frmmdi.h"
#include "archive/tabulato.h"
#include "fixture.h"
#include "pdftext.h"
#include "print/printers.h"
#include "print/target.h"

#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace archive::test {
namespace {

using print::RecordingTarget;

// Builds numbered columns, stores them in a work file and follows them through layout, page
// drawing, preview and PDF. The first tests draw on a RecordingTarget and read back the texts and
// places it noted, with a GameScope choosing the game. The window tests take the game as their
// parameter and run the preview's own commands. There the answers to dialogs are queued first, and
// the code inside them runs only when a later command opens the dialog. Empty records hold zeros
// and must not take up a box, a slip or a page.
std::vector<Draw> Draws(int n, const std::vector<int>& empty = {}) {
  std::vector<Draw> d;
  // Contests run from 1 to 99 before the year moves on: i = 98 gives contest 99 of 1990, i = 99
  // gives contest 1 of 1991. No two columns share a heading, so a repeated or lost one shows up.
  for (int i = 0; i < n; ++i) {
    const bool blank = std::find(empty.begin(), empty.end(), i) != empty.end();
    if (blank)
      d.push_back({0, 0, {}, "", 0});
    else
      d.push_back({int16_t(i % 99 + 1), int16_t(1990 + i / 99), {1, 4, 9, 12, 17, 22, 25, 30}, "1X21X21X21X2."});
  }
  return d;
}

// The kind of work file follows the current game, so a GameScope must be in force before the call.
Tabulato Load(const QTemporaryDir& dir, const std::vector<Draw>& d) {
  const QString work = dir.filePath(QStringLiteral("work"));
  WriteFile(work, IsTotogol() ? TotogolWork(d) : TotocalcioWork(d));
  Tabulato t;
  EXPECT_TRUE(t.Load(work));
  t.header = QStringLiteral("Ricevitoria ");
  t.footer = QStringLiteral("Tabulato File: Nuovo 1");
  return t;
}

// Finds the boxes by the " - " between year and contest. This works for Totogol only, since
// Totocalcio draws the two as separate texts.
std::vector<QString> Headings(const RecordingTarget& r) {
  std::vector<QString> h;
  for (const QString& t : r.texts())
    if (t.contains(QStringLiteral(" - "))) h.push_back(t);
  return h;
}

TEST(Tabulato, TotogolBoxesSkipEmptyRecords) {
  GameScope game(kQuintarch);
  QTemporaryDir dir;
  Tabulato t = Load(dir, Draws(25, {4, 17}));
  RecordingTarget r;  // A4, fixed metrics
  ASSERT_TRUE(t.Layout(r));
  // Samples of 13 characters: 2.6 cm wide; heading 0.5 and two lines.
  EXPECT_DOUBLE_EQ(t.layout().boxWidth, 2.6);
  EXPECT_DOUBLE_EQ(t.layout().boxHeight, 1.5);
  // Seven boxes take 18.2 of the 21 cm; an eighth would bring them to 20.8 and leave too little
  // for margins and gaps.
  EXPECT_EQ(t.layout().across, 7);
  EXPECT_EQ(t.layout().down, 18);
  ASSERT_TRUE(t.DrawPage(r, r, 1));
  // The sheet has 7 x 18 = 126 cells and only 23 columns are drawn, so one page holds them all.
  EXPECT_FALSE(t.PageExists(2));
  const std::vector<QString> h = Headings(r);
  ASSERT_EQ(h.size(), 23u);
  EXPECT_EQ(h.front(), QStringLiteral("1990 - 1"));
  // Columns keep their own contest numbers: the records left out are contests 5 and 18, and the
  // last is still 25.
  EXPECT_EQ(h.back(), QStringLiteral("1990 - 25"));
  const std::vector<QString> texts = r.texts();
  // Texts come back in the order drawn: the first box's rows of numbers precede its heading and
  // the sheet's header.
  EXPECT_EQ(texts[0], QStringLiteral(" 01 04 09 12 "));
  EXPECT_EQ(texts[1], QStringLiteral(" 17 22 25 30 "));
  EXPECT_EQ(texts[2], QString());  // the piece after the last comma
  // Absent numbers become blanks, so both rows keep their 13 characters and the width of the box
  // does not depend on the draw.
  EXPECT_EQ(FormatArchiveColumn(TotogolWork({{3, 1999, {5, 7}}})), QStringLiteral(" 05 07       ,             ,"));
  {
    // A damaged record opened as it stands keeps one line per match.
    GameScope ternarch(kTernarch);
    QByteArray odd = TotocalcioWork({{4, 1999, {}, "1x,N........."}});
    // The signs start at byte 7, so this spoils the fifth one. It and the stray comma in third
    // place both become "?", because a comma left in would split the text into one piece too many;
    // "." becomes a blank.
    odd[7 + 4] = '\x01';
    EXPECT_EQ(FormatArchiveColumn(odd), QStringLiteral("1999,4,1,x,?,N,?, , , , , , , , "));
  }
  // The header and footer at their places.
  auto at = [&](const QString& text) {
    for (const RecordingTarget::Op& op : r.ops(RecordingTarget::Kind::Text))
      if (op.text == text) return op;
    ADD_FAILURE() << text.toStdString();
    return RecordingTarget::Op{};
  };
  EXPECT_DOUBLE_EQ(at(QStringLiteral("Ricevitoria ")).y, 0.25);
  EXPECT_TRUE(at(QStringLiteral("Ricevitoria ")).font.bold);
  EXPECT_DOUBLE_EQ(at(QStringLiteral("Tabulato File: Nuovo 1")).y, 29.7 - 0.5);
  const RecordingTarget::Op number = at(QStringLiteral("Pag.  1"));
  // The page number ends 2 cm from the right edge of the 21 cm sheet; its width counts at 8/10 of
  // the width measured here.
  EXPECT_NEAR(number.x + r.textWidth(QStringLiteral("Pag.  1")) * 8 / 10, 21.0 - 2, 1e-9);
  // The last box's place: row 3, column 1 (23 = 3 x 7 + 2).
  const RecordingTarget::Op last = at(QStringLiteral("1990 - 25"));
  EXPECT_NEAR(last.y, 1 + 3 * (1.5 + t.layout().vGap), 1e-9);
}

// Pages and slips count drawn columns: no column twice, none left out,
// whatever the empty records in between.
TEST(Tabulato, PagesNeverRepeatColumns) {
  GameScope game(kQuintarch);
  QTemporaryDir dir;
  // Empty records stand at the start, at the end, alone and three in a row, since each could upset
  // the count in its own way.
  Tabulato t = Load(dir, Draws(30, {0, 3, 4, 5, 11, 29}));
  RecordingTarget r(7.5, 5.5);  // two boxes across, two down
  ASSERT_TRUE(t.Layout(r));
  ASSERT_EQ(t.cells(), 4);
  // 30 records less 6 empty ones leave 24 columns, which at 4 a page fill exactly 6 pages.
  EXPECT_EQ(t.PageCount(), 6);
  std::vector<QString> all;
  int page = 1;
  // The loop should end when a page is refused; the limit keeps a DrawPage that never refuses from
  // running on for ever.
  for (; page < 20; ++page) {
    // The target keeps adding to its record, so the page before must be cleared or its headings
    // would count twice.
    r.clear();
    if (!t.DrawPage(r, r, page)) break;
    const std::vector<QString> h = Headings(r);
    EXPECT_LE(h.size(), 4u);
    all.insert(all.end(), h.begin(), h.end());
    // The page number is the last text drawn and is padded to two places, as in "Pag.  1".
    EXPECT_EQ(r.texts().back(), QStringLiteral("Pag. ") + QString(page < 10 ? QStringLiteral(" ") : QString()) +
                                    QString::number(page));
  }
  EXPECT_EQ(page - 1, 6);
  std::vector<QString> want;
  for (int i = 0; i < 30; ++i)
    if (i != 0 && i != 3 && i != 4 && i != 5 && i != 11 && i != 29) want.push_back(QStringLiteral("1990 - %1").arg(i + 1));
  EXPECT_EQ(all, want);
  // Slips count from 1 over drawn boxes: 4 is the last on page 1, 5 the first on page 2, and 25 is
  // past the 24 there are, which gives 0.
  EXPECT_EQ(t.PageOfSlip(4), 1);
  EXPECT_EQ(t.PageOfSlip(5), 2);
  EXPECT_EQ(t.PageOfSlip(24), 6);
  EXPECT_EQ(t.PageOfSlip(25), 0);
}

TEST(Tabulato, TotocalcioBoxesHoldColumnsSideBySide) {
  GameScope game(kTernarch);
  QTemporaryDir dir;
  Tabulato t = Load(dir, Draws(3));
  // Set before Layout, which works out the boxes from it.
  t.columnsPerGroup = 2;
  RecordingTarget r;
  ASSERT_TRUE(t.Layout(r));
  // The fixed metrics give 0.2 cm a character, so six characters make the 1.2 cm step from one
  // column to the next.
  EXPECT_DOUBLE_EQ(t.layout().boxWidth, 4 * 1.2);  // " 1X24 ": 6 characters
  EXPECT_DOUBLE_EQ(t.layout().boxHeight, 15 * 0.5);
  ASSERT_TRUE(t.DrawPage(r, r, 1));
  const std::vector<QString> texts = r.texts();
  // Year, contest, 13 signs (the missing one a blank), twice side by side.
  ASSERT_GE(texts.size(), 30u);
  EXPECT_EQ(texts[0], QStringLiteral("1990"));
  EXPECT_EQ(texts[1], QStringLiteral("1"));
  // Each column takes 15 texts: 0 is the year, 1 the contest and 2 to 14 the signs. The second
  // column therefore starts at 15, with its contest at 16.
  EXPECT_EQ(texts[14], QStringLiteral(" "));
  EXPECT_EQ(texts[16], QStringLiteral("2"));
  const std::vector<RecordingTarget::Op> ops = r.ops(RecordingTarget::Kind::Text);
  EXPECT_NEAR(ops[15].x - ops[0].x, 1.2, 1e-9);  // the second column
  EXPECT_DOUBLE_EQ(ops[2].y - ops[1].y, 0.5);
  // Two boxes: slip 2 is the third column.
  EXPECT_EQ(t.PageOfSlip(2), 1);
  EXPECT_EQ(t.PageOfSlip(3), 0);
}

TEST(Tabulato, ASheetTooSmallIsSaidAndDrawsNothing) {
  GameScope game(kQuintarch);
  ui::ScriptedPrompts prompts;
  ui::ScopedPrompts scoped(prompts);
  QTemporaryDir dir;
  Tabulato t = Load(dir, Draws(3));
  RecordingTarget r(3.0, 3.0);
  EXPECT_FALSE(t.Layout(r));
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].message.text, QStringLiteral(" Dimensioni del foglio limitate. Impossibile stampare"));
  EXPECT_EQ(prompts.messages()[0].message.title, QStringLiteral("Errore di stampa"));
  // After a failed layout a page is refused before anything reaches the target.
  EXPECT_FALSE(t.DrawPage(r, r, 1));
  EXPECT_TRUE(r.ops().empty());
}

// ---- The preview and the print job ----

class PdfOnly final : public print::PrinterCatalog {
 public:
  // With no printer names and PDF on offer, the tests do not depend on the printers of the
  // machine.
  QStringList names() override { return {}; }
  bool pdfAvailable() override { return true; }
};

class TabulatoWindowTest : public EditorTest {
 protected:
  // The current printer is shared by the tests, so the file name, orientation and paper left by an
  // earlier one are reset before the editor starts.
  void SetUp() override {
    print::setPrinters(&catalog_);
    QPrinter& p = print::CurrentPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString());
    p.setPageOrientation(QPageLayout::Portrait);
    p.setPageSize(QPageSize(QPageSize::A4));
    EditorTest::SetUp();
  }
  // The catalog is a member of this fixture and is registered by pointer, so it is withdrawn
  // before the fixture goes, and after the editor has been taken down.
  void TearDown() override {
    EditorTest::TearDown();
    print::setPrinters(nullptr);
  }
  // A document of n columns.
  void OpenDocument(int n) {
    ASSERT_NE(main_->NewDocument(), nullptr);
    EditDocRec& doc = main_->docs()[main_->ActiveDocument()];
    const std::vector<Draw> d = Draws(n);
    // The columns go straight into the work file, past the editing window, so the count of valid
    // columns has to be set by hand.
    WriteFile(doc.workPath, Totogol() ? TotogolWork(d) : TotocalcioWork(d));
    doc.validCount = n;
  }
  FrmEditCol* Active() const { return main_->window(main_->ActiveDocument()); }
  QString Pdf(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  // The print dialog answered with a PDF file and a page range.
  void PrintTo(const QString& file, int from = 0, int to = 0) {
    prompts_.answerPrint({true, from, to}, [file](QPrinter& p) { p.setOutputFileName(file); });
  }
  static QString Panel(QDialog& d, int i) { return d.findChild<QLabel*>(QStringLiteral("Panel%1").arg(i))->text(); }
  static bool On(QDialog& d, const char* name) { return d.findChild<QAction*>(QLatin1String(name))->isEnabled(); }
  static void Run(QDialog& d, const char* key) { d.findChild<QAction*>(QLatin1String(key))->trigger(); }

  PdfOnly catalog_;
  QTemporaryDir dir_;
};

TEST_P(TabulatoWindowTest, PreviewPagesZoomAndPrint) {
  OpenDocument(Totogol() ? 300 : 100);
  int pages = 0;
  const QString pdf = Pdf("preview.pdf");
  // This body runs when mnuFPrintPreview is triggered at the end of the test; the page count it
  // leaves behind is then compared with the PDF.
  prompts_.answerDialog([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Anteprima di stampa"));
    EXPECT_EQ(Panel(d, 1), (Totogol() ? QStringLiteral("Col: ") : QStringLiteral("Col.: ")) +
                               QString::number(Totogol() ? 300 : 100).prepend(QLatin1Char(' ')));
    EXPECT_EQ(Panel(d, 2), QStringLiteral("Pag.: 1"));
    EXPECT_EQ(Panel(d, 3), QStringLiteral("75%"));
    EXPECT_FALSE(On(d, "Kprev"));
    EXPECT_FALSE(On(d, "PrevPageVisualizza"));
    // The zoom steps to its ends.
    Run(d, "Kzoomp");
    // Button and menu entry are two ways to one command: one step each leads from 75% to 150%, and
    // both are disabled there.
    Run(d, "ZoomPMenu");
    EXPECT_EQ(Panel(d, 3), QStringLiteral("150%"));
    EXPECT_FALSE(On(d, "Kzoomp"));
    EXPECT_FALSE(On(d, "ZoomPMenu"));
    // The bars move the picture by hundredths of a centimetre.
    auto* vbar = d.findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    auto* picture = d.findChild<QLabel*>(QStringLiteral("pct1"));
    // Qt holds a bar's value within its range, so the bar must be long enough for the move below;
    // the large zoom provides that.
    ASSERT_GT(vbar->maximum(), 250);
    const int top = picture->y();
    vbar->setValue(254);
    // 254 hundredths of a centimetre are one inch, so the picture moves up by its dots per inch,
    // give or take a pixel of rounding.
    EXPECT_NEAR(top - picture->y(), picture->logicalDpiY(), 1);
    for (int i = 0; i < 4; ++i) Run(d, "Kzoomm");
    EXPECT_FALSE(On(d, "Kzoomm"));
    EXPECT_FALSE(On(d, "ZoomMMenu"));
    // Forward to the last page.
    pages = 1;
    while (On(d, "Knext") && pages < 50) {
      Run(d, "Knext");
      ++pages;
    }
    EXPECT_EQ(Panel(d, 2), QStringLiteral("Pag.:") + QString::number(pages).prepend(QLatin1Char(' ')));
    EXPECT_TRUE(On(d, "Kprev"));
    // A page or slip that does not exist, and back to the page shown.
    prompts_.answer(ui::Answer::Ok);
    // Two answers are now waiting: this one types the page, and the Ok before it is for the
    // message that follows. Page 99 cannot exist, as the walk forward stops at 50.
    prompts_.answerDialog([](QDialog& g) {
      g.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("99"));
      g.findChild<QPushButton*>(QStringLiteral("Ok"))->click();
    });
    Run(d, "Kpage");
    EXPECT_EQ(prompts_.messages().back().message.text, QStringLiteral("Pagina non esistente"));
    EXPECT_EQ(prompts_.messages().back().message.title, QStringLiteral("Errore pagina"));
    EXPECT_EQ(Panel(d, 2), QStringLiteral("Pag.:") + QString::number(pages).prepend(QLatin1Char(' ')));
    prompts_.answerDialog([](QDialog& g) {
      // Slip 2 lies on page 1, so finding it from the last page shows that the jump also goes
      // backwards.
      g.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("2"));
      g.findChild<QPushButton*>(QStringLiteral("Ok"))->click();
    });
    Run(d, "ChooseGroupVisualizza");
    EXPECT_EQ(Panel(d, 2), QStringLiteral("Pag.: 1"));
    // Printed from the preview: every page, and the preview comes back.
    PrintTo(pdf);
    Run(d, "Kprint");
    EXPECT_TRUE(d.isVisible());
    Run(d, "Kclose");
    EXPECT_FALSE(d.isVisible());
  });
  Active()->action("mnuFPrintPreview")->trigger();
  EXPECT_GE(pages, 2);
  // The pages stepped through in the preview and those in the file must be divided alike.
  EXPECT_EQ(qtest::PdfPageCount(pdf), pages);
  // No dialog or message came up without an answer queued for it.
  EXPECT_EQ(prompts_.unscripted(), 0);
}

TEST_P(TabulatoWindowTest, PrintedAtOnceToPdf) {
  OpenDocument(Totogol() ? 300 : 100);
  const QString pdf = Pdf("all.pdf");
  PrintTo(pdf);
  Active()->action("mnuFPrint")->trigger();
  const QStringList texts = qtest::PdfPageTexts(pdf);
  ASSERT_GE(texts.size(), 2);
  EXPECT_EQ(qtest::PdfPageCount(pdf), texts.size());
  for (int i = 0; i < texts.size(); ++i) {
    EXPECT_TRUE(texts[i].contains(QStringLiteral("Tabulato File: Nuovo 1"))) << i;
    EXPECT_TRUE(texts[i].contains(QStringLiteral("Pag. %1").arg(i + 1))) << i;
  }
  if (Totogol()) {
    // Every column once, in order, from the first page to the last.
    QStringList headings;
    const QRegularExpression heading(QStringLiteral("\\b(\\d{4}) - (\\d+)\\b"));
    for (const QString& page : texts)
      for (auto m = heading.globalMatch(page); m.hasNext();) headings << m.next().captured(0);
    QStringList want;
    // The last column is i = 299, contest 3 of 1993, so the order is checked across three changes
    // of year.
    for (const Draw& d : Draws(300)) want << QStringLiteral("%1 - %2").arg(d.year).arg(d.contest);
    EXPECT_EQ(headings, want);
  } else {
    // A box holds four columns unless told otherwise, so its top row reads the same year four
    // times.
    EXPECT_TRUE(texts.first().contains(QStringLiteral("1990 1990 1990 1990")));
  }

  // Pages 2 to 3 of the tabulato: page 3 exists only when it has columns.
  const QString range = Pdf("range.pdf");
  PrintTo(range, 2, 3);
  Active()->action("mnuFPrint")->trigger();
  // A tabulato of two pages gives one page here, and one of three or more gives two.
  EXPECT_EQ(qtest::PdfPageCount(range), std::min(2, int(texts.size()) - 1));
  EXPECT_TRUE(qtest::PdfPageTexts(range).first().contains(QStringLiteral("Tabulato File")));
}

// A new font, or (Totocalcio) a new number of columns per box, starts
// again from page 1 with a new layout.
TEST_P(TabulatoWindowTest, FontAndColumnsPerBoxStartFromPageOne) {
  OpenDocument(Totogol() ? 300 : 100);
  prompts_.answerDialog([&](QDialog& d) {
    auto& preview = static_cast<FPreview&>(d);
    Run(d, "Knext");
    ASSERT_EQ(preview.page(), 2);
    const int cells = preview.tabulato().cells();
    QFont big(QStringLiteral("Arial"));
    big.setPointSizeF(20);
    prompts_.answerFont(big);
    Run(d, "Kfont");
    EXPECT_EQ(preview.page(), 1);
    EXPECT_FALSE(On(d, "Kprev"));
    EXPECT_LT(preview.tabulato().cells(), cells);
    // The list of columns per box is found only in the Totocalcio preview; for Totogol this part
    // is passed over.
    if (auto* groups = d.findChild<QComboBox*>(QStringLiteral("Combo1"))) {
      EXPECT_EQ(groups->currentText(), QStringLiteral("4"));
      Run(d, "Knext");
      groups->setCurrentIndex(0);
      // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
      // test sends it itself.
      emit groups->activated(0);
      EXPECT_EQ(preview.page(), 1);
      EXPECT_EQ(preview.tabulato().columnsPerGroup, 1);
      // Rounds up: with one column per box, 100 columns on pages of, say, 30 cells need (100 + 29)
      // / 30 = 4 pages.
      EXPECT_EQ(preview.tabulato().PageCount(), (100 + preview.tabulato().cells() - 1) / preview.tabulato().cells());
    }
    // The font dialog cancelled: nothing changes.
    Run(d, "Knext");
    // An empty answer stands for Cancel. The preview was moved to page 2 first, because a wrong
    // restart could not be seen from page 1.
    prompts_.answerFont(std::nullopt);
    Run(d, "Kfont");
    EXPECT_EQ(preview.page(), 2);
  });
  Active()->action("mnuFPrintPreview")->trigger();
  EXPECT_EQ(prompts_.unscripted(), 0);
}

// Closing under a page being drawn is refused and closes it after the
// drawing; "Annulla" of the print job sends nothing and closes the preview.
TEST_P(TabulatoWindowTest, ClosingAndCancellingUnderADrawing) {
  OpenDocument(Totogol() ? 300 : 100);
  const QString pdf = Pdf("cancelled.pdf");
  bool refused = false;
  bool closedAfter = false;
  prompts_.answerDialog([&](QDialog& d) {
    auto& preview = static_cast<FPreview&>(d);
    int boxes = 0;
    // Called while a page is being drawn. The second call tries to close the window with the page
    // half done, which must return false and leave it visible.
    preview.duringDraw = [&] {
      if (++boxes == 2) refused = !preview.close() && preview.isVisible();
    };
    Run(d, "Knext");
    // The page is drawn within the command, so by now the close that was put off must have taken
    // place.
    closedAfter = !d.isVisible();
  });
  Active()->action("mnuFPrintPreview")->trigger();
  EXPECT_TRUE(refused);
  EXPECT_TRUE(closedAfter);

  // Starts as true so that the test also fails if the preview never opens.
  bool stillShown = true;
  prompts_.answerDialog([&](QDialog& d) {
    auto& preview = static_cast<FPreview&>(d);
    preview.duringDraw = [&] {
      // The hook also runs for pages drawn on the screen, when no print job is under way, so the
      // stop window is looked for and must be visible before its button is pressed.
      if (auto* stop = d.findChild<QDialog*>(QStringLiteral("FPvwStop")); stop != nullptr && stop->isVisible())
        stop->findChild<QPushButton*>(QStringLiteral("Annulla"))->click();
    };
    PrintTo(pdf);
    Run(d, "Kprint");
    stillShown = d.isVisible();
  });
  Active()->action("mnuFPrintPreview")->trigger();
  EXPECT_FALSE(stillShown);
  // A cancelled job must not leave even a partial file.
  EXPECT_FALSE(QFileInfo::exists(pdf));
}

#ifdef QS_SCREENSHOTS
// Under Xvfb (scripts/screenshots.sh): the preview of a tabulato.
TEST_P(TabulatoWindowTest, Screenshot) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  // The product's name keeps the pictures of the two games from overwriting each other.
  const QString out = folder + QLatin1Char('/') + QString::fromLatin1(GetParam()->product).toLower() + QStringLiteral("-preview.png");
  OpenDocument(60);
  prompts_.answerDialog([&](QDialog& d) {
    d.resize(1000, 760);
    // Several rounds of events let the window take its new size and paint itself before the
    // picture is taken.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_TRUE(d.grab().save(out));
  });
  Active()->action("mnuFPrintPreview")->trigger();
}
#endif

// Runs each window test once per game, with the product as the end of its name; GoogleTest needs
// these names to differ.
INSTANTIATE_TEST_SUITE_P(BothGames, TabulatoWindowTest, ::testing::Values(&kQuintarch, &kTernarch),
                         [](const auto& info) { return std::string(info.param->product); });

}  // namespace
}  // namespace archive::test
