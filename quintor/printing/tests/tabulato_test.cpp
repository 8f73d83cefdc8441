// The tabulato's layout on the recording target and on a PDF printer:
// every column once, in order, slip by slip, page after page; columns
// waited for while the engine runs; a cancel, a sheet too small, page 1
// filled by the summary alone, and the page of a slip.
#include "fake_columns.h"
#include "pdftext.h"
#include "print/job.h"
#include "printing/tabulato.h"
#include "ui/prompt.h"
#include "pdf_printer.h"

#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using quintor::printing::BuildColumnText;
using quintor::printing::CombinationsOf8;
using quintor::printing::SplitTextLines;
using quintor::printing::TabulatoLayout;
using quintor::printing::TabulatoSurface;
using qtest::FakeColumns;

TEST(TabulatoText, ColumnTextsAndCounts) {
  struct Case {
    std::vector<uint8_t> numbers;
    int position;
    QStringList lines;
  };
  // A line is 15 characters wide: the first holds the position and four numbers, the following
  // ones five numbers each. Eight numbers need two lines, yet the third is still there, blank, so
  // the columns of a slip keep the same height.
  const Case cases[] = {
      {{1, 5, 12, 17, 20, 22, 25, 28}, 1, {" 1: 01 05 12 17", " 20 22 25 28   ", "               "}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 30}, 6, {" 6: 01 02 03 04", " 05 06 07 08 09", " 10 11 12 13 30"}},
      {{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}, 3, {" 3: 02 04 06 08", " 10 12 14 16 18", " 20            "}},
  };
  for (const Case& c : cases) {
    // No length is passed with the buffer, so the zeros behind the numbers mark the end; even the
    // 14 number case leaves two of them.
    uint8_t buffer[16] = {};
    std::copy(c.numbers.begin(), c.numbers.end(), buffer);
    const auto text = BuildColumnText(buffer, c.position);
    EXPECT_EQ(text.count, int(c.numbers.size()));
    EXPECT_EQ(SplitTextLines(text.text), c.lines) << text.text.toStdString();
  }
  // The number of ways to choose 8 out of 8 + k: k = 1 gives 9 and k = 6, a column of 14 numbers,
  // gives 3003. Outside 0 to 6 the answer is 0.
  const int32_t expected[] = {1, 9, 45, 165, 495, 1287, 3003, 0};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(CombinationsOf8(k), expected[k]) << k;
  EXPECT_EQ(CombinationsOf8(-1), 0);
  // The comma after the last line opens no further one. Thirty commas in a row come back as 21
  // lines, not thirty.
  EXPECT_EQ(SplitTextLines(QStringLiteral("a,b,")), (QStringList{"a", "b"}));
  EXPECT_EQ(SplitTextLines(QString(30, QLatin1Char(','))).size(), 21);
}

TEST(TabulatoText, SlipToPage) {
  TabulatoLayout layout;
  layout.col4group = 4;
  layout.colsFirst = 48;  // 12 slips on page 1
  layout.colsPage = 80;   // 20 on the others
  EXPECT_EQ(layout.pageOfSlip(1), 1);
  // Slip 12 is the last of page 1, as 48 / 4 = 12. Page 2 takes the next twenty, up to slip 32,
  // and slip 33 opens page 3.
  EXPECT_EQ(layout.pageOfSlip(12), 1);
  EXPECT_EQ(layout.pageOfSlip(13), 2);
  EXPECT_EQ(layout.pageOfSlip(32), 2);
  EXPECT_EQ(layout.pageOfSlip(33), 3);
  layout.colsPage = 0;  // not one slip on a normal page
  // With no slip on a normal page there is nothing to divide by, and the answer falls back to page
  // 1.
  EXPECT_EQ(layout.pageOfSlip(40), 1);
}

// One drawn page of the recording target.
struct Page {
  std::vector<QString> texts;
  // What printTabulato returned: -1 for a page that was drawn, 0 when there was nothing to draw.
  int answer = 0;
};

// Draws pages from fake columns on a recording target. The layout reaches the columns through a
// global pointer, which TearDown clears because the source dies with the fixture.
class Tabulato : public testing::Test {
 protected:
  void SetUp() override {
    quintor::printing::setResultColumns(&source);
    layout.summary.sistemaName = QStringLiteral("prova.qsy");
    layout.summary.resultsCurrent = -1;
    layout.title.contestLine = QStringLiteral("Concorso N. 12 Del 01-02-2026");
    layout.title.shopLine = QStringLiteral("Ricevitoria Centrale");
    surface.target = &target;
    surface.clear = [this] { target.clear(); };
    surface.pageShown = [this](int32_t p) { shown.push_back(p); };
  }
  void TearDown() override { quintor::printing::setResultColumns(nullptr); }

