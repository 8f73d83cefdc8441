// The recovery tables, the bits of the codes, the mask lists of the two
// families on a fixture system, and the tool windows.
#include "fixture.h"
#include "labeledit.h"

#include "quintor/conditions/dispatch.h"
#include "quintor/conditions/editor.h"
#include "quintor/conditions/ftoolrec.h"
#include "quintor/conditions/recovery.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/flistview.h"
#include "quintor/sistema.h"
#include "quintor/kinds.h"
#include "shell/messages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

namespace {

using namespace quintor::conditions;
using ctest::ConditionsTest;
namespace rec = quintcore::records;

using ctest::Bytes;

// Packs ranges as the "range" item stores them, one record of 32 bytes per range: the letter's
// code in byte 0, the text from byte 1, NULs to the end. {'C', "10-20,15"} gives C, eight
// characters and 23 NULs. The text has to stay under 31 characters, or no NUL would be left after
// it.
QByteArray rangeItem(std::initializer_list<std::pair<uint8_t, const char*>> ranges) {
  QByteArray out;
  for (auto [code, text] : ranges) {
    QByteArray r(32, '\0');
    r[0] = char(code);
    r.replace(1, int(strlen(text)), text);
    out += r;
  }
  return out;
}

// Builds conditions by writing their records straight into the document, with no editor involved.
// Codes are letters, or 1 for "*"; the state is 1 for an enabled condition, 0 for a disabled one
// and 2 for a statistical one. The building helpers return the element's path, so that a test can
// compare it or store further items beneath it.
class RecoveryTest : public ConditionsTest {
 protected:
  void put(const QString& path, const QByteArray& b) {
    // A failed write is recorded as fatal but ends put alone; the helper that called it still goes
    // on to return its path.
    ASSERT_TRUE(quintor::WriteItemBytes(doc(), path, b.constData(), uint32_t(b.size())));
  }
  QString consec(int n, std::initializer_list<std::pair<int, uint8_t>> values, int16_t state = 1) {
    rec::ConsecutiviRec r;
    r.state = state;
    // Values count from 1 and scores from 0: value 3 sits in scores[2]. A value of 0 would fall
    // before the array.
    for (auto [v, code] : values) r.scores[v - 1] = code;
    return addElement(rec::kKindConsecutivi, n, QStringLiteral("Consec %1").arg(n), Bytes(r));
  }
  QString somme(int n, std::initializer_list<std::pair<uint8_t, const char*>> ranges, int16_t state = 1) {
    rec::SommeRec r;
    r.state = state;
    r.rangeCount = int16_t(ranges.size());
    const QString path = addElement(rec::kKindSomme, n, QStringLiteral("Somma %1").arg(n), Bytes(r));
    put(path + QStringLiteral("\\range"), rangeItem(ranges));
    return path;
  }
  QString link(int n, std::initializer_list<std::pair<uint8_t, const char*>> ranges) {
    rec::LinkTraRec r;
    r.rangeCount = int16_t(ranges.size());
    const QString path = addElement(rec::kKindLink, n, QStringLiteral("Link %1").arg(n), Bytes(r));
    put(path + QStringLiteral("\\range"), rangeItem(ranges));
    return path;
  }
};

TEST_F(RecoveryTest, TablesRoundTripAndDefaults) {
  // A new system holds both tables as the shell writes them.
  for (bool ordinary : {true, false}) {
    const RecoveryTable t = DefaultRecuperiTable(ordinary);
    EXPECT_EQ(RecuperiTableBytes(t), quintor::DefaultRecuperiTableBytes(ordinary));
    // "*" is entry 0 and the letters fill 1 to 26, so B is found at index 2 here and in the combos
    // of the tool windows.
    EXPECT_EQ(t[0], (RecoveryEntry{"*", "Punteggi"}));
    EXPECT_EQ(t[1].letter, ordinary ? QStringLiteral("A") : QStringLiteral("a"));
    EXPECT_EQ(t[26].description, ordinary ? QStringLiteral("Tipo Z") : QStringLiteral("Tipo z"));
    RecoveryTable read;
    ASSERT_TRUE(ReadRecuperiTable(doc(), read, QLatin1String(ordinary ? kItemTabellaRecuperi : kItemTabRecuperiLink)));
    EXPECT_EQ(read, t);
  }

  RecoveryTable t = DefaultRecuperiTable(true);
  t[3].description = QStringLiteral("Recupero lungo");
  t[4].description = QStringLiteral("123456789012345678901234567890");  // 30, the most
  t[5].description = QString();
  t[6].letter.clear();  // an unused entry
  ASSERT_TRUE(WriteRecuperiTable(doc(), t, QStringLiteral("Tabella Recuperi")));
  const QByteArray stored = item(QStringLiteral("Tabella Recuperi"));
  // 27 entries of 32 bytes, with the letter in byte 0 and the description from byte 1. Entry 3
  // therefore begins at byte 96 with its C, and 30 characters still leave byte 31 for a NUL.
  ASSERT_EQ(stored.size(), 864);
  EXPECT_EQ(stored.mid(3 * 32, 16), QByteArray("CRecupero lungo\0", 16));
  EXPECT_EQ(stored[4 * 32 + 31], '\0');
  EXPECT_EQ(stored[6 * 32], '\0');
  RecoveryTable back;
  ASSERT_TRUE(ReadRecuperiTable(doc(), back, QStringLiteral("Tabella Recuperi")));
  EXPECT_EQ(back, t);

  // A document without the table says so and keeps what the caller had.
  EXPECT_FALSE(ReadRecuperiTable(doc(), back, QStringLiteral("Nessuna tabella")));
  EXPECT_EQ(takeMessages(),
            QStringList{shell::ComposeMessage(shell::MessageText(5), {QStringLiteral("(definizione dei recuperi)")})});
  EXPECT_EQ(back, t);
}

// Bit 27 is "*" in either family; a letter takes the bit of its distance from the base, so Z is
// bit 25. Codes outside the family's 26 letters give 0, among them the neighbours @, [ and {,
// which a range check off by one would let in, and 42, the "*" character itself.
TEST(RecoveryBits, CodesOfEachFamily) {
  struct Case {
    uint8_t code, base;
    uint32_t bit;
  } cases[] = {
      {0, 'A', 0},           {1, 'A', 0x08000000}, {'A', 'A', 1},  {'Z', 'A', 1u << 25}, {'a', 'a', 1},
      {'z', 'a', 1u << 25},  {1, 'a', 0x08000000}, {'a', 'A', 0},  {'B', 'a', 0},        {42, 'A', 0},
      {'@', 'A', 0},         {'[', 'A', 0},        {255, 'A', 0},  {'{', 'a', 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RecBit(c.code, c.base), c.bit) << int(c.code) << " " << int(c.base);
  const uint8_t codes[] = {1, 'B', 'D'};
  EXPECT_EQ(MaskOfCodes(codes, 3, 'A'), 0x800000Au);
  PConsMatrix m{};
  m[2][0] = 'C';
  m[5][7] = 42;  // "*" as the second level holds it: no bit
  EXPECT_EQ(MaskOfMatrix(m, 'A'), 4u);
}

// The kinds get different letters, so an expected mask can be traced to the element it came from.
// Elements 2 and 3 use C as well, but their state keeps them out; if they were read, further
// Consecutivi masks would appear in the list.
TEST_F(RecoveryTest, MaskListsOfBothFamilies) {
  consec(1, {{1, 1}, {3, 'B'}});
  consec(2, {{2, 'C'}}, 0);  // disabled: nothing
  consec(3, {{2, 'C'}}, 2);  // statistical: nothing
  somme(4, {{'C', "10-20,15"}, {1, "30"}});
  rec::GrupCondMultRec multi;
  multi.scores[0] = 'D';
  multi.pconsCount = 1;
  // This becomes the weight of the masks of this condition: its D and its E weigh 40 where the
  // masks of the other kinds weigh 1.
  multi.columns = 40;
  const QString gcm = addElement(rec::kKindGrupCondMultipli, 5, QStringLiteral("Multi"), Bytes(multi));
  // The literal is split because E is a hex digit and would be swallowed by the \x00 before it.
  // The length is given because the bytes contain NULs: two leading bytes, then a row of eight
  // that begins with E.
  put(gcm + QStringLiteral("\\pcons"), QByteArray("\x00\x00" "E\0\0\0\0\0\0\0", 10));
  rec::PosizioniRec pos;
  pos.scores[2] = 1;
  pos.groups[0][4] = 'F';
  addElement(rec::kKindPosizioni, 6, QStringLiteral("Posiz"), Bytes(pos));
  link(7, {{'a', "1-3"}, {'b', "2-4"}});

  const RecMaskList ordinary = BuildOrdinaryRecMasks(doc());
  // Slot order: Somme (9), Consecutivi (14), Grup. Cond. Multipli (20),
  // Posizioni (22).
  const std::vector<uint32_t> masks{
      0x08000004,                     // Somme: C and *
      0x08000002, 0x08000000,         // Consecutivi: scores; no second level, so *
      0x00000008, 0x00000010,         // Multipli: D; its row E, as many rows as scores
      0x08000000,                     // Posizioni: score 2
      0x08000020, 0x08000000, 0x08000000, 0x08000000, 0x08000000, 0x08000000, 0x08000000, 0x08000000};
  // One mask for Somme, two for Consecutivi, two for Multipli and one plus eight groups for
  // Posizioni make 14; the weights follow the same order.
  EXPECT_EQ(ordinary.masks, masks);
  EXPECT_EQ(ordinary.weights, (std::vector<int64_t>{1, 1, 1, 40, 40, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_TRUE(ordinary.overlap);  // 10-20 and 15 in the enabled Somme

  const RecMaskList links = BuildLinkRecMasks(doc());
  EXPECT_EQ(links.masks, (std::vector<uint32_t>{3}));
  EXPECT_TRUE(links.overlap);

  // RecoveryScoreBounds is given a family and no document. It works on the masks kept by this
  // call, so the refresh has to come first.
  RefreshRecMasks(doc(), 'A');
  int64_t low = 0, high = 0;
  bool closed = true;
  RecoveryScoreBounds(0x08000000, 'A', low, high, closed);
  // Equal to "*" are one mask from Consecutivi, one from Posizioni and seven of its groups, of
  // weight 1 each. Three more hold "*" beside a letter, in Somme, Consecutivi and the first group,
  // which makes 12.
  EXPECT_EQ(low, 9);    // entries equal to "*"
  EXPECT_EQ(high, 12);  // entries holding it
  EXPECT_FALSE(closed);
  RecoveryScoreBounds(0x8, 'A', low, high, closed);
  EXPECT_EQ(low, 40);
  EXPECT_EQ(high, 40);
  // An empty choice reaches nothing and counts as closed, although the list has an overlap.
  RecoveryScoreBounds(0, 'A', low, high, closed);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 0);
  EXPECT_TRUE(closed);
  ClearRecMasks('A');
  EXPECT_FALSE(HasRecMasks('A'));
}

TEST_F(RecoveryTest, ConditionsOfALetter) {
  const QString a = consec(1, {{1, 'B'}});
  const QString b = consec(2, {{2, 'B'}}, 2);
  consec(3, {{2, 'C'}});
  const QString c = somme(4, {{'B', "3"}});
  const QString l = link(5, {{'b', "1"}});
  auto paths = [](const std::vector<RecCondition>& found) {
    QStringList out;
    for (const RecCondition& f : found) out << f.path;
    return out;
  };
  // Every state is listed, in slot order.
  EXPECT_EQ(paths(ListRecConditions(doc(), 'A', QStringLiteral("B"))), (QStringList{c, a, b}));
  EXPECT_EQ(paths(ListRecConditions(doc(), 'a', QStringLiteral("b"))), QStringList{l});
  EXPECT_TRUE(ListRecConditions(doc(), 'A', QStringLiteral("*")).empty());
  // A Consecutivi has no second level, so "*"-only conditions match none.
  EXPECT_TRUE(ListRecConditions(doc(), 'A', QStringLiteral("Z")).empty());

  bool ordinary = false, linkFlag = false;
  GetRecTablesOfKind(17, ordinary, linkFlag);
  EXPECT_TRUE(linkFlag);
  EXPECT_FALSE(ordinary);
  // Cleared by hand, because a flag left set by 17 would look like an answer for 18 or 3.
  linkFlag = false;
  GetRecTablesOfKind(18, ordinary, linkFlag);  // Recuperi: neither
  GetRecTablesOfKind(3, ordinary, linkFlag);   // a prognosis: neither
  EXPECT_FALSE(ordinary || linkFlag);
  GetRecTablesOfKind(14, ordinary, linkFlag);
  EXPECT_TRUE(ordinary);
}

// The tool windows over the main window, driven through their controls.
class ToolRecTest : public RecoveryTest {
 protected:
  bool withMainWindow() const override { return true; }
  void SetUp() override {
    RecoveryTest::SetUp();
    if (HasFatalFailure()) return;
    // The window is handed out by ToolRec, not made by the test, so its tables are first loaded
    // from the document of this test.
    ResetToolRecs(doc());
    w = ToolRec(false);
    quintor::Recovery().show(false);
    ASSERT_TRUE(w->isVisible());
    takeMessages();
  }
  void choose(int index) {
    w->CrecT->setCurrentIndex(index);
    // QComboBox emits activated when the user picks an entry, not on setCurrentIndex, so the
    // signal is sent by hand.
    emit w->CrecT->activated(index);
  }
  FToolRec* w = nullptr;
};

TEST_F(ToolRecTest, ListsTheConditionsOfTheChosenLetter) {
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Tool recuperi"));
  ASSERT_EQ(w->CrecT->count(), 27);
  EXPECT_EQ(w->CrecT->itemText(0), QStringLiteral("*"));
  EXPECT_EQ(w->CrecText->itemText(2), QStringLiteral("Tipo B"));
  EXPECT_FALSE(w->ListView1->isEnabled());

  consec(1, {{1, 'B'}});
  consec(2, {{2, 'B'}}, 2);
  choose(2);
  EXPECT_EQ(w->CrecText->currentIndex(), 2);
  ASSERT_EQ(w->ListView1->topLevelItemCount(), 2);
  EXPECT_TRUE(w->ListView1->isEnabled());
  EXPECT_EQ(w->ListView1->topLevelItem(0)->text(0), QStringLiteral("Consec 1"));
  EXPECT_EQ(w->Ncond->text(), QStringLiteral("N. Condizioni:  2"));
  // A save in an editor refills the list.
  consec(3, {{4, 'B'}});
  // consec writes to the document without telling the window; the list is out of date until this
  // call reads the conditions again.
  RefreshToolRecList(doc());
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 3);

  choose(0);
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
  EXPECT_FALSE(w->ListView1->isEnabled());
  EXPECT_EQ(w->Ncond->text(), QString());

  // Enter on a listed condition opens it in its editor.
  choose(2);
  w->ListView1->setCurrentItem(w->ListView1->topLevelItem(1));
  emit w->ListView1->itemActivated(w->ListView1->topLevelItem(1), 0);
  ElementEditor* editor = CurrentElementEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->itemPath(), QStringLiteral("Consecutivi\\2.116"));
}

// The list commands of the main window over a list window, with the tool
// window open on a letter every condition of the kind uses.
class ToolRecListCommandsTest : public ToolRecTest {
 protected:
  void SetUp() override {
    ToolRecTest::SetUp();
    if (HasFatalFailure()) return;
    // The four conditions all use B and are stored before choose(2), so the tool window lists them
    // from the start.
    for (int n = 1; n <= 4; ++n) consec(n, {{n, 'B'}});
    list = quintor::OpenListWindow();
    ASSERT_NE(list, nullptr);
    quintor::SetListWindowKind(list, slot);
    quintor::Workspace().focusControl = list->ListView1;
    choose(2);
  }
  // The entry of the main window's menus, after its menu dropped down.
  void pick(const char* name) {
    auto* a = main_->findChild<QAction*>(QLatin1String(name));
    ASSERT_NE(a, nullptr) << name;
    // The menu brings its entries up to date as it drops down, so aboutToShow has to come before
    // the check of isEnabled.
    if (auto* m = qobject_cast<QMenu*>(a->parent())) emit m->aboutToShow();
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
  }
  void selectOnly(const QString& name) {
    QTreeWidget* l = list->ListView1;
    l->clearSelection();
    for (int i = 0; i < l->topLevelItemCount(); ++i)
      if (l->topLevelItem(i)->text(0) == name) {
        l->setCurrentItem(l->topLevelItem(i));
        l->topLevelItem(i)->setSelected(true);
      }
    quintor::Workspace().focusControl = l;
  }
  // Name and state of each row, and of each element of the kind stored.
  std::string rows() const {
    QStringList out;
    for (int i = 0; i < w->ListView1->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = w->ListView1->topLevelItem(i);
      out << item->text(0) + QStringLiteral("|%1").arg(quintor::ItemState(item));
    }
    out.sort();
    return out.join(QStringLiteral(", ")).toStdString();
  }
  std::string stored() {
    QStringList out;
    const QString folder = shell::KindName(slot);
    // Names and states are read from the document itself, past both windows, which makes the
    // result a yardstick for rows(). Both are sorted, so the order of rows is not compared.
    for (const QString& e : quintor::FolderEntries(doc(), folder, true)) {
      const QString path = folder + QLatin1Char('\\') + e;
      quintor::InfoItemRec info;
      EXPECT_TRUE(quintor::ReadInfoItem(doc(), path, info)) << path.toStdString();
      out << quintor::InfoName(info) + QStringLiteral("|%1").arg(quintor::ReadElementState(doc(), rec::kKindConsecutivi, path));
    }
    out.sort();
    return out.join(QStringLiteral(", ")).toStdString();
  }

  const int slot = shell::FindKindSlot(1, rec::kKindConsecutivi);
  quintor::FListView* list = nullptr;
};

// After each command rows() is compared with stored(). Nothing here calls RefreshToolRecList, so
// the comparison holds only if the command itself brought the tool window up to date.
TEST_F(ToolRecListCommandsTest, EachCommandLeavesTheListAsTheDocument) {
  ASSERT_EQ(w->ListView1->topLevelItemCount(), 4);
  ASSERT_EQ(rows(), stored());

  selectOnly(QStringLiteral("Consec 1"));
  // The answer is set up before the command, because the dialog opens while the command is still
  // running.
  prompts_.answerDialog([](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("BYes"))->click(); });
  pick("MCancel");
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 3);
  EXPECT_EQ(rows(), stored());

