// The printed list of every reducer: pages on the recording target (lines
// per page, the order of the folders, header and footer texts), and the
// list printed into a PDF file.
#include "fixture.h"

#include "print/job.h"
#include "print/printers.h"
#include "print/target.h"
#include "quintor/calcwindows.h"
#include "quintor/fridbrowser.h"
#include "quintor/riduttori.h"
#include "quintor/ridprint.h"
#include "pdftext.h"

#include <QFileInfo>
#include <QPrinter>

namespace {

using namespace quintor;
using ctest::CalcTest;
using ctest::MakeArchive;
using ctest::ReducerDef;
using Kind = print::RecordingTarget::Kind;

// 100 reducers over the folders of 12, 9, 5 and 3 matches and the three
// types, in the order the list prints them.
std::vector<ReducerDef> hundred() {
  // The folders of 12, 9 and 5 matches give 27 reducers each, 81 in all. The folder of 3 gives 9,
  // 9 and 1, which makes exactly 100.
  std::vector<ReducerDef> out;
  for (int n : {12, 9, 5, 3})
    for (int type = 1; type <= 3; ++type)
      for (int k = 0; k < (n == 3 && type == 3 ? 1 : 9); ++k) {
        ReducerDef r;
        r.matches = n;
        r.type = type;
        r.name = QStringLiteral("r%1-%2-%3").arg(n, 2, 10, QLatin1Char('0')).arg(type).arg(k);
        // out.size() is read before the push, so the number in the description is the reducer's
        // index in printing order.
        r.description = QStringLiteral("descrizione %1").arg(out.size());
        // Two columns of two numbers each: the printed line shows them as development 2 and column
        // count 2.
        r.columns = {{1, 2}, {2, 3}};
        out.push_back(r);
      }
  return out;
}

// Keeps the reducers in printing order in defs_ but stores them reversed, so a list that merely
// followed the archive's order would fail. The archive stays open for the whole test.
class ReducerListPrint : public CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    defs_ = hundred();
    ASSERT_EQ(defs_.size(), 100u);
    // Stored in another order than printed.
    std::vector<ReducerDef> stored(defs_.rbegin(), defs_.rend());
    path_ = MakeArchive(file(QStringLiteral("rid.qmr")), stored);
    archive_ = OpenReducerArchive(path_);
    ASSERT_NE(archive_, 0u);
  }
  void TearDown() override {
    CloseReducerArchive(archive_);
    CalcTest::TearDown();
  }
  std::vector<ReducerDef> defs_;
  QString path_;
  uint32_t archive_ = 0;
};

TEST_F(ReducerListPrint, PagesOnTheRecordingTarget) {
  // Lines of 0.6 cm (12 points) on 27 cm: 45 less 2, five of them the header.
  print::RecordingTarget t(21.0, 27.0);
  // Holds the index of the first drawing operation of each page. The callback adds an entry at
  // every page change, and the total is appended afterwards so that the last page has an end as
  // well.
  std::vector<size_t> breaks = {0};
  const int pages = DrawReducerList(t, archive_, path_, QStringLiteral("Ricevitoria Prova"),
                                    [&] { breaks.push_back(t.ops().size()); });
  ASSERT_EQ(pages, 3);
  ASSERT_EQ(breaks.size(), 3u);
  breaks.push_back(t.ops().size());
  size_t next = 0;
  // 45 lines less 2 less 5 leave 38 reducers a page, so 100 split into 38, 38 and 24.
  const size_t perPage[] = {38, 38, 24};
  for (int p = 0; p < 3; ++p) {
    std::vector<print::RecordingTarget::Op> texts;
    int rules = 0;
    for (size_t i = breaks[size_t(p)]; i < breaks[size_t(p) + 1]; ++i) {
      const auto& op = t.ops()[i];
      if (op.kind == Kind::Text) texts.push_back(op);
      if (op.kind == Kind::Line) ++rules;
    }
    EXPECT_EQ(rules, 2) << p;
    // Three header texts, one text for each reducer, and two footer texts.
    ASSERT_EQ(texts.size(), 3 + perPage[p] + 2) << p;
    EXPECT_EQ(texts[0].text, QStringLiteral("Ricevitoria Prova"));
    EXPECT_EQ(texts[0].font.name, QStringLiteral("Arial"));
    EXPECT_EQ(texts[1].text, QStringLiteral("Riduttori di Quintor in rid.qmr"));
    EXPECT_TRUE(texts[1].font.bold);
    // The title is centred: the recording target counts 0.24 cm for each of its characters, and
    // half of the remaining width lies to its left.
    EXPECT_NEAR(texts[1].x, (21.0 - 0.24 * texts[1].text.size()) / 2, 1e-9);
    EXPECT_EQ(texts[2].text, QStringLiteral("nome riduttore        tipo   svil.   colonne  note"));
    for (size_t i = 0; i < perPage[p]; ++i) {
      const auto& line = texts[3 + i];
      // The index runs on across the pages, so a reducer skipped or repeated at a page change is
      // noticed.
      const ReducerDef& r = defs_[next++];
      EXPECT_TRUE(line.text.startsWith(r.name.leftJustified(20))) << line.text.toStdString();
      EXPECT_TRUE(line.text.endsWith(QStringLiteral("  ") + r.description)) << line.text.toStdString();
      EXPECT_EQ(line.font, (print::FontDesc{QStringLiteral("Courier New"), 12, false, false}));
      // The header takes five lines, so the first reducer stands at 3.0 cm. The 38th stands at
      // 25.2 and ends at 25.8, within the limit of 26.2 checked next.
      EXPECT_NEAR(line.y, 0.6 * double(5 + i), 1e-9);
      EXPECT_LE(line.y + 0.6, 27.0 - 2 * 0.4);  // above the footer's rule
    }
    const auto& maker = texts[texts.size() - 2];
    const auto& page = texts.back();
    EXPECT_EQ(maker.text, QStringLiteral("Quintor").prepend(QStringLiteral("Ardeno - ")) + QStringLiteral(" 1.52"));
    EXPECT_EQ(page.text, QStringLiteral("Pag.  %1").arg(p + 1));
    EXPECT_EQ(page.font, (print::FontDesc{QStringLiteral("Arial"), 8, true, false}));
    // The page number is flush right: the seven characters of "Pag.  1" at 0.16 cm take 1.12 cm,
    // so the text starts at 19.88.
    EXPECT_NEAR(page.x + 0.16 * page.text.size(), 21.0, 1e-9);
  }
  EXPECT_EQ(next, defs_.size());
  // A line as laid out: type, development, column count.
  EXPECT_EQ(t.ops(Kind::Text)[3].text,
            QStringLiteral("r12-1-0                n-1     2           2  descrizione 0"));
}

