/*
 * Checks the summary box of a system at three levels: its text lines, its measured and drawn
 * geometry, and its print in a PDF. Most cases start from one filled record and change the fields
 * they are about. The line builder feeds the geometry test too, which works out the expected
 * widths and heights from the strings it returns. The last test stacks the condition boxes under
 * the summary, notes which captions went on which page, and looks for them in the text read back
 * from the finished file.
 */
#include "fake_condlist.h"
#include "pdftext.h"
#include "print/job.h"
#include "printing/condbox.h"
#include "printing/summary.h"
#include "pdf_printer.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using quintor::printing::CondBoxInfoRec;
using quintor::printing::CondBoxRowRec;

using print::RecordingTarget;
using quintor::printing::BoxText;
using quintor::RiepilogoRec;
using quintor::printing::BuildSummaryLines;
using Kind = RecordingTarget::Kind;

// A record with current results and one share, so each test changes only what it examines. The -1
// in resultsCurrent means true; with 0 the column counts of the sections are left out.
RiepilogoRec Current() {
  RiepilogoRec r;
  r.sistemaName = QStringLiteral("prova.qsy");
  r.resultsCurrent = -1;
  r.partite = 12;
  r.sviluppoTotale = 10;
  r.engineTotal = 43758;
  r.colonne = 1200;
  r.colonneRidotte = 300;
  r.ridFlags = 0x20;
  r.vinciteMultiple = 3;
  r.costoTotale = 1500.5;
  r.numQuote = 1;
  r.schede = 50;
  return r;
}

const QString kContest = QStringLiteral("Concorso n. 12 del 07/03/2024");

TEST(SummaryBox, LeftColumnLines) {
  RiepilogoRec r = Current();
  // The whole list is compared, so it also proves that a single share prints no "Numero Quote" or
  // "Costo Quota" line.
  EXPECT_EQ(BuildSummaryLines(r, kContest).left,
            (QStringList{kContest, QStringLiteral("Nome Sistema : prova.qsy"),
                         QStringLiteral("N. Partite : 12 Sviluppo : 10"), QStringLiteral("Integrale : 43758"),
                         QStringLiteral("Condizionato : 1200"), QStringLiteral("Ridotto (n-1): 300  (v.m. 3)"),
                         QStringLiteral("Costo : 1.500,50\u00A0€"), QStringLiteral("Schede : 50")}));
  // Shares, and the sources of a prognosis from a file.
  r.numQuote = 4;
  r.sourceFile = QStringLiteral("/home/u/archivi/storico.qav");
  r.fromArchive = -1;
  QStringList left = BuildSummaryLines(r, kContest).left;
  // The source takes index 2, right after the contest and the system name, and only the file name
  // of the path is printed.
  EXPECT_EQ(left[2], QStringLiteral("File Storico : storico.qav"));
  EXPECT_TRUE(left.contains(QStringLiteral("Numero Quote: 4")));
  // 1500.5 / 4 = 375.125, printed with two decimals as 375,13.
  EXPECT_TRUE(left.contains(QStringLiteral("Costo Quota: 375,13\u00A0€")));
  // A path with backslashes is cut to its file name too, and fromArchive at 0 turns "File Storico"
  // into "File Colonnare".
  r.sourceFile = QStringLiteral("C:\\colonne\\mie.qcf");
  r.fromArchive = 0;
  EXPECT_EQ(BuildSummaryLines(r, kContest).left[2], QStringLiteral("File Colonnare : mie.qcf"));

  // Out of date: the print entries cleared the results.
  RiepilogoRec old;
  old.sistemaName = QStringLiteral("vecchio.qsy");
  old.partite = 9;
  old.sviluppoTotale = 9;
  // Totals, cost and slips were left at their defaults and give no lines, so three remain.
  EXPECT_EQ(BuildSummaryLines(old, kContest).left.size(), 3);
}

