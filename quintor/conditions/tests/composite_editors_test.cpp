// The Link and Tra editors, driven through their named controls: the
// members they save, the candidates they offer, the score caption, and the
// engine calculating a composite made through them against a brute force of
// its rule.
#include "fixture.h"

#include "quintor/conditions/composite.h"
#include "quintor/conditions/dispatch.h"
#include "quintor/conditions/editor.h"
#include "quintor/conditions/fcomposite.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/entries.h"
#include "quintor/flistview.h"
#include "quintor/kinds.h"
#include "shell/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <numeric>

namespace {

using namespace quintor;
using namespace quintor::conditions;
using ctest::Breaks;
using ctest::Column;
using ctest::Sum;
namespace rec = quintcore::records;

// Members and ready-made composites are written straight into the document, while the editor is
// worked through its controls by object name, so a test can compare what the editor shows with
// what is stored.
class CompositeTest : public ctest::EditorWindowTest {
 protected:
  // Null when no element editor is open or the current one is of another class. Tests that use the
  // result unchecked must have gone through open() first.
  FComposite* editor() { return qobject_cast<FComposite*>(CurrentElementEditor()); }
  void open(const QString& path, int kindCode) {
    ShowElementEditor(path, QStringLiteral("Esistente"), kindCode, list->ListView1, main_.get());
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(editor(), nullptr);
  }
  // Keeps the order on screen, which the tests for reversed members depend on.
  QStringList keys(const QString& listName) {
    QStringList out;
    auto* l = control<QTreeWidget>(listName);
    for (int i = 0; i < l->topLevelItemCount(); ++i) out << ItemKey(l->topLevelItem(i));
    return out;
  }
  // Replaces the earlier selection. A path that the list does not show is skipped silently, so a
  // missing candidate is noticed only by the expectations that follow.
  void select(const QString& listName, const QStringList& paths) {
    auto* l = control<QTreeWidget>(listName);
    l->clearSelection();
    for (int i = 0; i < l->topLevelItemCount(); ++i)
      if (paths.contains(ItemKey(l->topLevelItem(i)))) l->topLevelItem(i)->setSelected(true);
  }
  // Selects the candidates of those keys and includes them.
  void include(const QStringList& paths) {
    select(QStringLiteral("ListView1"), paths);
    click(QStringLiteral("ButtonInclude"));
  }
  // The composite saved last (a new one: the only element of its folder).
  QString onlyElement(int kindCode) {
    const std::vector<QString> all = KindElements(doc(), QLatin1String(rec::KindFolderName(kindCode)));
    // EXPECT, because ASSERT cannot be used in a function that returns a value. With no element
    // the caller gets an empty path, and with several the first.
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? QString() : all.front();
  }

