// The system test: the column the engine gets, and the engine's walk over
// the failed or passed items of a prognosis, against the prognosis score
// counted here.
#include "engine_system.h"
#include "fixture.h"

#include "labeledit.h"
#include "pdftext.h"
#include "print/target.h"
#include "qcrecords/records.h"
#include "qcrecords/store.h"
#include "quintor/calc.h"
#include "quintor/calcwindows.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/barchart.h"
#include "quintor/fanalisicol.h"
#include "quintor/fdebug.h"
#include "quintor/reports.h"
#include "quintor/fpronost.h"
#include "quintor/fstatistiche.h"
#include "quintor/quote.h"
#include "quintor/systest.h"
#include "shell/settings.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <set>
#include <span>
#include <string>

namespace rec = quintcore::records;

namespace {

using namespace quintor;
using ctest::CalcTest;

TEST(SystemTestColumn, KeptNumbersAndChecks) {
  // The code of number n sits at index n - 1, so codes[1] belongs to number 2 and codes[12] to
  // number 13.
  PronCodes codes{};
  codes.fill(3);
  codes[1] = 1;   // number 2 in a reduced section
  codes[5] = 2;
  codes[9] = 4;   // integral
  codes[12] = 0;  // out of the prognosis: kept
  const TestColumnCheck c = PrepareTestColumn({1, 2, 6, 10, 13, 20, 25, 30}, codes);
  ASSERT_TRUE(c.valid);
  // The flags follow the positions of the typed column: 2, 6 and 10 carry codes 1, 2 and 4 and are
  // marked. Codes 3 and 0 leave a number in.
  EXPECT_EQ(c.red, (std::array<bool, 8>{false, true, true, true, false, false, false, false}));
  // The numbers that stay move to the front in order, and the free places at the end become 0.
  // Three of the eight are taken out here, so five numbers and three zeros remain.
  EXPECT_EQ(std::vector<uint8_t>(c.column, c.column + 8), (std::vector<uint8_t>{1, 13, 20, 25, 30, 0, 0, 0}));
  // One column for each broken rule: a number below 1, a number above 30, a repeated number and a
  // descending pair.
  for (const std::array<uint8_t, 8>& bad : {std::array<uint8_t, 8>{0, 2, 3, 4, 5, 6, 7, 8},
                                            std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 31},
                                            std::array<uint8_t, 8>{1, 2, 3, 3, 5, 6, 7, 8},
                                            std::array<uint8_t, 8>{2, 1, 3, 4, 5, 6, 7, 8}})
    EXPECT_FALSE(PrepareTestColumn(bad, codes).valid);
  // 0 is a condition, 1 and 2 are the reduced sections, and 255 is the prognosis. A code without a
  // text, such as 7, gives an empty string.
  EXPECT_EQ(DebugErrorText(0), QStringLiteral("Condizione"));
  EXPECT_EQ(DebugErrorText(1), QStringLiteral("Sez. ridotta 1"));
  EXPECT_EQ(DebugErrorText(2), QStringLiteral("Sez. ridotta 2"));
  EXPECT_EQ(DebugErrorText(255), QStringLiteral("Pronostico"));
  EXPECT_EQ(DebugErrorText(7), QString());
  EXPECT_EQ(AppendErrorText(QStringLiteral("Condizione"), QStringLiteral("Pronostico")),
            QStringLiteral("Condizione,Pronostico"));
}

using SystemTestEngine = ctest::EngineTest;

// The prognosis grid's score: test positions in play, or empty.
int pronScore(const uint8_t (&column)[8], const std::vector<int>& inPlay) {
  // Zeros are the places PrepareTestColumn emptied, and they count as hits, so a column that lost
  // numbers to a reduced section can still reach 8. With 1 to 10 in play, 1 to 7 plus 12 scores 7.
  int score = 0;
  for (uint8_t n : column)
    if (n == 0 || std::find(inPlay.begin(), inPlay.end(), int(n)) != inPlay.end()) ++score;
  return score;
}

