// The win summary: its table against a brute force over the file, its
// printed lines on a recording target, and "Riepilogo Spoglio" printed
// into a PDF file.
#include "checker/fvincite.h"
#include "checker/vincite.h"
#include "earlierpdf.h"
#include "fixture.h"
#include "pdftext.h"
#include "print/printers.h"
#include "window_fixture.h"

#include <QHeaderView>
#include <QPrinter>
#include <QProcess>

#include <algorithm>
#include <map>
#include <set>

namespace {

using namespace ctest;
using print::RecordingTarget;

// Courier New 10: a tenth of an inch a character.
constexpr double kChar = 0.254;
// Line height in centimetres for the recording target; the expected heights on the page are
// multiples of it.
constexpr double kLine = 0.42;

// The expected table is worked out from the column definitions and not from the program's hits, so
// an error in the search or in the summing shows up as a difference. Both sides are brought to the
// same form, a header and then rows of texts, and compared whole.
class SummaryTest : public WindowTest {
 protected:
  std::vector<ContestDef> contests() const {
    // One column per slip gives "A" twelve slips and "A1" two. Name and slip run together read
    // "A12" for both "A" slip 12 and "A1" slip 2, so a careless grouping key would merge them. The
    // annulled column leaves "A" without a row for slip 6, and Gamma's six columns at four per
    // slip fill slips 1 and 2.
    std::vector<Col> twelve, two, six;
    for (int i = 0; i < 12; ++i) twelve.push_back(col(i, i == 5));
    for (int i = 0; i < 2; ++i) two.push_back(col(40 + i));
    for (int i = 0; i < 6; ++i) six.push_back(col(20 + i));
    // "A" slip 12 and "A1" slip 2 are different rows.
    return {ContestDef{kC1, true, {SystemDef{"A", twelve, 1}, SystemDef{"A1", two, 1}}},
            ContestDef{kC2, true, {SystemDef{"Gamma", six, 4, 8}}}};
  }

  // Every row of the table as its texts, from the file's columns.
  std::vector<QStringList> bruteForce(const std::vector<int>& classes) const {
    // The table shows the highest class first, whatever order the caller lists them in; row, total
    // and grand all use this order.
    std::vector<int> high = classes;
    std::sort(high.rbegin(), high.rend());
    std::vector<QStringList> rows;
    std::vector<uint64_t> grand(high.size(), 0);
    auto cells = [](const std::vector<uint64_t>& v) {
      QStringList out;
      for (uint64_t x : v) out << QString::number(x);
      return out;
    };
    for (const ContestDef& c : contests()) {
      std::vector<uint64_t> total(high.size(), 0);
      bool any = false;
      for (const SystemDef& s : c.systems) {
        // Ordered by slip number, so the rows of a system come out rising and the columns of a
        // slip add up in one row.
        std::map<int, std::vector<uint64_t>> slips;
        for (size_t i = 0; i < s.columns.size(); ++i) {
          if (s.columns[i].annulled) continue;
          std::vector<uint64_t> byClass(size_t(game().classes), 0);
          for (int p : SinglePoints(game(), s.columns[i], winEntries())) ++byClass[size_t(p)];
          bool hit = false;
          for (int k : high) hit = hit || byClass[size_t(k)] > 0;
          // A column that reaches none of the chosen classes makes no row. A slip made only of
          // such columns is therefore absent, not shown as zeros.
          if (!hit) continue;
          // The first hit of a slip creates its row of zeros and later ones add to it. Column
          // index 5 at four per slip goes to slip 5 / 4 + 1 = 2.
          auto& row = slips.try_emplace(int(i) / s.perSlip + 1, high.size(), 0).first->second;
          for (size_t j = 0; j < high.size(); ++j) row[j] += byClass[size_t(high[j])];
        }
        for (const auto& [slip, v] : slips) {
          rows.push_back(QStringList{QString::fromStdString(c.name), QString::fromStdString(s.name), QString::number(slip)} +
                         cells(v));
          for (size_t j = 0; j < v.size(); ++j) total[j] += v[j];
          any = true;
        }
      }
      // A contest without a single row gets no total line either.
      if (!any) continue;
      rows.push_back(QStringList{QString(), QStringLiteral("Totale Punti"), QString()} + cells(total));
      for (size_t j = 0; j < total.size(); ++j) grand[j] += total[j];
    }
    // Added even when no contest has a row; the grand total is then all zeros.
    rows.push_back(QStringList{QStringLiteral("Riepilogo"), QString(), QString()} + cells(grand));
    return rows;
  }