  // Three members of three kinds, each over the sum or the breaks of a
  // column; accepted: the codes given, by value.
  QString cadenza(int number, std::initializer_list<int> accepted, int16_t state = 1) {
    // The index into scores is the score itself: {3, 4, 5} sets scores[3] to scores[5]. The tests
    // below pass state 0 for a disabled member and 2 for a statistical one.
    rec::CadenzaRec r;
    r.state = state;
    for (int v : accepted) r.scores[v] = 1;
    return addElement(rec::kKindCadenza, number, QStringLiteral("Cad%1").arg(number), ctest::Bytes(r));
  }
  // With modulus 4 the possible scores are 0 to 3.
  QString resti(int number, std::initializer_list<int> accepted) {
    rec::RestiRec r;
    r.modIndex = 2;  // modulus 4
    for (int v : accepted) r.scores[v] = 1;
    return addElement(rec::kKindResti, number, QStringLiteral("Resti%1").arg(number), ctest::Bytes(r));
  }
  QString interruzioni(int number, std::initializer_list<int> accepted) {
    rec::InterruzioniRec r;
    for (int v : accepted) r.scores[v] = 1;
    return addElement(rec::kKindInterruzioni, number, QStringLiteral("Int%1").arg(number), ctest::Bytes(r));
  }
  // The count in the data record and the list of members are two separate items and have to agree.
  // Going round the editor allows contents it would not offer, such as a missing member or a loop.
  QString composite(int kindCode, int number, const QStringList& members) {
    rec::LinkTraRec r;
    r.memberCount = int16_t(members.size());
    const QString path = addElement(kindCode, number, QStringLiteral("Comp%1").arg(number), ctest::Bytes(r));
    EXPECT_TRUE(WriteCompositeMembers(doc(), path, kindCode, members));
    return path;
  }
};

// 13 numbers with gaps at 5, 9 and 14. Choosing 8 of them gives 1287 columns, few enough to try
// every one.
const std::vector<int> kPool = {1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 13, 15, 16};

// The brute force side of the comparison: tries the rule on every column of eight. The results
// stay in the order of Combinations(), and the tests compare with ==, so the engine must deliver
// the same order.
std::vector<Column> Kept(const std::function<bool(const Column&)>& rule) {
  std::vector<Column> out;
  for (const Column& c : ctest::Combinations(std::vector<uint8_t>(kPool.begin(), kPool.end()), 8))
    if (rule(c)) out.push_back(c);
  return out;
}

// A Link scores one point for each member that holds, so three members give 0 to 3. A column with
// sum 45 meets the first member (45 % 10 = 5) and the second (45 % 4 = 1), and is kept for "2-3"
// whatever its breaks are.
TEST_F(CompositeTest, LinkOverThreeKindsIsCalculatedAsTheMembersThatHold) {
  addPrognosis(kPool);
  const QString a = cadenza(1, {3, 4, 5});
  const QString b = resti(2, {1, 2});
  const QString c = interruzioni(3, {3, 4});
  openNew(rec::kKindLink);
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (0 - 0)"));
  // Taken while all three are still candidates, since including them changes this list.
  QStringList reversed = keys(QStringLiteral("ListView1"));
  std::reverse(reversed.begin(), reversed.end());
  ASSERT_EQ(reversed.size(), 3);
  include({a, b, c});
  EXPECT_EQ(control<QLabel>(QStringLiteral("LNumCond"))->text(), QStringLiteral("(3)"));
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (0 - 3)"));
  // Walked from the last: the members arrive reversed.
  EXPECT_EQ(keys(QStringLiteral("ListView2")), reversed);
  // The upper end is the most that three members can reach, so the rule below needs to test only
  // holding >= 2.
  range(QStringLiteral("2-3"));
  save();
  // No message means that the save was accepted.
  ASSERT_TRUE(takeMessages().isEmpty());
  close();
  const QString link = onlyElement(rec::kKindLink);
  rec::LinkTraRec data;
  ASSERT_TRUE(ReadRecordItem(doc(), link, rec::kItemData, data));
  EXPECT_EQ(data.state, 1);
  EXPECT_EQ(data.memberCount, 3);
  EXPECT_EQ(data.rangeCount, 1);
  QStringList stored;
  ASSERT_TRUE(ReadCompositeMembers(doc(), link, rec::kKindLink, 3, stored));
  EXPECT_EQ(stored, reversed);
  // Each member takes a fixed 255 bytes, one more than the longest path MemberPathFits() accepts,
  // so three take 765.
  EXPECT_EQ(item(link + QStringLiteral("\\link")).size(), 3 * 255);

  std::vector<Column> got;
  calculate(got);
  // A fatal failure inside calculate() ends only that helper; without this check the test would go
  // on with incomplete results.
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<Column> want = Kept([](const Column& col) {
    // Each comparison counts as 0 or 1, using the same accepted values as the three members
    // created above.
    const int holding = int(Sum(col) % 10 >= 3 && Sum(col) % 10 <= 5) + int(Sum(col) % 4 == 1 || Sum(col) % 4 == 2) +
                        int(Breaks(col) == 3 || Breaks(col) == 4);
    return holding >= 2;
  });
  // Guards against an empty or nearly empty result, where agreement would prove little.
  ASSERT_GT(want.size(), 20u);
  EXPECT_EQ(got, want);
}

// A Tra adds up the scores of its members. A column with sum 45 has 5 from the first and 1 from
// the second, so "8-12" keeps it with 2 to 6 breaks.
TEST_F(CompositeTest, TraOverThreeKindsIsCalculatedAsTheSumOfTheMembersScores) {
  addPrognosis(kPool);
  // Members that accept every score they can give: only the sum filters.
  const QString a = cadenza(1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  const QString b = resti(2, {0, 1, 2, 3});
  const QString c = interruzioni(3, {0, 1, 2, 3, 4, 5, 6, 7});
  openNew(rec::kKindTra);
  include({a, b});
  // The highest scores added: 9 + 3.
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (0 - 12)"));
  include({c});
  // The third member adds at most 7: 12 + 7 = 19.
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (0 - 19)"));
  range(QStringLiteral("8-12"));
  save();
  ASSERT_TRUE(takeMessages().isEmpty());
  close();
  std::vector<Column> got;
  calculate(got);
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<Column> want = Kept([](const Column& col) {
    const int score = Sum(col) % 10 + Sum(col) % 4 + Breaks(col);
    return score >= 8 && score <= 12;
  });
  ASSERT_GT(want.size(), 20u);
  EXPECT_EQ(got, want);
}

// "Statistiche storiche" needs an active member; activating the window
// selects the element in the list it came from and, with the members'
// list focused, computes the caption again from the stored members.
TEST_F(CompositeTest, TheHistoricalEntryAndActivationFollowTheMembers) {
  const QString off = cadenza(1, {3, 4}, 0);
  const QString on = cadenza(2, {3, 4, 5});
  const QString other = composite(rec::kKindTra, 3, {on});
  const QString tra = composite(rec::kKindTra, 4, {off});
  // The list window has to show the Tra elements, because the second half of the test watches
  // which of them is selected there.
  SetListWindowKind(list, shell::FindKindSlot(1, rec::kKindTra));
  ASSERT_EQ(list->ListView1->topLevelItemCount(), 2);
  open(tra, rec::kKindTra);
  ASSERT_TRUE(editor()->ChkEnabled->isChecked());
  // The entry is enabled or disabled when the menu is about to open. Emitting the signal by hand
  // runs that step without a popup.
  emit editor()->Mtool->aboutToShow();
  EXPECT_FALSE(editor()->Mss->isEnabled());
  include({on});
  emit editor()->Mtool->aboutToShow();
  EXPECT_TRUE(editor()->Mss->isEnabled());
  // Only the active member counts. Adding the disabled one, which accepts 3 and 4, would have
  // given 6 to 9.
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (3 - 5)"));

  // Another window active meanwhile: the list selects another element and
  // the member accepts other scores.
  main_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
  QTreeWidget* l = list->ListView1;
  l->clearSelection();
  FindListItem(l, other)->setSelected(true);
  rec::CadenzaRec wider;
  for (int v = 1; v <= 7; ++v) wider.scores[v] = 1;
  const QByteArray bytes = ctest::Bytes(wider);
  // Written directly to the document, so the open editor learns of it only when it reads its
  // members again.
  ASSERT_TRUE(WriteItemBytes(doc(), on + QStringLiteral("\\data"), bytes.constData(), uint32_t(bytes.size())));
  // The focus is set before the window is activated, since the caption is computed again only with
  // this list focused.
  editor()->ListView2->setFocus();
  editor()->activateWindow();
  // Activation arrives through the event loop, so the test waits for its effect instead of
  // checking at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return FindListItem(l, tra)->isSelected(); }));
  EXPECT_FALSE(FindListItem(l, other)->isSelected());
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (1 - 7)"));
  // The included member was not saved, so noAskUnload is set for this close and put back to 0
  // right after it.
  Workspace().noAskUnload = -1;
  close();
  Workspace().noAskUnload = 0;
}

// The numbers matter: seen from self (20), older has a lower number and newer a higher one, and
// both hold only cad. loop has a low number but holds self.
TEST_F(CompositeTest, CandidatesNeverLeadBackToTheComposite) {
  const QString cad = cadenza(1, {1});
  const QString older = composite(rec::kKindTra, 10, {cad});
  const QString self = composite(rec::kKindLink, 20, {cad});
  const QString newer = composite(rec::kKindLink, 30, {cad});
  // A crafted older composite that includes the element.
  const QString loop = composite(rec::kKindTra, 5, {self});
  // One element of each of these two kinds exists, so their absence below is not due to empty
  // folders.
  addElement(rec::kKindRecuperi, 40, QStringLiteral("Rec"), ctest::Bytes(rec::RecuperiRec{}));
  addElement(rec::kKindXLink, 41, QStringLiteral("XL"), ctest::Bytes(rec::RecuperiRec{}));

  // No stored element can lead back to a composite that is still new, so all five are offered.
  openNew(rec::kKindLink);
  auto* kinds = control<QComboBox>(QStringLiteral("LVName1"));
  EXPECT_EQ(kinds->currentText(), QStringLiteral("Tutte"));
  for (const char* gone : {"Recuperi", "X-Link"}) EXPECT_EQ(kinds->findText(QLatin1String(gone)), -1);
  QStringList offered = keys(QStringLiteral("ListView1"));
  // Sorted on both sides, because only the set of candidates matters here.
  offered.sort();
  QStringList every = {cad, older, self, newer, loop};
  every.sort();
  EXPECT_EQ(offered, every);
  close();

  open(self, rec::kKindLink);
  offered = keys(QStringLiteral("ListView1"));
  EXPECT_TRUE(offered.contains(older));
  // newer is expected to be missing although it does not hold self, and loop although its number
  // is lower.
  for (const QString& p : {self, newer, loop}) EXPECT_FALSE(offered.contains(p)) << p.toStdString();
  EXPECT_FALSE(offered.contains(cad));  // already a member
  EXPECT_EQ(keys(QStringLiteral("ListView2")), QStringList{cad});
  close();
}

TEST_F(CompositeTest, AStoredCompositeKeepsItsMembersUntilARealChange) {
  const QString a = cadenza(1, {1});
  const QString b = cadenza(2, {2}, 2);
  // A path to which no element belongs, placed between two real members to show that the others
  // keep their order.
  const QString gone = QStringLiteral("Cadenza\\9.102");
  const QString tra = composite(rec::kKindTra, 10, {a, gone, b});
  const QByteArray before = item(tra + QStringLiteral("\\tra"));
  open(tra, rec::kKindTra);
  EXPECT_EQ(keys(QStringLiteral("ListView2")), (QStringList{a, b}));
  EXPECT_EQ(control<QLabel>(QStringLiteral("LNumCond"))->text(), QStringLiteral("(2)"));
  // The statistical member does not count.
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (1 - 1)"));
  // No change: nothing written (not even the dropped member).
  close();
  EXPECT_TRUE(takeMessages().isEmpty());
  // The bytes still hold all three paths, although the list showed only two.
  EXPECT_EQ(item(tra + QStringLiteral("\\tra")), before);

  // Without members or ranges the save is refused.
  openNew(rec::kKindLink);
  // Refused first for the missing members and, once one is included, for the missing range; each
  // case has its own message.
  save();
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(17)});
  include({a});
  save();
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(1)});
  // "Nuova" drops the edit that cannot be saved and shows a new element.
  click(QStringLiteral("NewButton"));
  takeMessages();
  EXPECT_TRUE(keys(QStringLiteral("ListView2")).isEmpty());
  // Neither refused save may have left an element behind.
  EXPECT_TRUE(KindElements(doc(), QStringLiteral("Link")).empty());
  close();
  takeMessages();
}