  // With running set no column is available at first, and a test has to release them through
  // processEvents.
  void fill(int count, bool running = false) {
    source.columns = FakeColumns::Make(count);
    source.available = running ? 0 : source.columns.size();
    source.runningNow = running;
  }
  // Works on its own copy of the page number, because printTabulato can write to the one it is
  // given.
  Page draw(int32_t page) {
    Page p;
    target.clear();
    p.answer = layout.printTabulato(surface, page, 0);
    p.texts = target.texts();
    return p;
  }
  static QStringList ColumnLines(const std::vector<QString>& texts) { return qtest::ColumnLines(texts); }
  // The lines columns from to to - 1 must give. The position restarts with each slip: with four
  // columns per slip, index 5 is printed as position 2. col4group must be set before the call.
  QStringList expectedLines(size_t from, size_t to) const {
    QStringList out;
    for (size_t i = from; i < to; ++i)
      out << SplitTextLines(BuildColumnText(source.columns[i].data(), int(i % size_t(layout.col4group)) + 1).text);
    return out;
  }

  FakeColumns source;
  TabulatoLayout layout;
  print::RecordingTarget target;
  TabulatoSurface surface;
  std::vector<int32_t> shown;
  ui::ScriptedPrompts prompts;
  // Declared after prompts, which it refers to, so it is destroyed first.
  ui::ScopedPrompts scoped{prompts};
};

TEST_F(Tabulato, EveryColumnOnceInOrderPageAfterPage) {
  layout.col4group = 4;
  // 203 columns at four to a slip make fifty full slips and a 51st with three columns.
  fill(203);
  QStringList all;
  int pages = 0;
  for (int32_t page = 1;; ++page) {
    const Page p = draw(page);
    // The first page past the end answers 0 and must carry no column text; that is the only
    // regular way out of the loop.
    if (p.answer == 0) {
      EXPECT_TRUE(ColumnLines(p.texts).isEmpty());
      break;
    }
    ++pages;
    all << ColumnLines(p.texts);
    // The furniture of a page that drew a column.
    EXPECT_NE(std::find(p.texts.begin(), p.texts.end(), QStringLiteral("Ricevitoria Centrale")), p.texts.end());
    EXPECT_NE(std::find(p.texts.begin(), p.texts.end(), QStringLiteral("Pag.  %1").arg(page)), p.texts.end());
    ASSERT_LT(page, 100);
  }
  EXPECT_EQ(all, expectedLines(0, source.columns.size()));
  ASSERT_GT(pages, 1);
  // One page fewer could not hold the 203 columns, and the pages drawn can: none is missing and
  // none is superfluous.
  EXPECT_EQ(layout.colsFirst + (pages - 2) * layout.colsPage < 203, true);
  EXPECT_GE(layout.colsFirst + (pages - 1) * layout.colsPage, 203);
  // pageShown is called once for each drawn page and not for the request that found nothing.
  EXPECT_EQ(shown.size(), size_t(pages));
  EXPECT_TRUE(prompts.messages().empty());

  // Slips numbered over the whole tabulato; the last one holds 3 columns.
  const Page last = draw(pages);
  EXPECT_NE(std::find(last.texts.begin(), last.texts.end(), QStringLiteral(" Sc. 51 ")), last.texts.end());
  EXPECT_EQ(last.texts.end(), std::find(last.texts.begin(), last.texts.end(), QStringLiteral(" Sc. 52 ")));
  EXPECT_NE(std::find(last.texts.begin(), last.texts.end(), QStringLiteral("Col. 3")), last.texts.end());
  // A page is drawn from its number alone, the page of a slip found.
  int32_t page = 0;
  target.clear();
  // Asked for slip 51, the call ignores the page 0 passed in and writes back the page it found.
  ASSERT_EQ(layout.printTabulato(surface, page, 51), -1);
  EXPECT_EQ(page, pages);
}

TEST_F(Tabulato, ColumnsAreWaitedForWhileTheEngineRuns) {
  layout.col4group = 3;
  fill(40, true);
  source.busyEvery = 5;
  int passes = 0;
  layout.processEvents = [&] {
    ++passes;
    // Each pass releases one column. The engine stops in the pass that releases the last, so the
    // layout must still fetch what is available after the end.
    if (source.available < source.columns.size()) source.available += 1;
    if (source.available == source.columns.size()) source.runningNow = false;
  };
  const Page p = draw(1);
  ASSERT_EQ(p.answer, -1);
  // The forty columns fit on page 1, so a single call has to wait for them all.
  EXPECT_EQ(ColumnLines(p.texts), expectedLines(0, 40));
  EXPECT_GT(passes, 40);
  // Ended: what is not there will not come.
  EXPECT_EQ(draw(2).answer, 0);
  // No result set at all: nothing is drawn, nothing waited for.
  source.noSet = true;
  EXPECT_EQ(draw(1).answer, 0);
}

TEST_F(Tabulato, CancelStopsTheFetchAndEndsTheCalculation) {
  fill(10, true);
  // Four columns are there and no others follow while the engine counts as running; only a cancel
  // can end the wait.
  source.available = 4;
  int ended = 0, abandoned = 0;
  layout.endCalc = [&] { ++ended; };
  surface.printer = true;
  surface.abandon = [&] { ++abandoned; };
  surface.newPage = [] {};
  layout.processEvents = [&] {
    // The cancel arrives from inside the wait, as a click handled by the event loop would.
    if (source.requests > 20) layout.printCancel = true;
  };
  const Page p = draw(1);
  EXPECT_EQ(p.answer, -1);  // it had drawn columns
  // A cancelled print ends the calculation and abandons the job, each exactly once.
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(abandoned, 1);
  EXPECT_EQ(ColumnLines(p.texts), expectedLines(0, 4));
}