TEST_F(ReducerListPrint, AnEmptyArchivePrintsOnePage) {
  const QString empty = MakeArchive(file(QStringLiteral("vuoto.qmr")), {});
  uint32_t a = OpenReducerArchive(empty);
  ASSERT_NE(a, 0u);
  print::RecordingTarget t(21.0, 27.0);
  int breaks = 0;
  // The callback belongs to the change between pages, so a single page never calls it. Header and
  // footer are still drawn, which gives the five texts counted below.
  EXPECT_EQ(DrawReducerList(t, a, empty, QStringLiteral("Ricevitoria"), [&] { ++breaks; }), 1);
  CloseReducerArchive(a);
  EXPECT_EQ(breaks, 0);
  const std::vector<QString> texts = t.texts();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[1], QStringLiteral("Riduttori di Quintor in vuoto.qmr"));
  EXPECT_EQ(texts[4], QStringLiteral("Pag.  1"));
}

// "Stampa Elenco" prints through the printer the program installs.
TEST_F(ReducerListPrint, IntoAPdfFile) {
  const QString pdf = file(QStringLiteral("elenco.pdf"));
  {
    // The block ends the lifetime of this object before the PDF file is looked at.
    ctest::PdfPrinting printing(pdf, prompts_);
    InstallPrognosisEditors();
    PrintReducerList(archive_, path_);
    DropPrognosisEditors();
    // Clears the installed printer, so that a later test in the same process doesn't print through
    // it.
    SetReducerListPrinter(nullptr);
  }
  ASSERT_TRUE(QFileInfo::exists(pdf)) << messages().join('|').toStdString();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

  // The pages as the printer's own metrics lay them out.
  QPrinter measure(QPrinter::HighResolution);
  // This second printer only supplies font metrics for an A4 page. The expected number of lines is
  // calculated from them, because it depends on the fonts of the machine.
  measure.setOutputFormat(QPrinter::PdfFormat);
  measure.setOutputFileName(file(QStringLiteral("misura.pdf")));
  measure.setPageSize(QPageSize(QPageSize::A4));
  print::GraphicJob job(measure, QStringLiteral("misura"));
  job.target().setFont({QStringLiteral("Courier New"), 12, false, false});
  const int perPage = ReducerLinesPerPage(job.target().pageHeight(), job.target().textHeight(QStringLiteral("text")));
  // The job was opened only for measuring, so it is dropped without printing a page.
  job.abort();
  const int lines = perPage - kReducerListHeaderLines;
  ASSERT_GT(lines, 0);
  // Division rounded up: with 38 lines a page, (100 + 37) / 38 gives 3.
  const int want = (int(defs_.size()) + lines - 1) / lines;
  // At least two pages also means that lines is below 100, which keeps the index in the last check
  // of this test within defs_.
  ASSERT_GE(want, 2);
  EXPECT_EQ(qtest::PdfPageCount(pdf), want);
  const QStringList pages = qtest::PdfPageTexts(pdf);
  ASSERT_EQ(pages.size(), want);
  for (int p = 0; p < want; ++p) {
    EXPECT_TRUE(pages[p].contains(QStringLiteral("Riduttori di Quintor in rid.qmr"))) << p;
    // Text taken out of a PDF may lose one of the two spaces, so both spellings are accepted.
    EXPECT_TRUE(pages[p].contains(QStringLiteral("Pag.  %1").arg(p + 1)) ||
                pages[p].contains(QStringLiteral("Pag. %1").arg(p + 1)))
        << p;
    // Page p starts with reducer p * lines, counted from 0.
    EXPECT_TRUE(pages[p].contains(defs_[size_t(p * lines)].name)) << p;
  }
  EXPECT_TRUE(pages.last().contains(defs_.back().name));
  // The first reducer of the second page must not be on the first page already.
  EXPECT_FALSE(pages[0].contains(defs_[size_t(lines)].name));
}

}  // namespace