  selectOnly(QStringLiteral("Consec 2"));
  pick("MCut");
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 2);
  EXPECT_EQ(rows(), stored());

  pick("MPaste");
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 3);
  EXPECT_EQ(rows(), stored());

  selectOnly(QStringLiteral("Consec 3"));
  pick("MDisable");
  // Disabling keeps the row and turns its state to 0, for the tool window lists conditions in
  // every state.
  EXPECT_NE(rows().find("Consec 3|0"), std::string::npos);
  EXPECT_EQ(rows(), stored());

  QTreeWidget* l = list->ListView1;
  QTreeWidgetItem* four = l->findItems(QStringLiteral("Consec 4"), Qt::MatchExactly).value(0);
  ASSERT_NE(four, nullptr);
  qtest::EditLabel(list, l, four, QStringLiteral("Rinominata"));
  EXPECT_NE(rows().find("Rinominata|1"), std::string::npos);
  EXPECT_EQ(rows(), stored());
  EXPECT_TRUE(takeMessages().isEmpty());
}

TEST_F(ToolRecListCommandsTest, AConditionGoneSinceTheListWasMadeDoesNotOpen) {
  QTreeWidgetItem* row = w->ListView1->topLevelItem(0);
  ASSERT_NE(row, nullptr);
  // The key is taken before the removal; the row stays in the tool window and then refers to an
  // element that is gone.
  const QString gone = quintor::ItemKey(row);
  // Removed by a road that does not refresh the tool window.
  ASSERT_TRUE(quintor::RemoveElement(doc(), sis().sisPath, gone, slot));
  emit w->ListView1->itemDoubleClicked(row, 0);
  // No editor opens and no message appears, but the attempt refreshes the list: without that,
  // rows() would still hold the removed condition.
  EXPECT_EQ(CurrentElementEditor(), nullptr);
  EXPECT_EQ(rows(), stored());
  EXPECT_TRUE(takeMessages().isEmpty());
}

