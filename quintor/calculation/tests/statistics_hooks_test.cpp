// The statistics windows reached the way the program reaches them: the
// shell's entry points and the odds editor's hook, once the calculation
// room registered its service.
#include "calculation/calchooks.h"
#include "engine_system.h"
#include "pdftext.h"
#include "print/printers.h"
#include "quintor/barchart.h"
#include "quintor/document.h"
#include "quintor/fquote.h"
#include "quintor/fstatistiche.h"
#include "quintor/globals.h"
#include "quintor/statistics.h"
#include "quintor/bindings.h"

#include <QAction>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using namespace quintor;

class StatisticsHooks : public qtest::EngineSystemTest {};

// One window serves all three routes: the score chart, the hits of each number and the box
// distribution. The pointer taken after the first call is compared again later, so a route that
// opened a second window would fail.
TEST_F(StatisticsHooks, ShellEntryPointsOpenTheWindowsAndTheSheetPrints) {
  // This comes first because the calls through Calculation() and FQuote::statCaselle() below
  // depend on what it registers.
  calculation::InstallCalcHooks();
  const QString el = QStringLiteral("Cond\\Somma");
  ASSERT_NE(Docstore().CreateFolder(doc(), ItemPath(QStringLiteral("Cond")).c_str(), nullptr), 0);
  ASSERT_NE(Docstore().CreateFolder(doc(), ItemPath(el).c_str(), nullptr), 0);
  // The first two fields are the bounds of a score range and the third is the charted value. 2 and
  // 4 give the label "2-4" with 31; equal bounds 5 and 5 shrink to the label "5" with 9.
  const StatRec recs[2] = {{2, 4, 31, 5, 2}, {5, 5, 9, 8, 8}};
  ASSERT_TRUE(WriteItemRec(doc(), el + QStringLiteral("\\StatInfo"), StatInfoRec{2, 2}));
  ASSERT_TRUE(WriteItemBytes(doc(), el + QStringLiteral("\\Stat"), recs, sizeof recs));

  ASSERT_TRUE(ShowStatPunteggi(el, QStringLiteral("Somma"), 1, 2));
  FStatistiche* w = StatWindow(false);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->Graph1->labels(), (QStringList{"2-4", "5"}));
  EXPECT_EQ(w->Graph1->sets().at(0).values, (std::vector<double>{31, 9}));
  EXPECT_FALSE(w->Mdati->isVisible());

  // "Analisi segni": the hits of each number, with the data sheet.
  StatCaselleRec caselle;
  // A different figure for each number, so a shifted index shows: number 30 sits at index 29 and
  // must read 129.
  for (int i = 0; i < 30; ++i) caselle.hits[i] = 100 + i;
  caselle.total = 50;
  ASSERT_TRUE(WriteItemRec(doc(), QString::fromLatin1(kStatCaselleItem), caselle));
  Calculation().showDistrQuote(QStringLiteral("calcolo.qsy"));
  EXPECT_EQ(w, StatWindow(false));
  EXPECT_EQ(w->viewKind(), FStatistiche::kOdds);
  EXPECT_EQ(w->Graph1->sets().at(1).values.at(29), 129.0);
  ASSERT_TRUE(w->Mdati->isVisible());

  const QString pdf = askedForPdf(QStringLiteral("dati.pdf"));
  QString first;
  // The answer is queued before the trigger because the dialog is handled while the trigger runs.
  // The label is read inside the answer, while the dialog still exists, and compared afterwards.
  prompts_.answerDialog([&](QDialog& d) {
    first = d.findChild<QLabel*>(QStringLiteral("Label2_0"))->text();
    d.findChild<QPushButton*>(QStringLiteral("printCmd"))->click();
    d.findChild<QPushButton*>(QStringLiteral("ExitCmd"))->click();
  });
  w->Mdati->trigger();
  // The printing is ended before the PDF is read back.
  endPdf();
  EXPECT_EQ(first, QStringLiteral(" 100 "));
  const QStringList pages = qtest::PdfPageTexts(pdf);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Analisi Caselle")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Sistema: calcolo.qsy")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("129"))) << pages[0].toStdString();

  // The odds editor's "Statistiche": the box distribution in the same window.
  ASSERT_TRUE(FQuote::statCaselle());
  OddsBytes odds;
  odds.fill(30);
  // The hook uses the hit record stored above. Its total of 50 columns with 8 numbers each gives
  // the 400 numbers behind the percentage.
  FQuote::statCaselle()(QStringLiteral("Quote"), QStringLiteral("Picchetto"), odds);
  EXPECT_EQ(w->viewKind(), FStatistiche::kBoxes);
  // 100 hits of 400 numbers: 25 %.
  EXPECT_EQ(w->Graph1->sets().at(0).values.at(0), 25.0);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  // The factory is process-wide state, so it is cleared before the window is deleted and the next
  // test starts without it.
  SetStatisticsWindowFactory(nullptr);
  delete w;
}

}  // namespace