TEST_F(SystemTestEngine, ThePrognosisAmongFailedOrPassed) {
  const std::vector<int> inPlay = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const QString pron = prognosis(inPlay);
  ASSERT_FALSE(pron.isEmpty()) << messages().join('|').toStdString();
  // Creating the prognosis also makes it the current one of the system, and the calls below pass
  // that same path.
  ASSERT_EQ(sis().pronPath, pron);
  PronCodes codes{};
  int32_t development = 0;
  // The codes are read back from the stored element, so the column is prepared from what the
  // document holds and not from inPlay.
  ReadPronostico(doc(), pron, development, &codes);
  ASSERT_EQ(development, 8);

  struct Case {
    std::array<uint8_t, 8> numbers;
    bool errate;
  } cases[] = {{{1, 2, 3, 4, 5, 6, 7, 12}, true},   // one number out
               {{1, 2, 3, 4, 5, 6, 7, 8}, false},   // all in
               {{1, 2, 3, 4, 5, 6, 7, 8}, true},    // nothing fails
               {{1, 2, 3, 11, 12, 20, 25, 30}, true},
               {{1, 2, 3, 11, 12, 20, 25, 30}, false}};
  // The column passes the prognosis at a score of 8. With errate set the engine lists what fails,
  // otherwise what passes: the column with 12 scores 7 and is listed only as failed, while 1 to 8
  // is listed only as passed.
  for (const Case& c : cases) {
    const TestColumnCheck check = PrepareTestColumn(c.numbers, codes);
    ASSERT_TRUE(check.valid);
    std::vector<DebugItem> items;
    ASSERT_EQ(RunDebugTest(check.column, pron, c.errate, items), DebugRun::Done)
        << messages().join('|').toStdString();
    const int score = pronScore(check.column, inPlay);
    std::vector<DebugItem> want;
    // A mismatch between "scores 8" and "failed list wanted" is exactly when an item is due. A
    // score of 3 with errate false gives false and false, so nothing is expected.
    if ((score == 8) != c.errate) want.push_back({kDebugPronostico, score, pron});
    ASSERT_EQ(items.size(), want.size()) << int(c.numbers[7]) << " " << c.errate;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(items[i].kind, want[i].kind);
      EXPECT_EQ(items[i].score, want[i].score);
      EXPECT_EQ(items[i].path, want[i].path);
    }
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  // The test runs must leave the system's document open.
  EXPECT_NE(sis().sisHandle, 0u);
}

