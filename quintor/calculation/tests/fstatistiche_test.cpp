// The statistics window and data sheet over statistics items written in
// the system: the charts' figures, the clipboard and the printed pages.
#include "fixture.h"

#include "print/printers.h"
#include "print/target.h"
#include "qcrecords/records.h"
#include "qcrecords/store.h"
#include "quintor/barchart.h"
#include "quintor/calc.h"
#include "quintor/conditions/dispatch.h"
#include "quintor/conditions/editor.h"
#include "quintor/document.h"
#include "quintor/entries.h"
#include "quintor/fquote.h"
#include "quintor/fstatistiche.h"
#include "quintor/quote.h"
#include "quintor/sistema.h"
#include "quintor/statistics.h"
#include "quintor/kinds.h"
#include "shell/placement.h"
#include "shell/settings.h"
#include "shell/text.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>
#include <QWindow>

#include <functional>
#include <numeric>
#include <span>

namespace rec = quintcore::records;

namespace {

using namespace quintor;
using ctest::CalcTest;
namespace qc = quintcore::records;

// Shared by the tests that put statistics items into the document and compare what the charts make
// of them.
class StatisticsTest : public CalcTest {
 protected:
  // Stores the count record and the raw StatRec array as two items. A declared count of 0 or more
  // is stored as given, even if recs holds another number; a negative one stands for recs.size().
  // The historical pair has its own item names and kind 4 instead of 2, so one element can carry
  // both.
  void writeStats(const QString& path, bool historical, const std::vector<StatRec>& recs, int32_t declared = -1) {
    const StatInfoRec info{declared >= 0 ? declared : int32_t(recs.size()), historical ? 4 : 2};
    ASSERT_TRUE(WriteItemRec(doc(), path + (historical ? QStringLiteral("\\HStatInfo") : QStringLiteral("\\StatInfo")),
                             info));
    ASSERT_TRUE(WriteItemBytes(doc(), path + (historical ? QStringLiteral("\\Hstat") : QStringLiteral("\\Stat")),
                               recs.data(), uint32_t(recs.size() * sizeof(StatRec))));
  }
  // Copies the values of one set; at() throws if the chart has fewer sets, instead of reading past
  // them.
  static std::vector<double> values(const BarChart* g, size_t set) { return g->sets().at(set).values; }
};

TEST_F(StatisticsTest, ScoresAndHistoricalShowTheStoredRecords) {
  const QString el = element(shell::kKindFileColonnari, QStringLiteral("Somma"));
  // Each record is first score, last score, frequency, longest delay and current delay. {3, 3,
  // ...} is labelled "3" and {3, 5, ...} "3-5": a range of one score shows a single number.
  const std::vector<StatRec> recs{{3, 3, 120, 9, 1}, {3, 5, 7, 12, 4}, {6, 8, 40, 2, 0}};
  writeStats(el, false, recs);
  // Written beside the first set on the same element; the kind given to init, 2 or 4, selects
  // which is read.
  writeStats(el, true, {{0, 2, 55, 30, 6}});

  FStatistiche w;
  // The name comes with blanks around it, and the title below has it trimmed. init comes before
  // startStat, which draws the charts.
  ASSERT_TRUE(w.init(el, QStringLiteral(" Somma "), 1, 2));
  w.startStat(2);
  EXPECT_EQ(w.Graph1->title(), QStringLiteral("Punteggi Somma"));
  EXPECT_EQ(w.Graph1->labels(), (QStringList{"3", "3-5", "6-8"}));
  EXPECT_EQ(values(w.Graph1, 0), (std::vector<double>{120, 7, 40}));
  // Each point named in the legend the chart draws.
  const QStringList legends{"Pt. 3: 120", "Pt. 3-5: 7", "Pt. 6-8: 40"};
  EXPECT_EQ(w.Graph1->pointLegends(), legends);
  EXPECT_EQ(w.Graph1->shownLegends(), legends);
  // w is never shown, so isVisible would be false for any child. isVisibleTo asks whether the
  // chart would appear if w did.
  EXPECT_FALSE(w.Graph2->isVisibleTo(&w));

  // One range over the archive: two points, the second empty; the delays
  // labelled range: maximum/current.
  FStatistiche h;
  ASSERT_TRUE(h.init(el, QStringLiteral("Somma"), 1, 4));
  h.startStat(4);
  EXPECT_EQ(h.windowTitle(), QStringLiteral("Statistiche storiche"));
  EXPECT_EQ(values(h.Graph1, 0), (std::vector<double>{55, 0}));
  EXPECT_TRUE(h.Graph1->labels().at(0) == QStringLiteral("0-2"));
  // The empty point past the records has no legend.
  EXPECT_EQ(h.Graph1->pointLegends(), (QStringList{"Pt. 0-2: 55", ""}));
  EXPECT_EQ(h.Graph1->shownLegends(), (QStringList{"Pt. 0-2: 55"}));
  EXPECT_EQ(h.Graph2->shownLegends(), (QStringList{"Massimo", "Corrente"}));
  EXPECT_TRUE(h.Graph2->pointLegends().isEmpty());
  EXPECT_EQ(h.Graph2->title(), QStringLiteral("Ritardi Somma"));
  // The record's 30 is the longest delay and its 6 the current one; they also make the first
  // points of the two sets below.
  EXPECT_EQ(h.Graph2->labels().at(0), QStringLiteral("0-2: 30/6"));
  EXPECT_EQ(h.Graph2->sets().at(0).legend, QStringLiteral("Massimo"));
  EXPECT_EQ(values(h.Graph2, 0), (std::vector<double>{30, 0}));
  EXPECT_EQ(values(h.Graph2, 1), (std::vector<double>{6, 0}));
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST(StatisticsTitles, HistoricalRangeAndDelayLabels) {
  // The range is a flag, then number and year of the first draw and of the last. With the flag at
  // 1 the title names both ends; the default range gives the title of the complete archive.
  EXPECT_EQ(StoricoTitle({1, 3, 2020, 38, 2024}, 1234), QStringLiteral("Storico da C. 3/2020 a C. 38/2024 : colonne 1234"));
  EXPECT_EQ(StoricoTitle({}, 77), QStringLiteral("Storico completo : colonne 77"));
  EXPECT_EQ(DelayChart({{3, 5, 1, 12, 4}}, QStringLiteral("x")).labels.at(0), QStringLiteral("3-5: 12/4"));
}

TEST_F(StatisticsTest, MissingOrDamagedItemsShowZerosWithMessage39) {
  const QString el = element(shell::kKindFileColonnari, QStringLiteral("Vuoto"));
  FStatistiche w;
  // Nothing stored: message 39, an empty graph of two points.
  EXPECT_TRUE(w.init(el, QStringLiteral("Vuoto"), 1, 2));
  w.startStat(2);
  EXPECT_EQ(values(w.Graph1, 0), (std::vector<double>{0, 0}));
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("Statistiche non disponibili"))) << messages()[0].toStdString();

