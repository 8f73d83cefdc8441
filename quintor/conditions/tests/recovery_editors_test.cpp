// The Recuperi and X-Link editors, driven through their named controls:
// the letters they save, the reachable sums in their caption over a system
// with letters of both families, and the engine calculating a Recuperi and
// an X-Link made through the editor against a brute force of their rules.
#include "fixture.h"

#include "quintor/bindings.h"
#include "quintor/conditions/composite.h"
#include "quintor/conditions/dispatch.h"
#include "quintor/conditions/editor.h"
#include "quintor/conditions/frecovery.h"
#include "quintor/conditions/ranges.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/entries.h"
#include "quintor/flistview.h"
#include "quintor/kinds.h"
#include "shell/messages.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <numeric>

namespace {

using namespace quintor;
using namespace quintor::conditions;
using ctest::Breaks;
using ctest::Column;
using ctest::Sum;
namespace rec = quintcore::records;

// Opens an editor through the fixture, works its lists by object name and reads back both the
// caption and the saved record. A test first stores the conditions whose letters are to be counted
// and then opens the editor, since the caption sums depend on them. The tests that calculate close
// the editor beforehand, so the engine works from what was saved.
class RecoveryEditorTest : public ctest::EditorWindowTest {
 protected:
  FRecovery* editor() { return qobject_cast<FRecovery*>(CurrentElementEditor()); }
  QStringList letters(const QString& listName) { return texts(listName); }
  // Moves letters out of ListView1: selects the rows whose text is in chosen, then clicks the
  // button. A name with no row there is passed over silently, which lets the screenshot test ask
  // for both "A" and "a" whatever the family. Rows are selected from top to bottom, not in the
  // order of chosen.
  void choose(const QStringList& chosen, const QString& button) {
    auto* l = control<QTreeWidget>(QStringLiteral("ListView1"));
    l->clearSelection();
    for (int i = 0; i < l->topLevelItemCount(); ++i)
      if (chosen.contains(l->topLevelItem(i)->text(0))) l->topLevelItem(i)->setSelected(true);
    click(button);
  }

  // Cadenza accepting 3, 4 and 5 with A only; Resti (modulus 4) accepting
  // everything, 1 and 2 with B; a Link whose ranges carry a and b and
  // overlap.
  void letteredSystem(bool withLink = true) {
    // Scores are indexed by the last digit of the sum. With A on the three accepted endings, a
    // column that passes Cadenza counts exactly one A, so A alone gives the bounds 1 - 1.
    rec::CadenzaRec cad;
    for (int v : {3, 4, 5}) cad.scores[v] = 'A';
    addElement(rec::kKindCadenza, 1, QStringLiteral("Cad"), ctest::Bytes(cad));
    rec::RestiRec resti;
    resti.modIndex = 2;
    // Code 1 is the plain "*", not a letter: remainders 0 and 3 pass without adding to a sum of B,
    // while 1 and 2 add one.
    resti.scores[0] = resti.scores[3] = 1;
    resti.scores[1] = resti.scores[2] = 'B';
    addElement(rec::kKindResti, 2, QStringLiteral("Resti"), ctest::Bytes(resti));
    if (!withLink) return;
    rec::LinkTraRec link;
    link.rangeCount = 2;
    const QString path = addElement(rec::kKindLink, 3, QStringLiteral("Link"), ctest::Bytes(link));
    ASSERT_TRUE(WriteRanges(doc(), path, {RangeItem{QStringLiteral("a"), QStringLiteral("1-3")},
                                          RangeItem{QStringLiteral("b"), QStringLiteral("2-4")}}));
  }
};

TEST_F(RecoveryEditorTest, RecuperiShowsTheReachableSumAndIsCalculatedByTheEngine) {
  const std::vector<int> pool = {1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 13, 15, 16};
  addPrognosis(pool);
  letteredSystem(false);
  openNew(rec::kKindRecuperi);
  EXPECT_EQ(letters(QStringLiteral("ListView1")).size(), 26);
  EXPECT_TRUE(letters(QStringLiteral("ListView2")).isEmpty());
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (0 - 0)"));
  save();
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(1)});
  choose({QStringLiteral("A")}, QStringLiteral("ButtonInclude"));
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (1 - 1)"));
  choose({QStringLiteral("B"), QStringLiteral("Z")}, QStringLiteral("ButtonInclude"));
  // The low bound counts the masks equal to the whole choice, the high one those sharing a letter
  // with it. No mask is exactly A, B and Z, hence 0; Cadenza holds A and Resti holds B, hence 2.
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (0 - 2)"));
  // The selected letters arrive after the chosen ones, the last first.
  EXPECT_EQ(letters(QStringLiteral("ListView2")), (QStringList{"A", "Z", "B"}));
  // Z back.
  auto* chosen = control<QTreeWidget>(QStringLiteral("ListView2"));
  chosen->clearSelection();
  chosen->findItems(QStringLiteral("Z"), Qt::MatchExactly).at(0)->setSelected(true);
  click(QStringLiteral("ButtonExclude"));
  EXPECT_EQ(letters(QStringLiteral("ListView1")).size(), 24);
  range(QStringLiteral("2"));
  save();
  ASSERT_TRUE(takeMessages().isEmpty());
  const QString path = KindElements(doc(), QStringLiteral("Recuperi")).at(0);
  rec::RecuperiRec want;
  ASSERT_TRUE(rec::SetRecuperiLetters(want, "AB"));
  want.rangeCount = 1;
  EXPECT_EQ(item(path + QStringLiteral("\\data")), ctest::Bytes(want));
  close();

  std::vector<Column> got;
  calculate(got);
  // An ASSERT that fails inside calculate returns from calculate alone; without this line the test
  // would go on to compare an incomplete result.
  ASSERT_FALSE(HasFatalFailure());
  std::vector<Column> wanted;
  // Brute force over the 1287 ways to take 8 of the 13 numbers. A total of 2 needs both the A of
  // Cadenza and the B of Resti: a sum of 45 ends in 5 and leaves 1 on division by 4, so it stays;
  // 43 ends in 3 but leaves 3, which gives the A alone, so it goes.
  for (const Column& c : ctest::Combinations(std::vector<uint8_t>(pool.begin(), pool.end()), 8)) {
    const int sum = std::accumulate(c.begin(), c.end(), 0);
    const bool cadenza = sum % 10 >= 3 && sum % 10 <= 5;
    if (cadenza && (sum % 4 == 1 || sum % 4 == 2)) wanted.push_back(c);
  }
  ASSERT_GT(wanted.size(), 20u);
  EXPECT_EQ(got, wanted);
}