TEST_F(Tabulato, SummaryAlonePageOneIsFinishedBeforePageTwo) {
  // Room below the summary for no row of slips; a page of its own holds one.
  print::RecordingTarget small(21.0, 13.0);
  // draw() clears and reads the fixture's own target, so this test calls printTabulato directly.
  surface.target = &small;
  surface.printer = true;
  int breaks = 0;
  surface.newPage = [&] { ++breaks; };
  layout.col4group = 6;
  fill(30);
  int32_t page = 1;
  // The answer is -1 although no column was drawn, so the caller goes on to page 2 and doesn't
  // take the tabulato for finished.
  EXPECT_EQ(layout.printTabulato(surface, page, 0), -1);
  EXPECT_EQ(layout.colsFirst, 0);
  // The page break is already made within the call for page 1, so page 2 can't land on the
  // summary's sheet.
  EXPECT_EQ(breaks, 1);
  const std::vector<QString> first = small.texts();
  EXPECT_TRUE(ColumnLines(first).isEmpty());
  EXPECT_NE(std::find(first.begin(), first.end(), QStringLiteral("Pag.  1")), first.end());
  EXPECT_NE(std::find(first.begin(), first.end(), QStringLiteral("Ricevitoria Centrale")), first.end());
  small.clear();
  page = 2;
  EXPECT_EQ(layout.printTabulato(surface, page, 0), -1);
  const QStringList second = ColumnLines(small.texts());
  ASSERT_FALSE(second.isEmpty());
  // A column takes three lines, so the first three belong to column 1: none was lost to the page
  // without slips.
  EXPECT_EQ(second.mid(0, 3), expectedLines(0, 1));
  EXPECT_EQ(breaks, 2);
}

TEST_F(Tabulato, SheetTooSmall) {
  print::RecordingTarget tiny(4.0, 4.0);
  surface.target = &tiny;
  fill(5);
  int32_t page = 1;
  // Here 0 comes with a message, unlike the silent 0 past the last page.
  EXPECT_EQ(layout.printTabulato(surface, page, 0), 0);
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].message.text, QStringLiteral(" Dimensioni del foglio limitate. Impossibile stampare"));
  EXPECT_EQ(prompts.messages()[0].message.title, QStringLiteral("Errore di stampa"));
  EXPECT_EQ(prompts.messages()[0].message.icon, ui::Icon::None);
}

TEST_F(Tabulato, PrintedToPdfWithoutATrailingBlankPage) {
  qtest::PdfPrinter out(QStringLiteral("tabulato.pdf"));
  const QString& pdf = out.path;
  QPrinter& printer = out.printer;
  layout.col4group = 2;
  // 300 columns at two to a slip end with slip 150, full.
  fill(300);
  print::GraphicJob job(printer, QStringLiteral("Tabulato"));
  TabulatoSurface paper;
  paper.target = &job.target();
  paper.printer = true;
  paper.newPage = [&job] { job.newPage(); };
  paper.abandon = [&job] { job.abort(); };
  print::FontDesc font;
  font.name = QStringLiteral("Courier New");
  font.size = 10;
  job.target().setFont(font);
  int pages = 0;
  for (int32_t page = 1;; ++page) {
    // A copy, so the loop counter stays unchanged whatever the call writes back.
    int32_t asked = page;
    if (layout.printTabulato(paper, asked, 0) != -1) break;
    ++pages;
    ASSERT_LT(page, 100);
  }
  ASSERT_GT(pages, 1);
  // The file is read only after the job has ended and the document is complete.
  ASSERT_TRUE(job.end()) << job.error().toStdString();
  // Equal counts show that neither the last page nor the unsuccessful request after it left a
  // blank sheet.
  EXPECT_EQ(qtest::PdfPageCount(pdf), pages);
  const QStringList texts = qtest::PdfPageTexts(pdf);
  ASSERT_EQ(texts.size(), pages);
  EXPECT_TRUE(texts.front().contains(QStringLiteral("Riepilogo Sistema")));
  EXPECT_TRUE(texts.front().contains(QStringLiteral("Sc. 1 ")));
  EXPECT_TRUE(texts.front().contains(QStringLiteral("1: 01 02 03 04")));
  // The last column: 300th, starting at (299 % 23) + 1 = 1, position 2.
  EXPECT_TRUE(texts.back().contains(QStringLiteral("Sc. 150")));
  EXPECT_TRUE(texts.back().contains(QStringLiteral("2: 01 02 03 04")));
  EXPECT_FALSE(texts.back().contains(QStringLiteral("Sc. 151")));
  // The spacing is matched loosely because text taken from a PDF need not keep the number of
  // blanks.
  EXPECT_TRUE(texts.back().contains(QRegularExpression(QStringLiteral("Pag\\.\\s+%1").arg(pages))));
}

}  // namespace