  // A count far beyond what the item holds is not believed.
  writeStats(el, false, {{1, 1, 5, 0, 0}}, 0x7ffffff0);
  StatInfoRec info;
  std::vector<StatRec> recs;
  EXPECT_FALSE(ReadStatistics(doc(), el, 2, info, recs));
  EXPECT_LE(recs.size(), 1024u);
  // A negative count reads as no records.
  writeStats(el, false, {}, -5);
  EXPECT_TRUE(ReadStatistics(doc(), el, 2, info, recs));
  EXPECT_TRUE(recs.empty());
}

TEST_F(StatisticsTest, BoxDistributionFromTheOddsEditorAndCopy) {
  // 10 columns: 80 numbers; number n hit n times.
  StatCaselleRec rec;
  // With 10 columns of 8 numbers the divisor is 80, so number n has n * 1.25 per cent: 1.25 for
  // number 1 and 37.5 for number 30.
  for (int n = 1; n <= 30; ++n) rec.hits[n - 1] = n;
  rec.total = 10;
  ASSERT_TRUE(WriteItemRec(doc(), QStringLiteral("Quote\\StatCaselle"), rec));
  OddsBytes odds;
  odds.fill(50);
  ShowStatCaselle(QStringLiteral("Quote"), QStringLiteral(" Picchetto "), odds);
  // ShowStatCaselle returns no window; its chart is reached through StatWindow(false), the window
  // that is not historical.
  FStatistiche* w = StatWindow(false);
  EXPECT_EQ(w->viewKind(), FStatistiche::kBoxes);
  EXPECT_EQ(w->Graph1->title(), QStringLiteral("Distribuzione caselle: Picchetto"));
  std::vector<double> want;
  for (int n = 1; n <= 30; ++n) {
    // round(n / 80 * 100), halves to even: 10/80 = 12.5 -> 12, 30/80 = 37.5 -> 38.
    const double exact = n * 100.0 / 80.0;
    // floor(x + 0.5) sends halves up, and the next line takes back those that landed on an odd
    // number: n = 2 gives 2.5, then 3, then 2, while n = 6 gives 7.5 and stays at 8. Comparing
    // doubles with == works here because multiples of 1.25 and the added 0.5 are exact in binary.
    double r = std::floor(exact + 0.5);
    if (exact + 0.5 == r && int64_t(r) % 2 != 0) r -= 1;
    want.push_back(r);
  }
  EXPECT_EQ(values(w->Graph1, 0), want);
  EXPECT_EQ(w->Graph1->labels().at(29), QStringLiteral("30"));
  // "n: " and the value with the leading blank of a number's text.
  const QStringList shown = w->Graph1->shownLegends();
  ASSERT_EQ(shown.size(), 30);
  // 1.25 rounds to 1. One of the two blanks follows the colon, the other stands where a minus sign
  // would.
  EXPECT_EQ(shown[0], QStringLiteral("1:  1"));
  EXPECT_EQ(shown[9], QStringLiteral("10:  12"));
  EXPECT_EQ(shown[29], QStringLiteral("30:  38"));

  // Emptied first, so that an image found afterwards can only come from copyGraph.
  QApplication::clipboard()->clear();
  w->resize(500, 400);
  w->copyGraph(false);
  const QImage copied = QApplication::clipboard()->image();
  EXPECT_FALSE(copied.isNull());
  EXPECT_GE(copied.width(), 320);
  // The window came from StatWindow and is no local, so the test has to delete it.
  delete w;
}

