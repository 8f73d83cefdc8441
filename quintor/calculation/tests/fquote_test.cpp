// The odds editor driven through its boxes and buttons: a new element from
// the contest's odds, the "data" item it writes, reading it back, and the
// boxes' filter and movement.
#include "fixture.h"

#include "quintor/document.h"
#include "quintor/fquote.h"
#include "quintor/oddsgrid.h"
#include "quintor/kinds.h"
#include "shell/settings.h"
#include "shell/text.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstring>

namespace {

using namespace quintor;
using ctest::CalcTest;

class QuoteEditorTest : public CalcTest {
 protected:
  // The editor goes first, while everything CalcTest set up is still there; list_, which Fill was
  // given, is a member and lives until after this.
  void TearDown() override {
    DropQuoteEditor();
    CalcTest::TearDown();
  }
  // The boxes are known by object name, Text2_0 to Text2_29. findChild gives null for another
  // index, and the callers use the result unchecked.
  QLineEdit* box(FQuote& ed, int i) { return ed.findChild<QLineEdit*>(QStringLiteral("Text2_%1").arg(i)); }
  // Selecting all first makes the keys replace the old text. They are sent one by one so that the
  // box's own filter sees each, which setText would not give.
  void type(FQuote& ed, int i, const QString& text) {
    QLineEdit* b = box(ed, i);
    b->selectAll();
    QTest::keyClicks(b, text);
  }
  QByteArray data(const QString& path) { return item(path + QStringLiteral("\\data")); }
  QTreeWidget list_;
};

// The odds run from 10 for match 0 to 39 for match 29, so that a value in the wrong box shows as a
// wrong number. Each picchettoEtere entry is kNoOdds, and the first test expects ButtonEtere
// disabled with it.
shell::ConcorsoRec contest() {
  shell::ConcorsoRec c{};
  c.numero = 12;
  for (int m = 0; m < 30; ++m) {
    c.picchetto[m] = uint8_t(m + 10);
    c.picchettoEtere[m] = shell::kNoOdds;
    shell::StringToBytes(QStringLiteral("Casa %1").arg(m + 1), c.squadre[m].a);
    shell::StringToBytes(QStringLiteral("Ospite %1").arg(m + 1), c.squadre[m].b);
  }
  c.picchetto[4] = 0;
  return c;
}

TEST_F(QuoteEditorTest, NewElementFromTheContestSavedAndReadBack) {
  // Written before Fill, which takes a new element's odds and team names from the contest.
  ASSERT_TRUE(shell::WriteConcorso(contest()));
  FQuote& ed = QuoteEditor();
  ed.Fill(QString(), QString(), &list_, nullptr);
  EXPECT_EQ(ed.windowTitle(), QStringLiteral("Quotazioni"));
  EXPECT_FALSE(ed.ChkEnabled->isVisible());
  EXPECT_FALSE(ed.ButtonEtere->isEnabled());
  EXPECT_EQ(ed.Tsquadra[0]->text(), QStringLiteral("Casa 1"));
  EXPECT_EQ(ed.Tsquadra[59]->text(), QStringLiteral("Ospite 30"));
  EXPECT_EQ(box(ed, 0)->text(), QStringLiteral("10"));
  EXPECT_EQ(box(ed, 4)->text(), QStringLiteral("0"));  // a stored 0 shows

  // Saved without a change, a new element still writes its odds.
  ed.OkButton->click();
  ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  const QString path = ed.itemPath();
  ASSERT_FALSE(path.isEmpty());
  // The item is 32 bytes: byte 0 is 1, byte 1 stays 0, and match m is at 2 + m, so the last, m =
  // 29, is at byte 31.
  QByteArray want(32, '\0');
  want[0] = 1;
  for (int m = 0; m < 30; ++m) want[2 + m] = char(contest().picchetto[m]);
  EXPECT_EQ(data(path), want);

  // An edited box, and the letters the filter drops.
  type(ed, 2, QStringLiteral("x7a7"));
  EXPECT_EQ(box(ed, 2)->text(), QStringLiteral("77"));
  // The second OK rewrites the item the first one made: the path read before the edit now holds
  // the 77.
  ed.OkButton->click();
  want[2 + 2] = char(77);
  EXPECT_EQ(data(path), want);
  EXPECT_EQ(ed.storedRecord().odds[2], 77);

  // Opened again, the stored odds; "Utente" brings back the contest's.
  DropQuoteEditor();
  // Dropping the editor ends the use of ed; a newly obtained one has to get its boxes from the
  // stored item.
  FQuote& again = QuoteEditor();
  again.Fill(path, QStringLiteral("Quote 1"), &list_, nullptr);
  EXPECT_EQ(again.isNewCond, 0);
  EXPECT_EQ(box(again, 2)->text(), QStringLiteral("77"));
  again.ButtonStd->click();
  // Match 2 has 2 + 10 = 12 in the contest, against the 77 stored.
  EXPECT_EQ(box(again, 2)->text(), QStringLiteral("12"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(QuoteEditorTest, AnIncompleteGridIsRefused) {
  ASSERT_TRUE(shell::WriteConcorso(contest()));
  FQuote& ed = QuoteEditor();
  ed.Fill(QString(), QString(), &list_, nullptr);
  // The last box, so the check has to reach the end of the grid.
  box(ed, 29)->clear();
  ed.OkButton->click();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Dati incompleti"))) << messages()[0].toStdString();
  // No path means that the refused OK created no element.
  EXPECT_TRUE(ed.itemPath().isEmpty());
  // An unreadable "data" is reported, and the element shows the defaults.
  prompts_.clear();
  const QString bare = element(shell::kKindQuote, QStringLiteral("Vuota"));
  ed.Fill(bare, QStringLiteral("Vuota"), &list_, nullptr);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(box(ed, 0)->text(), QStringLiteral("10"));
}

TEST_F(QuoteEditorTest, BoxesMoveWithTheArrowsAndWrap) {
  FQuote& ed = QuoteEditor();
  ed.Fill(QString(), QString(), &list_, nullptr);
  // A box gets the application's focus only in the active window; without this focusWidget() would
  // not follow the moves.
  QApplication::setActiveWindow(&ed);
  // Box i holds i + 1, so box 28 holds "29": caret position 1 is inside the text and 2 is its end,
  // where Right leaves the box.
  for (int i = 0; i < 30; ++i) box(ed, i)->setText(QString::number(i + 1));
  QLineEdit* b28 = box(ed, 28);
  b28->setFocus();
  b28->setCursorPosition(1);
  QTest::keyClick(b28, Qt::Key_Right);  // inside the text: only the caret
  EXPECT_EQ(QApplication::focusWidget(), b28);
  EXPECT_EQ(b28->cursorPosition(), 2);
  QTest::keyClick(b28, Qt::Key_Right);
  EXPECT_EQ(QApplication::focusWidget(), box(ed, 29));
  QTest::keyClick(box(ed, 29), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), box(ed, 0));
  EXPECT_EQ(box(ed, 0)->selectedText(), QStringLiteral("1"));
  QTest::keyClick(box(ed, 0), Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), box(ed, 29));
  // Box 29 holds "30". From position 1 with nothing selected, the first Left only brings the caret
  // to 0; the second, at the start of the text, moves to box 28.
  box(ed, 29)->setCursorPosition(1);
  box(ed, 29)->deselect();
  QTest::keyClick(box(ed, 29), Qt::Key_Left);
  EXPECT_EQ(QApplication::focusWidget(), box(ed, 29));
  QTest::keyClick(box(ed, 29), Qt::Key_Left);
  EXPECT_EQ(QApplication::focusWidget(), box(ed, 28));
}

}  // namespace

namespace {

#ifdef QS_SCREENSHOTS
TEST_F(QuoteEditorTest, Screenshot) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  ASSERT_TRUE(shell::WriteConcorso(contest()));
  FQuote& ed = QuoteEditor();
  ed.Fill(QString(), QString(), &list_, nullptr);
  QTest::qWait(200);
  EXPECT_TRUE(ed.grab().save(folder + QStringLiteral("/fquote.png")));
}
#endif

}  // namespace