  // Reads the list as the user sees it, with the header as the first row so that the order of the
  // class columns is compared too.
  static std::vector<QStringList> shown(QDialog& d) {
    auto* list = d.findChild<QTreeWidget*>(QStringLiteral("lstVincite"));
    std::vector<QStringList> rows;
    QStringList header;
    for (int c = 0; c < list->columnCount(); ++c) header << list->headerItem()->text(c);
    rows.push_back(header);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QStringList r;
      for (int c = 0; c < list->columnCount(); ++c) r << list->topLevelItem(i)->text(c);
      rows.push_back(r);
    }
    return rows;
  }
  // Puts the same header before the brute force's rows; the class columns run from high to low in
  // both.
  std::vector<QStringList> expectedShown(const std::vector<int>& classes) const {
    QStringList header{QStringLiteral("Concorso"), QStringLiteral("Sistema"), QStringLiteral("Scheda")};
    std::vector<int> high = classes;
    std::sort(high.rbegin(), high.rend());
    for (int k : high) header << QString::number(k);
    std::vector<QStringList> rows{header};
    for (const QStringList& r : bruteForce(classes)) rows.push_back(r);
    return rows;
  }
  std::vector<int> allClasses() const {
    std::vector<int> all;
    for (int k = 0; k < game().classes; ++k) all.push_back(k);
    return all;
  }
};

TEST_P(SummaryTest, TheTableSumsTheHitsPerContestSystemAndSlip) {
  const QString p = write(contests());
  ASSERT_TRUE(w().Execute(QStringLiteral("\"Open\" \"%1\"").arg(p)));

  // "Riepilogo" before any search opens the search dialog.
  QString first;
  // The answer has to be in place before the action is triggered, because it is given while the
  // dialog is open.
  script.answerDialog([&](QDialog& d) {
    first = d.objectName();
    d.findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click();
  });
  action("Riepilogo")->trigger();
  EXPECT_EQ(first, QStringLiteral("FSearch"));

  std::vector<QStringList> table;
  QString caption;
  // The handler gets the summary that follows the search. It copies the title and the rows before
  // it closes the dialog, as the checks come only after that.
  search(winBoxes(), allClasses(), 0, [&](QDialog& d) {
    caption = d.windowTitle();
    table = shown(d);
    Shot(&d, totogol() ? "quintally-vincite" : "ternally-vincite");
    d.findChild<QPushButton*>(QStringLiteral("cmdChiudi"))->click();
  });
  EXPECT_EQ(caption, QStringLiteral("Vincite"));
  EXPECT_EQ(table, expectedShown(allClasses()));
  // The first hit is shown after the summary.
  EXPECT_EQ(w().selectedHit(), 0);
  ASSERT_NE(w().slipWindow(w().hits()[0].system), nullptr);

  // Every other class the hits reach, by "Riepilogo" once the search is done.
  std::set<int> reached;
  for (const Hit& h : w().hits()) reached.insert(h.points);
  std::vector<int> some;
  // Takes the lowest class reached and then every second one: 3, 5 and 7 would give 3 and 7. With
  // at least two reached, some class with hits is left out, so the table must really filter.
  for (int k : reached)
    if (std::distance(reached.begin(), reached.find(k)) % 2 == 0) some.push_back(k);
  ASSERT_GE(reached.size(), 2u);
  search(winBoxes(), some, 0, [](QDialog& d) { d.reject(); });
  table.clear();
  // This time a finished search with hits exists, so "Riepilogo" must show the summary itself and
  // not the search dialog.
  script.answerDialog([&](QDialog& d) {
    table = shown(d);
    d.reject();
  });
  action("Riepilogo")->trigger();
  EXPECT_EQ(table, expectedShown(some));
  EXPECT_EQ(script.unscripted(), 0);
}