TEST_F(StatisticsTest, OddsDistributionDataSheetAndPrint) {
  std::array<int32_t, 30> v{};
  // From -5 to 29 * 37 - 5 = 1068: a negative, a zero-free run of different values and a
  // four-digit number, to try the sign and the column widths.
  for (int i = 0; i < 30; ++i) v[size_t(i)] = i * 37 - 5;
  FStatistiche w;
  w.enableDatiBMenu(true);
  EXPECT_TRUE(w.Mdati->isVisible());
  // The trailing blank of the file name is gone in the title. v becomes the second set, "Sistema",
  // next to the odds in the first.
  w.startDistr(QStringLiteral("prova.qsy "), 1, v);
  EXPECT_EQ(w.Graph1->title(), QStringLiteral("Distribuzione quote prova.qsy / sistema"));
  ASSERT_EQ(w.Graph1->sets().size(), 2u);
  EXPECT_EQ(w.Graph1->sets()[0].legend, QStringLiteral("Quote"));
  EXPECT_EQ(w.Graph1->sets()[1].legend, QStringLiteral("Sistema"));
  EXPECT_EQ(values(w.Graph1, 1), std::vector<double>(v.begin(), v.end()));
  // Two sets: the legend names the sets.
  EXPECT_EQ(w.Graph1->shownLegends(), (QStringList{"Quote", "Sistema"}));

  FDatiNum sheet(v);
  // A positive number has a blank in place of the sign, a negative one its minus; both end with a
  // blank.
  EXPECT_EQ(sheet.Label2[0]->text(), QStringLiteral("-5 "));
  EXPECT_EQ(sheet.Label2[29]->text(), QStringLiteral(" 1068 "));
  const QStringList lines = DatiNumLines(v);
  // A heading and 15 rows, each pairing number n with n + 15. Row 1 has -5 for number 1 and 15 *
  // 37 - 5 = 550 for number 16; row 15 has 513 for number 15 and 1068 for number 30.
  ASSERT_EQ(lines.size(), 16);
  EXPECT_EQ(lines[0], QStringLiteral(" P.   Pres.    P.   Pres.   "));
  EXPECT_EQ(lines[1], QStringLiteral(" 1:        -5 16:       550 "));
  EXPECT_EQ(lines[15], QStringLiteral("15:       513 30:      1068 "));

  // The recording target is the size of an A4 sheet in centimetres and keeps the drawing calls, so
  // the page can be checked without a printer.
  print::RecordingTarget page(21.0, 29.7);
  DrawDatiNum(page, sis().sisPath, v);
  const std::vector<QString> texts = page.texts();
  // Two heading texts and the 16 lines of the table make 18.
  ASSERT_GE(texts.size(), 18u);
  EXPECT_EQ(texts[0], QStringLiteral("Sistema: prova.qsy"));
  EXPECT_EQ(texts[1], QStringLiteral("Analisi Caselle"));
  EXPECT_EQ(texts[2], lines[0]);
  EXPECT_EQ(texts[3], lines[1]);

  // The chart over the whole page, in black and white as asked.
  print::RecordingTarget graph(21.0, 29.7);
  w.drawGraph(graph, false, false);
  const auto images = graph.ops(print::RecordingTarget::Kind::Image);
  ASSERT_EQ(images.size(), 1u);
  // The far corner of the image is the far corner of the page: the chart is scaled to the sheet
  // and not to the window.
  EXPECT_EQ(images[0].x2, 21.0);
  EXPECT_EQ(images[0].y2, 29.7);
}