// The selection dragged across: Tra moves it as its buttons do, only from
// the other list; Link takes no drop.
TEST_F(CompositeTest, TraMovesDraggedMembersAndLinkTakesNoDrop) {
  const QString a = cadenza(1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  const QString b = resti(2, {0, 1, 2, 3});
  const QString c = interruzioni(3, {0, 1, 2, 3, 4, 5, 6, 7});
  openNew(rec::kKindLink);
  select(QStringLiteral("ListView1"), {a, b});
  EXPECT_FALSE(dragDrop(QStringLiteral("ListView1"), QStringLiteral("ListView2")));
  EXPECT_TRUE(keys(QStringLiteral("ListView2")).isEmpty());
  close();

  openNew(rec::kKindTra);
  // Noted before the move, as the expected order is its reverse, just as with the include button.
  QStringList order = keys(QStringLiteral("ListView1"));
  select(QStringLiteral("ListView1"), {a, b, c});
  // Onto the list it came from: nothing.
  EXPECT_FALSE(dragDrop(QStringLiteral("ListView1"), QStringLiteral("ListView1")));
  ASSERT_TRUE(dragDrop(QStringLiteral("ListView1"), QStringLiteral("ListView2")));
  std::reverse(order.begin(), order.end());
  EXPECT_EQ(keys(QStringLiteral("ListView2")), order);
  EXPECT_TRUE(keys(QStringLiteral("ListView1")).isEmpty());
  EXPECT_EQ(control<QLabel>(QStringLiteral("LNumCond"))->text(), QStringLiteral("(3)"));
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (0 - 19)"));
  // Dragging back takes the member out, and the highest sum falls by its 7, from 19 to 12.
  select(QStringLiteral("ListView2"), {c});
  ASSERT_TRUE(dragDrop(QStringLiteral("ListView2"), QStringLiteral("ListView1")));
  EXPECT_EQ(keys(QStringLiteral("ListView1")), QStringList{c});
  EXPECT_EQ(control<QLabel>(QStringLiteral("LNumCond"))->text(), QStringLiteral("(2)"));
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (0 - 12)"));
  // A save without a range would be refused.
  range(QStringLiteral("3-9"));
  save();
  ASSERT_TRUE(takeMessages().isEmpty());
  close();
  QStringList stored;
  ASSERT_TRUE(ReadCompositeMembers(doc(), onlyElement(rec::kKindTra), rec::kKindTra, 2, stored));
  // Sorted because this check is about which members were stored; their order was checked above.
  stored.sort();
  EXPECT_EQ(stored, (QStringList{a, b}));
}

// A label edit in either list renames the element it shows; an empty name
// is refused and leaves the old one.
TEST_F(CompositeTest, ALabelEditRenamesTheElement) {
  // One element is shown as a member and the other as a candidate, so both lists get a rename.
  const QString a = cadenza(1, {1});
  const QString b = resti(2, {1});
  const QString tra = composite(rec::kKindTra, 10, {a});
  const QByteArray members = item(tra + QStringLiteral("\\tra"));
  open(tra, rec::kKindTra);
  renameItem(QStringLiteral("ListView2"), 0, QStringLiteral("Cadenza bassa"));
  InfoItemRec info;
  ASSERT_TRUE(ReadInfoItem(doc(), a, info));
  EXPECT_EQ(InfoName(info), QStringLiteral("Cadenza bassa"));
  EXPECT_EQ(texts(QStringLiteral("ListView2")), QStringList{QStringLiteral("Cadenza bassa")});
  // The row is looked up because the other candidates decide where the element stands.
  const int row = int(keys(QStringLiteral("ListView1")).indexOf(b));
  ASSERT_GE(row, 0);
  renameItem(QStringLiteral("ListView1"), row, QStringLiteral("Resti pari"));
  ASSERT_TRUE(ReadInfoItem(doc(), b, info));
  EXPECT_EQ(InfoName(info), QStringLiteral("Resti pari"));
  // Blanks alone count as an empty name. Both the stored name and the text in the list must stay
  // as they were.
  renameItem(QStringLiteral("ListView1"), row, QStringLiteral("   "));
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(7)});
  ASSERT_TRUE(ReadInfoItem(doc(), b, info));
  EXPECT_EQ(InfoName(info), QStringLiteral("Resti pari"));
  EXPECT_EQ(texts(QStringLiteral("ListView1")).at(row), QStringLiteral("Resti pari"));
  // A rename is no change of the composite.
  close();
  EXPECT_TRUE(takeMessages().isEmpty());
  EXPECT_EQ(item(tra + QStringLiteral("\\tra")), members);
}

