// The column value window: odds typed or taken from an element, the check
// of the column, and the sum against a count made here.
#include "fixture.h"

#include "quintor/document.h"
#include "quintor/fvalorecol.h"
#include "quintor/oddsgrid.h"
#include "quintor/reports.h"
#include "quintor/kinds.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstring>

namespace {

using namespace quintor;
using ctest::CalcTest;

// Adds to the shared calculation fixture what these tests need: an element that carries odds, and
// a quick way to fill the eight boxes of the test column.
class ValoreColTest : public CalcTest {
 protected:
  // Writes the odds as the element's "\data" item and returns the element's path. The write is
  // checked with EXPECT because an ASSERT can't be used in a function that returns a value.
  QString oddsElement(const QString& name, const OddsBytes& odds) {
    const QString path = element(shell::kKindQuote, name);
    EXPECT_TRUE(WriteItemRec(doc(), path + QStringLiteral("\\data"), MakeQuoteRec(odds)));
    return path;
  }
  // Sets the boxes with setText, so no keys are simulated and even a column in the wrong order can
  // be entered.
  void column(FValoreCol& w, const std::array<int, 8>& numbers) {
    for (int i = 0; i < 8; ++i) w.TPron[size_t(i)]->setText(QString::number(numbers[size_t(i)]));
  }
};

TEST_F(ValoreColTest, OddsFromAnElementAndTheSum) {
  OddsBytes odds;
  for (int i = 0; i < 30; ++i) odds[size_t(i)] = uint8_t(i + 1);
  odds[3] = 0;
  oddsElement(QStringLiteral("Serie A"), odds);
  // The statistics item of the folder is no element.
  ASSERT_TRUE(WriteItemRec(doc(), QString::fromLatin1(kStatCaselleItem), StatCaselleRec{}));
  // Set before the window exists, because prepare() takes the column from here. The last byte,
  // 0x1e, is the 30 expected in the eighth box.
  std::memcpy(SharedTestColumn(), "\x01\x02\x03\x04\x05\x06\x07\x1e", 8);

  FValoreCol w;
  w.prepare();
  w.show();
  EXPECT_EQ(w.TPron[7]->text(), QStringLiteral("30"));
  EXPECT_EQ(w.grid->Text2[0]->text(), QString());  // nothing kept yet
  ASSERT_EQ(w.Combo1->count(), 2);
  EXPECT_EQ(w.Combo1->itemText(0), QStringLiteral("Utente"));
  EXPECT_EQ(w.Combo1->itemText(1), QStringLiteral("Serie A"));

  // Choosing the element loads its odds; its 0 stays empty, so no value.
  w.Combo1->setCurrentIndex(1);
  // setCurrentIndex() called from code doesn't emit activated(), so the signal of a user's choice
  // is sent by hand.
  emit w.Combo1->activated(1);
  EXPECT_EQ(w.grid->Text2[29]->text(), QStringLiteral("30"));
  EXPECT_EQ(w.grid->Text2[3]->text(), QString());
  EXPECT_EQ(w.LblVal->text(), QString());
  EXPECT_TRUE(messages().isEmpty());
  w.OkButton->click();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0], QStringLiteral("Colonna inammissibile o dati picchetto incompleti"));

  w.grid->Text2[3]->setText(QStringLiteral("4"));
  w.OkButton->click();
  EXPECT_EQ(w.LblVal->text(), QStringLiteral("58"));  // 1+..+7 and 30

  // A column out of order is refused.
  prompts_.clear();
  // The 2 after the 3 breaks the ascending order. The refused check must leave the earlier sum of
  // 58 on the label.
  column(w, {3, 2, 4, 5, 6, 7, 8, 9});
  w.OkButton->click();
  EXPECT_EQ(messages().size(), 1);
  EXPECT_EQ(w.LblVal->text(), QStringLiteral("58"));

  // Esci keeps the column and the odds for the next opening.
  for (QLineEdit* b : w.grid->Text2) b->setText(QStringLiteral("10"));
  column(w, {1, 2, 3, 4, 5, 6, 7, 8});
  w.AnnullButton->click();
  EXPECT_EQ(SharedTestColumn()[7], 8);
  w.prepare();
  EXPECT_EQ(w.grid->Text2[12]->text(), QStringLiteral("10"));
  w.OkButton->click();
  // Eight matches at 10 each give 80, which shows that both the column and the odds came back.
  EXPECT_EQ(w.LblVal->text(), QStringLiteral("80"));
}

TEST_F(ValoreColTest, TestBoxesTakeDigitsOnly) {
  FValoreCol w;
  w.prepare();
  w.show();
  QLineEdit* b = w.TPron[2];
  b->clear();
  // Letters are dropped and the digits are kept in their order, while a typed point empties the
  // whole box.
  QTest::keyClicks(b, QStringLiteral("a1x2"));
  EXPECT_EQ(b->text(), QStringLiteral("12"));
  QTest::keyClicks(b, QStringLiteral("."));
  EXPECT_EQ(b->text(), QString());
  QTest::keyClicks(w.grid->Text2[0], QStringLiteral("-5b"));
  EXPECT_EQ(w.grid->Text2[0]->text(), QStringLiteral("5"));
}

#ifdef QS_SCREENSHOTS
TEST_F(ValoreColTest, Screenshot) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  std::memcpy(SharedTestColumn(), "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  FValoreCol w;
  w.prepare();
  for (QLineEdit* b : w.grid->Text2) b->setText(QStringLiteral("10"));
  w.show();
  w.OkButton->click();
  // Runs the event loop for a moment so that the window is painted before it is grabbed.
  QTest::qWait(200);
  EXPECT_TRUE(w.grab().save(folder + QStringLiteral("/fvalorecol.png")));
}
#endif

}  // namespace