// The statistics of one condition over the archive, counted draw by draw:
// every class ages by one each draw; a draw the condition accepts counts in
// each class holding its score and makes that class current again.
struct ArchiveClass {
  // Both ends belong to the class; the counters begin at zero, as if the class had been hit just
  // before the first draw.
  int from = 0, to = 0;
  int frequency = 0, maxDelay = 0, curDelay = 0;
};
// A separate count to hold the program's figures against. For a class hit by draws 1 and 4 of
// five, the delay grows to 2 over draws 2 and 3, draw 4 sets it back to 0 and draw 5 leaves it at
// 1: frequency 2, longest delay 2, current delay 1.
std::vector<ArchiveClass> BruteForceArchive(const std::vector<std::vector<int>>& draws,
                                            std::vector<std::pair<int, int>> classes,
                                            const std::function<int(const std::vector<int>&)>& score) {
  std::vector<ArchiveClass> out;
  for (auto [from, to] : classes) out.push_back({from, to});
  for (const std::vector<int>& d : draws) {
    for (ArchiveClass& c : out) {
      // The maximum is taken before the delay grows, so the draw that hits the class is not
      // counted as one of its misses. Taken after, two misses between hits would give 3.
      c.maxDelay = std::max(c.maxDelay, c.curDelay);
      ++c.curDelay;
    }
    const int s = score(d);
    for (ArchiveClass& c : out)
      if (c.from <= s && s <= c.to) {
        ++c.frequency;
        c.curDelay = 0;
      }
  }
  // The delay still running after the last draw has not been compared yet. A class that none of
  // 180 draws hits stands at 179 here and becomes 180.
  for (ArchiveClass& c : out) c.maxDelay = std::max(c.maxDelay, c.curDelay);
  return out;
}