#ifdef QS_SCREENSHOTS
TEST_F(CompositeTest, Screenshot) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  const QString a = cadenza(1, {3, 4, 5});
  // Not included, so the picture also shows some candidates.
  resti(2, {1, 2});
  interruzioni(3, {3, 4});
  openNew(rec::kKindTra);
  include({a});
  range(QStringLiteral("1-4"));
  // Half a second of event processing, 20 times 25 ms, so that pending layout and painting are
  // done before the grab.
  for (int i = 0; i < 20; ++i) QTest::qWait(25);
  EXPECT_TRUE(editor()->grab().save(folder + QStringLiteral("/ftra.png")));
  close();
  takeMessages();
}
#endif

TEST(CompositeRules, CaptionsAndPaths) {
  EXPECT_EQ(LinkCaption(3), QStringLiteral("Punteggi (0 - 3)"));
  EXPECT_EQ(TraCaption(2, 11), QStringLiteral("Punteggi (2 - 11)"));
  EXPECT_EQ(KindOfPath(QStringLiteral("Link\\12.113")), rec::kKindLink);
  // A bare folder name has no element part and gives 0.
  EXPECT_EQ(KindOfPath(QStringLiteral("Link")), 0);
  // The two sides of the limit: 254 characters fit and 255 do not.
  EXPECT_TRUE(MemberPathFits(QString(254, QLatin1Char('a'))));
  EXPECT_FALSE(MemberPathFits(QString(255, QLatin1Char('a'))));
}

}  // namespace
