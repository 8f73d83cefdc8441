// The Somme editor summing odds: its values taken from the odds elements of
// the system, the condition saved and calculated by the real engine, against
// the columns whose odds sums are counted here.
#include "fixture.h"

#include "qcrecords/layout.h"
#include "qcrecords/records.h"
#include "quintor/conditions/frange.h"
#include "quintor/document.h"
#include "quintor/fquote.h"
#include "quintor/quote.h"
#include "shell/settings.h"
#include "shell/text.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace {

using namespace quintor;
namespace qc = quintcore::records;

// The contest's odds: match 3 has none given (0).
shell::ConcorsoRec contest() {
  shell::ConcorsoRec c{};
  c.numero = 7;
  for (int m = 0; m < 30; ++m) {
    c.picchetto[m] = uint8_t(m * 7 % 23 + 1);
    c.picchettoEtere[m] = shell::kNoOdds;
  }
  c.picchetto[2] = 0;
  return c;
}

class SommeOddsTest : public ctest::EngineTest {
 protected:
  void TearDown() override {
    ed_.reset();
    DropQuoteEditor();
    ctest::EngineTest::TearDown();
  }
  template <class W = QWidget>
  W* control(QWidget& window, const QString& name) {
    W* w = window.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  // A key on the combo, which has the focus first.
  void key(QComboBox* c, Qt::Key k) {
    c->setFocus();
    QTest::keyClick(c, k);
  }
  QStringList boxes(QWidget& w) {
    QStringList out;
    for (int i = 0; i < 30; ++i) out << control<QLineEdit>(w, QStringLiteral("Text2_%1").arg(i))->text();
    return out;
  }
  // An odds element saved by the odds editor from the contest's odds.
  QString quoteElement(const QString& name) {
    FQuote& ed = QuoteEditor();
    ed.Fill(QString(), QString(), &list_, nullptr);
    ed.TCondName->setText(name);
    ed.OkButton->click();
    ed.hide();
    return ed.itemPath();
  }
  // A system with the contest's odds saved as the element "Picchetto 7",
  // a damaged odds element "Rotte", a prognosis of the pool, and a new
  // Somme condition open and active.
  void openEditor() {
    ASSERT_TRUE(shell::WriteConcorso(contest()));
    pron_ = prognosis(pool_);
    ASSERT_FALSE(pron_.isEmpty()) << messages().join('|').toStdString();
    ASSERT_FALSE(quoteElement(QStringLiteral("Picchetto 7")).isEmpty()) << messages().join('|').toStdString();
    // Odds the boxes cannot show: 120, not given, 0.
    const QString damaged = element(kQuoteKind, QStringLiteral("Rotte"));
    for (int m = 0; m < 30; ++m) damaged_[size_t(m)] = uint8_t(m + 1);
    damaged_[1] = 120;
    damaged_[2] = kQuoteNotGiven;
    damaged_[3] = 0;
    const QuoteRec rec = MakeQuoteRec(damaged_);
    ASSERT_TRUE(WriteItemBytes(doc(), damaged + QStringLiteral("\\data"), &rec, sizeof rec));
    ed_ = std::make_unique<conditions::FRangeEditor>(qc::kKindSomme, nullptr);
    ed_->Fill(QString(), QString(), &list_, nullptr);
    ed_->show();
    ed_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ed_.get()));
  }
  const std::vector<int> pool_ = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  QString pron_;
  OddsBytes damaged_{};
  std::unique_ptr<conditions::FRangeEditor> ed_;
};

// The 8-number columns of pool whose odds sum lies in from..to; odds not
// given count 0.
std::set<std::vector<int>> bruteForce(const std::vector<int>& pool, const OddsBytes& values, int from, int to) {
  std::set<std::vector<int>> out;
  const int n = int(pool.size());
  for (uint32_t mask = 0; mask < (1u << n); ++mask) {
    if (__builtin_popcount(mask) != 8) continue;
    std::vector<int> c;
    int sum = 0;
    for (int i = 0; i < n; ++i)
      if (mask & (1u << i)) {
        c.push_back(pool[size_t(i)]);
        const uint8_t v = values[size_t(pool[size_t(i)] - 1)];
        sum += v == kQuoteNotGiven ? 0 : v;
      }
    if (sum >= from && sum <= to) out.insert(c);
  }
  return out;
}