// Adds an archive of 180 draws to the statistics tests and keeps the draws in draws_, so that the
// program's run over the file and the count made here start from the same data.
class HistoricalRun : public StatisticsTest {
 protected:
  void SetUp() override {
    StatisticsTest::SetUp();
    draws_ = ctest::SomeColumns(180, 41);
    shell::DirectoryRec dirs{};
    // The archive's path goes into the directory settings, which is where the run over the archive
    // finds it.
    shell::StringToBytes(ctest::WriteStorico(file(QStringLiteral("storico.qav")), draws_), dirs.storico);
    ASSERT_TRUE(shell::WriteDirectorySettings(dirs));
    // The historical run gets its window through this factory. Handing out StatWindow lets the
    // tests look at the very window the run filled.
    SetStatisticsWindowFactory([](bool historical) -> StatisticsWindow* { return StatWindow(historical); });
  }
  void TearDown() override {
    // The factory is global and would stay installed for later tests; it is removed before the
    // window it hands out is deleted, and the base class comes last.
    SetStatisticsWindowFactory(nullptr);
    delete StatWindow(true);
    StatisticsTest::TearDown();
  }
  // Makes a condition element with one class for each range text. The checks are EXPECT because
  // ASSERT needs a function returning void.
  QString somme(const std::vector<const char*>& ranges) {
    const QString el = element(rec::kKindSomme, QStringLiteral("Somma"));
    qc::SommeRec rec;
    // The stored count has to agree with the records that follow it; the codes run from 1.
    rec.rangeCount = int16_t(ranges.size());
    std::vector<qc::RangeRec> recs(ranges.size());
    for (size_t i = 0; i < ranges.size(); ++i) {
      recs[i].code = uint8_t(i + 1);
      EXPECT_TRUE(qc::SetFieldText(recs[i].text, ranges[i]));
    }
    EXPECT_TRUE(qc::WriteCondition(doc(), ItemPath(el), rec, std::span<const qc::RangeRec>(recs)));
    return el;
  }
  // This kind keeps its accepted scores as a table of marks in the record itself, from and to
  // included, so the list of further records is empty.
  QString pari(int from, int to) {
    const QString el = element(rec::kKindPari, QStringLiteral("Pari"));
    qc::PariRec rec;
    for (int k = from; k <= to; ++k) rec.scores[k] = 1;
    EXPECT_TRUE(qc::WriteCondition(doc(), ItemPath(el), rec, std::span<const qc::PConsRec>()));
    return el;
  }
  // What the window shows after the shell ran the element over the archive,
  // against the count made here.
  void expectWindow(const QString& el, const QString& name, const std::vector<ArchiveClass>& want,
                    const QString& bottomTitle) {
    // A failed run stops here, so a window left from an earlier run is not compared by mistake.
    ASSERT_TRUE(StatStoricoOfElement(el, name)) << messages().join('|').toStdString();
    expectShown(name, want, bottomTitle);
  }
  // Builds every text the window should show from the counted classes. A class {60, 110} with
  // frequency 7 and delays 9 and 2 gives "60-110", "Pt. 60-110: 7" and "60-110: 9/2". want needs
  // at least two classes, because a single record is charted with an empty second point.
  void expectShown(const QString& name, const std::vector<ArchiveClass>& want, const QString& bottomTitle) {
    FStatistiche* w = StatWindow(true);
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->viewKind(), FStatistiche::kHistorical);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Statistiche storiche"));
    QStringList labels, legends, delayLabels;
    std::vector<double> freq, maxDelay, curDelay;
    for (const ArchiveClass& c : want) {
      const QString label = c.from == c.to ? QString::number(c.from) : QStringLiteral("%1-%2").arg(c.from).arg(c.to);
      labels << label;
      legends << QStringLiteral("Pt. %1: %2").arg(label).arg(c.frequency);
      delayLabels << QStringLiteral("%1: %2/%3").arg(label).arg(c.maxDelay).arg(c.curDelay);
      freq.push_back(c.frequency);
      maxDelay.push_back(c.maxDelay);
      curDelay.push_back(c.curDelay);
    }
    EXPECT_EQ(w->Graph1->title(), QStringLiteral("Punteggi ") + name);
    EXPECT_EQ(w->Graph1->bottomTitle(), bottomTitle);
    EXPECT_EQ(w->Graph1->labels(), labels);
    EXPECT_EQ(values(w->Graph1, 0), freq);
    EXPECT_EQ(w->Graph1->shownLegends(), legends);
    EXPECT_EQ(w->Graph2->title(), QStringLiteral("Ritardi ") + name);
    EXPECT_EQ(w->Graph2->labels(), delayLabels);
    EXPECT_EQ(values(w->Graph2, 0), maxDelay);
    EXPECT_EQ(values(w->Graph2, 1), curDelay);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  }
  static int sum(const std::vector<int>& d) { return std::accumulate(d.begin(), d.end(), 0); }
  static int even(const std::vector<int>& d) {
    return int(std::count_if(d.begin(), d.end(), [](int n) { return n % 2 == 0; }));
  }
  std::vector<std::vector<int>> draws_;
};

TEST_F(HistoricalRun, TheWholeArchive) {
  // The ranges leave out sums below 60 and above 150; a draw with such a sum only ages the three
  // classes.
  const QString s = somme({"60-110", "111-130", "131-150"});
  expectWindow(s, QStringLiteral("Somma"), BruteForceArchive(draws_, {{60, 110}, {111, 130}, {131, 150}}, sum),
               QStringLiteral("Storico completo : colonne 180"));
  // A table kind: one class per accepted score.
  const QString p = pari(2, 5);
  // Scores 2 to 5 make four classes of one score each, and even counts the even numbers of a draw.
  const std::vector<ArchiveClass> want = BruteForceArchive(draws_, {{2, 2}, {3, 3}, {4, 4}, {5, 5}}, even);
  expectWindow(p, QStringLiteral("Pari"), want, QStringLiteral("Storico completo : colonne 180"));
  // The same window each time.
  EXPECT_EQ(StatWindow(true)->records().size(), 4u);
  // Printing from the top graph leaves the range line out; from the bottom
  // it prints the delays.
  FStatistiche* w = StatWindow(true);
  // printedContent tells what would go on paper, without a printer: false for the upper graph,
  // true for the delays.
  const ChartContent top = w->printedContent(false);
  EXPECT_EQ(top.title, QStringLiteral("Punteggi Pari"));
  EXPECT_TRUE(top.bottomTitle.isEmpty());
  EXPECT_EQ(top.legends, w->Graph1->pointLegends());
  EXPECT_EQ(top.sets.at(0).values, values(w->Graph1, 0));
  const ChartContent bottom = w->printedContent(true);
  EXPECT_EQ(bottom.title, QStringLiteral("Ritardi Pari"));
  EXPECT_EQ(bottom.labels, w->Graph2->labels());
  print::RecordingTarget page(21.0, 29.7);
  w->drawGraph(page, false, true);
  EXPECT_EQ(page.ops(print::RecordingTarget::Kind::Image).size(), 1u);
}