TEST_P(SummaryTest, RiepilogoWithoutHitsSaysSo) {
  // Its only column is annulled.
  const QString p = write({ContestDef{kC1, true, {SystemDef{"Annullato", {col(1, true)}}}}});
  ASSERT_TRUE(w().Execute(QStringLiteral("\"Open\" \"%1\"").arg(p)));
  search(winBoxes(), allClasses(), 0);
  ASSERT_TRUE(w().hits().empty());
  ASSERT_TRUE(w().searchState().done);
  // Drops what was recorded during the search, so that the one message expected below can only
  // come from "Riepilogo".
  script.clear();
  action("Riepilogo")->trigger();
  ASSERT_EQ(messages(), std::vector<QString>{QStringLiteral("Nessuna colonna")});
  EXPECT_EQ(script.messages()[0].message.icon, ui::Icon::Information);
}

// Asks the pdfinfo tool and returns what follows the first colon of its size line, with runs of
// spaces made single. If the tool does not start or prints no such line the result is empty, and
// the caller's check of the size fails.
QString PdfPageSize(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {path});
  p.waitForFinished(30000);
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("Page size:"))) return line.section(QLatin1Char(':'), 1).simplified();
  return QString();
}

TEST_P(SummaryTest, RiepilogoSpoglioPrintedIntoAPdf) {
  // Enough slips with hits for a page break inside the contest.
  std::vector<Col> many;
  // One column per slip, so the contest can fill more rows than a page holds.
  for (int i = 0; i < 150; ++i) many.push_back(col(i));
  const QString p = write({ContestDef{kC1, true, {SystemDef{"Molti", many, 1}}},
                           ContestDef{kC2, true, {SystemDef{"Gamma", {col(3), col(4)}, 2, 8}}}});
  ASSERT_TRUE(w().Execute(QStringLiteral("\"Open\" \"%1\"").arg(p)));
  // An earlier report's file stays as it is: "&Stampa" asks for its own.
  const QString pdf = qfile("riepilogo.pdf");
  qtest::EarlierPdf earlier(qfile("prospetto.pdf"), pdf, script);
  // A known orientation to begin with: the report may need a landscape sheet for itself, but the
  // printer has to be portrait again afterwards.
  print::CurrentPrinter().setPageOrientation(QPageLayout::Portrait);
  std::vector<int> classes = allClasses();
  if (!totogol()) classes = {13, 12, 11, 10, 9, 8, 7};  // a portrait table
  VinciteTable table;
  search(winBoxes(), classes, 0, [&](QDialog& d) {
    // The table is kept for the checks after the dialog has closed; they compare the PDF with what
    // the dialog held.
    table = static_cast<FVincite&>(d).table();
    d.findChild<QPushButton*>(QStringLiteral("cmdStampa"))->click();
    d.reject();
  });
  ASSERT_GT(table.rows.size(), 100u);
  // Only with CHECKER_SHOTS set is a copy of the PDF kept there, since the original lies in the
  // test's temporary folder.
  if (const QString shots = qEnvironmentVariable("CHECKER_SHOTS"); !shots.isEmpty())
    QFile::copy(pdf, shots + QLatin1Char('/') + QLatin1String(game().programFile) + QStringLiteral("-riepilogo.pdf"));
  EXPECT_EQ(print::CurrentPrinter().pageLayout().orientation(), QPageLayout::Portrait);  // left alone
  EXPECT_TRUE(earlier.untouched());
  EXPECT_EQ(std::count_if(script.records().begin(), script.records().end(),
                          [](const auto& r) { return r.kind == ui::ScriptedPrompts::Kind::Print; }),
            1);
  EXPECT_EQ(script.pending(), 0u);

  // The pages the layout breaks into, measured as the printer measures.
  int breaks = 0;
  {
    // The orientation is set before the target is made, because the width and height of the page
    // depend on it. The same table is then laid out once more on a recording target that borrows
    // the printer's text measures, and its page breaks are counted.
    print::CurrentPrinter().setPageOrientation(totogol() ? QPageLayout::Landscape : QPageLayout::Portrait);
    print::PainterTarget measure(print::CurrentPrinter(), print::kCentimetres);
    RecordingTarget count(measure.pageWidth(), measure.pageHeight());
    count.widthMetric = [&](const QString& t, const print::FontDesc& f) {
      // Each text is measured in its own font, so the font is set before every question.
      measure.setFont(f);
      return measure.textWidth(t);
    };
    count.heightMetric = [&](const QString& t, const print::FontDesc& f) {
      measure.setFont(f);
      return measure.textHeight(t);
    };
    PrintVincite(count, table, QString(), [&] { ++breaks; }, !totogol());
    // The printer is shared, so it goes back to portrait once the measuring is done.
    print::CurrentPrinter().setPageOrientation(QPageLayout::Portrait);
  }
  // Without a break the checks of the second page would have nothing to look at. The first page
  // has no break before it, hence one page more than breaks.
  ASSERT_GT(breaks, 0);
  EXPECT_EQ(qtest::PdfPageCount(pdf), breaks + 1);
  // Totogol's nine classes need a landscape sheet; seven Totocalcio ones fit.
  EXPECT_TRUE(PdfPageSize(pdf).startsWith(totogol() ? QStringLiteral("842 x 595") : QStringLiteral("595 x 842")))
      << PdfPageSize(pdf).toStdString();

  const QStringList pages = qtest::PdfPageTexts(pdf);
  ASSERT_EQ(pages.size(), breaks + 1);
  QString winning = WinningColumnText(game(), w().searchState().column);
  for (const QString& page : pages) {
    EXPECT_TRUE(page.contains(QStringLiteral("Riepilogo Spoglio")));
    EXPECT_TRUE(page.contains(QStringLiteral("Colonna Vincente: ") + winning));
  }
  // The page after a break inside the contest names it again with the header.
  EXPECT_TRUE(pages[1].contains(QLatin1String(kC1)));
  EXPECT_TRUE(pages[1].contains(QStringLiteral("Sistema")));
  // Every slip row once, the totals on the last page.
  QString all = pages.join(QLatin1Char('\n'));
  for (const VinciteRow& r : table.rows) {
    if (r.kind != VinciteRow::Kind::Slip) continue;
    QStringList cells;
    for (uint32_t v : r.cells) cells << QString::number(v);
    // The gaps between cells vary in the extracted text, so any run of spaces is accepted. The
    // name goes into the pattern as it is, which works because "Molti" and "Gamma" hold no special
    // characters.
    const QString line = r.system + QStringLiteral(" +") + r.slip + QStringLiteral(" +") + cells.join(QStringLiteral(" +"));
    // The pattern is tied to a whole line; otherwise slip 1 could also be found inside the line of
    // slip 11.
    EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("(^|\\n) *") + line + QStringLiteral(" *(\\n|$)"))), 1)
        << line.toStdString();
  }
  // The last row of the table is the grand total. Its numbers must stand on a line of the last
  // page, which also carries the "Riepilogo" heading on a line of its own.
  QStringList grand;
  for (uint32_t v : table.rows.back().cells) grand << QString::number(v);
  EXPECT_TRUE(pages.last().contains(QRegularExpression(QStringLiteral("(^|\\n) *Riepilogo *\\n"))));
  EXPECT_TRUE(pages.last().contains(QRegularExpression(QStringLiteral("\\n +") + grand.join(QStringLiteral(" +")) +
                                                        QStringLiteral(" *(\\n|$)"))));
  EXPECT_TRUE(pages.last().contains(QStringLiteral("Totale")));
}