TEST_F(ToolRecTest, DescriptionsAreWrittenOnlyWhenChanged) {
  choose(3);
  w->CrecText->setEditText(QStringLiteral("Recupero lungo"));
  w->saveRecModif(doc());
  RecoveryTable t;
  ASSERT_TRUE(ReadRecuperiTable(doc(), t, QStringLiteral("Tabella Recuperi")));
  EXPECT_EQ(t[3].description, QStringLiteral("Recupero lungo"));
  // Left again with trailing blanks only: nothing is written.
  const QByteArray marker(864, 'x');
  // The document now holds a table of x's of the right size. If saveRecModif wrote anything, the
  // marker would be gone; trailing blanks do not count as a change.
  put(QStringLiteral("Tabella Recuperi"), marker);
  w->CrecText->setEditText(QStringLiteral("Recupero lungo   "));
  w->saveRecModif(doc());
  EXPECT_EQ(item(QStringLiteral("Tabella Recuperi")), marker);
  put(QStringLiteral("Tabella Recuperi"), RecuperiTableBytes(DefaultRecuperiTable(true)));
  ResetToolRecs(doc());
  // Shortened to a prefix, then emptied: both stored.
  choose(1);
  // "Tip" is the beginning of the default "Tipo A", so a comparison of the common beginning alone
  // would miss this change.
  w->CrecText->setEditText(QStringLiteral("Tip"));
  w->saveRecModif(doc());
  ASSERT_TRUE(ReadRecuperiTable(doc(), t, QStringLiteral("Tabella Recuperi")));
  EXPECT_EQ(t[1].description, QStringLiteral("Tip"));
  w->CrecText->setEditText(QString());
  w->saveRecModif(doc());
  ASSERT_TRUE(ReadRecuperiTable(doc(), t, QStringLiteral("Tabella Recuperi")));
  EXPECT_EQ(t[1].description, QString());
  // The editors' combo takes the new descriptions.
  EXPECT_EQ(RecoveryComboLines(false).value(1), QStringLiteral("A - "));
}