TEST(SummaryBox, TheRidottoLine) {
  // 0x20 gives "(n-1)" and 0x40 gives "(n-2)", but both together give neither. The "v.m." part
  // needs more than one win and is dropped for 0x1000 and 0x2000, even with 3 or 5 wins; 0x800
  // keeps it and adds "(Ott.)".
  const struct {
    uint32_t flags;
    int16_t wins;
    const char* line;
  } cases[] = {
      {0x20, 1, "Ridotto (n-1): 300"},
      {0x40, 2, "Ridotto (n-2): 300  (v.m. 2)"},
      {0x20 | 0x800, 3, "Ridotto (n-1): 300  (v.m. 3)  (Ott.)"},
      {0x1000, 3, "Ridotto : 300  (Ort.)"},
      {0x40 | 0x2000, 5, "Ridotto (n-2): 300  (Inc.)"},
      {0x60, 0, "Ridotto : 300"},
  };
  for (const auto& k : cases) {
    RiepilogoRec r = Current();
    r.ridFlags = k.flags;
    r.vinciteMultiple = k.wins;
    // Index 5 follows contest, name, matches, "Integrale" and "Condizionato", which Current()
    // always fills.
    EXPECT_EQ(BuildSummaryLines(r, kContest).left[5], QString::fromUtf8(k.line)) << std::hex << k.flags;
  }
  RiepilogoRec none = Current();
  // -1 means no reduction was made. The joined text is searched because the later lines move up
  // when this one is gone.
  none.colonneRidotte = -1;
  EXPECT_FALSE(BuildSummaryLines(none, kContest).left.join('|').contains(QStringLiteral("Ridotto")));
}

TEST(SummaryBox, RightColumnOpensOnlyForReducedOrIntegralSections) {
  RiepilogoRec r = Current();
  r.partiteCondizionate = 8;
  r.sviluppoCondizionato = 8;
  r.colonneCondizionate = 900;
  // A conditioned section alone does not open the right column, although its three fields are
  // filled; it appears only once another section is there.
  EXPECT_TRUE(BuildSummaryLines(r, kContest).right.isEmpty());
  r.partiteRid1 = 2;
  r.sviluppoRid1 = 4;
  r.colonneRid1 = 6;
  r.tipoRid1 = 3;
  r.partiteRid2 = 1;
  r.sviluppoRid2 = 2;
  r.colonneRid2 = 2;
  r.tipoRid2 = 7;  // reducer unreadable: no "Tipo" line
  r.partiteIntegrali = 1;
  r.sviluppoIntegrali = 2;
  r.haIntegrali = 2;
  EXPECT_EQ(BuildSummaryLines(r, kContest).right,
            (QStringList{QStringLiteral("Sezione Condizionata : "),
                         QStringLiteral("    N. Partite : 8 Sviluppo : 8 Colonne : 900"),
                         QStringLiteral("Sezione Ridotta 1 : "),
                         QStringLiteral("    N. Partite : 2 Sviluppo : 4 Colonne : 6"),
                         QStringLiteral("    Tipo : Utente"), QStringLiteral("Sezione Ridotta 2 : "),
                         QStringLiteral("    N. Partite : 1 Sviluppo : 2 Colonne : 2"),
                         QStringLiteral("Sezione Incondizionata : "),
                         QStringLiteral("    N. Partite : 1 Sviluppo : 2 Colonne : 2")}));
  // Results out of date: the match counts stay, the column count goes.
  r.resultsCurrent = 0;
  EXPECT_EQ(BuildSummaryLines(r, kContest).right[1], QStringLiteral("    N. Partite : 8 Sviluppo : 8"));
}

