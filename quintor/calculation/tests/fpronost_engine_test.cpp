// Prognoses made in the editor window, driven through its controls, then
// calculated by the real engine: the columns equal those a brute force of
// the prognosis rule gives.
#include "fixture.h"

#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/calcwindows.h"
#include "quintor/document.h"
#include "quintor/fpronost.h"
#include "quintor/fridbrowser.h"
#include "quintor/reports.h"
#include "quintor/sistema.h"
#include "shell/settings.h"
#include "shell/text.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace {

using namespace quintor;
using ctest::CalcTest;
using ctest::MakeArchive;
using ctest::ReducerDef;

using Column = std::vector<int>;

// Positions, not matches. These are all the pairs of three positions, so any order of the three
// matches gives the same columns: a mixed-up adaptation cannot be seen with this reducer.
const std::vector<Column> kTre = {{1, 2}, {2, 3}, {1, 3}};
// Positions 1 and 4 come twice, 2 and 3 once, so here it does matter which match stands at which
// position.
const std::vector<Column> kQuattro = {{1, 2}, {3, 4}, {1, 4}};

// The development stays at -1 and so follows the first column, which makes it 2 for both reducers;
// the record count is the real one.
ReducerDef reducer(int n, const QString& name, const std::vector<Column>& columns) {
  ReducerDef r;
  r.matches = n;
  r.type = 1;
  r.name = name;
  r.columns = columns;
  return r;
}

// What the prognosis asks for: every choice of development matches from
// those in play, with every column of each section's reducer placed on its
// matches through the adaptation, and the integral matches.
struct Section {
  std::map<int, int> matchAt;  // position (1-based) -> match
  std::vector<Column> columns;
};
// The sections multiply with each other and with the choices in play. The set takes care of order
// and duplicates, so it compares directly with the engine's columns.
std::set<Column> bruteForce(const std::vector<int>& inPlay, int development, const std::vector<int>& integral,
                            const std::vector<Section>& sections) {
  // One empty column, not none: without sections there must still be one part to add the matches
  // in play to.
  std::vector<Column> parts = {{}};
  for (const Section& s : sections) {
    std::vector<Column> next;
    for (const Column& p : parts)
      for (const Column& c : s.columns) {
        // With position 1 on match 12 and 2 on match 10, the reducer column {1, 2} adds 12 and 10.
        // A position without a match makes at() throw.
        Column u = p;
        for (int pos : c) u.push_back(s.matchAt.at(pos));
        next.push_back(u);
      }
    parts = next;
  }
  std::set<Column> out;
  const int n = int(inPlay.size());
  // Each mask is one subset of the matches in play, and only those with development bits set are
  // kept: for 10 matches and 8, 45 of 1024. The shift needs n below 32.
  for (uint32_t mask = 0; mask < (1u << n); ++mask) {
    if (__builtin_popcount(mask) != development) continue;
    for (const Column& p : parts) {
      Column col = p;
      for (int i = 0; i < n; ++i)
        if (mask & (1u << i)) col.push_back(inPlay[size_t(i)]);
      col.insert(col.end(), integral.begin(), integral.end());
      // The numbers were gathered section by section, then in play, then integral; the engine's
      // columns are compared in ascending order.
      std::sort(col.begin(), col.end());
      out.insert(col);
    }
  }
  return out;
}

// The helpers work the window as a user would, so a case states its choices twice: once as clicks
// and once as arguments to bruteForce(), which shares nothing with the window.
class PronostEditorEngine : public CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    // Both reducers lie in one archive, so the browser has to be told which row to take.
    AppSettings().pathRiduttori = MakeArchive(file(QStringLiteral("rid.qmr")),
                                    {reducer(3, QStringLiteral("tre"), kTre), reducer(4, QStringLiteral("quattro"), kQuattro)});
    SisConfigRec config;
    CalcRidConfigs types;
    DefaultCalcConfig(config, types);
    ASSERT_TRUE(WriteCalcConfig(doc(), config, types));
    ASSERT_TRUE(shell::WriteColonneSettings(shell::ColonneRec{800, 1}));
    list_.setObjectName(QStringLiteral("lista"));
    ed_ = &PronostEditor();
  }
  void TearDown() override {
    ed_->hide();
    DropPrognosisEditors();
    CalcTest::TearDown();
  }
  // Clicks near the top left corner, not at the centre.
  static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3)); }
  // Matches count from 1, the controls from 0.
  void inPlay(const std::vector<int>& matches) {
    for (int m : matches) click(ed_->LPronChk[size_t(m - 1)]);
  }
  // Picks the named reducer in the browser that "Sfoglia..." opens.
  void chooseReducer(int section, const QString& name) {
    // The dialog is modal, so its answer is queued before the click at the end opens it.
    prompts_.answerDialog([name](QDialog& d) {
      auto& b = static_cast<FRidBrowser&>(d);
      // If no row has the name, OK is still pressed and the dialog ends; the case then fails on
      // the reducer's fields or the save.
      for (int i = 0; i < b.ListView1->topLevelItemCount(); ++i)
        if (b.ListView1->topLevelItem(i)->text(0) == name) {
          QTest::mouseClick(b.ListView1->viewport(), Qt::LeftButton, {},
                            b.ListView1->visualItemRect(b.ListView1->topLevelItem(i)).center());
        }
      b.OkButton->click();
    });
    (section == 1 ? ed_->RiduttButton : ed_->RiduttButton2)->click();
  }
  // Returns the key of the stored element. A refused save fails the case here, with the messages
  // shown.
  QString saveAs(const QString& name) {
    ed_->TCondName->setText(name);
    ed_->OkButton->click();
    EXPECT_FALSE(ed_->isNewCond()) << messages().join('|').toStdString();
    return ed_->state().itemKey;
  }
  QTreeWidget list_;
  FPronost* ed_ = nullptr;
};