// Offers neither a printer nor the PDF way out, so that nothing is left to print on.
class NoPrinters final : public print::PrinterCatalog {
 public:
  QStringList names() override { return {}; }
  bool pdfAvailable() override { return false; }
};

TEST_P(SummaryTest, WithoutAPrinterItSaysSo) {
  ASSERT_TRUE(w().Execute(QStringLiteral("\"Open\" \"%1\"").arg(write(contests()))));
  NoPrinters none;
  // The catalog is a local object handed over by address, so it has to be taken out again before
  // the test returns. No ASSERT may stand between the two calls, as it would leave the address
  // behind.
  print::setPrinters(&none);
  search(winBoxes(), allClasses(), 0, [](QDialog& d) {
    d.findChild<QPushButton*>(QStringLiteral("cmdStampa"))->click();
    d.reject();
  });
  print::setPrinters(nullptr);
  const auto shown = script.messages();
  // Exactly one message: the attempt to print must stop at this error and not bring up another
  // prompt.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].message.text, QStringLiteral("Nessuna stampante definita."));
  EXPECT_EQ(shown[0].message.icon, ui::Icon::Critical);
  EXPECT_EQ(shown[0].message.title, QStringLiteral("Errore stampa"));
}

INSTANTIATE_TEST_SUITE_P(Games, SummaryTest, ::testing::Values(&TotogolGame(), &TotocalcioGame()),
                         [](const auto& info) { return std::string(info.param->product); });