TEST_F(HistoricalRun, APartOfTheArchive) {
  // Draws 20 to 120 of 2001, both included. The range is stored in the document and the run picks
  // it up from there.
  StoricoRangeRec range{1, 20, 2001, 120, 2001};
  ASSERT_TRUE(WriteStoricoRange(doc(), range));
  // 36 is 1 + 2 + ... + 8 and 212 is 23 + 24 + ... + 30, the least and greatest sums of eight
  // different numbers up to 30, so the two classes take in every such draw.
  const QString s = somme({"36-100", "101-212"});
  // Draw 20 is at index 19, and the end iterator points just past draw 120: 120 - 19 = 101 draws,
  // the number in the title.
  const std::vector<std::vector<int>> part(draws_.begin() + 19, draws_.begin() + 120);
  expectWindow(s, QStringLiteral("Somma"), BruteForceArchive(part, {{36, 100}, {101, 212}}, sum),
               QStringLiteral("Storico da C. 20/2001 a C. 120/2001 : colonne 101"));
}

#ifdef QS_SCREENSHOTS
TEST_F(HistoricalRun, Screenshot) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  ASSERT_TRUE(StatStoricoOfElement(pari(2, 6), QStringLiteral("Pari")));
  FStatistiche* w = StatWindow(true);
  w->resize(720, 620);
  QTest::qWait(200);
  EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/fstatistiche_storico.png")));
}
#endif

TEST_F(HistoricalRun, AMissingArchiveIsReportedAndNothingShown) {
  shell::DirectoryRec dirs{};
  // Replaces the archive set up for the fixture with a path at which no file was written.
  shell::StringToBytes(file(QStringLiteral("via.qav")), dirs.storico);
  ASSERT_TRUE(shell::WriteDirectorySettings(dirs));
  const QString s = somme({"36-212"});
  EXPECT_FALSE(StatStoricoOfElement(s, QStringLiteral("Somma")));
  EXPECT_FALSE(StatWindow(true)->isVisible());
  ASSERT_EQ(messages().size(), 1) << messages().join('|').toStdString();
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("Archivio storico mancante"))) << messages()[0].toStdString();
  // The failed run leaves no historical count on the element, so a later look cannot take it for a
  // result.
  EXPECT_EQ(item(s + QStringLiteral("\\HStatInfo")), QByteArray());
}

// The condition editors' "Statistiche storiche" and "Statistiche", opened
// the way the program opens an element.
TEST_F(HistoricalRun, TheEditorsMenuEntriesOpenTheWindows) {
  // ShowElementEditor can open an editor for this kind only after the editors are installed.
  conditions::InstallConditionEditors();
  // The draws are cut to three and written to a new archive, and draws_ stays the reference for
  // the count.
  draws_.resize(3);
  shell::DirectoryRec dirs{};
  shell::StringToBytes(ctest::WriteStorico(file(QStringLiteral("tre.qav")), draws_), dirs.storico);
  ASSERT_TRUE(shell::WriteDirectorySettings(dirs));
  const QString s = somme({"60-110", "111-130", "131-150"});
  ShowElementEditor(s, QStringLiteral("Somma"), rec::kKindSomme, nullptr, nullptr);
  // The editor is reached through the shell's record of the current one. The cast gives null if
  // there is none or it is of another class, which the next line catches.
  auto* editor = qobject_cast<conditions::ElementEditor*>(shell::editorPlacement().currentEditor.data());
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->itemPath(), s);
  // Emitted by hand because the test never opens the menu; whatever the editor does when it opens
  // has to happen before Mss is looked at.
  emit editor->Mtool->aboutToShow();
  ASSERT_TRUE(editor->Mss->isEnabled());
  editor->Mss->trigger();
  expectShown(QStringLiteral("Somma"), BruteForceArchive(draws_, {{60, 110}, {111, 130}, {131, 150}}, sum),
              QStringLiteral("Storico completo : colonne 3"));

  // The last calculation's figures of the element.
  ASSERT_TRUE(WriteSistemaFlags(doc(), sis().sisPath, 0, 1, 0));
  // Only two of the element's three ranges are given figures, so the labels below show that the
  // window follows the stored records and not the condition.
  writeStats(s, false, {{60, 110, 7, 0, 0}, {111, 130, 2, 0, 0}});
  // Filled again on the same element, after the flags and the figures are in place, before Mstat
  // is looked at.
  editor->Fill(s, QStringLiteral("Somma"), nullptr, nullptr);
  ASSERT_TRUE(editor->Mstat->isEnabled());
  editor->Mstat->trigger();
  FStatistiche* scores = StatWindow(false);
  ASSERT_TRUE(scores->isVisible());
  EXPECT_EQ(scores->viewKind(), FStatistiche::kScores);
  EXPECT_EQ(scores->Graph1->title(), QStringLiteral("Punteggi Somma"));
  EXPECT_EQ(scores->Graph1->labels(), (QStringList{"60-110", "111-130"}));
  EXPECT_EQ(values(scores->Graph1, 0), (std::vector<double>{7, 2}));
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  editor->close();
  // TearDown deletes the historical window only; this is the other one.
  delete scores;
}