TEST_F(SystemTestEngine, TheWindowListsThePrognosisAndKeepsTheColumn) {
  const QString pron = prognosis({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  ASSERT_FALSE(pron.isEmpty());
  // The boxes are filled from this shared column when the window is shown, so it is set before
  // ShowUp. The last byte, 0x0c, is the 12 expected in the last box.
  std::memcpy(SharedTestColumn(), "\x01\x02\x03\x04\x05\x06\x07\x0c", 8);
  QWidget caller;
  FDebug w;
  w.ShowUp(&caller);
  // The caller is disabled while the window is up, and closing the window has to enable it again.
  EXPECT_FALSE(caller.isEnabled());
  EXPECT_EQ(w.TPron[7]->text(), QStringLiteral("12"));
  EXPECT_TRUE(w.OptDebug[0]->isChecked());
  w.OkButton->click();
  // 12 is not in play, so the prognosis scores 7 and is the one failed item. Text 0 of a row is
  // the name, text 3 the kind of error and text 4 the score.
  ASSERT_EQ(w.ListView1->topLevelItemCount(), 1) << messages().join('|').toStdString();
  QTreeWidgetItem* row = w.ListView1->topLevelItem(0);
  EXPECT_EQ(row->text(0), QStringLiteral("Prova"));
  EXPECT_EQ(row->text(3), QStringLiteral("Pronostico"));
  EXPECT_EQ(row->text(4), QStringLiteral("7"));
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Operazione conclusa")});

  // Passed, with every number in play: the prognosis scores 8.
  prompts_.clear();
  w.TPron[7]->setText(QStringLiteral("8"));
  w.OptDebug[1]->setChecked(true);
  w.OkButton->click();
  ASSERT_EQ(w.ListView1->topLevelItemCount(), 1);
  // A passed item has no error, so that text stays empty.
  EXPECT_EQ(w.ListView1->topLevelItem(0)->text(3), QString());
  EXPECT_EQ(w.ListView1->topLevelItem(0)->text(4), QStringLiteral("8"));

  // Not ascending: refused, nothing listed.
  prompts_.clear();
  // 9 now stands before 2. The refusal must also remove the row left by the previous run.
  w.TPron[0]->setText(QStringLiteral("9"));
  w.OkButton->click();
  EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Colonna inammissibile")});

  // Closing gives the caller back and keeps the boxes as typed.
  w.TPron[0]->setText(QStringLiteral("1"));
  // 29 is outside the prognosis and no test is run on it, so the value checked after closing can
  // have come only from the box.
  w.TPron[7]->setText(QStringLiteral("29"));
  w.close();
  EXPECT_TRUE(caller.isEnabled());
  EXPECT_EQ(SharedTestColumn()[7], 29);
}

// Conditions of the document: their scores on a column as the engine counts
// them, to tell which the column fails.
struct CondDef {
  QString name;
  int code;           // Somme (sum of the numbers) or Pari (even count)
  int16_t state;      // 0 disabled: never tested
  uint8_t azione;     // positions 1..8 taking part, bit 0 for position 1
  // Both bounds are included.
  int from, to;       // accepted scores
};

// Works on the column as typed, with all eight numbers in it; an emptied place holding 0 would
// count as even. Only Somme looks at azione: mask 0x0F on 2, 4, 6, 8, 9, 10, 11, 12 adds the first
// four and gives 20. Pari counts over all the positions.
int condScore(const CondDef& c, const std::vector<uint8_t>& column) {
  int score = 0;
  for (size_t p = 0; p < column.size(); ++p) {
    if (c.code == rec::kKindSomme && (c.azione & (1u << p))) score += column[p];
    if (c.code == rec::kKindPari && column[p] % 2 == 0) ++score;
  }
  return score;
}

// Adds stored conditions to the engine fixture. Index k of paths_ belongs to definition k, which
// lets a test find the element again after the window has listed it.
class SystemTestConditions : public SystemTestEngine {
 protected:
  // Each condition written in the document; paths in the order given.
  void writeConditions(const std::vector<CondDef>& defs) {
    namespace qc = quintcore::records;
    for (const CondDef& c : defs) {
      const QString path = element(c.code, c.name);
      paths_.push_back(path);
      if (c.code == rec::kKindSomme) {
        qc::SommeRec r;
        r.state = c.state;
        r.rangeCount = 1;
        // The mask is spread over eight separate flags, bit 0 going to the first position.
        for (int p = 0; p < 8; ++p) r.azione[p] = (c.azione >> p) & 1;
        qc::RangeRec range;
        range.code = 1;
        // A Somme range is stored as text, so 40 and 60 become "40-60".
        ASSERT_TRUE(qc::SetFieldText(range.text, std::to_string(c.from) + "-" + std::to_string(c.to)));
        ASSERT_TRUE(qc::WriteCondition(doc(), ItemPath(path), r, std::span<const qc::RangeRec>(&range, 1)));
      } else {
        qc::PariRec r;
        r.state = c.state;
        // Pari has no range records: the accepted counts are flags indexed by the count itself. 3
        // to 5 sets flags 3, 4 and 5, and the list of extra records stays empty.
        for (int k = c.from; k <= c.to; ++k) r.scores[k] = 1;
        ASSERT_TRUE(qc::WriteCondition(doc(), ItemPath(path), r, std::span<const qc::PConsRec>()));
      }
    }
  }
  std::vector<QString> paths_;
};

TEST_F(SystemTestConditions, TheWindowListsTheConditionsTheColumnFailsOrPasses) {
  const std::vector<int> inPlay = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const QString pron = prognosis(inPlay);
  ASSERT_FALSE(pron.isEmpty()) << messages().join('|').toStdString();
  // "Spenta" is disabled and accepts a sum of 0 or 1, which eight different numbers cannot reach.
  // If the engine tested it all the same, it would turn up in the failed list of every column.
  const std::vector<CondDef> defs = {
      {QStringLiteral("Somma"), rec::kKindSomme, 1, 0xFF, 40, 60},
      {QStringLiteral("Prime quattro"), rec::kKindSomme, 1, 0x0F, 10, 16},
      {QStringLiteral("Pari"), rec::kKindPari, 1, 0, 3, 5},
      {QStringLiteral("Spenta"), rec::kKindSomme, 0, 0xFF, 0, 1},
  };
  writeConditions(defs);

  FDebug w;
  w.ShowUp(nullptr);
  auto* list = qtest::Child<QTreeWidget>(w, QStringLiteral("ListView1"));
  auto* test = qtest::Child<QPushButton>(w, QStringLiteral("OkButton"));
  ASSERT_TRUE(list != nullptr && test != nullptr);
  const std::vector<std::vector<uint8_t>> columns = {
      {1, 2, 3, 4, 5, 6, 7, 8},         // sum 36, first four 10, four even
      {2, 4, 6, 8, 9, 10, 11, 12},      // sum 62, first four 20, six even
      {1, 3, 5, 7, 9, 11, 13, 15},      // no even, 13 and 15 out of play
      {1, 2, 3, 5, 8, 10, 11, 12},      // sum 52, first four 11, five even
      {3, 4, 5, 6, 7, 9, 20, 30}};      // 20 and 30 out of play
  for (const std::vector<uint8_t>& column : columns) {
    // Both lists are asked for on the same column, so an enabled condition must appear in exactly
    // one of them.
    for (const bool errate : {true, false}) {
      SCOPED_TRACE(testing::Message() << int(column[0]) << "," << int(column[1]) << " errate " << errate);
      // Each run ends with one message, and clearing first keeps the earlier ones out of the
      // comparison.
      prompts_.clear();
      for (int i = 0; i < 8; ++i)
        qtest::Child<QLineEdit>(w, QStringLiteral("TPron_%1").arg(i))->setText(QString::number(column[size_t(i)]));
      qtest::Child<QRadioButton>(w, QStringLiteral("OptDebug_%1").arg(errate ? 0 : 1))->setChecked(true);
      test->click();
      EXPECT_EQ(messages(), QStringList{QStringLiteral("Operazione conclusa")});

      // The rows the engine should give, in the document's order, then
      // the prognosis; the passed list shows it only with all eight in.
      QStringList want;
      for (size_t k = 0; k < defs.size(); ++k) {
        const CondDef& c = defs[k];
        if (c.state == 0) continue;
        const int score = condScore(c, column);
        // For 1 to 8 the sum is 36, outside 40 to 60, so "Somma" belongs to the failed list. The
        // first four add up to 10 and four numbers are even, both within bounds, so the other two
        // belong to the passed list.
        const bool holds = score >= c.from && score <= c.to;
        if (holds != errate)
          want << c.name + QLatin1Char('|') + (errate ? QStringLiteral("Condizione") : QString()) +
                      QLatin1Char('|') + QString::number(score);
      }
      // No number of this prognosis is expected to leave the column, so all eight are scored as
      // typed. The copy only gives pronScore the plain array it takes.
      uint8_t kept[8];
      std::copy(column.begin(), column.end(), kept);
      const int pron8 = pronScore(kept, inPlay);
      if ((pron8 == 8) != errate)
        want << QStringLiteral("Prova|") + (errate ? QStringLiteral("Pronostico") : QString()) + QLatin1Char('|') +
                    QString::number(pron8);
      QStringList got;
      for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        got << row->text(0) + QLatin1Char('|') + row->text(3) + QLatin1Char('|') + row->text(4);
      }
      // Both sides are sorted, so the test pins which rows appear and what they say, not the order
      // in which the window shows them.
      std::sort(want.begin(), want.end());
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got.join(QLatin1Char(' ')).toStdString(), want.join(QLatin1Char(' ')).toStdString());
    }
  }
  w.close();
}