// ---- the printed lines ----

Hit hit(const QString& system, int32_t slipIndex, int32_t points, uint32_t wins) {
  return Hit{system, slipIndex, 1, points, wins};
}

// The entries are 1 to 8, which is the text expected on the "Colonna Vincente" line; only the
// listed classes are switched on.
WinColumn classes(std::initializer_list<int> ks) {
  WinColumn c;
  for (int i = 0; i < 8; ++i) c.entries[i] = uint8_t(i + 1);
  for (int k : ks) c.classes[k] = true;
  return c;
}

// Fixed measures for every character and line, so that the expected positions can be worked out by
// counting characters.
RecordingTarget courier(double width, double height) {
  RecordingTarget t(width, height);
  t.charWidth = kChar;
  t.lineHeight = kLine;
  return t;
}

// Two class-8 hits in slips 1 and 3 of "A", one class-7 hit in slip 1.
TEST(SummaryLines, ContestRowsTotalsAndTheGrandTotal) {
  const QString c = QStringLiteral("Concorso 1 del 04-01-2004");
  const WinColumn column = classes({8, 7, 6});
  const VinciteTable t = BuildVincite({hit(c + QStringLiteral("\\A"), 0, 8, 1), hit(c + QStringLiteral("\\A"), 0, 7, 16),
                                       hit(c + QStringLiteral("\\A"), 2, 8, 1)},
                                      column, 9);
  EXPECT_EQ(t.classes, (std::vector<int>{8, 7, 6}));
  // Two slip rows, the contest's total and the grand total. Both hits of slip 1 share one row.
  ASSERT_EQ(t.rows.size(), 4u);

  RecordingTarget r = courier(20.0, 28.0);
  int pages = 1;
  PrintVincite(r, t, WinningColumnText(TotogolGame(), column), [&] { ++pages; }, false);
  EXPECT_EQ(pages, 1);
  // At 0.254 cm a character, 78 whole characters fit into 20 cm. The 17 characters of the title
  // are centred by 30 spaces and the 33 of the winning column by 22. Class 6 has no hits but was
  // asked for, so it keeps a column of zeros.
  const std::vector<QString> expected = {
      QString(30, ' ') + "Riepilogo Spoglio",
      QString(22, ' ') + "Colonna Vincente: 1 2 3 4 5 6 7 8",
      c,
      " Sistema        Scheda     8       7       6      ",
      " A              1          1       16      0      ",
      " A              3          1       0       0      ",
      "                           2       16      0      ",
      "Riepilogo",
      " Totale                    8       7       6      ",
      "                           2       16      0      ",
  };
  EXPECT_EQ(r.texts(), expected);
  // Line by line from the top: the empty lines keep their place.
  const std::vector<double> rows = {1, 2, 3, 5, 6, 7, 8, 10, 12, 13};
  const auto texts = r.ops(RecordingTarget::Kind::Text);
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_NEAR(texts[i].y, rows[i] * kLine, 1e-9) << i;
    EXPECT_EQ(texts[i].font.name, QStringLiteral("Courier New"));
    EXPECT_EQ(texts[i].font.size, 10.0);
    EXPECT_EQ(texts[i].font.bold, i < 3 || i == 7) << i;
  }
  // A rule at the left edge of the cells on every table line, an underline
  // under each header, a rule over the contest's total.
  int rules = 0, unders = 0, overs = 0;
  for (const auto& l : r.ops(RecordingTarget::Kind::Line)) {
    if (std::abs(l.x - 26 * kChar) < 1e-9 && std::abs(l.x2 - l.x) < 1e-9) ++rules;
    if (std::abs(l.y - l.y2) < 1e-9 && std::abs(l.x - kChar) < 1e-9) ++unders;
    if (std::abs(l.y - l.y2) < 1e-9 && std::abs(l.x - 26 * kChar) < 1e-9) {
      ++overs;
      EXPECT_NEAR(l.y, 8 * kLine, 1e-9);
      // Three classes of 8 characters each make the 24 that the rule spans.
      EXPECT_NEAR(l.x2, (26 + 24) * kChar, 1e-9);
    }
  }
  // Four table lines for the contest, which are header, two slips and total, and two for the grand
  // total.
  EXPECT_EQ(rules, 6);
  EXPECT_EQ(unders, 2);
  EXPECT_EQ(overs, 1);
}