TEST(SummaryBox, Geometry) {
  RecordingTarget t;
  RiepilogoRec r = Current();
  const auto lines = BuildSummaryLines(r, kContest);
  // The recording target counts 0.2 for each character and 0.5 for each row, so the 17 letters of
  // the title measure 3.4. The title takes part in the maximum because it can be wider than the
  // lines.
  double leftW = 0.2 * 17;  // "Riepilogo Sistema"
  for (const QString& l : lines.left) leftW = std::max(leftW, 0.2 * l.size());
  // One column.
  auto size = quintor::printing::MeasureSummaryBox(t, r, kContest);
  // The widest text plus 0.1 on each side; the height has one row more than the lines, for the
  // title.
  EXPECT_NEAR(size.width, leftW + 0.2, 1e-9);
  EXPECT_NEAR(size.height, 0.5 * (lines.left.size() + 1), 1e-9);
  EXPECT_TRUE(t.ops().empty());
  size = quintor::printing::DrawSummaryBox(t, 1, 2, r, kContest, false);
  // With the last argument false the draw call records nothing, just like the measuring call
  // before it.
  EXPECT_TRUE(t.ops().empty());
  size = quintor::printing::DrawSummaryBox(t, 1, 2, r, kContest, true);
  const auto texts = t.ops(Kind::Text);
  ASSERT_EQ(texts.size(), size_t(lines.left.size() + 1));
  // The box stands at 1, 2: the text starts 0.1 inside the left edge and 0.5 down, below the title
  // row.
  EXPECT_NEAR(texts[0].x, 1.1, 1e-9);
  EXPECT_NEAR(texts[0].y, 2.5, 1e-9);
  // The title is drawn last, so the line texts keep the indexes 0 to left.size() - 1.
  EXPECT_EQ(texts.back().text, QStringLiteral("Riepilogo Sistema"));
  EXPECT_NEAR(texts.back().x, 1 + (size.width - 3.4) / 2, 1e-9);
  // Frame, the rule under the title, the divider on the right side.
  ASSERT_EQ(t.ops(Kind::Line).size(), 6u);
  EXPECT_NEAR(t.ops(Kind::Line)[4].y, 2.5, 1e-9);
  // With one column the divider falls on the right edge of the frame, so both expectations name
  // the same x.
  EXPECT_NEAR(t.ops(Kind::Line)[5].x, 1 + leftW + 0.2, 1e-9);
  EXPECT_NEAR(t.ops(Kind::Line)[5].x, 1 + size.width, 1e-9);

  // Two columns.
  r.partiteIntegrali = 2;
  r.sviluppoIntegrali = 2;
  const auto two = BuildSummaryLines(r, kContest);
  double rightW = 0;
  for (const QString& l : two.right) rightW = std::max(rightW, 0.2 * l.size());
  t.clear();
  size = quintor::printing::DrawSummaryBox(t, 0, 0, r, kContest, true);
  // Each column brings its own 0.2 of margin, hence 0.4 in all.
  EXPECT_NEAR(size.width, leftW + rightW + 0.4, 1e-9);
  // The left lines are drawn first, so the first text of the right column sits at index
  // left.size().
  const auto right = t.ops(Kind::Text)[size_t(two.left.size())];
  EXPECT_EQ(right.text, QStringLiteral("Sezione Incondizionata : "));
  EXPECT_NEAR(right.x, leftW + 0.3, 1e-9);
  EXPECT_NEAR(right.y, 0.5, 1e-9);
}

// The summary box and every condition box, printed into a PDF file: a
// box goes on the current page when it fits under the previous one, else
// on a new page.
TEST(SummaryBox, SummaryAndConditionListIntoAPdf) {
  qtest::PdfPrinter out(QStringLiteral("prospetto.pdf"));
  const QString& pdf = out.path;
  QPrinter& printer = out.printer;
  printer.setPageSize(QPageSize(QPageSize::A4));

  qtest::FakeCondLists lists;
  lists.conditions = qtest::OneOfEachKind();
  CondListRec list{};
  ASSERT_EQ(lists.getCondList(1, list, 0), 1);

  print::GraphicJob job(printer, QStringLiteral("Prospetto"));
  print::DrawTarget& t = job.target();
  // Set before the first box is measured, so measuring and drawing use the same font.
  t.setFont({QStringLiteral("Arial"), 9, false, false});
  const RiepilogoRec r = Current();
  const auto summary = quintor::printing::DrawSummaryBox(t, 1, 1, r, kContest, true);
  // Starts with one empty entry because page one exists already and holds the summary.
  std::vector<QStringList> captionsByPage(1);
  double y = 1 + summary.height + 0.5;
  CondIndexRec index{0, 0};
  while (lists.getCondAt(list, index) != 0) {
    CondBoxInfoRec info{};
    lists.getCondBoxInfo(list, info);
    const auto size = quintor::printing::MeasureCondBox(t, lists, list, info);
    // One unit is kept free at the foot, as at the top. A box too tall for any page is still
    // drawn, from the top of a new one.
    if (y + size.height > t.pageHeight() - 1) {
      job.newPage();
      captionsByPage.emplace_back();
      y = 1;
    }
    quintor::printing::DrawCondBox(t, lists, list, info, 1, y, size, {});
    // Noted after a possible page break, so the caption is filed under the page the box really
    // went to.
    captionsByPage.back() << BoxText(info.caption);
    y += size.height + 0.5;
    lists.getNextIndex(list, index);
  }
  job.newPage();  // a trailing break prints no blank page
  ASSERT_TRUE(job.end());
  // Makes sure the boxes filled more than two pages, so the break above was really taken.
  ASSERT_GT(captionsByPage.size(), 2u);
  EXPECT_EQ(qtest::PdfPageCount(pdf), int(captionsByPage.size()));
  const QStringList pages = qtest::PdfPageTexts(pdf);
  ASSERT_EQ(pages.size(), qsizetype(captionsByPage.size()));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Riepilogo Sistema")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Nome Sistema : prova.qsy")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Ridotto (n-1): 300")));
  for (size_t p = 0; p < captionsByPage.size(); ++p)
    for (const QString& caption : captionsByPage[p])
      EXPECT_TRUE(pages[qsizetype(p)].contains(caption)) << p << " " << caption.toStdString();
}

}  // namespace