// The windows F5 reached, first receiver of each press.
class F5Recorder : public QObject {
 public:
  // A filter on the application sees an event before the widget it is meant for, whichever window
  // that belongs to. The destructor takes it off again, so each recorder covers its own lifetime.
  explicit F5Recorder(const QWidget* ignored) : ignored_(ignored) { qApp->installEventFilter(this); }
  ~F5Recorder() override { qApp->removeEventFilter(this); }
  std::vector<QWidget*> windows;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* w = qobject_cast<QWidget*>(watched);
    // An unaccepted key press goes on from a widget to its parent and passes the filter each time,
    // so a repeat of the same window is not added. The ignored window is the one the key is
    // pressed in, which would otherwise head the list.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5 && w != nullptr &&
        w->window() != ignored_ && (windows.empty() || windows.back() != w->window()))
      windows.push_back(w->window());
    // False lets the event through; the recorder watches and does not stop the key.
    return false;
  }

 private:
  const QWidget* ignored_;
};

TEST_F(StatisticsTest, F5GoesToTheEditorOrTheMainWindow) {
  FStatistiche w;
  w.init(element(shell::kKindFileColonnari, QStringLiteral("Somma")), QStringLiteral("Somma"), 1, 2);
  messages();
  w.startStat(2);
  // The qualified call takes QWidget's show whatever FStatistiche declares under that name.
  w.QWidget::show();
  QWidget editor;
  editor.setObjectName(QStringLiteral("editor"));
  // The key is tried both on this inner view, as when the chart has the focus, and on the window
  // itself.
  QWidget* chartView = w.Graph1->findChild<QWidget*>(QStringLiteral("ChartView"));
  ASSERT_NE(chartView, nullptr);
  // An open editor gets the key whether or not the main window is enabled. Without one it goes to
  // the main window, and nowhere if that is disabled.
  struct Case {
    const char* what;
    bool withEditor;
    bool mainEnabled;
    QWidget* pressedOn;
    QWidget* expected;
  } cases[] = {
      {"an editor open", true, true, chartView, &editor},
      {"an editor open, the main window disabled", true, false, &w, &editor},
      {"no editor", false, true, chartView, tree_.get()},
      {"no editor, the main window disabled", false, false, &w, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell::editorPlacement().currentEditor = c.withEditor ? &editor : nullptr;
    tree_->setEnabled(c.mainEnabled);
    // Made after the state of the case is set and new for each case, so windows starts empty and
    // holds this press alone.
    F5Recorder seen(&w);
    QTest::keyClick(c.pressedOn, Qt::Key_F5);
    if (c.expected == nullptr)
      EXPECT_TRUE(seen.windows.empty());
    else
      EXPECT_EQ(seen.windows, std::vector<QWidget*>{c.expected});
  }
  // The current editor points at a local widget, and the main window was left disabled by the last
  // case; both are put back before the test ends.
  shell::editorPlacement().currentEditor = nullptr;
  tree_->setEnabled(true);
}

TEST_F(StatisticsTest, PlacementAndSplitterKeptBetweenLoads) {
  const QString el = element(shell::kKindFileColonnari, QStringLiteral("Somma"));
  writeStats(el, true, {{3, 3, 120, 9, 1}, {4, 5, 70, 12, 4}});
  FStatistiche w;
  w.init(el, QStringLiteral("Somma"), 1, 4);
  w.startStat(4);
  // Shown once the window is on the screen and its splitter has its height.
  const auto settled = [&] {
    return QTest::qWaitFor([&] {
      const QList<int> parts = w.SSPanel1->sizes();
      return w.windowHandle() != nullptr && w.windowHandle()->isExposed() && parts.size() == 2 &&
             parts[0] + parts[1] + w.SSPanel1->handleWidth() == w.SSPanel1->height() &&
             w.windowHandle()->geometry().size() == w.size();
    });
  };
  w.QWidget::show();
  ASSERT_TRUE(settled());
  // The first load keeps the window's own size, and its position.
  EXPECT_EQ(w.size(), QSize(640, 480));
  w.resize(600, 500);
  w.move(40, 30);
  // Moves and resizes may arrive late too; closing before they did would put the wrong placement
  // to the test.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.size() == QSize(600, 500) && w.pos() == QPoint(40, 30); }));
  ASSERT_TRUE(settled());
  // The height the two parts share, without the bar. Sizes adding up to it are taken as given,
  // while another sum would be spread over the parts and the 200 would not hold.
  const int total = w.SSPanel1->sizes()[0] + w.SSPanel1->sizes()[1];
  w.SSPanel1->setSizes({200, total - 200});
  ASSERT_EQ(w.SSPanel1->sizes()[0], 200);

  // Dragging the bar past the bottom leaves the lower graph its room.
  QSplitterHandle* bar = w.SSPanel1->handle(1);
  QTest::mousePress(bar, Qt::LeftButton, {}, bar->rect().center());
  // 2000 pixels is far below the window, so the bar is stopped by the lower graph's own minimum
  // and not by the length of the drag.
  QTest::mouseMove(bar, bar->rect().center() + QPoint(0, 2000));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->rect().center() + QPoint(0, 2000));
  EXPECT_GT(w.SSPanel1->sizes()[1], 0);
  EXPECT_EQ(w.SSPanel1->sizes()[0] + w.SSPanel1->sizes()[1], total);
  // The drag moved the bar; it goes back to 200, the value the later loads are compared with.
  w.SSPanel1->setSizes({200, total - 200});

  // The position actually reached is kept for the comparisons after reopening.
  const QPoint at = w.pos();
  w.close();
  // Whatever happened while it was closed, the next load is where it was.
  w.resize(300, 260);
  w.move(400, 300);
  w.SSPanel1->setSizes({400, 10});
  w.QWidget::show();
  ASSERT_TRUE(settled());
  EXPECT_EQ(w.size(), QSize(600, 500));
  EXPECT_EQ(w.pos(), at);
  EXPECT_EQ(w.SSPanel1->sizes()[0], 200);

  // Closed maximised: nothing remembered, the next load is normal.
  w.showMaximized();
  // The maximised state is asked of the native window, since the widget's own flag may change
  // before the window system has acted.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.windowHandle()->windowStates() & Qt::WindowMaximized; }));
  ASSERT_TRUE(settled());
  w.close();
  w.QWidget::show();
  ASSERT_TRUE(settled());
  EXPECT_FALSE(w.isMaximized());
  EXPECT_EQ(w.size(), QSize(600, 500));
  EXPECT_EQ(w.pos(), at);
  EXPECT_EQ(w.SSPanel1->sizes()[0], 200);

  // Asked for maximised from closed, it opens maximised.
  w.close();
  // Here the request is made on the closed window, so restoring the remembered placement must not
  // undo it.
  w.showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.windowHandle()->windowStates() & Qt::WindowMaximized; }));
  EXPECT_TRUE(w.isMaximized());
}