TEST_F(SystemTestConditions, TheListPrintedOpenedAndDisabled) {
  const QString pron = prognosis({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  ASSERT_FALSE(pron.isEmpty()) << messages().join('|').toStdString();
  // The column set below fails both conditions: its sum of 36 is under 40, and its four even
  // numbers exceed the 2 allowed.
  writeConditions({{QStringLiteral("Somma"), rec::kKindSomme, 1, 0xFF, 40, 60}, {QStringLiteral("Dispari"), rec::kKindPari, 1, 0, 0, 2}});
  std::memcpy(SharedTestColumn(), "\x01\x02\x03\x04\x05\x06\x07\x08", 8);  // sum 36, four even
  FDebug w;
  w.ShowUp(nullptr);
  auto* list = qtest::Child<QTreeWidget>(w, QStringLiteral("ListView1"));
  ASSERT_NE(list, nullptr);
  // The names are sorted for comparison. The prognosis is missing from them because all eight
  // numbers are in play, so it does not fail.
  const auto names = [list] {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(0);
    std::sort(out.begin(), out.end());
    return out;
  };
  w.OkButton->click();
  ASSERT_EQ(names(), (QStringList{"Dispari", "Somma"}));

  // "Stampa": the list as shown, on the printer the program installs.
  const QString pdf = file(QStringLiteral("test.pdf"));
  {
    // The block ends the printing before the PDF is opened for reading.
    ctest::PdfPrinting printing(pdf, prompts_);
    qtest::Child<QPushButton>(w, QStringLiteral("PrintButton"))->click();
  }
  const QStringList pages = qtest::PdfPageTexts(pdf);
  ASSERT_EQ(pages.size(), 1) << messages().join('|').toStdString();
  for (const QString& text : {QStringLiteral("Elenco condizioni errate"), QStringLiteral("combinazione test: 1 2 3 4 5 6 7 8"),
                              QStringLiteral("Somma"), QStringLiteral("Dispari"), QStringLiteral("Condizione")})
    EXPECT_TRUE(pages[0].contains(text)) << text.toStdString();

  // "Apri" asks the shell for the editor of the listed element.
  const std::vector<ElementEditorRequest>& opened = seams_->editors.opened;
  // value(0) gives null when no row matches, which the assertion catches before the row is used.
  QTreeWidgetItem* dispari = list->findItems(QStringLiteral("Dispari"), Qt::MatchExactly).value(0);
  ASSERT_NE(dispari, nullptr);
  list->setCurrentItem(dispari);
  // The menu is not really opened here, so its signal is sent by hand. The actions are set for the
  // current row at that moment, which is why the row is selected first.
  emit w.MBack->aboutToShow();
  ASSERT_TRUE(w.MBackOpen->isEnabled());
  w.MBackOpen->trigger();
  ASSERT_EQ(opened.size(), 1u);
  // "Dispari" was the second condition written, hence index 1.
  EXPECT_EQ(opened[0].itemKey, paths_[1]);
  EXPECT_EQ(opened[0].itemName, QStringLiteral("Dispari"));
  EXPECT_EQ(opened[0].kindCode, rec::kKindPari);
  EXPECT_EQ(opened[0].listView, list);
  EXPECT_EQ(opened[0].caller, &w);

  // A listed condition disabled from the list's menu.
  QTreeWidgetItem* somma = list->findItems(QStringLiteral("Somma"), Qt::MatchExactly).value(0);
  ASSERT_NE(somma, nullptr);
  list->setCurrentItem(somma);
  // The current row has changed, so the menu has to be prepared again before its actions are
  // checked.
  emit w.MBack->aboutToShow();
  EXPECT_TRUE(w.MBackDisable->isEnabled());
  EXPECT_TRUE(w.MBackStatistico->isEnabled());
  w.MBackDisable->trigger();
  // The state is the 16-bit field at the start of the record. It was written as 1, and both of its
  // bytes must now be 0.
  const QByteArray data = item(paths_[0] + QStringLiteral("\\data"));
  ASSERT_GE(data.size(), 2);
  EXPECT_EQ(data[0], 0);
  EXPECT_EQ(data[1], 0);

  prompts_.clear();
  // The rerun shows that the engine honours the stored state: "Somma" would still fail with 36 but
  // is no longer tested.
  w.OkButton->click();
  EXPECT_EQ(names(), QStringList{"Dispari"});
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Operazione conclusa")});
  w.close();
}

// A label edit in the list stores the new name; a blank one keeps the old.
TEST_F(SystemTestConditions, ALabelEditRenamesTheListedCondition) {
  const QString pron = prognosis({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  ASSERT_FALSE(pron.isEmpty()) << messages().join('|').toStdString();
  writeConditions({{QStringLiteral("Somma"), rec::kKindSomme, 1, 0xFF, 40, 60}});
  std::memcpy(SharedTestColumn(), "\x01\x02\x03\x04\x05\x06\x07\x08", 8);  // sum 36: fails
  FDebug w;
  w.ShowUp(nullptr);
  w.OkButton->click();
  ASSERT_GE(w.ListView1->topLevelItemCount(), 1);
  QTreeWidgetItem* row = w.ListView1->findItems(QStringLiteral("Somma"), Qt::MatchExactly).value(0);
  ASSERT_NE(row, nullptr);
  const auto rename = [&](const QString& name) { qtest::EditLabel(&w, w.ListView1, row, name); };
  // Reads the name from the document, not from the window, so a rename that changed the row alone
  // would fail. A failed read gives an empty string, which matches none of the expected names.
  const auto stored = [&] {
    InfoItemRec info;
    return ReadInfoItem(CurrentSystem().sisHandle, paths_[0], info) ? InfoName(info) : QString();
  };
  rename(QStringLiteral("Somma alta"));
  EXPECT_EQ(stored(), QStringLiteral("Somma alta"));
  EXPECT_EQ(row->text(0), QStringLiteral("Somma alta"));

  prompts_.clear();
  // Spaces alone count as blank. The row has to go back to the stored name, and one message is
  // expected, whose wording is left open.
  rename(QStringLiteral("   "));
  EXPECT_EQ(stored(), QStringLiteral("Somma alta"));
  EXPECT_EQ(row->text(0), QStringLiteral("Somma alta"));
  EXPECT_EQ(messages().size(), 1);
  w.close();
}

TEST_F(SystemTestEngine, TheWindowOfTheMainWindowStaysUsable) {
  prognosis({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  QWidget owner;
  owner.show();
  // Here the window is a child of its own caller. Qt disables children together with their parent,
  // so disabling the owner could lock the window's buttons too; the next checks require them to
  // stay usable. The owner deletes the window.
  auto* w = new FDebug(&owner);
  w->ShowUp(&owner);
  EXPECT_TRUE(w->OkButton->isEnabled());
  ASSERT_TRUE(w->AnnullButton->isEnabled());
  w->AnnullButton->click();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(owner.isEnabled());
}

#ifdef QS_SCREENSHOTS
// Built only with QS_SCREENSHOTS. The folder comes from the environment, and the test stops at
// once when it is not set.
TEST_F(SystemTestEngine, Screenshot) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  prognosis({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  std::memcpy(SharedTestColumn(), "\x01\x02\x03\x04\x05\x06\x07\x0c", 8);
  FDebug w;
  w.ShowUp(nullptr);
  w.OkButton->click();
  // Gives the window time to paint before it is captured.
  QTest::qWait(200);
  EXPECT_TRUE(w.grab().save(folder + QStringLiteral("/fdebug.png")));
}
#endif

TEST(SystemTestPrint, PagesRepeatTheHeaderAndTheCombinationOnce) {
  // Ten lines of 0.6 a page: the first holds 3 rows after its header,
  // the next ones 6.
  print::RecordingTarget t(21.0, 6.05);
  std::vector<DebugPrintRow> rows;
  for (int i = 0; i < 12; ++i)
    rows.push_back({QStringLiteral("Cond %1").arg(i), QStringLiteral("Somme"), QStringLiteral("Condizione"),
                    QStringLiteral(" %1").arg(i)});
  const uint8_t column[8] = {1, 2, 3, 4, 5, 6, 7, 30};
  std::vector<size_t> breaks;
  // The callback notes how many texts were drawn before each page break, so breaks[k] is the index
  // of the first text on the page that follows.
  const int pages = DrawDebugList(t, QStringLiteral("/tmp/prova.qsy"), true, column, rows,
                                  [&] { breaks.push_back(t.texts().size()); });
  // The 12 rows split as 3, 6 and 3.
  EXPECT_EQ(pages, 3);
  const std::vector<QString> texts = t.texts();
  // The folder is dropped from the path and the page number is padded.
  EXPECT_EQ(texts[0], QStringLiteral("Test sistema prova.qsy    pag.  1"));
  EXPECT_EQ(texts[1], QStringLiteral("Elenco condizioni errate"));
  EXPECT_EQ(texts[2], QStringLiteral("combinazione test: 1 2 3 4 5 6 7 30"));
  EXPECT_EQ(texts[3], QStringLiteral("nome condizione               tipo                     tipo errore    punteggio"));
  // The widths are 30 for the name, 25 for the kind, 15 for the error and 15 for the score.
  EXPECT_EQ(texts[4], QStringLiteral("Cond 0").leftJustified(30) + QStringLiteral("Somme").leftJustified(25) +
                          QStringLiteral("Condizione     ") + QStringLiteral(" 0").leftJustified(15));
  ASSERT_EQ(breaks.size(), 2u);
  EXPECT_EQ(texts[breaks[0]], QStringLiteral("Test sistema prova.qsy    pag.  2"));
  // On a later page the column heading comes third, directly after the title and the list's name,
  // because the combination line is left out.
  EXPECT_TRUE(texts[breaks[0] + 2].startsWith(QStringLiteral("nome condizione")));
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                          [](const QString& s) { return s.startsWith(QStringLiteral("combinazione")); }),
            1);
  // All 12 rows are there once, so the page breaks neither drop nor repeat one.
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                          [](const QString& s) { return s.startsWith(QStringLiteral("Cond ")); }),
            12);
  // The passed list has no error column.
  print::RecordingTarget p(21.0, 29.7);
  // The page is high enough for the single row, so the break callback has nothing to do. The error
  // column disappears from both the heading and the row, and the score moves left.
  DrawDebugList(p, QStringLiteral("prova.qsy"), false, column, {rows[0]}, [] {});
  EXPECT_EQ(p.texts()[1], QStringLiteral("Elenco condizioni corrette"));
  EXPECT_EQ(p.texts()[3], QStringLiteral("nome condizione               tipo                     punteggio"));
  EXPECT_EQ(p.texts()[4], QStringLiteral("Cond 0").leftJustified(30) + QStringLiteral("Somme").leftJustified(25) +
                              QStringLiteral(" 0").leftJustified(15));
}

TEST_F(SystemTestEngine, BoxStatisticsOfTheEngineEqualTheColumnsCounted) {
  const QString pron = prognosis({2, 4, 6, 8, 10, 12, 14, 16, 18, 20});
  ASSERT_FALSE(pron.isEmpty());
  // The engine keeps the box statistics of what it developed.
  const std::set<std::vector<int>> columns = calculate(pron, kCalcStatistics);
  std::array<int64_t, 30> hits{};
  for (const std::vector<int>& c : columns)
    for (int v : c) ++hits[size_t(v - 1)];
  const int64_t n = int64_t(columns.size());
  // Choosing 8 of the 10 numbers gives 45 columns.
  ASSERT_EQ(n, 45);
  // Percent of all numbers played, halves to the even figure.
  std::vector<double> want;
  for (int64_t h : hits) {
    // Integer arithmetic keeps the rounding exact. A number in play is in 36 of the 45 columns, so
    // 3600 over 360 gives 10 with nothing left over.
    const int64_t num = h * 100, den = int64_t(n) * 8;
    int64_t q = num / den;
    const int64_t twice = (num % den) * 2;
    // Comparing twice the remainder with the divisor finds the half without fractions: 2.5 stays 2
    // because 2 is even, and 3.5 goes up to 4.
    if (twice > den || (twice == den && q % 2 != 0)) ++q;
    want.push_back(double(q));
  }
  OddsBytes odds;
  odds.fill(40);
  ShowStatCaselle(QStringLiteral("Quote"), QStringLiteral("Picchetto"), odds);
  FStatistiche* w = StatWindow(false);
  EXPECT_EQ(w->Graph1->sets().at(0).values, want);
  // Number 1 is not in the prognosis and number 2 is, so the pair catches figures shifted by one
  // place.
  EXPECT_EQ(want[0], 0.0);
  EXPECT_GT(want[1], 0.0);
  delete w;
}

TEST_F(SystemTestEngine, ColumnAnalysisCountsTheColumnsByHits) {
  const QString pron = prognosis({1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21});
  ASSERT_FALSE(pron.isEmpty());
  const std::set<std::vector<int>> columns = calculate(pron);
  // Choosing 8 of 11 numbers gives 165 columns.
  ASSERT_EQ(columns.size(), 165u);
  // The three columns lie wholly, partly and not at all within the prognosis. In the last case all
  // 165 columns have 0 hits, so the count goes to index 0 and must still be reported as data.
  for (const std::array<uint8_t, 8>& numbers : {std::array<uint8_t, 8>{1, 3, 5, 7, 9, 11, 13, 15},
                                                std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8},
                                                std::array<uint8_t, 8>{2, 4, 6, 8, 10, 12, 14, 16}}) {
    AnalysisData want{};
    // The index is the number of hits. For the first column the counts at 5, 6, 7 and 8 hits are
    // 56, 84, 24 and 1, together 165.
    for (const std::vector<int>& c : columns)
      ++want[size_t(std::count_if(c.begin(), c.end(), [&](int n) {
        return std::find(numbers.begin(), numbers.end(), uint8_t(n)) != numbers.end();
      }))];
    uint8_t column[8];
    std::copy(numbers.begin(), numbers.end(), column);
    AnalysisData got{};
    bool hasData = false;
    ASSERT_EQ(RunColumnAnalysis(column, pron, got, hasData), DebugRun::Done) << messages().join('|').toStdString();
    EXPECT_TRUE(hasData);
    EXPECT_EQ(got, want) << int(numbers[1]);
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  // Points are padded to 2 characters and counts to 12, with dots between the thousands.
  EXPECT_EQ(AnalysisPointsText(3), QStringLiteral(" 3"));
  EXPECT_EQ(AnalysisCountText(0), QStringLiteral("           0"));
  EXPECT_EQ(AnalysisCountText(1234567), QStringLiteral("   1.234.567"));
}

TEST_F(SystemTestEngine, ColumnAnalysisWindowListChartAndPrint) {
  const QString pron = prognosis({1, 3, 5, 7, 9, 11, 13, 15, 17, 19});
  ASSERT_FALSE(pron.isEmpty());
  const std::set<std::vector<int>> columns = calculate(pron);
  std::memcpy(SharedTestColumn(), "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  AnalysisData want{};
  // The test column is 1 to 8, so a hit is simply a number up to 8. Of those only 1, 3, 5 and 7
  // are in play: 6 columns have 2 hits, 24 have 3 and 15 have 4.
  for (const std::vector<int>& c : columns)
    ++want[size_t(std::count_if(c.begin(), c.end(), [](int n) { return n <= 8; }))];

  FAnalisiCol w;
  // Loads the boxes from the shared column, so it follows the memcpy above.
  w.prepare();
  w.show();
  EXPECT_EQ(w.TPron[7]->text(), QStringLiteral("8"));
  EXPECT_FALSE(w.Graph1->isVisible());
  w.OkButton->click();
  // There is a row for each result from 0 to 8 hits, including those that no column reaches.
  ASSERT_EQ(w.ListView1->topLevelItemCount(), 9) << messages().join('|').toStdString();
  for (int i = 0; i <= 8; ++i) {
    EXPECT_EQ(w.ListView1->topLevelItem(i)->text(0), AnalysisPointsText(i));
    // The padding and the thousands dots are removed before the text is turned back into a number.
    EXPECT_EQ(w.ListView1->topLevelItem(i)->text(1).trimmed().remove(QLatin1Char('.')).toInt(), want[size_t(i)]);
  }
  EXPECT_EQ(w.ListView1->topLevelItem(4)->text(1), QString::number(want[4]).rightJustified(12));
  ASSERT_EQ(w.Graph1->sets().size(), 1u);
  EXPECT_EQ(w.Graph1->labels(), (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
  for (int i = 0; i <= 8; ++i) EXPECT_EQ(w.Graph1->sets()[0].values[size_t(i)], want[size_t(i)]);
  // The chart and the list take turns in the window, so showing one hides the other.
  w.ChkGraphMode->click();
  EXPECT_TRUE(w.Graph1->isVisible());
  EXPECT_FALSE(w.ListView1->isVisible());

  // The list printed: nine lines under the heading; the chart over the page.
  print::RecordingTarget list(21.0, 29.7);
  // A null chart prints the list as text; passing the chart, as further down, prints it as an
  // image.
  DrawColumnAnalysis(list, sis().sisPath, SharedTestColumn(), w.data(), nullptr);
  const std::vector<QString> texts = list.texts();
  // Three heading lines and nine result lines, so the row for 4 points is at index 3 + 4. Its
  // count is padded to 10 here, not to the 12 of the window.
  ASSERT_EQ(texts.size(), 12u);
  EXPECT_EQ(texts[0], QStringLiteral("Analisi colonna: prova.qsy"));
  EXPECT_EQ(texts[1], QStringLiteral("combinazione: 1 2 3 4 5 6 7 8"));
  EXPECT_EQ(texts[2], QStringLiteral("punteggio           colonne"));
  EXPECT_EQ(texts[3 + 4], QStringLiteral("    4          ") + QString::number(want[4]).rightJustified(10));
  print::RecordingTarget graph(21.0, 29.7);
  DrawColumnAnalysis(graph, sis().sisPath, SharedTestColumn(), w.data(), w.Graph1);
  const auto images = graph.ops(print::RecordingTarget::Kind::Image);
  ASSERT_EQ(images.size(), 1u);
  // The image must reach the far corner of the 21 by 29.7 page.
  EXPECT_EQ(images[0].x2, 21.0);
  EXPECT_EQ(images[0].y2, 29.7);
  const QString pdf = file(QStringLiteral("analisi.pdf"));
  {
    // The block closes the painter and then the writer, so the file is complete before its size is
    // read. The size only shows that something was drawn.
    QPdfWriter writer(pdf);
    QPainter painter(&writer);
    print::PainterTarget target(writer, print::kCentimetres, &painter);
    DrawColumnAnalysis(target, sis().sisPath, SharedTestColumn(), w.data(), w.Graph1);
  }
  EXPECT_GT(QFileInfo(pdf).size(), 1000);

  // Letters are refused; closing keeps the boxes.
  prompts_.clear();
  w.TPron[2]->setText(QStringLiteral("x"));
  w.OkButton->click();
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Colonna inammissibile")});
  // A refused column also clears the results of the earlier run.
  EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
  w.TPron[2]->setText(QStringLiteral("3"));
  // 28 is typed after the last test, so finding it in the shared column shows that reject() stores
  // the boxes.
  w.TPron[7]->setText(QStringLiteral("28"));
  w.reject();
  EXPECT_EQ(SharedTestColumn()[7], 28);
}

#ifdef QS_SCREENSHOTS
TEST_F(SystemTestEngine, ColumnAnalysisScreenshot) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  prognosis({1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21});
  std::memcpy(SharedTestColumn(), "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  FAnalisiCol w;
  w.prepare();
  w.show();
  // The test has to run before either picture is taken, since the list and the chart both show its
  // result.
  w.OkButton->click();
  QTest::qWait(200);
  EXPECT_TRUE(w.grab().save(folder + QStringLiteral("/fanalisicol_lista.png")));
  // Switches to the chart for the second picture, which again waits for the repaint.
  w.ChkGraphMode->click();
  QTest::qWait(300);
  EXPECT_TRUE(w.grab().save(folder + QStringLiteral("/fanalisicol_grafico.png")));
}
#endif

}  // namespace