// The same steps for the other family: the choices are lower case, the letters come from the
// ranges of the Link and the including button is Blr. The upper-case letters of Cadenza and Resti
// do not enter these sums.
TEST_F(RecoveryEditorTest, XLinkSumsTheLinkLettersWithAnOpenBound) {
  letteredSystem();
  openNew(rec::kKindXLink);
  EXPECT_EQ(letters(QStringLiteral("ListView1")).first(), QStringLiteral("a"));
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (0 - 0)"));
  choose({QStringLiteral("a")}, QStringLiteral("Blr"));
  // The one Link mask holds a and b. It differs from a alone, so the low bound is 0, but it
  // contains a, so the high one is 1. The + marks that bound as open because the ranges overlap: 2
  // lies both in 1-3 and in 2-4.
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (0 - 1 + )"));
  choose({QStringLiteral("b")}, QStringLiteral("Blr"));
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (1 - 1 + )"));
  // Only digits, "-" and "," reach the range box.
  range(QStringLiteral("1x-2;"));
  EXPECT_EQ(control<QLineEdit>(QStringLiteral("TScoreText"))->text(), QStringLiteral("1-2"));
  save();
  ASSERT_TRUE(takeMessages().isEmpty());
  close();
  const QString path = KindElements(doc(), QStringLiteral("X-Link")).at(0);
  rec::RecuperiRec stored;
  ASSERT_TRUE(ReadRecordItem(doc(), path, rec::kItemData, stored));
  // a and b were moved one at a time, the second going behind the first. Moved together they end
  // up as "ba", which the X-Link calculation test expects.
  EXPECT_EQ(rec::RecuperiLetters(stored), "ab");
}