// A long contest on short pages: every page starts with the page header,
// the contest's name and the table header; nothing goes below the page.
TEST(SummaryLines, APageBreakRepeatsTheContestAndTheHeader) {
  const QString c = QStringLiteral("Concorso 1 del 04-01-2004");
  std::vector<Hit> hits;
  // The wins equal the slip number, so every row has a text of its own and can be counted exactly.
  for (int s = 0; s < 30; ++s) hits.push_back(hit(c + QStringLiteral("\\Sistema lungo di nome"), s, 8, uint32_t(s + 1)));
  hits.push_back(hit(QStringLiteral("Concorso 2 del 11-01-2004\\B"), 0, 8, 5));
  const WinColumn column = classes({8});
  const VinciteTable t = BuildVincite(hits, column, 9);
  // The extra 0.1 cm is less than a line, so it gives room for rounding but not for a thirteenth
  // line.
  RecordingTarget r = courier(20.0, 12 * kLine + 0.1);  // 12 lines a page
  std::vector<size_t> breaks;
  // The number of texts recorded so far is also the index of the first text on the new page, which
  // the loop below relies on.
  PrintVincite(r, t, QStringLiteral("1 2 3 4 5 6 7 8"), [&] { breaks.push_back(r.ops(RecordingTarget::Kind::Text).size()); },
               false);
  ASSERT_GE(breaks.size(), 3u);
  const auto texts = r.ops(RecordingTarget::Kind::Text);
  // The position is the top of a text, so a line's height is added to test its lower edge.
  for (const auto& op : texts) EXPECT_LE(op.y + kLine, r.pageHeight() + 1e-9) << op.text.toStdString();
  for (size_t b : breaks) {
    // Guards the look at four texts from each break: title, winning column, contest or "Riepilogo"
    // heading, and table header.
    ASSERT_LT(b + 3, texts.size());
    EXPECT_TRUE(texts[b].text.endsWith(QStringLiteral("Riepilogo Spoglio")));
    EXPECT_EQ(texts[b + 2].text == c || texts[b + 2].text.startsWith(QStringLiteral("Concorso 2")) ||
                  texts[b + 2].text == QStringLiteral("Riepilogo"),
              true)
        << texts[b + 2].text.toStdString();
    EXPECT_TRUE(texts[b + 3].text.startsWith(QStringLiteral(" Sistema")) || texts[b + 3].text.startsWith(QStringLiteral(" Totale")))
        << texts[b + 3].text.toStdString();
  }
  // Each slip once, the system's name cut to 14 characters.
  for (int s = 0; s < 30; ++s) {
    // The first 14 characters of the name are "Sistema lungo " with its last space, set between
    // one space on each side. The slip number fills 10 characters and the count 7, with a space
    // between them.
    const QString row = QStringLiteral(" Sistema lungo  ") + QString::number(s + 1).leftJustified(10) +
                        QLatin1Char(' ') + QString::number(s + 1).leftJustified(7);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [&](const auto& op) { return op.text == row; }), 1) << s;
  }
}

// A table line is 26 characters and 8 per class: seven classes are 82
// characters, wider than a 20.1 cm portrait line of Courier 10.
TEST(SummaryLines, TheOrientationFollowsTheTableWidth) {
  // Six classes take 26 + 48 = 74 characters, or 18.8 cm, and fit; seven take 82, or 20.8 cm, and
  // do not.
  RecordingTarget portrait = courier(20.1, 28.0);
  EXPECT_TRUE(FitsPortrait(portrait, 6));
  EXPECT_FALSE(FitsPortrait(portrait, 7));
  EXPECT_FALSE(FitsPortrait(portrait, 9));
}

}  // namespace