#ifdef QS_SCREENSHOTS
TEST_F(StatisticsTest, Screenshot) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  const QString el = element(shell::kKindFileColonnari, QStringLiteral("Somma"));
  writeStats(el, true, {{3, 3, 120, 9, 1}, {4, 5, 70, 12, 4}, {6, 8, 40, 2, 0}});
  FStatistiche w;
  w.init(el, QStringLiteral("Somma"), 1, 4);
  // The first picture has both graphs; the same window is then switched to the box distribution
  // for the second.
  w.startStat(4);
  w.resize(700, 600);
  w.QWidget::show();
  QTest::qWait(200);
  EXPECT_TRUE(w.grab().save(folder + QStringLiteral("/fstatistiche.png")));
  std::array<int32_t, 30> v{};
  for (int i = 0; i < 30; ++i) v[size_t(i)] = (i * 7) % 23;
  w.startStatCaselle(QStringLiteral("Picchetto"), v, v);
  QTest::qWait(200);
  EXPECT_TRUE(w.grab().save(folder + QStringLiteral("/fstatistiche_caselle.png")));
  // The printed page, to look at as a PDF.
  QPrinter& printer = print::CurrentPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(folder + QStringLiteral("/fstatistiche_caselle.pdf"));
  w.printGraph(false, true);
  printer.setOutputFileName(QString());
  FDatiNum sheet(v);
  sheet.show();
  QTest::qWait(100);
  EXPECT_TRUE(sheet.grab().save(folder + QStringLiteral("/fdatinum.png")));
}
#endif

}  // namespace