// A "range" that cannot be written: the range writer's message 3, then
// Recuperi's own with " (condizione)"; X-Link stops at the first.
TEST_F(RecoveryEditorTest, AFailedRangeWriteIsReportedOnceByXLink) {
  const QString plain = shell::MessageText(3);
  const QString withCond = shell::ComposeMessage(plain, {QStringLiteral("(condizione)")});
  const struct {
    int kindCode;
    const char* letter;
    QStringList messages;
  } cases[] = {{rec::kKindRecuperi, "A", {plain, withCond}}, {rec::kKindXLink, "a", {plain}}};
  for (const auto& c : cases) {
    // The element's "data" at the longest path the storage takes: its
    // "range", one character longer, cannot be written.
    const int slot = shell::FindKindSlot(1, c.kindCode);
    // Folders are nested under the kind's own folder until the element sits so deep that its path
    // with "\data" comes to 259 characters; with "\range" it would be 260.
    QString path = shell::KindName(slot);
    ASSERT_NE(Docstore().CreateFolder(doc(), ItemPath(path).c_str(), nullptr), 0);
    const QString element = QStringLiteral("40.%1").arg(c.kindCode);
    int left = 259 - 5 - int(path.size()) - 1 - int(element.size());
    for (char fill = 'a'; left > 0; ++fill) {
      // Steps of 20 while more than 31 remain leave a last step of 12 to 31, backslash included.
      // Plain twenties could end with a step of 1, which is a backslash and an empty name. With 32
      // left the steps are 20 and 12.
      const int step = left > 31 ? 20 : left;
      path += QLatin1Char('\\') + QString(step - 1, QLatin1Char(fill));
      left -= step;
      ASSERT_NE(Docstore().CreateFolder(doc(), ItemPath(path).c_str(), nullptr), 0);
    }
    path += QLatin1Char('\\') + element;
    ASSERT_EQ(path.size() + 5, 259);
    ASSERT_NE(Docstore().CreateFolder(doc(), ItemPath(path).c_str(), nullptr), 0);
    const QString name = QStringLiteral("Somma %1").arg(c.kindCode);
    ASSERT_TRUE(WriteInfoItem(doc(), path, MakeInfoItem(slot, name)));
    rec::RecuperiRec r;
    ASSERT_TRUE(rec::SetRecuperiLetters(r, c.letter));
    const QByteArray data = ctest::Bytes(r);
    // The data is written without the editor, so the element exists with its letter but has no
    // range; what the later save cannot do is write the range.
    ASSERT_TRUE(WriteItemBytes(doc(), path + QStringLiteral("\\data"), data.constData(), uint32_t(data.size())));

    ShowElementEditor(path, name, c.kindCode, list->ListView1, main_.get());
    ASSERT_NE(editor(), nullptr);
    takeMessages();
    range(QStringLiteral("1"));
    save();
    EXPECT_EQ(takeMessages().join('|').toStdString(), c.messages.join('|').toStdString()) << c.kindCode;
    // Set for this close alone, since the save before it did not go through, and put back to 0 for
    // the next case: the workspace outlives the editor.
    Workspace().noAskUnload = -1;
    close();
    Workspace().noAskUnload = 0;
  }
}