TEST_F(SommeOddsTest, ValuesFromAnOddsElementCalculatedByTheEngine) {
  openEditor();
  ASSERT_FALSE(HasFatalFailure());
  conditions::FRangeEditor& ed = *ed_;
  const QString pron = pron_;
  const OddsBytes odd = damaged_;
  auto* combo = control<QComboBox>(ed, QStringLiteral("Combo1"));
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0), QStringLiteral("Utente"));
  EXPECT_EQ(combo->itemText(1), QStringLiteral("Picchetto 7"));
  EXPECT_EQ(combo->itemText(2), QStringLiteral("Rotte"));
  EXPECT_EQ(boxes(ed), QStringList(30, QString()));
  QTest::mouseClick(control(ed, QStringLiteral("Option1_1")), Qt::LeftButton);
  ASSERT_TRUE(control(ed, QStringLiteral("FrameCombo"))->isEnabled());

  const OddsBytes contestOdds = [] {
    OddsBytes o;
    std::memcpy(o.data(), contest().picchetto, 30);
    return o;
  }();
  const auto texts = [](const OddsBytes& odds) {
    QStringList t;
    for (uint8_t v : odds) t << GridBoxText(v);
    return t;
  };
  // Each line chosen loads its element and goes to the first box; 0 and
  // 100 up stay empty like "not given".
  key(combo, Qt::Key_Down);
  EXPECT_EQ(boxes(ed), texts(contestOdds));
  EXPECT_EQ(boxes(ed)[2], QString());
  EXPECT_EQ(QApplication::focusWidget(), control(ed, QStringLiteral("Text2_0")));
  key(combo, Qt::Key_Down);
  const QStringList damagedTexts = texts(odd);
  EXPECT_EQ(boxes(ed), damagedTexts);
  EXPECT_EQ(damagedTexts.mid(0, 5), (QStringList{"1", "", "", "", "5"}));
  // "Utente" keeps what the boxes hold.
  control(ed, QStringLiteral("Text2_9"))->setFocus();
  key(combo, Qt::Key_Home);
  ASSERT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(boxes(ed), damagedTexts);
  EXPECT_EQ(QApplication::focusWidget(), control(ed, QStringLiteral("Text2_0")));
  key(combo, Qt::Key_Down);
  EXPECT_EQ(boxes(ed), texts(contestOdds));

  // The boxes move as the odds grids do: Left from the first box to the
  // last, Down back round, Right at the end of the text to the next.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);  // the caret at the end: it only moves
  EXPECT_EQ(QApplication::focusWidget(), control(ed, QStringLiteral("Text2_0")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  EXPECT_EQ(QApplication::focusWidget(), control(ed, QStringLiteral("Text2_29")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), control(ed, QStringLiteral("Text2_0")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(QApplication::focusWidget(), control(ed, QStringLiteral("Text2_1")));

  auto* text = control<QLineEdit>(ed, QStringLiteral("TScoreText"));
  text->setFocus();
  QTest::keyClicks(text, QStringLiteral("60-90"));
  ed.TCondName->setText(QStringLiteral("Somma quote"));
  QTest::mouseClick(control(ed, QStringLiteral("OkButton")), Qt::LeftButton);
  ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  const QString path = ed.itemPath();
  ASSERT_FALSE(path.isEmpty());
  qc::SommeRec stored;
  const QByteArray data = item(path + QStringLiteral("\\data"));
  ASSERT_EQ(data.size(), 44);
  qc::Decode(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()), stored);
  EXPECT_EQ(stored.type, 1);
  EXPECT_EQ(stored.rangeCount, 1);
  OddsBytes values;
  std::memcpy(values.data(), stored.values, 30);
  OddsBytes expected = contestOdds;
  expected[2] = kQuoteNotGiven;
  EXPECT_EQ(values, expected);
  ed.hide();

  const std::set<std::vector<int>> columns = calculate(pron);
  const std::set<std::vector<int>> accepted = bruteForce(pool_, values, 60, 90);
  ASSERT_FALSE(accepted.empty());
  EXPECT_LT(accepted.size(), 495u);
  EXPECT_EQ(columns, accepted);
}

#ifdef QS_SCREENSHOTS
TEST_F(SommeOddsTest, Screenshot) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  openEditor();
  ASSERT_FALSE(HasFatalFailure());
  QTest::mouseClick(control(*ed_, QStringLiteral("Option1_1")), Qt::LeftButton);
  key(control<QComboBox>(*ed_, QStringLiteral("Combo1")), Qt::Key_Down);
  QTest::qWait(200);
  EXPECT_TRUE(ed_->grab().save(folder + QStringLiteral("/fsomma_quote.png")));
}
#endif

}  // namespace