TEST_F(PronostEditorEngine, DevelopmentOfEightWithoutReducer) {
  ed_->Fill(QString(), QString(), &list_, nullptr);
  EXPECT_TRUE(ed_->ChkEnabled->isChecked());
  EXPECT_FALSE(ed_->ChkEnabled->isEnabled());
  inPlay({1, 3, 5, 7, 9, 11, 13, 15, 17, 19});
  EXPECT_EQ(ed_->LNpartite->text(), QStringLiteral("10"));
  // Match 1 is in play and can no longer be an integral match.
  EXPECT_FALSE(ed_->IntLabel[0]->isEnabled());
  // The list starts at a development of 1, so index 7 is 8, here the value the window proposes by
  // itself.
  ASSERT_EQ(ed_->LenCombo->currentIndex(), 7);
  const QString pron = saveAs(QStringLiteral("Otto"));
  ASSERT_FALSE(pron.isEmpty());
  EXPECT_EQ(sis().pronPath, pron);
  EXPECT_EQ(ReadPronAbilitato(doc()), pron);
  EXPECT_EQ(ReadSistemaFlags(doc(), sis().sisPath).outOfDate, -1);
  const std::set<Column> want = bruteForce({1, 3, 5, 7, 9, 11, 13, 15, 17, 19}, 8, {}, {});
  // Leaving out 2 of 10 matches can be done in 45 ways. The count is checked first, so that a
  // mistake in the brute force is not taken for one in the engine.
  ASSERT_EQ(want.size(), 45u);
  EXPECT_EQ(calculate(pron), want);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(PronostEditorEngine, TwoReducedSections) {
  ed_->Fill(QString(), QString(), &list_, nullptr);
  click(ed_->Command1);
  EXPECT_TRUE(ed_->SezPanel->isVisible());
  inPlay({1, 2, 3, 4, 5, 6, 7});
  // Index 3 is a development of 4: with two numbers from each of the two sections the columns come
  // to eight.
  ed_->LenCombo->setCurrentIndex(3);
  for (int m : {10, 11, 12}) click(ed_->Sez1Label[size_t(m - 1)]);
  // Match 10 now belongs to the first section and cannot be put in play as well.
  EXPECT_FALSE(ed_->LPronChk[9]->isEnabled());
  // Clicked in the order 12, 10, 11: positions 1, 2, 3.
  for (int m : {12, 10, 11}) click(ed_->TAdat[size_t(m - 1)]);
  chooseReducer(1, QStringLiteral("tre"));
  // Read from the chosen reducer: three columns of two numbers.
  EXPECT_EQ(ed_->LCol[0]->text(), QStringLiteral("3"));
  EXPECT_EQ(ed_->LSvil[0]->text(), QStringLiteral("2"));
  for (int m : {20, 21, 22, 23}) click(ed_->Sez2Label[size_t(m - 1)]);
  // Typed positions: 20 is 4, 21 is 3, 22 is 1, 23 is 2.
  const std::pair<int, char> typed[] = {{20, '4'}, {21, '3'}, {22, '1'}, {23, '2'}};
  for (const auto& [m, digit] : typed) QTest::keyClick(ed_->TAdat2[size_t(m - 1)], digit);
  chooseReducer(2, QStringLiteral("quattro"));
  EXPECT_EQ(ed_->TAdat2[19]->text(), QStringLiteral("4"));
  const QString pron = saveAs(QStringLiteral("Due sezioni"));
  ASSERT_FALSE(pron.isEmpty());
  // The maps turn the clicks round, from position to match: 22 was typed as 1, so position 1 is
  // match 22.
  const std::set<Column> want = bruteForce({1, 2, 3, 4, 5, 6, 7}, 4, {},
                                           {{{{1, 12}, {2, 10}, {3, 11}}, kTre}, {{{1, 22}, {2, 23}, {3, 21}, {4, 20}}, kQuattro}});
  // 4 of 7 matches give 35 choices, and 3 columns in each section give 9 combinations.
  ASSERT_EQ(want.size(), 35u * 9u);
  EXPECT_EQ(calculate(pron), want);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// Positions must stay without gaps when a match leaves its section. The result is checked three
// ways: in the boxes, in the calculated columns and after loading the element again.
TEST_F(PronostEditorEngine, AdaptationsAfterAMatchLeavesAndIntegrals) {
  ed_->Fill(QString(), QString(), &list_, nullptr);
  click(ed_->Command1);
  inPlay({2, 4, 6, 8, 10, 12});
  ed_->LenCombo->setCurrentIndex(2);
  for (int m : {14, 16}) click(ed_->IntLabel[size_t(m - 1)]);
  for (int m : {25, 26, 27, 28, 29}) click(ed_->Sez1Label[size_t(m - 1)]);
  // One match alone is not a section: message 25, no browser.
  prompts_.clear();
  // Clicked from the highest down, so 29 gets position 1 and 25 gets position 5.
  for (int m : {29, 28, 27, 26, 25}) click(ed_->TAdat[size_t(m - 1)]);
  EXPECT_EQ(ed_->TAdat[24]->text(), QStringLiteral("5"));
  // Match 27 leaves (position 3): 26 and 25 move down to 3 and 4.
  click(ed_->Sez1Label[26]);
  EXPECT_FALSE(ed_->TAdat[26]->isEnabled());
  EXPECT_EQ(ed_->TAdat[25]->text(), QStringLiteral("3"));
  EXPECT_EQ(ed_->TAdat[24]->text(), QStringLiteral("4"));
  chooseReducer(1, QStringLiteral("quattro"));
  const QString pron = saveAs(QStringLiteral("Adattamenti"));
  ASSERT_FALSE(pron.isEmpty());
  // After the move, position 3 is match 26 and 4 is match 25, so the reducer column {3, 4} gives
  // 25 and 26.
  const std::set<Column> want =
      bruteForce({2, 4, 6, 8, 10, 12}, 3, {14, 16}, {{{{1, 29}, {2, 28}, {3, 26}, {4, 25}}, kQuattro}});
  // 3 of 6 matches give 20 choices, times the reducer's 3 columns; the integral matches are in
  // each column and multiply nothing.
  ASSERT_EQ(want.size(), 20u * 3u);
  EXPECT_EQ(calculate(pron), want);

  // Shown again exactly as stored.
  ed_->Fill(QString(), QString(), &list_, nullptr);
  ed_->Fill(pron, QStringLiteral("Adattamenti"), &list_, nullptr);
  EXPECT_EQ(ed_->TAdat[28]->text(), QStringLiteral("1"));
  EXPECT_EQ(ed_->TAdat[25]->text(), QStringLiteral("3"));
  EXPECT_FALSE(ed_->TAdat[26]->isEnabled());
  EXPECT_EQ(ed_->LenCombo->currentIndex(), 2);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(PronostEditorEngine, RefusedSavesLeaveTheWindowAsItIs) {
  ed_->Fill(QString(), QString(), &list_, nullptr);
  click(ed_->Command1);
  inPlay({1, 2, 3, 4, 5, 6, 7, 8});
  // Only match 20 is in the section. No dialog answer is queued, since the refusal has to come
  // before the browser opens.
  click(ed_->Sez1Label[19]);
  ed_->RiduttButton->click();
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Verifica che la sezione ridotta contenga almeno due partite")});
  // Two matches with positions make the section large enough, but it still has no reducer, which
  // is what the save now refuses.
  click(ed_->Sez1Label[20]);
  for (int m : {20, 21}) click(ed_->TAdat[size_t(m - 1)]);
  prompts_.clear();
  ed_->OkButton->click();
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Specificare un nome valido per i riduttori")});
  EXPECT_TRUE(ed_->isNewCond());
  EXPECT_EQ(ed_->LNpartite->text(), QStringLiteral("8"));
  EXPECT_TRUE(sis().pronPath.isEmpty());
}

// Every team pair and every match number shows whole in its box, in the
// Arial the desktop stands in for, with the longest names the settings take.
TEST_F(PronostEditorEngine, EveryTeamPairAndMatchNumberShowsWhole) {
  // The font belongs to the whole application, so the old one is kept to be put back on the last
  // line.
  const QFont appFont = QApplication::font();
  QApplication::setFont(QFont(QStringLiteral("Arial"), 9));
  const char* const names[] = {"Atalanta Bergamasca", "Bologna", "Catanzaro", "Cesena", "Empoli",
                               "Fiorentina", "Internazionale", "Sampdoria Genova", "Hellas Verona", "Juventus"};
  shell::ConcorsoRec c{};
  c.numero = 51;
  // Exactly the ten characters of the date, without an end mark.
  std::memcpy(c.del, "28-01-2001", 10);
  for (int m = 0; m < shell::kMatches; ++m) {
    // 19 characters for the first four matches, 15 for the others.
    const qsizetype room = m < 4 ? 19 : 15;
    // The first name repeats every five matches; m / 5 shifts the second, so match 1 has names 0
    // and 1 and match 6 has 0 and 2. Cut to 15, the longest reads "Atalanta Bergam".
    shell::StringToBytes(QString::fromLatin1(names[(2 * m) % 10]).left(room), c.squadre[m].a);
    shell::StringToBytes(QString::fromLatin1(names[(2 * m + 1 + m / 5) % 10]).left(room), c.squadre[m].b);
    c.picchetto[m] = shell::kNoOdds;
  }
  ASSERT_TRUE(shell::WriteConcorso(c));
  ed_->Fill(QString(), QString(), &list_, nullptr);
  inPlay({1, 2, 3, 16, 30});
  // Layout requests wait in the event queue; they are handled now so that the positions measured
  // below are final.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  ASSERT_TRUE(ed_->isVisible());
  for (int m = 0; m < shell::kMatches; ++m) {
    QLineEdit* box = ed_->TPron[size_t(m)];
    ASSERT_TRUE(box->text().contains(QStringLiteral("  "))) << m;
    const QString text = box->text();
    // Where the caret stands at either end of the text: with the whole text
    // in view the two are the text's width apart.
    box->setCursorPosition(0);
    // The caret's place is in the box's own coordinates. If the text were too long it would
    // scroll, and the two ends would lie closer together than its width.
    const int start = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    box->setCursorPosition(int(text.size()));
    const int end = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    EXPECT_GE(end - start, box->fontMetrics().horizontalAdvance(text) - 1) << m << " \"" << text.toStdString() << "\"";
    // Asks for the same margin on the right as on the left: in a box 200 wide with the text
    // starting at 4, it must end by 196.
    EXPECT_LE(end + start, box->width()) << m << " \"" << text.toStdString() << "\"";
    QLabel* number = ed_->LPronChk[size_t(m)];
    EXPECT_LE(QFontMetrics(number->font()).horizontalAdvance(number->text()), number->contentsRect().width())
        << "match " << number->text().toStdString();
    EXPECT_LE(number->geometry().right(), box->geometry().left()) << "match " << number->text().toStdString();
  }
  // A picture for a look under Xvfb (scripts/screenshots.sh).
  if (const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR"); !folder.isEmpty()) {
    // Optional here: without the variable the picture is skipped and the case still counts.
    EXPECT_TRUE(ed_->grab().save(folder + QStringLiteral("/fpronost_squadre.png")));
  }
  QApplication::setFont(appFont);
}

}  // namespace

namespace {

#ifdef QS_SCREENSHOTS
// Pictures of the editor with two sections and of the browser, for a look
// under Xvfb: QS_SCREENSHOT_DIR names the folder (scripts/screenshots.sh).
TEST_F(PronostEditorEngine, Screenshot) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  ed_->Fill(QString(), QString(), &list_, nullptr);
  click(ed_->Command1);
  inPlay({1, 2, 3, 4, 5, 6, 7, 16, 17});
  ed_->LenCombo->setCurrentIndex(3);
  for (int m : {10, 11, 12}) click(ed_->Sez1Label[size_t(m - 1)]);
  for (int m : {12, 10, 11}) click(ed_->TAdat[size_t(m - 1)]);
  click(ed_->IntLabel[19]);
  // The browser can only be pictured from inside its answer, because OK closes it. Capturing by
  // reference holds, as the answer runs during the click below.
  prompts_.answerDialog([&](QDialog& d) {
    auto& b = static_cast<FRidBrowser&>(d);
    QTest::mouseClick(b.ListView1->viewport(), Qt::LeftButton, {},
                      b.ListView1->visualItemRect(b.ListView1->topLevelItem(0)).center());
    QTest::qWait(200);
    EXPECT_TRUE(b.grab().save(folder + QStringLiteral("/fridbrowser.png")));
    b.OkButton->click();
  });
  ed_->RiduttButton->click();
  QTest::qWait(200);
  EXPECT_TRUE(ed_->grab().save(folder + QStringLiteral("/fpronost.png")));
}
#endif

}  // namespace