// A Link over Cadenza, Resti and Interruzioni that holds with two or three
// of them, giving "a" from two and "b" at three; the X-Link counting a and b
// once keeps the columns where exactly two members hold.
TEST_F(RecoveryEditorTest, XLinkMadeInTheEditorIsCalculatedByTheEngine) {
  const std::vector<int> pool = {1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 13, 15, 16};
  addPrognosis(pool);
  // The members carry code 1 here, so the letters in this system are just the a and b of the Link.
  rec::CadenzaRec cad;
  for (int v : {3, 4, 5}) cad.scores[v] = 1;
  rec::RestiRec resti;
  resti.modIndex = 2;
  resti.scores[1] = resti.scores[2] = 1;
  rec::InterruzioniRec breaks;
  breaks.scores[3] = breaks.scores[4] = 1;
  const QStringList members = {addElement(rec::kKindCadenza, 1, QStringLiteral("Cad"), ctest::Bytes(cad)),
                               addElement(rec::kKindResti, 2, QStringLiteral("Resti"), ctest::Bytes(resti)),
                               addElement(rec::kKindInterruzioni, 3, QStringLiteral("Int"), ctest::Bytes(breaks))};
  rec::LinkTraRec link;
  link.memberCount = 3;
  link.rangeCount = 2;
  const QString linkPath = addElement(rec::kKindLink, 4, QStringLiteral("Link"), ctest::Bytes(link));
  // As members of the Link the three conditions are no longer required one by one: the brute force
  // below keeps columns that fail one of them.
  ASSERT_TRUE(WriteCompositeMembers(doc(), linkPath, rec::kKindLink, members));
  ASSERT_TRUE(WriteRanges(doc(), linkPath, {RangeItem{QStringLiteral("a"), QStringLiteral("2-3")},
                                            RangeItem{QStringLiteral("b"), QStringLiteral("3")}}));
  openNew(rec::kKindXLink);
  choose({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("Blr"));
  EXPECT_EQ(letters(QStringLiteral("ListView2")), (QStringList{"b", "a"}));
  range(QStringLiteral("1"));
  save();
  ASSERT_TRUE(takeMessages().isEmpty());
  close();
  const QString path = KindElements(doc(), QStringLiteral("X-Link")).at(0);
  rec::RecuperiRec want;
  ASSERT_TRUE(rec::SetRecuperiLetters(want, "ba"));
  want.rangeCount = 1;
  EXPECT_EQ(item(path + QStringLiteral("\\data")), ctest::Bytes(want));

  std::vector<Column> got;
  calculate(got);
  ASSERT_FALSE(HasFatalFailure());
  std::vector<Column> wanted;
  for (const Column& c : ctest::Combinations(std::vector<uint8_t>(pool.begin(), pool.end()), 8)) {
    const int holding = int(Sum(c) % 10 >= 3 && Sum(c) % 10 <= 5) + int(Sum(c) % 4 == 1 || Sum(c) % 4 == 2) +
                        int(Breaks(c) == 3 || Breaks(c) == 4);
    // Two holding members lie in 2-3 alone and count one, three lie in both ranges and count two,
    // and fewer fail the Link. A range of 1 therefore means exactly two: a sum of 45 meets Cadenza
    // and Resti, so the column stays unless its breaks are 3 or 4.
    if (holding == 2) wanted.push_back(c);
  }
  ASSERT_GT(wanted.size(), 20u);
  EXPECT_EQ(got, wanted);
}

// Letters dragged from one list to the other move as the buttons move them,
// the caption following; a drag back returns them.
TEST_F(RecoveryEditorTest, DraggedLettersMoveBetweenTheLists) {
  letteredSystem(false);
  openNew(rec::kKindRecuperi);
  auto* pool = control<QTreeWidget>(QStringLiteral("ListView1"));
  auto* chosen = control<QTreeWidget>(QStringLiteral("ListView2"));
  pool->clearSelection();
  for (const char* l : {"A", "B", "Z"}) pool->findItems(QLatin1String(l), Qt::MatchExactly).at(0)->setSelected(true);
  EXPECT_FALSE(dragDrop(QStringLiteral("ListView1"), QStringLiteral("ListView1")));
  ASSERT_TRUE(dragDrop(QStringLiteral("ListView1"), QStringLiteral("ListView2")));
  EXPECT_EQ(letters(QStringLiteral("ListView2")), (QStringList{"Z", "B", "A"}));
  EXPECT_EQ(letters(QStringLiteral("ListView1")).size(), 23);
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (0 - 2)"));
  chosen->clearSelection();
  chosen->findItems(QStringLiteral("Z"), Qt::MatchExactly).at(0)->setSelected(true);
  ASSERT_TRUE(dragDrop(QStringLiteral("ListView2"), QStringLiteral("ListView1")));
  EXPECT_EQ(letters(QStringLiteral("ListView2")), (QStringList{"B", "A"}));
  EXPECT_EQ(letters(QStringLiteral("ListView1")).size(), 24);
  range(QStringLiteral("1"));
  save();
  ASSERT_TRUE(takeMessages().isEmpty());
  close();
  rec::RecuperiRec stored;
  ASSERT_TRUE(ReadRecordItem(doc(), KindElements(doc(), QStringLiteral("Recuperi")).at(0), rec::kItemData, stored));
  EXPECT_EQ(rec::RecuperiLetters(stored), "BA");
}

// A double click puts the letter at the top of the other list; the chosen
// list's order is what is stored and shown again, and a header click sorts.
TEST_F(RecoveryEditorTest, DoubleClickedLettersGoToTheTopAndKeepTheirOrder) {
  letteredSystem(false);
  openNew(rec::kKindRecuperi);
  auto* pool = control<QTreeWidget>(QStringLiteral("ListView1"));
  auto* chosen = control<QTreeWidget>(QStringLiteral("ListView2"));
  // Emits the signal directly instead of using the mouse. value(0) yields null for a letter that
  // is not in the list, and the assertion then ends the lambda, not the test.
  const auto doubleClick = [](QTreeWidget* l, const char* letter) {
    QTreeWidgetItem* item = l->findItems(QLatin1String(letter), Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr) << letter;
    emit l->itemDoubleClicked(item, 0);
  };
  // Each letter goes on top of the earlier ones: B, then D B, then A D B, then C A D B.
  for (const char* l : {"B", "D", "A", "C"}) doubleClick(pool, l);
  EXPECT_EQ(letters(QStringLiteral("ListView2")), (QStringList{"C", "A", "D", "B"}));
  // B back: to the top of the letters left.
  doubleClick(chosen, "B");
  EXPECT_EQ(letters(QStringLiteral("ListView2")), (QStringList{"C", "A", "D"}));
  EXPECT_EQ(letters(QStringLiteral("ListView1")).value(0), QStringLiteral("B"));
  EXPECT_EQ(letters(QStringLiteral("ListView1")).value(1), QStringLiteral("E"));
  range(QStringLiteral("1"));
  save();
  ASSERT_TRUE(takeMessages().isEmpty());
  const QString path = KindElements(doc(), QStringLiteral("Recuperi")).at(0);
  rec::RecuperiRec stored;
  ASSERT_TRUE(ReadRecordItem(doc(), path, rec::kItemData, stored));
  EXPECT_EQ(rec::RecuperiLetters(stored), "CAD");
  close();
  ShowElementEditor(path, QStringLiteral("Recupe0"), rec::kKindRecuperi, list->ListView1, main_.get());
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(letters(QStringLiteral("ListView2")), (QStringList{"C", "A", "D"}));
  // Sorted by a header click only.
  chosen = control<QTreeWidget>(QStringLiteral("ListView2"));
  chosen->header()->sectionClicked(0);
  EXPECT_EQ(letters(QStringLiteral("ListView2")), (QStringList{"A", "C", "D"}));
  // The same letters in another order are a change.
  save();
  ASSERT_TRUE(ReadRecordItem(doc(), path, rec::kItemData, stored));
  EXPECT_EQ(rec::RecuperiLetters(stored), "ACD");
  close();
}

TEST_F(RecoveryEditorTest, ALetterTheTableNoLongerListsStaysChosen) {
  rec::RecuperiRec r;
  // "[" is the character right after "Z", so no entry of the default table matches it, yet the
  // record can hold it as a chosen letter.
  ASSERT_TRUE(rec::SetRecuperiLetters(r, "A["));
  r.rangeCount = 1;
  const QString path = addElement(rec::kKindRecuperi, 4, QStringLiteral("Vecchio"), ctest::Bytes(r));
  ASSERT_TRUE(WriteRanges(doc(), path, {RangeItem{QStringLiteral("*"), QStringLiteral("1")}}));
  const QByteArray before = item(path + QStringLiteral("\\data"));
  ShowElementEditor(path, QStringLiteral("Vecchio"), rec::kKindRecuperi, list->ListView1, main_.get());
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(letters(QStringLiteral("ListView2")).size(), 2);
  close();
  EXPECT_TRUE(takeMessages().isEmpty());
  EXPECT_EQ(item(path + QStringLiteral("\\data")), before);
}

#ifdef QS_SCREENSHOTS
TEST_F(RecoveryEditorTest, Screenshot) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  letteredSystem();
  for (int kind : {rec::kKindRecuperi, rec::kKindXLink}) {
    openNew(kind);
    choose({QStringLiteral("A"), QStringLiteral("a")}, kind == rec::kKindXLink ? QStringLiteral("Blr")
                                                                                : QStringLiteral("ButtonInclude"));
    for (int i = 0; i < 20; ++i) QTest::qWait(25);
    EXPECT_TRUE(editor()->grab().save(folder + QStringLiteral("/%1.png").arg(editor()->objectName())));
    close();
    takeMessages();
  }
}
#endif

// The last argument decides whether a + appears and the first its form: "4+" for Recuperi, "4 + "
// for X-Link. Bounds of 0 and 0 show no + even when open, whereas 0 - 1 in the X-Link test does.
TEST(RecoveryCaptions, OpenAndClosedBounds) {
  EXPECT_EQ(RecoveryCaption(false, 1, 4, true), QStringLiteral("Punteggi (1 - 4)"));
  EXPECT_EQ(RecoveryCaption(false, 1, 4, false), QStringLiteral("Punteggi (1 - 4+)"));
  EXPECT_EQ(RecoveryCaption(true, 1, 4, false), QStringLiteral("Punteggi (1 - 4 + )"));
  EXPECT_EQ(RecoveryCaption(true, 0, 0, false), QStringLiteral("Punteggi (0 - 0)"));
}

}  // namespace