TEST_F(ToolRecTest, ArrowsStopAtTheEndsAndClosingHides) {
  // 26 is the last entry and 0 the first: the arrows do not wrap round, and a step moves the
  // letter and its description together.
  choose(26);
  QTest::keyClick(w->CrecText->lineEdit(), Qt::Key_Down);
  EXPECT_EQ(w->CrecT->currentIndex(), 26);
  choose(0);
  QTest::keyClick(w->CrecText->lineEdit(), Qt::Key_Up);
  EXPECT_EQ(w->CrecT->currentIndex(), 0);
  QTest::keyClick(w->CrecText->lineEdit(), Qt::Key_Down);
  EXPECT_EQ(w->CrecT->currentIndex(), 1);
  EXPECT_EQ(w->CrecText->currentIndex(), 1);

  // Closing only hides it; it comes back where it was.
  w->move(200, 150);
  const QPoint at = w->pos();
  // QPointer turns null if the window is destroyed, so the assertion below can tell hiding from
  // deletion; w itself would be left dangling.
  QPointer<FToolRec> alive(w);
  w->windowHandle()->close();
  QCoreApplication::processEvents();
  ASSERT_FALSE(alive.isNull());
  EXPECT_FALSE(w->isVisible());
  w->ShowUp();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->pos(), at);

  // The link window opens below the ordinary one.
  FToolRec* l = ToolRec(true);
  l->ShowUp();
  EXPECT_EQ(l->windowTitle(), QStringLiteral("Tool recuperi (link)"));
  EXPECT_EQ(l->CrecT->itemText(1), QStringLiteral("a"));
  EXPECT_GT(l->pos().y(), w->pos().y());

  // Without a system the window works on the defaults.
  ResetToolRecs(0);
  // The 27 entries come from the defaults, and document 0 brings no message, unlike the read of a
  // missing table.
  EXPECT_EQ(w->CrecT->count(), 27);
  EXPECT_TRUE(takeMessages().isEmpty());
}

}  // namespace
