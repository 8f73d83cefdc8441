// The main window as a user drives it: its menus and toolbar, the list
// windows of the current system and their layouts, the sibling programs.
#include "fixture.h"
#include "onscreen.h"

#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/icons.h"
#include "quintor/commands.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/entries.h"
#include "quintor/flistview.h"
#include "quintor/fmainmdi.h"
#include "quintor/pronostico.h"
#include "quintor/sistema.h"
#include "quintor/startup.h"
#include "quintor/tools.h"
#include "quintor/clipbuffer.h"
#include "shell/dialogs.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/placement.h"
#include "shell/settings.h"
#include "ui/clipboard.h"
#include "ui/desktop.h"
#include "registry/registry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDrag>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <utility>

namespace rec = quintcore::records;

namespace {

using namespace quintor;
using qtest::ShellTest;

// Runs each case against a loaded and visible main window in memory mode. The cases work through
// its own actions, found by object name, and look at the list windows, the tree and the documents
// afterwards. A derived fixture that adds its own SetUp or TearDown has to call these as well.
class MainWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Written before the window is made and loaded, so it starts in memory mode. The cases that
    // want disk mode later change both this stored value and AppSettings().memoryMode.
    ASSERT_TRUE(shell::WriteMemoryMode(-1));
    main_ = std::make_unique<FMainMDI>();
    ASSERT_TRUE(main_->Load());
    // Set once more after Load, so new systems land in the temporary folder whatever Load left in
    // this setting.
    AppSettings().dirSistemi = dir_.path() + QLatin1Char('/');
    main_->resize(1000, 700);
    main_->show();
    prompts_.clear();  // what start-up had to say about missing settings
  }
  void TearDown() override {
    // The order matters: list windows first, then the systems, then the main window, because
    // CloseSistema still works on the window's tree. Closing one system can make another current,
    // hence the loop. It also ends when a close is refused, so a refusal cannot hang the run.
    CloseAllListWindows();
    settle();
    while (sis().sisHandle != 0 && CloseSistema(sis().sisPath, main_->TreeView)) {
    }
    main_.reset();
    // A starter set by a case may capture that case's local variables, so it must not stay behind
    // for the next one.
    SetToolStarter(nullptr);
    ShellTest::TearDown();
  }

  // Unloaded windows go once the event loop runs.
  static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // The entry of the menu bar as it stands (the main window's own menus or
  // those of the current list window).
  QAction* menuItem(const char* name) const {
    // The first menu in bar order that holds the name wins, and findChild also looks into menus
    // nested below it. A name that is not on the bar gives nullptr, which the cases use to tell
    // whose menus are up.
    for (QAction* top : main_->menuBar()->actions())
      if (QMenu* m = top->menu())
        if (QAction* a = m->findChild<QAction*>(QString::fromLatin1(name))) return a;
    return nullptr;
  }
  QMenu* menuHolding(const char* name) const {
    // Relies on an entry having its menu as parent. An entry that is missing, or that belongs to
    // something other than a menu, gives nullptr.
    QAction* a = menuItem(name);
    return a != nullptr ? qobject_cast<QMenu*>(a->parent()) : nullptr;
  }
  QAction* button(const char* key) const { return main_->Toolbar->findChild<QAction*>(QString::fromLatin1(key)); }
  // Drops the menu down (its states are computed then) and picks the entry.
  void pick(const char* name) {
    // A failed assertion leaves this helper and not the calling test, so the caller still checks
    // what the command did. Answers to prompts have to be queued before the call, because the
    // command asks them inside trigger(). The final settle() lets windows that the command closed
    // disappear before they are counted.
    QAction* a = menuItem(name);
    ASSERT_NE(a, nullptr) << name;
    if (QMenu* m = menuHolding(name)) emit m->aboutToShow();
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
    settle();
  }
  static int pronSlot() { return shell::FindKindSlot(1, rec::kKindPronostici); }

  std::unique_ptr<FMainMDI> main_;
};

TEST_F(MainWindowTest, ANewSystemIsSavedClosedAndOpenedAgainThroughTheWindow) {
  // Nothing open: the window's own short menus, the toolbar off.
  ASSERT_NE(menuItem("MNew"), nullptr);
  // MClose is found once a list window has put its own menus on the bar, so its absence shows that
  // the main window's short menus are up. The same check comes back after the system is closed.
  EXPECT_EQ(menuItem("MClose"), nullptr);
  EXPECT_FALSE(button("TBSave")->isEnabled());
  EXPECT_TRUE(button("TBNew")->isEnabled());
  EXPECT_FALSE(main_->LVName->isEnabled());

  pick("MNew");
  ASSERT_NE(sis().sisHandle, 0u);
  EXPECT_EQ(main_->windowTitle(), QStringLiteral("Quintor (SisCond1.qsy)"));
  ASSERT_EQ(ListWindowCount(), 1);
  EXPECT_EQ(GetListWindow(0)->tag(), QString::number(pronSlot())) << "a new system shows its prognoses";
  EXPECT_EQ(GetListWindow(0)->windowTitle(), shell::KindName(pronSlot()));
  EXPECT_TRUE(button("TBSave")->isEnabled());
  EXPECT_TRUE(main_->LVName->isEnabled());
  ASSERT_NE(menuItem("MClose"), nullptr) << "the list window's menus take the bar";

  // Saving an untitled system asks its name.
  const QString path = file(QStringLiteral("mio.qsy"));
  // The answer is queued first, since the name is asked while trigger() runs. When pending() is
  // back at 0, the question was really asked and the answer used.
  prompts_.answerPath(path);
  button("TBSave")->trigger();
  ASSERT_EQ(prompts_.pending(), 0u);
  // Yes is -1 here and not 1. ItemExists and FolderExists are compared with -1 in the same way
  // further down, and 0 is no.
  EXPECT_EQ(FileHasMagic(path, kMagicSistema), -1);
  EXPECT_EQ(sis().sisPath, CanonicalPath(path));

  pick("MClose");
  EXPECT_EQ(sis().sisHandle, 0u);
  EXPECT_EQ(ListWindowCount(), 0);
  EXPECT_EQ(menuItem("MClose"), nullptr);
  EXPECT_FALSE(button("TBSave")->isEnabled());
  EXPECT_EQ(main_->windowTitle(), QStringLiteral("Quintor"));

  // The second half opens the same path again. Title, current path and one list window must match
  // what a saved system showed before, and no message box may have appeared on the whole way.
  prompts_.answerPath(path);
  pick("MOpen");
  ASSERT_NE(sis().sisHandle, 0u);
  EXPECT_EQ(sis().sisPath, CanonicalPath(path));
  EXPECT_EQ(main_->windowTitle(), QStringLiteral("Quintor (mio.qsy)"));
  EXPECT_EQ(ListWindowCount(), 1);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindowTest, TheWindowHoldsTheSystemItOpened) {
  pick("MNew");
  ASSERT_NE(sis().sisHandle, 0u);
  // The addresses are compared, not the contents: both names must lead to the very same object, so
  // a change made through one is seen through the other.
  EXPECT_EQ(&main_->document(), &CurrentSystem()) << "code far from the window reaches the window's system";
  const QString path = main_->document().sisPath;
  EXPECT_TRUE(path.endsWith(QLatin1String("SisCond1.qsy")));
  {
    // A second main window neither takes the system nor drops it.
    FMainMDI other;
    EXPECT_EQ(&other.document(), &main_->document());
  }
  // By now the second window's destructor has run. Neither making nor destroying it may have
  // swapped the current system or emptied its path.
  EXPECT_EQ(&CurrentSystem(), &main_->document());
  EXPECT_EQ(CurrentSystem().sisPath, path);
  pick("MClose");
  EXPECT_TRUE(main_->document().sisPath.isEmpty());
}

TEST_F(MainWindowTest, MenuStatesAreSetWhenAMenuDropsDown) {
  QAction* etere = menuItem("MEtere");
  ASSERT_NE(etere, nullptr);
  EXPECT_FALSE(etere->isEnabled());
  EXPECT_FALSE(menuItem("MIntImm")->isVisible());
  EXPECT_FALSE(button("TBStat")->isVisible());
  // Programs outside the suite go off at the first drop-down.
  EXPECT_TRUE(menuItem("MRidImm")->isEnabled());
  // The entry was still enabled one line earlier. This shows that its state is computed when the
  // menu drops down and not when the window loads, so a test has to emit aboutToShow before it
  // reads a state.
  emit menuHolding("MRidImm")->aboutToShow();
  for (const char* off : {"MRidImm", "MRidAut", "MIntAut", "MEditColonn", "MOperFile", "MColVince"})
    EXPECT_FALSE(menuItem(off)->isEnabled()) << off;
  for (const char* on : {"MSpoglio", "MEditStor", "MConfig"}) EXPECT_TRUE(menuItem(on)->isEnabled()) << on;

  // The list window's File menu follows the current system.
  pick("MNew");
  // The new system's list window has put its own menus on the bar. The File menu is therefore
  // looked up again, through an entry that was not there before.
  QMenu* file = menuHolding("MClose");
  ASSERT_NE(file, nullptr);
  emit file->aboutToShow();
  for (const char* name : {"MClose", "MSave", "MSaveAs"}) EXPECT_TRUE(menuItem(name)->isEnabled()) << name;
  EXPECT_FALSE(menuItem("MSaveCalc")->isEnabled());
  // Enabling the toolbar never shows the statistics button.
  main_->ToolBarEnable(true);
  EXPECT_FALSE(button("TBStat")->isVisible());
  EXPECT_TRUE(button("TBCalc")->isEnabled());
}

TEST_F(MainWindowTest, ASiblingProgramIsStartedFromTheProgramFolderOrReported) {
  // Not installed beside the tests: message 37 names the full path.
  pick("MSpoglio");
  const QString expected = QString::fromStdString(ui::ProgramFolder()) + QStringLiteral("/quintally");
  // The real start route runs here, and no file of that name stands in the program folder. One
  // message is expected, and it has to contain the full path that was tried.
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages().front().contains(expected)) << messages().front().toStdString();

  prompts_.clear();
  QStringList started;
  // Takes the place of the real process start and notes what would have run. Returning true means
  // started, so no message may follow. It holds the list by reference, and TearDown takes it off
  // again.
  SetToolStarter([&](const QString& program, const QStringList& args) {
    started << program;
    EXPECT_TRUE(args.isEmpty());
    return true;
  });
  pick("MEditStor");
  EXPECT_EQ(started, QStringList{QString::fromStdString(ui::ProgramFolder()) + QStringLiteral("/quintarch")});
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(MainWindowTest, ASiblingProgramRunsUnderTheFileNameTheBuildGivesIt) {
  // A stand-in for the archive editor, where the build puts the real one.
  const QString program = QString::fromStdString(ui::ProgramFolder()) + QStringLiteral("/quintarch");
  const QString mark = file(QStringLiteral("started"));
  // A small shell script is put under the real program name. The window's own way of starting
  // programs is then used without a replaced starter, and the script proves that it ran by writing
  // the mark file.
  QFile script(program);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(QStringLiteral("#!/bin/sh\necho started > '%1'\n").arg(mark).toUtf8());
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  pick("MEditStor");
  // The started process runs on its own, so the mark may appear late. The wait looks up to 200
  // times at intervals of 10 ms, about 2 seconds, and ends as soon as the file is there.
  for (int i = 0; i < 200 && !QFileInfo::exists(mark); ++i) QThread::msleep(10);
  // Taken away as soon as the wait is over and before the checks, so the program folder is left
  // without the script whatever they find.
  QFile::remove(program);
  EXPECT_TRUE(QFileInfo::exists(mark));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindowTest, AListWindowShowsTheElementsOfItsKind) {
  pick("MNew");
  const int slot = pronSlot();
  const QString folder = shell::KindName(slot);
  for (const char* name : {"Prima", "Seconda"}) {
    const QString element = folder + QLatin1Char('\\') + QLatin1String(name);
    // The element is written in two steps: a folder under its kind's folder, then an info item
    // with the slot and the name. The list window is not told of either, and it shows them only
    // once the kind is chosen below.
    ASSERT_NE(Docstore().CreateFolder(sis().sisHandle, ItemPath(element).c_str(), nullptr), 0);
    ASSERT_TRUE(WriteInfoItem(sis().sisHandle, element, MakeInfoItem(slot, QLatin1String(name))));
  }
  // The row is found by the slot it carries, not by its position, because the combo does not list
  // every slot of the table.
  const int i = main_->LVName->findData(slot);
  ASSERT_GE(i, 0);
  main_->LVName->setCurrentIndex(i);
  // Setting the index in code does not emit activated, which Qt keeps for a choice made by the
  // user. The test emits it to take the user's place.
  emit main_->LVName->activated(i);
  QTreeWidget* list = CurrentListWindow()->ListView1;
  ASSERT_EQ(list->topLevelItemCount(), 2);
  QStringList names;
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    names << list->topLevelItem(r)->text(0);
    EXPECT_EQ(list->topLevelItem(r)->text(1), folder);
    // The kind column carries its slot as data beside the text, so code can use the number without
    // looking the name up again.
    EXPECT_EQ(list->topLevelItem(r)->data(1, Qt::UserRole).toInt(), slot);
  }
  // Sorted before the comparison, because the order in which the document gives its folders is not
  // what this test is about.
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("Prima"), QStringLiteral("Seconda")}));
  EXPECT_EQ(main_->TreeView->currentItem()->text(0), folder) << "the tree follows the kind";

  // Another kind shows none of them.
  const int other = main_->LVName->findData(-1);
  emit main_->LVName->activated(other);
  EXPECT_EQ(CurrentListWindow()->windowTitle(), QStringLiteral("Tutte"));
  EXPECT_EQ(CurrentListWindow()->tag(), QStringLiteral("-1"));
}

TEST_F(MainWindowTest, TheOnlyListWindowStaysUntilTheProgramClosesIt) {
  pick("MNew");
  ASSERT_EQ(ListWindowCount(), 1);
  QMdiSubWindow* frame = main_->mdiArea->subWindowList().value(0);
  ASSERT_NE(frame, nullptr);
  // close() gives false when the window ignores its close event. That is how the only list window
  // stays, and once a second one is open the same call succeeds.
  EXPECT_FALSE(frame->close());
  EXPECT_EQ(ListWindowCount(), 1);
  FListView* second = OpenListWindow();
  ASSERT_EQ(ListWindowCount(), 2);
  EXPECT_EQ(CurrentListWindow(), second);
  // A window opened without a kind carries the tag "0". The first window differs because MNew had
  // already set it to the prognoses.
  EXPECT_EQ(second->tag(), QStringLiteral("0"));
  EXPECT_TRUE(frame->close()) << "with two, either may go";
  settle();
  ASSERT_EQ(ListWindowCount(), 1);
  // The survivor moves up to index 0. An index is therefore good only until a window closes, while
  // the pointer keeps naming the same window.
  EXPECT_EQ(GetListWindow(0), second);
}

TEST_F(MainWindowTest, TheLayoutIsStoredWithTheSystemAndRestored) {
  pick("MNew");
  FListView* first = GetListWindow(0);
  button("TBDetails")->trigger();
  EXPECT_EQ(first->view(), 3);
  // The place is given in twips, 15 to a pixel here. 300, 450, 3000 and 1500 become 20, 30, 200
  // and 100 pixels, the rectangle checked at the end of the test.
  FListView* second = OpenListWindow(1, 300, 450, 3000, 1500);
  SetListWindowKind(second, -1);
  const QString path = file(QStringLiteral("due.qsy"));
  prompts_.answerPath(path);
  pick("MSaveAs");
  QByteArray bytes;
  ASSERT_TRUE(qtest::ReadFileItem(path, QString::fromLatin1(kLayoutItem), bytes));
  // Two bytes of count and one record of 40 bytes for each of the two windows, 82 bytes in all.
  ASSERT_EQ(bytes.size(), 2 + 2 * 40);
  pick("MClose");
  ASSERT_EQ(ListWindowCount(), 0);

  OpenCommand(path);
  settle();
  ASSERT_EQ(ListWindowCount(), 2);
  // The windows come back in the order in which they were stored, each with its own kind and view.
  // The first keeps the details view chosen before saving.
  EXPECT_EQ(GetListWindow(0)->tag(), QString::number(pronSlot()));
  EXPECT_EQ(GetListWindow(0)->view(), 3);
  EXPECT_EQ(GetListWindow(1)->tag(), QStringLiteral("-1"));
  EXPECT_EQ(GetListWindow(1)->view(), 1);
  EXPECT_EQ(GetListWindow(1)->windowTitle(), QStringLiteral("Tutte"));
  const QRect g = qobject_cast<QMdiSubWindow*>(GetListWindow(1)->parentWidget())->geometry();
  EXPECT_EQ(g, QRect(20, 30, 200, 100));
}

TEST_F(MainWindowTest, SwitchingSystemsKeepsEachOnesListWindows) {
  pick("MNew");
  OpenListWindow();
  // The second window shows all kinds and the first keeps the prognoses. Two windows with
  // different tags make the first system's set recognisable when it comes back.
  SetListWindowKind(GetListWindow(1), -1);
  ASSERT_EQ(ListWindowCount(), 2);
  // The nodes are remembered because each new system takes over sisNode. They serve later as the
  // things to click.
  QTreeWidgetItem* firstNode = sis().sisNode;
  pick("MNew");
  ASSERT_EQ(ListWindowCount(), 1) << "the new system has its own default window";
  QTreeWidgetItem* secondNode = sis().sisNode;
  // A click on a system's node makes that system current. Its own windows must replace those of
  // the system being left, two for the first and one for the second, with their kinds intact.
  emit main_->TreeView->itemClicked(firstNode, 0);
  settle();
  ASSERT_EQ(sis().sisNode, firstNode);
  ASSERT_EQ(ListWindowCount(), 2);
  EXPECT_EQ(GetListWindow(1)->tag(), QStringLiteral("-1"));
  emit main_->TreeView->itemClicked(secondNode, 0);
  settle();
  ASSERT_EQ(ListWindowCount(), 1);
  EXPECT_EQ(GetListWindow(0)->tag(), QString::number(pronSlot()));
}

TEST_F(MainWindowTest, SystemsOpenedThroughTheExecuteChannelGetTheirNodesAndLists) {
  pick("MNew");
  const QString saved = file(QStringLiteral("canale.qsy"));
  prompts_.answerPath(saved);
  pick("MSaveAs");
  pick("MClose");
  ASSERT_EQ(ListWindowCount(), 0);

  // Starts at -1, so the 0 after the first command can only come from the command itself.
  int16_t refused = -1;
  // Each word of a channel command stands in its own quotes, so a path with blanks remains one
  // argument.
  RunDdeCommand(QStringLiteral("\"OPEN\" \"%1\"").arg(saved), refused);
  settle();
  EXPECT_EQ(refused, 0);
  RunDdeCommand(QStringLiteral("\"NEW\""), refused);
  settle();
  EXPECT_EQ(refused, 0);
  QTreeWidgetItem* root = main_->TreeView->topLevelItem(0);
  // Both systems stay in the tree in the order they came. The later one is current, so the title
  // names it and its single list window is the one that is up.
  ASSERT_EQ(root->childCount(), 2);
  EXPECT_EQ(root->child(0)->text(0), QStringLiteral("canale.qsy"));
  EXPECT_EQ(main_->windowTitle(), QStringLiteral("Quintor (%1)").arg(root->child(1)->text(0)));
  EXPECT_EQ(ListWindowCount(), 1);
  EXPECT_TRUE(button("TBSave")->isEnabled());
  // The close from the list window's menu makes the other one current.
  pick("MClose");
  EXPECT_EQ(sis().sisPath, CanonicalPath(saved));
  EXPECT_EQ(ListWindowCount(), 1);
}

TEST_F(MainWindowTest, ClickingAFolderOfTheCurrentSystemSwitchesTheListToItsKind) {
  pick("MNew");
  QTreeWidgetItem* node = sis().sisNode;
  const int slot = pronSlot();
  QTreeWidgetItem* other = nullptr;
  // There is no break, so other ends as the last folder that is not the prognoses folder. Any such
  // folder would do, as long as its kind differs from what the window shows now.
  for (int i = 0; i < node->childCount(); ++i)
    if (NodeSlot(node->child(i)) != slot) other = node->child(i);
  ASSERT_NE(other, nullptr);
  emit main_->TreeView->itemClicked(other, 0);
  EXPECT_EQ(CurrentListWindow()->tag(), QString::number(NodeSlot(other)));
  EXPECT_EQ(CurrentListWindow()->windowTitle(), other->text(0));
  // Clicking the system's own node asks for all kinds at once. The tag becomes -1, and the combo
  // above the tree follows to the entry that carries the same number.
  emit main_->TreeView->itemClicked(node, 0);
  EXPECT_EQ(CurrentListWindow()->tag(), QStringLiteral("-1"));
  EXPECT_EQ(CurrentListWindow()->windowTitle(), QStringLiteral("Tutte"));
  EXPECT_EQ(main_->LVName->currentData().toInt(), -1);
}

// A damaged layout item is refused whole, never read past its end.
TEST_F(MainWindowTest, AStoredCountIsBelievedOnlyAsFarAsTheItemHoldsRecords) {
  pick("MNew");
  const uint32_t doc = sis().sisHandle;
  LViewDescrRec r;
  r.slot = -1;
  r.width = 3000;
  r.height = 1500;
  // The count is what the item claims, records is what it really holds, and expected is how many
  // come back. A count of 2 needs 2 + 80 bytes but the item has 42, so nothing is taken, not even
  // the one sound record. A count of -1 or 1000 fares the same, and a count of 0 is simply an
  // empty layout.
  struct Case {
    int16_t count;
    int records;
    size_t expected;
  } cases[] = {{1, 1, 1}, {2, 1, 0}, {-1, 1, 0}, {0, 0, 0}, {1000, 1, 0}};
  for (const Case& c : cases) {
    // Filled with zeros first, then overwritten by the count and the encoded records. With no
    // records the item is just the two bytes of the count.
    QByteArray bytes(2 + c.records * 40, '\0');
    std::memcpy(bytes.data(), &c.count, 2);
    for (int i = 0; i < c.records; ++i) std::memcpy(bytes.data() + 2 + i * 40, enginecommon::Encode(r).data(), 40);
    ASSERT_TRUE(WriteItemBytes(doc, QString::fromLatin1(kLayoutItem), bytes.constData(), uint32_t(bytes.size())));
    EXPECT_EQ(LoadListLayout(doc).size(), c.expected) << c.count;
  }
  // Positions that cannot be placed are brought back on screen.
  r.left = -1e9;
  // NaN is neither below nor above any limit, so a check written as "less than the minimum" would
  // let it through. It is tried beside -1e9, which is merely far outside, and both have to come
  // back as 0.
  r.top = std::numeric_limits<double>::quiet_NaN();
  QByteArray bytes(42, '\0');
  const int16_t one = 1;
  std::memcpy(bytes.data(), &one, 2);
  std::memcpy(bytes.data() + 2, enginecommon::Encode(r).data(), 40);
  ASSERT_TRUE(WriteItemBytes(doc, QString::fromLatin1(kLayoutItem), bytes.constData(), 42));
  const auto layout = LoadListLayout(doc);
  ASSERT_EQ(layout.size(), 1u);
  EXPECT_EQ(layout[0].left, 0.0);
  EXPECT_EQ(layout[0].top, 0.0);
}

// Systems on disk hold their layouts in these bytes: a count, then per
// window the kind slot, state and view as 16-bit words, two zero bytes and
// the place in twips as four little-endian doubles.
TEST_F(MainWindowTest, TheLayoutItemKeepsTheBytesStoredSystemsHold) {
  pick("MNew");
  button("TBDetails")->trigger();
  // Fixed pixels give fixed bytes. At 15 twips to a pixel, 21, 30, 200 and 101 are stored as 315,
  // 450, 3000 and 1515, the first row of the table below.
  qobject_cast<QMdiSubWindow*>(GetListWindow(0)->parentWidget())->setGeometry(QRect(21, 30, 200, 101));
  FListView* second = OpenListWindow(1, 600, 750, 4500, 2250);
  SetListWindowKind(second, -1);
  // A minimised window is stored with state 1 and the place 100, 100, 6876, 5652, and not with the
  // 600, 750, 4500, 2250 it was opened at.
  qobject_cast<QMdiSubWindow*>(second->parentWidget())->showMinimized();
  const QString path = file(QStringLiteral("byte.qsy"));
  prompts_.answerPath(path);
  pick("MSaveAs");
  QByteArray bytes;
  ASSERT_TRUE(qtest::ReadFileItem(path, QString::fromLatin1(kLayoutItem), bytes));
  const QByteArray stored = QByteArray::fromHex(
      "0200"
      "0300" "0000" "0300" "0000" "0000000000b07340" "0000000000207c40" "000000000070a740" "0000000000ac9740"
      "ffff" "0100" "0100" "0000" "0000000000005940" "0000000000005940" "0000000000dcba40" "000000000014b640");
  // Compared as hex text, so a failure prints both sides readably. This checks the writing, and
  // the cases below check the reading of the same bytes.
  EXPECT_EQ(bytes.toHex().toStdString(), stored.toHex().toStdString());

  // Those bytes read back, and a place with a fraction keeps it; the two
  // spare bytes are not read.
  QByteArray fraction = QByteArray::fromHex(
      "0100" "0300" "0000" "0200" "abcd" "00000000004a9340" "000000000000f83f" "0000000000407f40" "0000000000c08240");
  // The fields stand in the order of the stored record, without the two spare bytes. The second
  // item fills those with a value other than zero, and the numbers read from it must not show any
  // trace of it.
  struct Want {
    int16_t slot, state, view;
    double left, top, width, height;
  };
  const struct {
    QByteArray item;
    std::vector<Want> want;
  } cases[] = {
      {stored, {{3, 0, 3, 315, 450, 3000, 1515}, {-1, 1, 1, 100, 100, 6876, 5652}}},
      {fraction, {{3, 0, 2, 1234.5, 1.5, 500, 600}}},
  };
  for (const auto& c : cases) {
    // Each item replaces the layout stored in the open system, so the loop can use one document
    // for both cases.
    ASSERT_TRUE(WriteItemBytes(sis().sisHandle, QString::fromLatin1(kLayoutItem), c.item.constData(),
                               uint32_t(c.item.size())));
    const std::vector<LViewDescrRec> read = LoadListLayout(sis().sisHandle);
    ASSERT_EQ(read.size(), c.want.size());
    for (size_t i = 0; i < read.size(); ++i) {
      EXPECT_EQ(read[i].slot, c.want[i].slot) << i;
      EXPECT_EQ(read[i].state, c.want[i].state) << i;
      EXPECT_EQ(read[i].view, c.want[i].view) << i;
      // The doubles are compared exactly and not within a tolerance, so a rounding to whole pixels
      // or twips would show. 1234.5 and 1.5 are there for that.
      EXPECT_EQ(read[i].left, c.want[i].left) << i;
      EXPECT_EQ(read[i].top, c.want[i].top) << i;
      EXPECT_EQ(read[i].width, c.want[i].width) << i;
      EXPECT_EQ(read[i].height, c.want[i].height) << i;
    }
  }
}

#ifdef QS_SCREENSHOTS
// Not a check: scripts/screenshots.sh runs this under Xvfb to look at the window.
TEST_F(MainWindowTest, Screenshot) {
  const QString pictures = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(pictures.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  const QString target = pictures + QStringLiteral("/quintor-main.png");
  ui::UseItalian(*QCoreApplication::instance());
  // Puts the suffix before the last dot, so quintor-main.png with "elenco" becomes
  // quintor-main-elenco.png. The name is copied first, because insert changes the string it is
  // called on.
  const auto picture = [&target](const QString& suffix) {
    QString path = target;
    return path.insert(path.lastIndexOf(QLatin1Char('.')), QLatin1Char('-') + suffix);
  };
  pick("MNew");
  pick("MNew");
  const QString folder = shell::KindName(pronSlot());
  for (const char* name : {"Prova", "Seconda prova con un nome lungo"})
    ASSERT_NE(Docstore().CreateFolder(sis().sisHandle, ItemPath(folder + QLatin1Char('\\') + QLatin1String(name)).c_str(),
                                      nullptr),
              0);
  const int somme = shell::FindKindSlot(1, rec::kKindSomme);
  // One element for each state, 1, 0 and 2, so the pictures show the three ways an element can be
  // drawn.
  for (int16_t state : {int16_t(1), int16_t(0), int16_t(2)}) {
    const QString path = NewElementPath(sis().sisHandle, somme);
    ASSERT_NE(Docstore().CreateFolder(sis().sisHandle, ItemPath(path).c_str(), nullptr), 0);
    ASSERT_TRUE(WriteInfoItem(sis().sisHandle, path, MakeInfoItem(somme, QStringLiteral("Somma %1").arg(state))));
    ASSERT_TRUE(WriteItemBytes(sis().sisHandle, path + QStringLiteral("\\data"), &state, 2));
  }
  SetListWindowKind(CurrentListWindow(), pronSlot());
  pick("MWinOpen");
  SetListWindowKind(CurrentListWindow(), -1);
  main_->TreeView->expandAll();
  const char* views[] = {"TBLrgIcon", "TBSmallIcon", "TBList", "TBDetails"};
  const char* names[] = {"grandi", "piccole", "elenco", "dettagli"};
  for (int v = 0; v < 4; ++v) {
    // GetListWindow gives null past the last window, and that ends the loop. All open windows are
    // switched, not only the current one.
    for (int i = 0; FListView* w = GetListWindow(i); ++i) w->setView(v);
    button(views[v])->setEnabled(true);
    QApplication::processEvents();
    ASSERT_TRUE(main_->grab().save(picture(QString::fromLatin1(names[v]))));
  }
  // The window list, dropped down.
  QMenu* windows = menuHolding("MWinOpen");
  emit windows->aboutToShow();
  // popup returns at once, while exec would wait for the user. The events are then run so that the
  // menu is painted before it is grabbed.
  windows->popup(main_->mapToGlobal(QPoint(300, 60)));
  QApplication::processEvents();
  ASSERT_TRUE(windows->grab().save(picture(QStringLiteral("finestre"))));
  windows->hide();
  // Qt's own menu of a child window.
  QMenu* system = qobject_cast<QMdiSubWindow*>(CurrentListWindow()->parentWidget())->systemMenu();
  system->popup(main_->mapToGlobal(QPoint(300, 60)));
  QApplication::processEvents();
  ASSERT_TRUE(system->grab().save(picture(QStringLiteral("menu-finestra"))));
  system->hide();
  // Qt's own file dialog, as the open command shows it.
  makeDocument(QStringLiteral("Esempio.qsy"), kMagicSistema, {});
  QFileDialog dialog(main_.get(), QStringLiteral("Apri"), dir_.path(), QString::fromLatin1(kSistemaFilter));
  // A native dialog is drawn by the platform and could not be grabbed as a widget, so Qt's own
  // dialog is asked for.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  ui::FitFileDialog(dialog);
  dialog.show();
  QApplication::processEvents();
  ASSERT_TRUE(dialog.grab().save(picture(QStringLiteral("dialogo"))));
  dialog.hide();
  main_->ShowNavigate();
  QApplication::processEvents();
  ASSERT_TRUE(main_->navigateBar()->grab().save(picture(QStringLiteral("sfoglia"))));
  ASSERT_TRUE(main_->grab().save(target));
}
#endif


// ---- Elements: copy, paste, cut, delete, rename, state, drag and drop ----

class ElementsTest : public MainWindowTest {
 protected:
  void TearDown() override {
    // Dropped before the rest is torn down, so that a device test set by one case does not answer
    // for the next.
    SetRemovableTest(nullptr);
    MainWindowTest::TearDown();
  }
  static int slotOf(int code) { return shell::FindKindSlot(1, code); }

  // A stored element of the current system: "info", "data" (the state word
  // and the rest) and the named side items.
  QString addElement(int slot, const QString& name, int16_t state, const QByteArray& rest = QByteArray(),
                     const QStringList& items = {}) {
    // The place in the document is chosen by NewElementPath, and the name goes only into the info
    // item, so two elements may bear the same name. Just the document is written: a list shows the
    // element once showKind has filled it again. The returned path is what the cases use to read
    // or change the element later.
    const uint32_t doc = sis().sisHandle;
    const QString path = NewElementPath(doc, slot);
    EXPECT_FALSE(path.isEmpty());
    EXPECT_NE(Docstore().CreateFolder(doc, ItemPath(path).c_str(), nullptr), 0);
    EXPECT_TRUE(WriteInfoItem(doc, path, MakeInfoItem(slot, name)));
    // The state is copied as its two bytes in memory, and rest follows directly. A state change
    // may therefore touch the first two bytes and nothing behind them.
    QByteArray data(reinterpret_cast<const char*>(&state), 2);
    data += rest;
    EXPECT_TRUE(WriteItemBytes(doc, path + QStringLiteral("\\data"), data.constData(), uint32_t(data.size())));
    for (const QString& item : items) {
      // Each side item gets contents made from its own name, so "range" holds "range-bytes" and is
      // never empty.
      const QByteArray bytes = item.toLatin1() + "-bytes";
      EXPECT_TRUE(WriteItemBytes(doc, path + QLatin1Char('\\') + item, bytes.constData(), uint32_t(bytes.size())));
    }
    return path;
  }
  // The current list window shows the slot; its list has the focus.
  QTreeWidget* showKind(int slot) {
    SetListWindowKind(CurrentListWindow(), slot);
    QTreeWidget* list = CurrentListWindow()->ListView1;
    // The commands for copying work from this pointer and not from Qt's keyboard focus. It is set
    // by hand, so a case does not depend on the window being active on the screen.
    Workspace().focusControl = list;
    return list;
  }
  static void selectOnly(QTreeWidget* list, const QStringList& names) {
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (names.contains(list->topLevelItem(i)->text(0))) {
        list->topLevelItem(i)->setSelected(true);
        // The Select flag adds the item to the selection. Without it, making an item current in a
        // list that allows several could clear the ones selected earlier in the loop.
        list->setCurrentItem(list->topLevelItem(i), 0, QItemSelectionModel::Select);
      }
  }
  static QStringList names(QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(0);
    // Sorted, so callers can compare names without caring how the list is ordered. The sorting
    // test reads the rows itself for that reason.
    out.sort();
    return out;
  }
  // Asks the document and not the list window, so it shows what is really stored. It also works
  // for a system that is not current, given its handle.
  QStringList elementsOf(uint32_t doc, int slot) const {
    QStringList out;
    for (const QString& e : FolderEntries(doc, shell::KindName(slot), true)) out << e;
    out.sort();
    return out;
  }
  static void answerConfirm(ui::ScriptedPrompts& p, const char* button) {
    // Queues one answer, which clicks the named button when the dialog comes up. The name is kept
    // as a pointer, so it has to live until then, as a string literal does. Several calls answer
    // several dialogs in turn.
    p.answerDialog([button](QDialog& d) { d.findChild<QPushButton*>(QLatin1String(button))->click(); });
  }
  static void putBlock(const QByteArray& block) {
    ASSERT_TRUE(ui::SetPrivateClipboardData(QString::fromLatin1(shell::kClipFormatName), block));
  }
};

// A little-endian block as a copy writes it.
struct Block {
  // Grows as the calls are chained, since each one returns the block itself. Nothing is checked,
  // and that is what lets a case write wrong lengths and missing ends.
  QByteArray bytes;
  Block& i32(int32_t v) {
    // The lowest byte goes first, so 5 becomes 05 00 00 00 and -1 becomes four bytes FF. The value
    // is made unsigned before it is shifted, so negative numbers give their plain bit pattern.
    for (int b = 0; b < 4; ++b) bytes.append(char(uint32_t(v) >> (8 * b)));
    return *this;
  }
  Block& raw(const QByteArray& b) {
    bytes += b;
    return *this;
  }
  // An item is the length of its name, the name, the length of its data and the data. The lengths
  // are taken from the arguments, so this always writes a consistent item; broken ones are put
  // together from i32 and raw.
  Block& item(const QByteArray& name, const QByteArray& data) { return i32(int32_t(name.size())).raw(name).i32(int32_t(data.size())).raw(data); }
  static QByteArray info(int slot, const char* name) {
    InfoItemRec r = MakeInfoItem(slot, QString::fromLatin1(name));
    return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
  }
};

TEST_F(ElementsTest, ACopiedElementTravelsWithoutItsStatisticsAndPastesUnderANewNumber) {
  pick("MNew");
  const int slot = slotOf(rec::kKindGruppiCondizionati);
  // Of the three side items only "range" may travel. The other two belong to the statistics of a
  // calculation and have to stay behind.
  const QString path = addElement(slot, QStringLiteral("Gruppo A"), 1, QByteArray("\x05\x06", 2),
                                  {QStringLiteral("range"), QStringLiteral("Stat"), QStringLiteral("hstatinfo")});
  QTreeWidget* list = showKind(slot);
  selectOnly(list, {QStringLiteral("Gruppo A")});
  pick("MCopy");
  EXPECT_TRUE(CopyList().empty()) << "only the cut keeps the copied elements";
  std::optional<QByteArray> block = ui::PrivateClipboardData(QString::fromLatin1(shell::kClipFormatName));
  ASSERT_TRUE(block.has_value());
  // The kind, then each item but the statistics, -1, -2.
  shell::ClipReader r(*block);
  int32_t kind = 0;
  ASSERT_EQ(shell::ClipReadElementStart(r, kind), shell::ClipRead::Ok);
  EXPECT_EQ(kind, slot);
  QStringList items;
  QString name;
  QByteArray data;
  while (shell::ClipReadItem(r, name, data) == shell::ClipRead::Ok) items << name;
  items.sort();
  EXPECT_EQ(items, (QStringList{QStringLiteral("data"), QStringLiteral("info"), QStringLiteral("range")}));
  // After the last item the reader must report the end and have no bytes left. Together these show
  // that the block is closed properly and that nothing trails behind it.
  EXPECT_EQ(shell::ClipReadElementStart(r, kind), shell::ClipRead::End);
  EXPECT_EQ(r.remaining(), 0);

  // The call log and the modified mark are cleared, so what is found afterwards comes from the
  // paste alone.
  engine_.reset();
  SetMemFileModified(sis().sisHandle, 0);
  pick("MPaste");
  const QStringList stored = elementsOf(sis().sisHandle, slot);
  ASSERT_EQ(stored.size(), 2);
  // Two elements are stored now, and the new one is whichever does not have the path of the
  // original. The sum is formed first, then compared with path, and the result chooses between the
  // two.
  const QString pasted = shell::KindName(slot) + QLatin1Char('\\') + stored.at(0) == path ? stored.at(1) : stored.at(0);
  const QString pastedPath = shell::KindName(slot) + QLatin1Char('\\') + pasted;
  QByteArray a, b;
  ASSERT_TRUE(ReadWholeItem(sis().sisHandle, path + QStringLiteral("\\data"), a, 100));
  ASSERT_TRUE(ReadWholeItem(sis().sisHandle, pastedPath + QStringLiteral("\\data"), b, 100));
  // The data must be the same bytes, state word included, though the element lies under another
  // number.
  EXPECT_EQ(a, b);
  EXPECT_EQ(ItemExists(sis().sisHandle, pastedPath + QStringLiteral("\\Stat")), 0);
  EXPECT_EQ(ItemExists(sis().sisHandle, pastedPath + QStringLiteral("\\range")), -1);
  EXPECT_EQ(names(list), (QStringList{QStringLiteral("Gruppo A"), QStringLiteral("Gruppo A")}));
  EXPECT_EQ(engine_.callsOf("invalidateCalc").size(), 1u) << "the results are out of date once";
  EXPECT_NE(GetMemFileModified(sis().sisHandle), 0);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// A block on the clipboard may come from any program: nothing it says is
// believed, and an element it cannot finish is not left half built.
TEST_F(ElementsTest, APastedBlockIsCheckedAndAHalfBuiltElementIsDestroyed) {
  pick("MNew");
  const int slot = slotOf(rec::kKindGruppiCondizionati);
  const int link = slotOf(rec::kKindLink);
  const QByteArray info = Block::info(slot, "Incollato");
  // One complete element: its slot, the info, a data item of two bytes and the -1 that ends an
  // element. Whether a -2 follows is up to each case.
  const QByteArray good = Block().i32(slot).item("info", info).item("data", QByteArray(2, '\1')).i32(-1).bytes;
  // An element found whole before the damage stays, so the rows that begin with good and then
  // break off expect 1 and not 0. Only the element in hand is given up. good.mid(4) cuts off the
  // four bytes of the slot, so that another slot can stand in front of the same items.
  struct Case {
    const char* what;
    QByteArray block;
    int pasted;  // elements of slot 101 afterwards
  } cases[] = {
      {"sound", Block().raw(good).i32(-2).bytes, 1},
      {"two, no end mark", Block().raw(good).raw(good).bytes, 2},
      {"name length past the end", Block().raw(good).i32(slot).i32(5000).raw("info").bytes, 1},
      {"negative name length", Block().raw(good).i32(slot).item("info", info).i32(-7).bytes, 1},
      {"negative data length", Block().i32(slot).item("info", info).i32(4).raw("data").i32(-3).bytes, 0},
      {"data length past the end", Block().i32(slot).item("info", info).i32(4).raw("data").i32(9000).raw("xx").bytes, 0},
      {"empty item name", Block().i32(slot).item("info", info).item("", "x").i32(-1).i32(-2).bytes, 0},
      {"name leaving the folder", Block().i32(slot).item("info", info).item("..\\x", "x").i32(-1).i32(-2).bytes, 0},
      {"no info", Block().i32(slot).item("data", "xx").i32(-1).i32(-2).bytes, 0},
      {"info of another kind", Block().i32(slot).item("info", Block::info(slotOf(rec::kKindDistanze), "x")).i32(-1).i32(-2).bytes, 0},
      {"slot past the table", Block().i32(31).raw(good.mid(4)).i32(-2).bytes, 0},
      {"slot not in use", Block().i32(25).raw(good.mid(4)).i32(-2).bytes, 0},
      {"slot of the root", Block().i32(0).raw(good.mid(4)).i32(-2).bytes, 0},
      {"link skipped, the next pasted",
       Block().i32(link).item("info", Block::info(link, "L")).i32(-1).raw(good).i32(-2).bytes, 1},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty kind folder.
    for (const QString& e : elementsOf(sis().sisHandle, slot))
      RemoveElement(sis().sisHandle, sis().sisPath, shell::KindName(slot) + QLatin1Char('\\') + e, slot);
    putBlock(c.block);
    // The command is called directly, so the block is judged even when a menu entry would have
    // been disabled for it.
    PasteCommand();
    EXPECT_EQ(elementsOf(sis().sisHandle, slot).size(), size_t(c.pasted)) << c.what;
    EXPECT_TRUE(elementsOf(sis().sisHandle, link).isEmpty()) << c.what;
    for (const QString& e : elementsOf(sis().sisHandle, slot)) {
      InfoItemRec read;
      // A folder without a readable info item would be a half-built element. Counting folders
      // alone could miss that, so each one is read.
      EXPECT_TRUE(ReadInfoItem(sis().sisHandle, shell::KindName(slot) + QLatin1Char('\\') + e, read)) << c.what;
    }
  }
  // Text on the clipboard is no block of ours.
  prompts_.clear();
  ASSERT_TRUE(ui::SetPrivateClipboardData(QStringLiteral("other"), "x"));
  PasteCommand();
  EXPECT_EQ(messages(), QStringList{shell::MessageText(35)});
}

TEST_F(ElementsTest, CutRemovesWhatWasCopiedAndLinksStay) {
  pick("MNew");
  const QString keep = addElement(slotOf(rec::kKindLink), QStringLiteral("Collegata"), 1);
  addElement(slotOf(rec::kKindGruppiCondizionati), QStringLiteral("Gruppo"), 1);
  addElement(slotOf(rec::kKindDistanze), QStringLiteral("Distanza"), 0);
  QTreeWidget* list = showKind(-1);
  ASSERT_EQ(list->topLevelItemCount(), 3);
  // The list of all kinds holds the three elements together, so one cut meets a link among things
  // that may go.
  list->selectAll();
  pick("MCut");
  EXPECT_EQ(messages(), QStringList{shell::MessageText(38) + QStringLiteral(" (Collegata)")});
  EXPECT_EQ(names(list), QStringList{QStringLiteral("Collegata")});
  // The link is looked up in the document too, because a row that stays in the list does not prove
  // that the folder is still there.
  EXPECT_EQ(FolderExists(sis().sisHandle, keep), -1);
  EXPECT_TRUE(CopyList().empty());
  // The two that went can be pasted back.
  button("TBPaste")->trigger();
  // The link has not doubled: it was never part of the block, so pasting brings back the two that
  // left and nothing more.
  EXPECT_EQ(names(list), (QStringList{QStringLiteral("Collegata"), QStringLiteral("Distanza"), QStringLiteral("Gruppo")}));
  // The root copies nothing and puts nothing on the clipboard.
  ui::SetPrivateClipboardData(QStringLiteral("other"), "x");
  main_->TreeView->setCurrentItem(main_->TreeView->topLevelItem(0));
  Workspace().focusControl = main_->TreeView;
  // Foreign data was put on the clipboard just before. Otherwise the block from the cut would
  // still be there, and the last check could not tell whether the root had copied something.
  EXPECT_FALSE(CopyCommand());
  EXPECT_FALSE(shell::ClipboardHasElements());
}

TEST_F(ElementsTest, DeletingAsksForEachSelectedElementFromTheLast) {
  pick("MNew");
  const int slot = slotOf(rec::kKindGruppiCondizionati);
  for (const char* n : {"A", "B", "C", "D"}) addElement(slot, QString::fromLatin1(n), 1);
  QTreeWidget* list = showKind(slot);
  selectOnly(list, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
  // "No" for C, "Si, tutti" for B: B and A go, A without a question.
  answerConfirm(prompts_, "BNo");
  answerConfirm(prompts_, "BYesForAll");
  pick("MCancel");
  EXPECT_EQ(prompts_.pending(), 0u);
  // Three elements are selected but just two dialogs are recorded, since the second answer also
  // settles the element still to come.
  ASSERT_EQ(prompts_.records().size(), 2u);
  EXPECT_EQ(prompts_.records()[0].title, QStringLiteral("Conferma eliminazione"));
  EXPECT_EQ(names(list), (QStringList{QStringLiteral("C"), QStringLiteral("D")}));
  EXPECT_EQ(elementsOf(sis().sisHandle, slot).size(), 2u);
  // "Annulla" stops before anything goes.
  list->selectAll();
  prompts_.clear();
  answerConfirm(prompts_, "BAnnull");
  // A single answer is queued for two selected elements. Cancelling ends the whole run, so no
  // second question may come.
  DeleteSelectedElements();
  EXPECT_EQ(names(list), (QStringList{QStringLiteral("C"), QStringLiteral("D")}));
}

TEST_F(ElementsTest, RenamingStoresAtMostThirtyCharacters) {
  pick("MNew");
  const int slot = slotOf(rec::kKindGruppiCondizionati);
  const QString path = addElement(slot, QStringLiteral("Vecchio"), 1);
  QTreeWidget* list = showKind(slot);
  QTreeWidgetItem* item = list->topLevelItem(0);
  // Forty digits in four equal runs of ten. Cut at 30, the name ends with a 9, so a cut one place
  // off would end differently.
  const QString forty = QStringLiteral("0123456789012345678901234567890123456789");
  EXPECT_TRUE(RenameFromList(list, item, forty));
  InfoItemRec info;
  ASSERT_TRUE(ReadInfoItem(sis().sisHandle, path, info));
  EXPECT_EQ(InfoName(info), forty.left(30));
  // The character after the thirtieth must be zero, so a full-length name still has its terminator
  // inside the record.
  EXPECT_EQ(info.name[30], 0);
  EXPECT_EQ(item->text(0), forty.left(30));
  // A name of blanks is refused and the old one stays.
  EXPECT_FALSE(RenameFromList(list, item, QStringLiteral("   ")));
  ASSERT_TRUE(ReadInfoItem(sis().sisHandle, path, info));
  EXPECT_EQ(InfoName(info), forty.left(30));
}

TEST_F(ElementsTest, AStateChangeRewritesOnlyTheStateWord) {
  pick("MNew");
  const int slot = slotOf(rec::kKindGruppiCondizionati);
  // Three bytes that stand for the element's own data. They must come through the change of state
  // exactly as they are.
  const QByteArray rest("\xAA\xBB\xCC", 3);
  const QString path = addElement(slot, QStringLiteral("Gruppo"), 0, rest);
  QTreeWidget* list = showKind(slot);
  selectOnly(list, {QStringLiteral("Gruppo")});
  EXPECT_TRUE(ItemGhosted(list->topLevelItem(0)));
  engine_.reset();
  pick("MStatistico");
  QByteArray data;
  ASSERT_TRUE(ReadWholeItem(sis().sisHandle, path + QStringLiteral("\\data"), data, 100));
  // State 2 is stored as 02 00, followed by the untouched three bytes, five in all.
  EXPECT_EQ(data, QByteArray("\x02\x00", 2) + rest);
  EXPECT_EQ(ItemState(list->topLevelItem(0)), 2);
  EXPECT_FALSE(ItemGhosted(list->topLevelItem(0)));
  EXPECT_EQ(list->topLevelItem(0)->data(0, Qt::UserRole + 2).toInt(), 13) << "the statistical icon";
  // One change makes the stored results out of date once. The log was cleared after the element
  // was made, so only this command is counted.
  EXPECT_EQ(engine_.callsOf("invalidateCalc").size(), 1u);
  // The same state again writes nothing and leaves the results alone.
  EXPECT_EQ(SetElementState(sis().sisHandle, list, path, QStringLiteral("Gruppo"), slot, 2), 0);
  SetSelectedState(list, 2);
  EXPECT_EQ(engine_.callsOf("invalidateCalc").size(), 1u);
  // A prognosis changes only by becoming the enabled one.
  const int pron = slotOf(rec::kKindPronostici);
  const QString p = addElement(pron, QStringLiteral("Pron"), 0);
  EXPECT_EQ(SetElementState(sis().sisHandle, nullptr, p, QStringLiteral("Pron"), pron, 2), 0);
  EXPECT_EQ(SetElementState(sis().sisHandle, nullptr, p, QStringLiteral("Pron"), pron, 1), -1);
  // Enabling a prognosis is recorded twice, in the open system's pronPath and in the document
  // itself. The two have to agree, because the second is what is left when the system is opened
  // again.
  EXPECT_EQ(sis().pronPath, p);
  EXPECT_EQ(ReadPronAbilitato(sis().sisHandle), p);
}

TEST_F(ElementsTest, TheStateEntriesFollowTheSelectedKind) {
  pick("MNew");
  // The expected entries by kind. A condition can take all three states, a multiple group has no
  // statistical one, a prognosis can only be enabled, and the odds can be anything but enabled.
  struct Case {
    int code;
    bool enable, disable, statistico;
  } cases[] = {{rec::kKindGruppiCondizionati, true, true, true}, {rec::kKindGrupCondMultipli, true, true, false}, {rec::kKindPronostici, true, false, false}, {rec::kKindQuote, false, true, true}};
  for (const Case& c : cases) {
    const int slot = slotOf(c.code);
    addElement(slot, QStringLiteral("E%1").arg(c.code), 1);
    QTreeWidget* list = showKind(slot);
    list->topLevelItem(0)->setSelected(true);
    list->setCurrentItem(list->topLevelItem(0));
    emit menuHolding("MStatistico")->aboutToShow();
    EXPECT_EQ(menuItem("MEnable")->isEnabled(), c.enable) << c.code;
    EXPECT_EQ(menuItem("MDisable")->isEnabled(), c.disable) << c.code;
    EXPECT_EQ(menuItem("MStatistico")->isEnabled(), c.statistico) << c.code;
    QMenu* back = CurrentListWindow()->backMenu();
    // The context menu is prepared for the list before it drops down, and must then agree with the
    // menu bar about the same element.
    CurrentListWindow()->prepareBackMenu(true);
    emit back->aboutToShow();
    EXPECT_EQ(back->findChild<QAction*>(QStringLiteral("MBackStatistico"))->isEnabled(), c.statistico) << c.code;
    EXPECT_EQ(back->findChild<QAction*>(QStringLiteral("MBackEnable"))->isEnabled(), c.enable) << c.code;
    EXPECT_FALSE(back->findChild<QAction*>(QStringLiteral("MBackClose"))->isVisible());
  }
  // Nothing selected: no kind, no state entry.
  CurrentListWindow()->ListView1->clearSelection();
  // The states are not kept up to date in between. Only this drop-down makes the empty selection
  // count.
  emit menuHolding("MStatistico")->aboutToShow();
  for (const char* off : {"MEnable", "MDisable", "MStatistico", "MSelectAll"}) EXPECT_FALSE(menuItem(off)->isEnabled()) << off;
  EXPECT_TRUE(menuItem("MCopy")->isEnabled());
}

TEST_F(ElementsTest, DraggingOntoAnotherSystemCopiesByTheDropRules) {
  pick("MNew");
  QTreeWidgetItem* other = sis().sisNode;
  const QString otherPath = sis().sisPath;
  pick("MNew");
  QTreeWidgetItem* current = sis().sisNode;
  const int gruppi = slotOf(rec::kKindGruppiCondizionati), link = slotOf(rec::kKindLink), pron = slotOf(rec::kKindPronostici);
  addElement(gruppi, QStringLiteral("G1"), 1);
  addElement(gruppi, QStringLiteral("G2"), 0);
  addElement(link, QStringLiteral("L"), 1);
  addElement(pron, QStringLiteral("P"), 0);
  QTreeWidget* list = showKind(gruppi);
  selectOnly(list, {QStringLiteral("G1")});
  // The function hands over a bare pointer, so the unique_ptr takes care of deleting it when the
  // test ends.
  std::unique_ptr<QMimeData> fromList(MakeListDragData(list));
  // Finds a system's kind folder by slot among its direct children, and gives null when there is
  // none.
  const auto folderOf = [](QTreeWidgetItem* sistema, int slot) -> QTreeWidgetItem* {
    for (int i = 0; i < sistema->childCount(); ++i)
      if (NodeSlot(sistema->child(i)) == slot) return sistema->child(i);
    return nullptr;
  };
  // The list's drag comes from the current system. It is allowed on another system or on that
  // system's folder of the same kind, and refused wherever it would go back into its own system or
  // into a wrong kind.
  struct Rule {
    const char* what;
    QTreeWidgetItem* node;
    bool allowed;
  } rules[] = {
      {"another system", other, true},
      {"its folder of the same kind", folderOf(other, gruppi), true},
      {"its folder of another kind", folderOf(other, pron), false},
      {"the root", main_->TreeView->topLevelItem(0), false},
      {"the current system", current, false},
      {"a folder of the current system", folderOf(current, gruppi), false},
  };
  for (const Rule& r : rules) EXPECT_EQ(main_->drag().DropAllowed(fromList.get(), r.node), r.allowed) << r.what;

  // In memory mode a system that is not current stays open, and its handle is found by path. The
  // mark is cleared so that the drop alone can set it.
  const uint32_t target = FindMemFile(otherPath);
  ASSERT_NE(target, 0u);
  SetMemFileModified(target, 0);
  EXPECT_TRUE(main_->drag().DropOnTree(fromList.get(), other));
  EXPECT_EQ(elementsOf(target, gruppi).size(), 1u);
  EXPECT_NE(GetMemFileModified(target), 0);
  // A finished drop must leave no scrolling behind, or the tree would go on moving after the drag
  // is over.
  EXPECT_FALSE(main_->drag().scrollBusy());
  EXPECT_FALSE(main_->drag().scrollTimer()->isActive());

  // A system node brings its conditions, never links, tra or prognoses.
  std::unique_ptr<QMimeData> fromSystem(MakeTreeDragData(current));
  EXPECT_FALSE(main_->drag().DropAllowed(fromSystem.get(), folderOf(other, gruppi)));
  EXPECT_TRUE(main_->drag().DropOnTree(fromSystem.get(), other));
  // One G1 is there from the first drop. The system now brings G1 and G2 whatever their state,
  // which makes three, because a drop adds and does not replace.
  EXPECT_EQ(elementsOf(target, gruppi).size(), 3u);
  EXPECT_TRUE(elementsOf(target, link).isEmpty());
  EXPECT_TRUE(elementsOf(target, pron).isEmpty());
  // A kind folder brings its elements; a prognosis becomes the enabled one
  // of a system that has none.
  std::unique_ptr<QMimeData> fromFolder(MakeTreeDragData(folderOf(current, pron)));
  EXPECT_TRUE(main_->drag().DropOnTree(fromFolder.get(), folderOf(other, pron)));
  ASSERT_EQ(elementsOf(target, pron).size(), 1u);
  EXPECT_EQ(ReadPronAbilitato(target), shell::KindName(pron) + QLatin1Char('\\') + elementsOf(target, pron).at(0));
  EXPECT_TRUE(ReadPronAbilitato(sis().sisHandle).isEmpty()) << "the source is left as it was";

  // A drag that began before the other system became current carries
  // nothing that can be copied.
  emit main_->TreeView->itemClicked(other, 0);
  settle();
  ASSERT_EQ(sis().sisNode, other);
  // The roles have changed: the drag's elements belong to a system that is no longer current.
  // Refusing it shows that the source is checked again at the time of the drop and not only when
  // the drag starts.
  EXPECT_FALSE(main_->drag().DropAllowed(fromList.get(), current));
}

TEST_F(ElementsTest, ARemovableDeviceOffersMemoryModeBeforeAnOpen) {
  // A document saved in disk mode.
  ASSERT_TRUE(shell::WriteMemoryMode(0));
  AppSettings().memoryMode = 0;
  pick("MNew");
  const QString path = file(QStringLiteral("chiavetta.qsy"));
  prompts_.answerPath(path);
  pick("MSaveAs");
  pick("MClose");
  prompts_.clear();
  SetRemovableTest([](const QString&) { return true; });
  const QString question = QStringLiteral(
      "L'applicazione è configurata in modalità \"memoria su disco\"\r\n"
      "Ciò evita la perdita accidentale di dati ma può determinare un degrado delle prestazioni con i sistemi "
      "su floppy disk\r\n\r\nVuoi modificare la configurazione prima di aprire il file?");
  // Cancel leaves the file closed and the setting alone. No opens it in disk mode. Yes stores -1
  // and tells the user, but does not open the file, so the user has to open it again afterwards.
  struct Case {
    const char* button;
    bool opened;
    int16_t storedMode;
  } cases[] = {{"BAnnull", false, 0}, {"BNo", true, 0}, {"BYes", false, -1}};
  for (const Case& c : cases) {
    prompts_.clear();
    ASSERT_TRUE(shell::WriteMemoryMode(0));
    QString shown;
    // The answer runs inside OpenCommand, while c and shown are still alive, so it can use them by
    // reference. If no dialog came up, shown would stay empty and the comparison below would fail.
    prompts_.answerDialog([&](QDialog& d) {
      shown = d.findChild<QLabel*>(QStringLiteral("LMessage"))->text();
      EXPECT_EQ(d.windowTitle(), QStringLiteral("Attenzione"));
      EXPECT_FALSE(d.findChild<QPushButton*>(QStringLiteral("BYesForAll"))->isVisible());
      d.findChild<QPushButton*>(QLatin1String(c.button))->click();
    });
    OpenCommand(path);
    settle();
    EXPECT_EQ(shown, question) << c.button;
    EXPECT_EQ(sis().sisHandle != 0, c.opened) << c.button;
    // Starts at 1, which is neither of the two expected values, so a read that set nothing could
    // not pass.
    int16_t stored = 1;
    ASSERT_TRUE(shell::ReadMemoryMode(stored));
    EXPECT_EQ(stored, c.storedMode) << c.button;
    if (c.storedMode != 0) {
      ASSERT_EQ(messages().size(), 1);
      EXPECT_TRUE(messages().front().startsWith(QStringLiteral("L'applicazione è ora configurata in modalità")));
    }
    // The next case needs the file closed again, and only the answer No has opened it.
    if (sis().sisHandle != 0) pick("MClose");
  }
  // A path that is not on a removable device opens without a question.
  ASSERT_TRUE(shell::WriteMemoryMode(0));
  SetRemovableTest([](const QString&) { return false; });
  prompts_.clear();
  OpenCommand(path);
  settle();
  EXPECT_NE(sis().sisHandle, 0u);
  EXPECT_TRUE(prompts_.records().empty());
  EXPECT_FALSE(PathOnRemovableDevice(QStringLiteral("/proc/self"))) << "a file system without a device";
}

TEST_F(ElementsTest, MinimisingHidesTheCompanionsAndRestoringShowsThoseThatWereVisible) {
  QWidget shown, hidden;
  shown.show();
  hidden.hide();
  // One companion is visible and the other is not. Restoring can then be told apart from simply
  // showing both.
  main_->AddMinimiseCompanion(&shown);
  main_->AddMinimiseCompanion(&hidden);
  main_->setWindowState(Qt::WindowMinimized);
  // The change of window state reaches the window as an event, so the events are run before the
  // companions are looked at.
  QApplication::processEvents();
  EXPECT_FALSE(shown.isVisible());
  EXPECT_FALSE(hidden.isVisible());
  main_->setWindowState(Qt::WindowNoState);
  QApplication::processEvents();
  EXPECT_TRUE(shown.isVisible());
  EXPECT_FALSE(hidden.isVisible());
}

TEST_F(ElementsTest, InDiskModeTheDropTargetIsOpenedMarkedModifiedAndClosedAgain) {
  ASSERT_TRUE(shell::WriteMemoryMode(0));
  AppSettings().memoryMode = 0;
  pick("MNew");
  QTreeWidgetItem* other = sis().sisNode;
  const QString otherPath = sis().sisPath;
  pick("MNew");
  const int gruppi = slotOf(rec::kKindGruppiCondizionati);
  addElement(gruppi, QStringLiteral("G1"), 1);
  QTreeWidget* list = showKind(gruppi);
  list->selectAll();
  std::unique_ptr<QMimeData> data(MakeListDragData(list));
  EXPECT_TRUE(main_->drag().DropOnTree(data.get(), other));
  // In disk mode the target is not open while another system is current, so the drop has to open
  // it itself. That it can be opened here shows the handle was given back.
  ASSERT_TRUE(qtest::DocumentFree(otherPath)) << "the target is closed again";
  QByteArray modified;
  ASSERT_TRUE(qtest::ReadFileItem(otherPath, QStringLiteral("modified"), modified));
  // The mark in the file is a single byte with all its bits set.
  EXPECT_EQ(modified, QByteArray(1, '\xFF'));
  // Opened directly to count what arrived, and closed again so the system can be opened normally
  // afterwards.
  const uint32_t doc = Docstore().OpenXFile(FsPath(otherPath).c_str(), 0, 0);
  ASSERT_NE(doc, 0u);
  EXPECT_EQ(elementsOf(doc, gruppi).size(), 1u);
  Docstore().CloseXFile(doc);
}

// The buttons and entries whose windows live in other parts of the
// program reach them through their room's seam; the settings are the
// shell's own.
TEST_F(ElementsTest, PrintCalculationAndSettingsEntriesReachTheirWindows) {
  // Catches the calls that would open windows of other parts of the program, one line each, for as
  // long as it lives.
  qtest::RoomsDouble rooms;
  pick("MNew");
  for (const char* key : {"TBPrint", "TBPreview", "TBCalc"}) {
    ASSERT_TRUE(button(key)->isEnabled()) << key;
    button(key)->trigger();
  }
  // The lines come in the order of the clicks. Print and preview reach the same window and differ
  // only in the number behind them, 0 and 1.
  EXPECT_EQ(rooms.take(), (QStringList{QStringLiteral("print 0"), QStringLiteral("print 1"), QStringLiteral("immediate")}));
  pick("MConfig");
  ASSERT_FALSE(prompts_.records().empty());
  // No answer was queued for this dialog, yet it is recorded. Its object name is enough to tell
  // which one was shown.
  EXPECT_EQ(prompts_.records().back().name, QStringLiteral("Fconfig"));
  EXPECT_FALSE(menuItem("MEtere")->isEnabled());
  // The about box is the program's own.
  pick("Minfo");
  ASSERT_FALSE(prompts_.records().empty());
  EXPECT_EQ(prompts_.records().back().name, QStringLiteral("FAppInfo"));
}

TEST_F(ElementsTest, ANameTypedWithoutAnExtensionIsSavedAsASystemFile) {
  pick("MNew");
  // Prova51 has no extension and becomes Prova51.qsy. Prova.52 already has one, though not the
  // usual one, and stays as typed.
  prompts_.answerPath(file(QStringLiteral("Prova51")));
  pick("MSaveAs");
  ASSERT_EQ(prompts_.pending(), 0u);
  EXPECT_EQ(sis().sisPath, CanonicalPath(file(QStringLiteral("Prova51.qsy"))));
  EXPECT_EQ(FileHasMagic(file(QStringLiteral("Prova51.qsy")), kMagicSistema), -1);
  // The typed name must not exist as a second file beside the one with the extension.
  EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Prova51"))));
  // A name with its own extension keeps it.
  prompts_.answerPath(file(QStringLiteral("Prova.52")));
  pick("MSaveAs");
  EXPECT_EQ(sis().sisPath, CanonicalPath(file(QStringLiteral("Prova.52"))));
}

// The windows the main window opens, on the screen of the run.
using PlacedOnScreen = ElementsTest;

TEST_F(PlacedOnScreen, ImpostazioniOpensCentredAndWholeOnTheScreen) {
  QString opened;
  // The place is checked while the dialog is on the screen. The name is carried out of the answer,
  // so the test also fails when no dialog was shown at all.
  prompts_.answerDialog([&](QDialog& d) {
    opened = d.objectName();
    EXPECT_TRUE(qtest::CentredInside(d));
  });
  pick("MConfig");
  EXPECT_EQ(opened, QStringLiteral("Fconfig"));
}

// Stands in for the browser: records the pages it is asked to open.
class PageRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> pages;
 public slots:
  // QDesktopServices calls the handler by the name of its slot. The class therefore needs
  // Q_OBJECT, and the file includes its own moc output at the end.
  void open(const QUrl& url) { pages << url; }
};

TEST_F(ElementsTest, TheWebEntryOpensTheAddressOfTheSettingsAndIsHiddenWithoutOne) {
  qputenv("BROWSER", "true");
  PageRecorder browser;
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
  // The menu is dropped down before the entry is looked at, because its visibility is worked out
  // then. It looks the entry up each time, since a list window brings its own copy of it.
  const auto webShown = [this] {
    emit menuHolding("MWeb")->aboutToShow();
    return menuItem("MWeb")->isVisible();
  };
  EXPECT_FALSE(webShown()) << "no address is built in";
  pick("MNew");
  EXPECT_FALSE(webShown()) << "nor in a list window";

  registry::Key k;
  ASSERT_EQ(registry::createKey(registry::Key::root(registry::Hive::CurrentUser), "Software\\Ardeno\\Quintor\\1.0\\Web",
                                k),
            registry::kOk);
  const char address[] = "https://pagina.esempio/quintor";
  // sizeof counts the terminating zero as well, as a string value in the registry is stored with
  // it.
  ASSERT_EQ(registry::setValue(k, "Address", registry::kRegSz, address, sizeof address), registry::kOk);
  // The window was not loaded again in between, so the address has to be read when the menu drops
  // down.
  EXPECT_TRUE(webShown());
  pick("MWeb");
  EXPECT_EQ(browser.pages, QList<QUrl>{QUrl(QString::fromLatin1(address))});
  // Taken off while the recorder still exists, so no later page is sent to an object that is gone.
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  qunsetenv("BROWSER");
}

TEST_F(ElementsTest, TheWindowMenuOpensAndClosesListWindowsButNeverTheLast) {
  pick("MNew");
  ASSERT_EQ(ListWindowCount(), 1);
  emit menuHolding("MWinClose")->aboutToShow();
  // With a single window open the entry is off, the counterpart in the menu to the refused close
  // of the window's own frame.
  EXPECT_FALSE(menuItem("MWinClose")->isEnabled());
  pick("MWinOpen");
  ASSERT_EQ(ListWindowCount(), 2);
  FListView* second = CurrentListWindow();
  pick("MWinClose");
  ASSERT_EQ(ListWindowCount(), 1);
  // Closing takes the current window, which was the second. Its pointer is only compared here and
  // no longer used, since the window has been deleted.
  EXPECT_NE(GetListWindow(0), second);
}

TEST_F(ElementsTest, TheTreeTakesADropOnlyWhereTheRulesAllowIt) {
  pick("MNew");
  QTreeWidgetItem* other = sis().sisNode;
  const QString otherPath = sis().sisPath;
  pick("MNew");
  QTreeWidgetItem* current = sis().sisNode;
  const int gruppi = slotOf(rec::kKindGruppiCondizionati);
  addElement(gruppi, QStringLiteral("G1"), 1);
  QTreeWidget* list = showKind(gruppi);
  list->selectAll();
  std::unique_ptr<QMimeData> data(MakeListDragData(list));
  // Everything is folded up and then the root alone opened, so the two systems are visible rows
  // close together and their rectangles can be used as places for the mouse.
  main_->TreeView->collapseAll();
  main_->TreeView->expandItem(main_->TreeView->topLevelItem(0));
  QWidget* viewport = main_->TreeView->viewport();
  // Sends an enter and then a move, in the order of a real drag, and tells whether the move was
  // accepted. The events go to the viewport, because that is where an item view receives them.
  const auto moveOver = [&](QTreeWidgetItem* node) {
    const QPoint at = main_->TreeView->visualItemRect(node).center();
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    return move.isAccepted();
  };
  EXPECT_FALSE(moveOver(current));
  EXPECT_FALSE(moveOver(main_->TreeView->topLevelItem(0)));
  // Asserted last, so the most recent move before the drop is one the tree has accepted.
  ASSERT_TRUE(moveOver(other));
  QDropEvent drop(main_->TreeView->visualItemRect(other).center(), Qt::CopyAction, data.get(), Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  EXPECT_EQ(elementsOf(FindMemFile(otherPath), gruppi).size(), 1u);
  EXPECT_FALSE(main_->drag().scrollBusy());
  EXPECT_FALSE(main_->drag().scrollTimer()->isActive());
  // A drag held at the top edge starts the scroll; leaving stops it.
  ASSERT_NE(main_->TreeView->itemAt(20, 2), nullptr);
  // Two pixels below the top counts as the edge. Entering there is enough to start the timer,
  // without a further move.
  QDragEnterEvent edge(QPoint(20, 2), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &edge);
  EXPECT_TRUE(main_->drag().scrollTimer()->isActive());
  QDragLeaveEvent leave;
  QApplication::sendEvent(viewport, &leave);
  EXPECT_FALSE(main_->drag().scrollTimer()->isActive());
  EXPECT_FALSE(main_->drag().scrollBusy());
}

// A node of the tree is dragged once the pressed left button has moved far
// enough; what it carries copies into the system it is dropped on.
TEST_F(ElementsTest, ANodeOfTheTreeIsDraggedOnlyByAPressedLeftButtonMovedFarEnough) {
  pick("MNew");
  QTreeWidgetItem* other = sis().sisNode;
  const QString otherPath = sis().sisPath;
  pick("MNew");
  QTreeWidgetItem* current = sis().sisNode;
  const int gruppi = slotOf(rec::kKindGruppiCondizionati);
  addElement(gruppi, QStringLiteral("G1"), 1);
  addElement(gruppi, QStringLiteral("G2"), 1);
  QTreeWidget* tree = main_->TreeView;
  tree->expandAll();
  settle();
  QWidget* viewport = tree->viewport();
  // Sends a mouse event at a place in the viewport. The button that changed and the buttons still
  // held are given separately, since a move changes none and reports only those held.
  const auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &e);
  };
  // The distance comes from Qt and not from a fixed number, so far and far - 1 stay on either side
  // of the limit whatever the platform sets.
  const int far = QApplication::startDragDistance();
  // Press on a node, an optional click or release in between, then a move.
  struct Case {
    const char* what;
    QTreeWidgetItem* node;
    Qt::MouseButton button;
    QEvent::Type between;  // QEvent::None for none
    int distance;
    Qt::MouseButtons held;
    bool drags;
  } cases[] = {
      {"the system, moved far enough", current, Qt::LeftButton, QEvent::None, far, Qt::LeftButton, true},
      {"a move shorter than the drag distance", current, Qt::LeftButton, QEvent::None, far - 1, Qt::LeftButton, false},
      {"the root, which is no system", tree->topLevelItem(0), Qt::LeftButton, QEvent::None, far, Qt::LeftButton, false},
      {"the right button", current, Qt::RightButton, QEvent::None, far, Qt::RightButton, false},
      {"a move with the button let go", current, Qt::LeftButton, QEvent::None, far, Qt::NoButton, false},
      {"a double click ends the press", other, Qt::LeftButton, QEvent::MouseButtonDblClick, far, Qt::LeftButton, false},
  };
  for (const Case& c : cases) {
    // Deletes drag objects still waiting for it. The search below counts the tree's drag children
    // and would otherwise find one from an earlier case.
    settle();
    const QPoint at = tree->visualItemRect(c.node).center();
    send(QEvent::MouseButtonPress, at, c.button, c.button);
    if (c.between != QEvent::None) send(c.between, at, c.button, c.button);
    send(QEvent::MouseMove, at + QPoint(0, c.distance), Qt::NoButton, c.held);
    const QList<QDrag*> drags = tree->findChildren<QDrag*>();
    // A drag that has begun leaves one QDrag under the tree, so the number of children tells
    // whether the move was taken as one.
    ASSERT_EQ(drags.size(), c.drags ? 1 : 0) << c.what;
    send(QEvent::MouseButtonRelease, at, c.button, Qt::NoButton);
    if (!c.drags) continue;
    // A system brings its conditions.
    const QMimeData* data = drags[0]->mimeData();
    const QPoint onOther = tree->visualItemRect(other).center();
    QDragEnterEvent enter(onOther, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent drop(onOther, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    // The system's node carries both conditions, G1 and G2. Just one case goes this far, so no
    // earlier drop adds to the two.
    EXPECT_EQ(elementsOf(FindMemFile(otherPath), gruppi).size(), 2u) << c.what;
  }
}

// Held near an edge, a drag scrolls the tree or the list a row a tick; over
// the tree the highlight follows, and a drop copies where it has come.
TEST_F(ElementsTest, ADragHeldAtAnEdgeScrollsTheTreeOrTheListARowATick) {
  pick("MNew");
  const QString otherPath = sis().sisPath;
  pick("MNew");
  const int gruppi = slotOf(rec::kKindGruppiCondizionati);
  // Forty rows are more than the small window holds, so the list can scroll. The numbers are
  // padded to two digits, G00 to G39.
  for (int i = 0; i < 40; ++i) addElement(gruppi, QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0')), 1);
  QTreeWidget* list = showKind(gruppi);
  qobject_cast<QMdiSubWindow*>(CurrentListWindow()->parentWidget())->resize(600, 300);
  button("TBDetails")->trigger();
  QApplication::processEvents();
  selectOnly(list, {QStringLiteral("G00")});
  std::unique_ptr<QMimeData> data(MakeListDragData(list));
  // One timer serves both the tree and the list. Which of them moves depends on where the last
  // drag event came in.
  QTimer* timer = main_->drag().scrollTimer();
  // Sets the timer off by name, without waiting for its interval. The timeout signal of QTimer
  // cannot be emitted from outside, so it is called through the meta-object.
  const auto tick = [timer] { QMetaObject::invokeMethod(timer, "timeout"); };

  // The tree, at its end: the other system is above, out of sight.
  QTreeWidget* tree = main_->TreeView;
  tree->expandAll();
  QApplication::processEvents();
  QScrollBar* treeBar = tree->verticalScrollBar();
  ASSERT_GT(treeBar->maximum(), 3);
  treeBar->setValue(treeBar->maximum());
  const int end = treeBar->value();
  QWidget* viewport = tree->viewport();
  QDragEnterEvent top(QPoint(20, 2), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &top);
  ASSERT_TRUE(timer->isActive());
  // One tick moves one row towards the top. If the bar stands at 5, four ticks bring it to 4, 3, 2
  // and 1, and the loop stops there because row 1 is the other system's node. The pointer itself
  // does not move.
  for (int i = 1; i < end; ++i) {
    tick();
    EXPECT_EQ(treeBar->value(), end - i);
  }
  // The top row is now the other system's node, where the drop copies.
  ASSERT_EQ(tree->itemAt(20, 2), tree->topLevelItem(0)->child(0));
  QDropEvent drop(QPoint(20, 2), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  EXPECT_EQ(elementsOf(FindMemFile(otherPath), gruppi).size(), 1u);
  EXPECT_FALSE(timer->isActive());
  // One more tick comes to the root, where nothing may be dropped.
  QApplication::sendEvent(viewport, &top);
  // The drop had stopped the timer, so the enter event is sent again first. The tick then takes
  // the bar from 1 to 0.
  tick();
  EXPECT_EQ(treeBar->value(), 0);
  QDropEvent onRoot(QPoint(20, 2), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &onRoot);
  // Still one element: the root refuses the drop, and the earlier one is not repeated.
  EXPECT_EQ(elementsOf(FindMemFile(otherPath), gruppi).size(), 1u);

  // The list, from the top: down at its bottom edge, up at its top one,
  // still in its middle.
  QWidget* rows = list->viewport();
  QScrollBar* listBar = list->verticalScrollBar();
  ASSERT_GT(listBar->maximum(), 2);
  listBar->setValue(0);
  // Moves the drag to a height inside the list. The three heights used are the lower edge, the
  // middle and the upper edge.
  const auto moveTo = [&](int y) {
    QDragMoveEvent move(QPoint(20, y), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rows, &move);
  };
  QDragEnterEvent enter(QPoint(20, rows->height() - 2), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(rows, &enter);
  ASSERT_TRUE(timer->isActive());
  tick();
  tick();
  // Two ticks from the top make two rows. The list goes down here, while the tree went up, so the
  // direction follows the edge.
  EXPECT_EQ(listBar->value(), 2);
  moveTo(rows->height() / 2);
  EXPECT_FALSE(timer->isActive());
  moveTo(2);
  ASSERT_TRUE(timer->isActive());
  tick();
  EXPECT_EQ(listBar->value(), 1);
  QDragLeaveEvent leave;
  QApplication::sendEvent(rows, &leave);
  EXPECT_FALSE(timer->isActive());
  // Leaving stops the scrolling and does not move the list back.
  EXPECT_EQ(listBar->value(), 1);
}

// ---- The ways into the editors and the windows of other rooms ----

// What reached the seams, one line each, while the log lives.
class SeamLog : public qtest::RoomsDouble {
 public:
  explicit SeamLog(const QWidget* main) : main_(main) {
    // A line holds the kind, the editor and the element's key and name in brackets. The source
    // list and the calling window are named only when they are not the expected ones, so a plain
    // line means both were right.
    editors.onOpen = [this](const ElementEditorRequest& r) {
      const FListView* w = CurrentListWindow();
      const bool fromList = w != nullptr && r.listView == w->ListView1;
      lines << QStringLiteral("%1 %2 [%3] [%4]%5%6")
                   .arg(r.kindCode)
                   .arg(r.editor, r.itemKey, r.itemName, fromList ? QString() : QStringLiteral(" no list"),
                        r.caller == main_ ? QString() : QStringLiteral(" no caller"));
    };
    editors.onImport = [this](QWidget* listView, QWidget* caller) {
      const FListView* w = CurrentListWindow();
      // An import counts as coming from the list only when the current window shows the condition
      // groups, so the line also checks that the window was switched to that kind before.
      const bool fromList = w != nullptr && listView == w->ListView1 &&
                            w->tag() == QString::number(shell::FindKindSlot(1, rec::kKindGruppiCondizionati));
      lines << QStringLiteral("import%1%2").arg(fromList ? QString() : QStringLiteral(" no list"),
                                                caller == main_ ? QString() : QStringLiteral(" no caller"));
    };
  }

  // Gives the cases a short way to say whether a printer is present. It refers to the base's own
  // setting, so a change takes effect at once.
  bool& printer = reports.printer;

 private:
  // The window that requests are expected to name as their caller. It is only compared and must
  // outlive the log.
  const QWidget* main_;
};

class EntriesTest : public ElementsTest {
 protected:
  static void doubleClick(QWidget* viewport, const QPoint& at) {
    // Sends the double click alone, without the presses and releases around it. The row to be
    // opened is therefore selected or made current beforehand.
    QMouseEvent e(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(viewport, &e);
  }
  QAction* backItem(const char* name, bool forList) {
    FListView* w = CurrentListWindow();
    // The menu is prepared for the list or the tree and then dropped down, so the entry returned
    // has its present state. Triggering it later does not compute that state again.
    w->prepareBackMenu(forList);
    emit w->backMenu()->aboutToShow();
    return w->backMenu()->findChild<QAction*>(QString::fromLatin1(name));
  }
  static QAction* condEntry(int code) {
    // The condition entries share one object name, so the kind code each carries tells them apart.
    // Hidden ones are passed over, and an unknown code gives null.
    for (QAction* a : CurrentListWindow()->findChildren<QAction*>(QStringLiteral("MOpenCond")))
      if (a->isVisible() && a->data().toInt() == code) return a;
    return nullptr;
  }
  // Every menu of the current list window dropped down once.
  static void dropAll() {
    // Brings the states of all menus up to date in one go. They then hold until something changes,
    // after which this has to be called again.
    for (QMenu* m : CurrentListWindow()->menus()) emit m->aboutToShow();
  }
  QTreeWidgetItem* kindNode(QTreeWidgetItem* sistema, int code) const { return KindNodeOf(sistema, code); }
};

TEST_F(EntriesTest, EveryWayIntoAnEditorReachesTheDispatchWithItsKindAndElement) {
  pick("MNew");
  const int gruppi = slotOf(rec::kKindGruppiCondizionati);
  const QString g1 = addElement(gruppi, QStringLiteral("G1"), 1);
  SeamLog log(main_.get());
  // A request to open names the element by key and name. One for a new element leaves both empty
  // and tells only the kind, so the editor can see the difference.
  const QString opened = QStringLiteral("101 FGrpCond [%1] [G1]").arg(g1);
  const QString fresh = QStringLiteral("101 FGrpCond [] []");
  QTreeWidget* list = nullptr;
  // Fills the shared list variable as well as selecting, so an action has to run this before it
  // asks for the centre of an item.
  const auto gruppiSelected = [&] {
    list = showKind(gruppi);
    selectOnly(list, {QStringLiteral("G1")});
  };
  const auto itemCentre = [&] { return list->visualItemRect(list->topLevelItem(0)).center(); };
  // The actions are stored as functions and run in the loop, because each needs the selection and
  // the current window as they are at that moment.
  struct Case {
    const char* how;
    std::function<void()> act;
    QString expected;  // "" when nothing may reach the dispatch
  };
  const Case cases[] = {
      {"double click on an item", [&] { gruppiSelected(); doubleClick(list->viewport(), itemCentre()); }, opened},
      {"Enter on the list",
       [&] {
         gruppiSelected();
         QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
         QApplication::sendEvent(list, &enter);
       },
       opened},
      {"Apri of the context menu", [&] { gruppiSelected(); backItem("MBackOpen", true)->trigger(); }, opened},
      {"the browse bar with no editor open",
       [&] {
         gruppiSelected();
         pick("Mnavigate");
         ASSERT_NE(main_->navigateBar(), nullptr);
         EXPECT_TRUE(main_->navigateBar()->isVisible());
         main_->navigateBar()->button(QStringLiteral("nextButton"))->trigger();
       },
       opened},
      {"Nuovo of the context menu", [&] { gruppiSelected(); backItem("MBackNew", true)->trigger(); }, fresh},
      {"Nuovo in a list of every kind takes the selected item's",
       [&] {
         list = showKind(-1);
         selectOnly(list, {QStringLiteral("G1")});
         backItem("MBackNew", true)->trigger();
       },
       fresh},
      {"Nuovo in a list of every kind with nothing selected",
       [&] {
         // The list shows all kinds and nothing is selected, so there is nothing to tell which
         // kind the new element should have.
         showKind(-1)->clearSelection();
         NewElementFromList();
       },
       QString()},
      {"double click on the kind folder",
       [&] {
         gruppiSelected();
         QTreeWidgetItem* folder = kindNode(sis().sisNode, rec::kKindGruppiCondizionati);
         main_->TreeView->setCurrentItem(folder);
         doubleClick(main_->TreeView->viewport(), main_->TreeView->visualItemRect(folder).center());
       },
       fresh},
      {"double click on the system node",
       [&] {
         gruppiSelected();
         main_->TreeView->setCurrentItem(sis().sisNode);
         doubleClick(main_->TreeView->viewport(), main_->TreeView->visualItemRect(sis().sisNode).center());
       },
       QString()},
      {"Standard of Pronostico", [&] { pick("MPronoStd"); }, QStringLiteral("120 FPronost [] []")},
      {"File of Pronostico", [&] { pick("MPronoFile"); }, QStringLiteral("122 FPronFile [] []")},
      {"Quotazioni", [&] { pick("MPicch"); }, QStringLiteral("117 FQuote [] []")},
      {"a condition of Condizione", [&] { condEntry(rec::kKindCadenza)->trigger(); }, QStringLiteral("102 FCadenza [] []")},
  };
  for (const Case& c : cases) {
    // Throws away what the preparations or the case before it left in the log, so the next line
    // read belongs to this action.
    log.take();
    c.act();
    EXPECT_EQ(log.take(), c.expected.isEmpty() ? QStringList() : QStringList{c.expected}) << c.how;
  }
  // A new element from the Inserisci menu first shows its kind.
  const int cadenza = slotOf(rec::kKindCadenza);
  // This looks at what the last case left behind, so the entry of the Condizione menu has to stay
  // at the end of the table.
  EXPECT_EQ(CurrentListWindow()->tag(), QString::number(cadenza));
  EXPECT_EQ(main_->TreeView->currentItem(), kindNode(sis().sisNode, rec::kKindCadenza));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(EntriesTest, NothingOpensWithoutASystemOrForAKindWithoutAnEditor) {
  pick("MNew");
  QTreeWidgetItem* first = sis().sisNode;
  pick("MNew");
  SeamLog log(main_.get());
  // A folder of a system that is not current makes nothing in the current one.
  QTreeWidgetItem* folder = kindNode(first, rec::kKindGruppiCondizionati);
  // The folder is of a kind that can have new elements, but it hangs under the first system while
  // the second is current. Making one here would put it into the wrong document.
  main_->TreeView->setCurrentItem(folder);
  doubleClick(main_->TreeView->viewport(), main_->TreeView->visualItemRect(folder).center());
  EXPECT_TRUE(log.take().isEmpty());
  // The systems' own row has no editor.
  ShowElementEditor(QString(), QString(), 1, nullptr, main_.get());
  EXPECT_TRUE(log.take().isEmpty());
  EXPECT_EQ(messages(), QStringList{QStringLiteral("maschera non implementata")});

  while (sis().sisHandle != 0) ASSERT_TRUE(CloseSistema(sis().sisPath, main_->TreeView));
  prompts_.clear();
  // Both systems are closed by now, since closing one may bring up the other. Without a system the
  // request ends in message 6.
  NewElementOfKind(rec::kKindCadenza);
  EXPECT_TRUE(log.take().isEmpty());
  EXPECT_EQ(messages(), QStringList{shell::MessageText(6)});
}

TEST_F(EntriesTest, TheConditionEntriesAreTheConditionKindsInTableOrder) {
  pick("MNew");
  QStringList expected, shown;
  // The expectation is worked out from the table itself, so the menu must follow both its order
  // and its choice of kinds when rows change.
  for (const shell::ElementKindRec& k : shell::ElementKinds())
    if (k.inUse != 0 && k.nodeType == 3 && shell::IsConditionKind(k.kindCode))
      expected << QStringLiteral("%1 %2").arg(QString::fromUtf8(k.name)).arg(k.kindCode);
  const QList<QAction*> entries = CurrentListWindow()->findChildren<QAction*>(QStringLiteral("MOpenCond"));
  ASSERT_FALSE(entries.isEmpty());
  EXPECT_FALSE(entries.front()->isVisible()) << "entry 0 stays hidden";
  // Starts at the second entry, because the first one is a hidden pattern and stands for no kind.
  for (QAction* a : entries.mid(1)) {
    EXPECT_TRUE(a->isVisible());
    shown << QStringLiteral("%1 %2").arg(a->text()).arg(a->data().toInt());
  }
  EXPECT_EQ(shown, expected);
  EXPECT_FALSE(shown.join(QLatin1Char(' ')).contains(QStringLiteral("Pronostici")));
}

// The states of the entries as each menu drops down, in four situations:
// no system; a system without an enabled prognosis; a prognosis but no
// printer; printer, prognosis, current results with statistics and a
// selected condition.
TEST_F(EntriesTest, TheNewEntriesTakeTheirStatesWhenTheirMenuDropsDown) {
  SeamLog log(main_.get());
  // The four values belong to the four situations in their order, so on[2] is the state with a
  // prognosis but without a printer.
  struct Row {
    const char* name;
    bool on[4];
  };
  const Row rows[] = {
      {"MPreviewProspetto", {false, false, false, true}},
      {"MPrintProspetto", {false, false, false, true}},
      {"MDraftPrintProspetto", {false, false, false, true}},
      {"MPreview", {false, false, false, true}},
      {"MPrint", {false, false, false, true}},
      {"MDraftPrint", {false, false, false, true}},
      {"MPreviewSchede", {false, false, false, true}},
      {"MPrintSchede", {false, false, false, true}},
      {"MPrintSpoglio", {false, false, false, true}},
      {"MPrintImmSchede", {false, false, false, false}},
      {"MSaveCalc", {false, false, false, false}},
      {"MLargeIcon", {true, true, true, true}},
      {"MSort", {true, true, true, true}},
      {"MSortBy", {true, true, true, true}},
      {"MRec", {false, true, true, true}},
      {"Mnavigate", {true, true, true, true}},
      {"MPronoAbil", {false, false, true, true}},
      {"MProno", {false, true, true, true}},
      {"MPicch", {false, true, true, true}},
      {"MCond", {false, true, true, true}},
      {"MQuote", {false, true, true, true}},
      {"MImportCC", {false, true, true, true}},
      {"MPronoAccopp", {false, false, false, false}},
      {"MCorsaPiu", {false, false, false, false}},
      {"MExec", {false, false, true, true}},
      {"MCalcImm", {false, false, true, true}},
      {"MCheckSez", {false, false, true, true}},
      {"MDebug", {false, false, true, true}},
      {"MConf", {false, true, true, true}},
      {"MDistr", {false, false, false, true}},
      {"MMStat", {false, false, false, true}},
      {"MMStatStor", {false, false, false, true}},
  };
  const int gruppi = slotOf(rec::kKindGruppiCondizionati);
  const int pron = pronSlot();
  // Each situation builds on the one before it: the system made in the second is still open in the
  // fourth, and the prognosis of the third is still enabled. They cannot be reordered or run
  // singly. The first opens a list window although there is no system, because the entries live in
  // its menus.
  const std::function<void()> situations[] = {
      [&] { ASSERT_NE(OpenListWindow(), nullptr); },
      [&] { pick("MNew"); },
      [&] {
        const QString p = addElement(pron, QStringLiteral("P"), 0);
        ASSERT_EQ(SetElementState(sis().sisHandle, nullptr, p, QStringLiteral("P"), pron, 1), -1);
        log.printer = false;
      },
      [&] {
        log.printer = true;
        // Marks the system as having results with statistics without running a calculation. The
        // selected condition comes last, as the statistics entries need it.
        ASSERT_TRUE(WriteSistemaFlags(sis().sisHandle, QString(), 0, -1, 0));
        addElement(gruppi, QStringLiteral("G"), 1);
        selectOnly(showKind(gruppi), {QStringLiteral("G")});
      },
  };
  for (int s = 0; s < 4; ++s) {
    situations[s]();
    // After a situation has changed, nothing is recomputed until the menus drop down. Without this
    // call the states would be those of the situation before.
    dropAll();
    for (const Row& r : rows) {
      QAction* a = CurrentListWindow()->findChild<QAction*>(QString::fromLatin1(r.name));
      ASSERT_NE(a, nullptr) << r.name;
      EXPECT_EQ(a->isEnabled(), r.on[s]) << r.name << " in situation " << s;
    }
  }
  // The statistics of an element are not those of a prognosis.
  selectOnly(showKind(pron), {QStringLiteral("P")});
  dropAll();
  // Nothing changed but the selection, so the entry went off because of the kind of the selected
  // element.
  EXPECT_FALSE(CurrentListWindow()->findChild<QAction*>(QStringLiteral("MMStat"))->isEnabled());
  // Hidden entries never show; the viewer entry shows the viewer's mode.
  for (const char* hidden : {"MPronoAccopp", "MCorsaPiu", "MImport123", "MDistrFD", "MAnalisiStat", "MAnalize"})
    EXPECT_FALSE(CurrentListWindow()->findChild<QAction*>(QString::fromLatin1(hidden))->isVisible()) << hidden;
  QAction* viewer = CurrentListWindow()->findChild<QAction*>(QStringLiteral("MViewer"));
  for (int16_t mode : {int16_t(-1), int16_t(0)}) {
    // The setting is changed behind the menu's back, and the mark must follow at the next
    // drop-down in both directions.
    AppSettings().viewerMode = mode;
    dropAll();
    EXPECT_EQ(viewer->isChecked(), mode != 0);
  }
  EXPECT_EQ(backItem("MBackViewer", true)->isEnabled(), true);
}

TEST_F(EntriesTest, TheNewEntriesReachTheWindowsOfTheOtherRooms) {
  pick("MNew");
  SeamLog log(main_.get());
  const int pron = pronSlot();
  const QString p = addElement(pron, QStringLiteral("P"), 0);
  ASSERT_EQ(SetElementState(sis().sisHandle, nullptr, p, QStringLiteral("P"), pron, 1), -1);
  // Stands in for a finished calculation with statistics. Together with the enabled prognosis it
  // makes the entries below available, so that pick finds them enabled.
  ASSERT_TRUE(WriteSistemaFlags(sis().sisHandle, QString(), 0, -1, 0));
  ASSERT_TRUE(WriteSisConfigModif(sis().sisHandle, 0));
  // The caption is the system's name without its extension.
  const QString name = QFileInfo(sis().sisNode->text(0)).completeBaseName();
  ASSERT_FALSE(name.contains(QLatin1Char('.')));
  // Each entry must leave exactly one line. MViewer stands there twice in a row because it
  // switches: the first pick turns the viewer on and the second turns it off again.
  struct Case {
    const char* entry;
    QString reached;
  } cases[] = {
      {"MPreviewProspetto", QStringLiteral("prospetto 1")}, {"MPrintProspetto", QStringLiteral("prospetto 0")},
      {"MDraftPrintProspetto", QStringLiteral("draft prospetto 0")}, {"MPreview", QStringLiteral("tabulato 1")},
      {"MPrint", QStringLiteral("tabulato 0")}, {"MDraftPrint", QStringLiteral("draft tabulato 0")},
      {"MPreviewSchede", QStringLiteral("schede 1")}, {"MPrintSchede", QStringLiteral("schede 0")},
      {"MPrintSpoglio", QStringLiteral("schede 3")}, {"MExec", QStringLiteral("calc -1")},
      {"MConf", QStringLiteral("calc 0")}, {"MCalcImm", QStringLiteral("immediate")},
      {"MDebug", QStringLiteral("debug")}, {"MCheckSez", QStringLiteral("check")},
      {"MDistr", QStringLiteral("distr ") + name}, {"MAnalisiCol", QStringLiteral("column analysis")},
      {"MValoreCol", QStringLiteral("column value")}, {"MRecGlob", QStringLiteral("rec")},
      {"MRecLink", QStringLiteral("rec link")}, {"MViewer", QStringLiteral("viewer")},
      {"MViewer", QStringLiteral("viewer off")}, {"MImportCC", QStringLiteral("import")},
  };
  for (const Case& c : cases) {
    dropAll();
    pick(c.entry);
    EXPECT_EQ(log.take(), QStringList{c.reached}) << c.entry;
  }
  int16_t stored = 1;
  // Read from the stored settings and not from memory. The starting value of 1 could not be
  // mistaken for the expected 0.
  ASSERT_TRUE(shell::ReadRegValue(stored, QStringLiteral("Viewer Mode")));
  EXPECT_EQ(stored, 0) << "the viewer's mode is remembered";
  backItem("MBackViewer", true)->trigger();
  EXPECT_EQ(log.take(), QStringList{QStringLiteral("viewer")});
  // The browse bar steps an open editor through the editors' seam.
  backItem("MBackNavigate", true)->trigger();
  ASSERT_NE(main_->navigateBar(), nullptr);
  EXPECT_TRUE(main_->navigateBar()->isVisible());
  QWidget editor;
  // Pretends that an editor is open, so the bar steps it and does not open the selected element.
  // The pointer is cleared right afterwards, because the widget is a local of this test.
  shell::editorPlacement().currentEditor = &editor;
  main_->navigateBar()->button(QStringLiteral("prevButton"))->trigger();
  shell::editorPlacement().currentEditor = nullptr;
  EXPECT_EQ(log.take(), QStringList{QStringLiteral("step prevButton")});
  // The odds count is asked in its own dialog.
  pick("MQuote");
  ASSERT_FALSE(prompts_.records().empty());
  EXPECT_EQ(prompts_.records().back().name, QStringLiteral("FAskQuote"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();

  // Without their prerequisites the entries say why and reach nothing.
  ClearPronAbilitato();
  prompts_.clear();
  // The functions are called directly, since the entries are off now and pick would refuse them.
  // They have to check for themselves and give the reason, here message 13 for the missing
  // prognosis.
  ShowTabulato(1);
  DraftPrintProspetto();
  EXPECT_TRUE(log.take().isEmpty());
  EXPECT_EQ(messages(), (QStringList{shell::MessageText(13), shell::MessageText(13)}));
  while (sis().sisHandle != 0) ASSERT_TRUE(CloseSistema(sis().sisPath, main_->TreeView));
  prompts_.clear();
  // The same once more with no system open. The reason is then message 6, and again nothing
  // reaches another window.
  ShowToolRec(false);
  PrintSchede(1);
  EXPECT_TRUE(log.take().isEmpty());
  EXPECT_EQ(messages(), (QStringList{shell::MessageText(6), shell::MessageText(6)}));
}

TEST_F(EntriesTest, SortingByTheMenuOrByAColumn) {
  pick("MNew");
  const int gruppi = slotOf(rec::kKindGruppiCondizionati);
  for (const char* n : {"Beta", "Alfa", "Gamma"}) addElement(gruppi, QString::fromLatin1(n), 1);
  QTreeWidget* list = showKind(gruppi);
  // Reads the rows as they stand, without sorting them, because their order is the very thing to
  // be checked.
  const auto order = [&](int column) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(column);
    return out;
  };
  const QList<QAction*> by = CurrentListWindow()->findChildren<QAction*>(QStringLiteral("MSortBy"));
  // The three entries share a name and come in column order, so entry 0 sorts by the first column
  // and entry 2 by the third.
  ASSERT_EQ(by.size(), 3);
  by[0]->trigger();
  EXPECT_EQ(order(0), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
  // A new element finds its place in a sorted list.
  addElement(gruppi, QStringLiteral("Aaa"), 1);
  // The element was added to the document alone. Filling the list again must keep the sorting, so
  // it turns up first and not at the end.
  list = showKind(gruppi);
  EXPECT_EQ(order(0).front(), QStringLiteral("Aaa"));
  EXPECT_EQ(list->sortColumn(), 0);
  by[2]->trigger();
  EXPECT_EQ(list->sortColumn(), 2);
  EXPECT_EQ(list->header()->sortIndicatorOrder(), Qt::AscendingOrder);

  // In a window not sorted yet, a column click turns sorting on by it.
  ASSERT_NE(OpenListWindow(), nullptr);
  list = showKind(gruppi);
  // Sorting belongs to each window, so a new one starts without it although the first is sorted.
  ASSERT_FALSE(list->isSortingEnabled());
  emit list->header()->sectionClicked(0);
  EXPECT_TRUE(list->isSortingEnabled());
  EXPECT_EQ(order(0), (QStringList{QStringLiteral("Aaa"), QStringLiteral("Alfa"), QStringLiteral("Beta"),
                                   QStringLiteral("Gamma")}));
}

TEST_F(EntriesTest, TheWindowsGoSideBySideAndTheMinimisedOnesAlongTheBottom) {
  pick("MNew");
  FListView* first = CurrentListWindow();
  FListView* second = OpenListWindow();
  FListView* third = OpenListWindow();
  ASSERT_NE(third, nullptr);
  const auto frame = [](FListView* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); };
  const QSize room = main_->mdiArea->viewport()->size();
  frame(third)->showMinimized();
  // Moved away from its usual place first, so that arranging has something to do.
  frame(third)->move(40, 40);
  pick("MDispose");
  // QRect::bottom() is the last row inside the rectangle, top + height - 1. With 1 added it equals
  // the height of the area when the window sits at the very bottom.
  EXPECT_EQ(frame(third)->geometry().bottom() + 1, room.height());
  EXPECT_EQ(frame(third)->x(), 0);

  pick("MTileV");
  const QRect a = frame(first)->geometry(), b = frame(second)->geometry();
  EXPECT_EQ(a.left(), 0);
  EXPECT_EQ(a.top(), 0);
  // right() is the last column inside, so the second window starts one further on: no gap and no
  // overlap.
  EXPECT_EQ(b.left(), a.right() + 1) << "side by side";
  EXPECT_EQ(b.right() + 1, room.width());
  EXPECT_EQ(a.height(), b.height());
  // Tiling leaves the strip of the minimised windows free and does not restore them.
  EXPECT_LE(a.bottom(), frame(third)->y()) << "above the minimised one";
  EXPECT_TRUE(frame(third)->isMinimized());
}

}  // namespace

// ---- The window on the Linux desktop: figures, window list, views ----

namespace {

// Qt writes money with a non-breaking space before the symbol.
QString plainSpaces(QString s) { return s.replace(QChar(0x00A0), QLatin1Char(' ')); }

// Brings an icon to one size and one pixel format, so that two pictures can be compared pixel by
// pixel.
QImage imageOf(const QIcon& icon) { return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32); }

// How far the picture is from grey: the largest channel spread of a pixel.
int colourfulness(const QImage& image) {
  // A pure grey has equal channels and gives 0, while red 200, green 120, blue 100 gives 100.
  // Pixels that are more than half transparent are passed over, since their colour is hardly seen.
  int most = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() < 128) continue;
      most = std::max(most, std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}));
    }
  return most;
}

}  // namespace

TEST_F(MainWindowTest, TheStatusBarShowsTheFiguresOfTheLastCalculation) {
  pick("MNew");
  // The price of a column is fixed at 500, so the costs in the table can be worked out by hand.
  ASSERT_TRUE(shell::WriteColonneSettings({500, 1}));
  const QString grid = QStringLiteral("Pronostici\\1.120");
  ASSERT_NE(Docstore().CreateFolder(sis().sisHandle, ItemPath(grid).c_str(), nullptr), 0);
  TotogolPronosticoRec rec;
  for (int i = 0; i < 10; ++i) rec.codes[i] = 3;
  rec.development = 8;
  ASSERT_TRUE(WriteItemRec(sis().sisHandle, grid + QStringLiteral("\\pronostico"), rec));
  const auto text = [this](const char* name) { return plainSpaces(main_->findChild<QLabel*>(QLatin1String(name))->text()); };
  const auto shown = [this](const char* name) { return main_->findChild<QLabel*>(QLatin1String(name))->isVisible(); };
  // Before any calculation: the labels alone.
  EXPECT_EQ(text("panelCol"), QStringLiteral("col:"));
  EXPECT_EQ(text("panelCosto"), QStringLiteral("€"));

  // The cost is the reduced count when there was a reduction, else the accepted one, times 500:
  // 1234 gives 617.000,00 and 120 gives 60.000,00. The last row accepted none and costs nothing,
  // although its final count is 40. Its "col: " ends in a blank because a count of 0 is written as
  // an empty text.
  const struct Case {
    uint32_t accepted, reduced, finalCount, total, flags;
    const char *col, *integral, *grp, *rid, *cost, *stat;
  } cases[] = {
      // "grp:" is the final count whether or not the run grouped.
      {1234, 0, 1234, 1234567, kCalcStatistics, "col: 1.234", "int: 1.234.567", "grp: 1.234", nullptr, "617.000,00 €", "STAT"},
      {5000, 120, 120, 9000, kCalcReducedN1, "col: 5.000", "int: 9.000", "grp: 120", "rid: 120", "60.000,00 €", ""},
      {0, 0, 40, 2000, kCalcGrouped, "col: ", "int: 2.000", "grp: 40", nullptr, "0,00 €", ""},
  };
  const uint8_t test[8] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col);
    engine_.reset();
    uint32_t flags = 0;
    // The calculation is started for real against the double, because finishing needs one under
    // way. A return of 1 means that it was started.
    ASSERT_EQ(LaunchCalc(flags, 0, test, grid), 1) << messages().join(QLatin1Char('|')).toStdString();
    CalcInfoRec info;
    info.accepted = c.accepted;
    info.reduced = c.reduced;
    info.finalCount = c.finalCount;
    info.total = c.total;
    info.flags = c.flags;
    info.numbers = 8;
    // The figures are handed to the double before the calculation is finished, since that is when
    // they are fetched.
    engine_.setInfo(info);
    FinishCalc();
    EXPECT_EQ(text("panelName"), sis().sisNode->text(0));
    EXPECT_EQ(text("panelCol"), QString::fromUtf8(c.col));
    EXPECT_EQ(text("panelInt"), QString::fromUtf8(c.integral));
    EXPECT_EQ(text("panelGrp"), QString::fromUtf8(c.grp));
    // A null text in the table means that the panel is hidden, not that it is empty. Its text is
    // compared only when it is shown.
    EXPECT_EQ(shown("panelRid"), c.rid != nullptr);
    if (c.rid != nullptr) {
      EXPECT_EQ(text("panelRid"), QString::fromUtf8(c.rid));
    }
    EXPECT_EQ(text("panelCosto"), QString::fromUtf8(c.cost));
    EXPECT_EQ(text("panelStat"), QString::fromUtf8(c.stat));
  }
  // Stale results lose their figures.
  uint32_t file = sis().sisHandle;
  InvalidateStoredCalc(file, sis().sisPath);
  // Making the results stale in the document does not redraw the bar, so this asks for it before
  // the labels are read.
  main_->ShowSistemaStatus();
  EXPECT_EQ(text("panelCol"), QStringLiteral("col:"));
  EXPECT_EQ(text("panelStat"), QString());
}

TEST_F(MainWindowTest, TheWindowsMenuListsTheOpenWindowsAndPicksOne) {
  pick("MNew");
  pick("MWinOpen");
  SetListWindowKind(CurrentListWindow(), -1);
  // Drops the menu down and then reads the window entries with their check marks. The drop-down is
  // part of it because the entries are made at that moment. The separator above them is left out.
  const auto listed = [this] {
    QMenu* windows = menuHolding("MWinOpen");
    emit windows->aboutToShow();
    std::vector<std::pair<QString, bool>> out;
    for (QAction* a : windows->actions())
      if (a->objectName().startsWith(QLatin1String("MWinList")) && !a->isSeparator()) out.emplace_back(a->text(), a->isChecked());
    return out;
  };
  using Listed = std::vector<std::pair<QString, bool>>;
  EXPECT_EQ(listed(), (Listed{{QStringLiteral("&1 ") + shell::KindName(pronSlot()), false}, {QStringLiteral("&2 Tutte"), true}}));
  // Picking the first makes it current; the list is made afresh each time.
  QMenu* windows = menuHolding("MWinOpen");
  // Looked up after the list was last made, so the action is one of the present entries and not
  // one already replaced.
  windows->findChild<QAction*>(QStringLiteral("MWinList0"))->trigger();
  EXPECT_EQ(CurrentListWindow(), GetListWindow(0));
  EXPECT_EQ(listed(), (Listed{{QStringLiteral("&1 ") + shell::KindName(pronSlot()), true}, {QStringLiteral("&2 Tutte"), false}}));
}

TEST_F(MainWindowTest, ANewListWindowCascadesFromTheLastAndStaysInTheArea) {
  pick("MNew");
  const auto frame = [](int n) { return qobject_cast<QMdiSubWindow*>(GetListWindow(n)->parentWidget()); };
  pick("MWinOpen");
  pick("MWinOpen");
  const QPoint p0 = frame(0)->pos(), p1 = frame(1)->pos(), p2 = frame(2)->pos();
  EXPECT_GT(p1.x(), p0.x());
  EXPECT_GT(p1.y(), p0.y());
  // Both steps are equal, so the distance comes from one rule and not from where a window happens
  // to fit.
  EXPECT_EQ(p2 - p1, p1 - p0);
  // Far enough down, the next one starts again at the corner.
  const QSize room = main_->mdiArea->viewport()->size();
  bool wrapped = false;
  // Forty tries are a bound and not an expectation: the loop ends at the first window placed in
  // the corner again. On the way, none may reach below the area.
  for (int i = 0; i < 40 && !wrapped; ++i) {
    pick("MWinOpen");
    QMdiSubWindow* f = frame(ListWindowCount() - 1);
    EXPECT_LE(f->geometry().bottom(), room.height());
    wrapped = f->pos() == QPoint(0, 0);
  }
  EXPECT_TRUE(wrapped);
}

TEST_F(ElementsTest, TheFourViewsShowTheElementsTheirKindsAndStatesDifferently) {
  pick("MNew");
  const int somme = slotOf(rec::kKindSomme);
  addElement(somme, QStringLiteral("Abilitata"), 1);
  addElement(somme, QStringLiteral("Disabilitata"), 0);
  addElement(somme, QStringLiteral("Statistica"), 2);
  QTreeWidget* list = showKind(somme);
  FListView* w = CurrentListWindow();
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->resize(700, 400);
  ASSERT_EQ(list->topLevelItemCount(), 3);

  // The details are shown by the tree widget and the other three by the icon view, so the flag
  // also tells which of the two has to be visible. The list and the details put items below each
  // other, the two icon views put them in a row.
  struct ViewCase {
    const char* button;
    bool icons;
    int iconSize;
    bool sideBySide;  // the second item right of the first, else below it
  } views[] = {{"TBLrgIcon", true, 32, true}, {"TBSmallIcon", true, 16, true}, {"TBList", true, 16, false}, {"TBDetails", false, 16, false}};
  for (const ViewCase& v : views) {
    SCOPED_TRACE(v.button);
    button(v.button)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w->iconView()->isVisible(), v.icons);
    EXPECT_EQ(list->isVisible(), !v.icons);
    QAbstractItemView* shown = v.icons ? static_cast<QAbstractItemView*>(w->iconView()) : list;
    EXPECT_EQ(shown->iconSize().height(), v.iconSize);
    // Both views work on the tree widget's model, so the same index can be given to either.
    const QRect a = shown->visualRect(list->model()->index(0, 0)), b = shown->visualRect(list->model()->index(1, 0));
    if (v.sideBySide) {
      EXPECT_GT(b.left(), a.left());
      EXPECT_EQ(b.top(), a.top());
    } else {
      EXPECT_GT(b.top(), a.top());
    }
  }
  // The details were chosen last, but the icon view is hidden then and keeps the mode of the list
  // view before it.
  EXPECT_EQ(w->iconView()->viewMode(), QListView::ListMode);
  button("TBLrgIcon")->trigger();
  EXPECT_EQ(w->iconView()->viewMode(), QListView::IconMode);
  // The selection is one, whichever view shows it.
  list->topLevelItem(2)->setSelected(true);
  // Selected through the tree widget and found through the icon view: the two share the selection,
  // so switching views does not lose it.
  EXPECT_TRUE(w->iconView()->selectionModel()->isSelected(list->model()->index(2, 0)));

  // Each state its own picture; a disabled one is drawn grey.
  const auto iconOf = [&](const QString& name) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(0) == name) return imageOf(list->topLevelItem(i)->icon(0));
    return QImage();
  };
  // A name that is not found gives an empty picture. That is ruled out for the first one before
  // the pictures are compared.
  const QImage on = iconOf(QStringLiteral("Abilitata")), off = iconOf(QStringLiteral("Disabilitata")),
               stat = iconOf(QStringLiteral("Statistica"));
  ASSERT_FALSE(on.isNull());
  EXPECT_NE(on, off);
  EXPECT_NE(on, stat);
  EXPECT_GT(colourfulness(on), 60);
  // Half is a loose limit: it asks that the disabled picture is clearly greyer, not that every
  // pixel is exactly grey.
  EXPECT_LT(colourfulness(off), colourfulness(on) / 2);
  // Every kind its own picture.
  std::set<QByteArray> seen;
  for (int slot = 2; slot <= 22; ++slot) {
    const QImage img = imageOf(ElementIcon(slot, 1));
    // The pixels are copied into the set, because the picture itself goes at the end of each
    // round. Equal pictures fall together, so 21 different ones for slots 2 to 22 prove that no
    // two kinds look alike.
    seen.insert(QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()));
  }
  EXPECT_EQ(seen.size(), 21u);
}

TEST_F(ElementsTest, TheDetailsColumnsAreWideEnoughForTheirTexts) {
  pick("MNew");
  const int somme = slotOf(rec::kKindSomme);
  // A run of W, a wide letter, so a column with a fixed usual width would cut it off.
  const QString wide = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  addElement(somme, wide, 1);
  QTreeWidget* list = showKind(somme);
  button("TBDetails")->trigger();
  QApplication::processEvents();
  const QFontMetrics fm(list->font());
  ASSERT_EQ(list->topLevelItemCount(), 1);
  // The first column also carries the icon, so it needs that width on top of the text.
  EXPECT_GE(list->header()->sectionSize(0), fm.horizontalAdvance(wide) + list->iconSize().width());
  EXPECT_GE(list->header()->sectionSize(1), fm.horizontalAdvance(shell::KindName(somme)));
  EXPECT_GE(list->header()->sectionSize(2), fm.horizontalAdvance(list->topLevelItem(0)->text(2)));
  // Dates in the one Italian form, however they came.
  const QRegularExpression italian(QStringLiteral("^\\d\\d/\\d\\d/\\d{1,2} \\d{1,2}\\.\\d{1,2}\\.\\d{1,2}$"));
  EXPECT_TRUE(italian.match(NowDateText()).hasMatch()) << NowDateText().toStdString();
}

TEST_F(MainWindowTest, EveryToolbarButtonHasAPictureAndItsTextAsTip) {
  for (QAction* a : main_->Toolbar->actions()) {
    // Separators and actions without an object name are not buttons of the program, so no picture
    // is asked of them.
    if (a->isSeparator() || a->objectName().isEmpty()) continue;
    SCOPED_TRACE(a->objectName().toStdString());
    EXPECT_FALSE(a->icon().isNull());
    EXPECT_FALSE(a->icon().pixmap(16, 16).isNull());
    EXPECT_EQ(a->toolTip(), a->text());
  }
}

TEST_F(EntriesTest, TheIconViewsSelectOpenAndDeleteTheirElementsAsTheDetailsDo) {
  pick("MNew");
  const int gruppi = slotOf(rec::kKindGruppiCondizionati);
  const QString g1 = addElement(gruppi, QStringLiteral("G1"), 1);
  addElement(gruppi, QStringLiteral("G2"), 1);
  SeamLog log(main_.get());
  QTreeWidget* list = showKind(gruppi);
  FListView* w = CurrentListWindow();
  button("TBLrgIcon")->trigger();
  QApplication::processEvents();
  QListView* icons = w->iconView();
  ASSERT_TRUE(icons->isVisible());
  int row = 0;
  while (row < list->topLevelItemCount() && list->topLevelItem(row)->text(0) != QStringLiteral("G1")) ++row;
  const QPoint at = icons->visualRect(list->model()->index(row, 0)).center();
  // A press and a release make a click, and the release reports no button held any more.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, at, icons->viewport()->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(icons->viewport(), &e);
  }
  // The click went to the icon view and the question goes to the tree widget. Commands that look
  // at the tree widget therefore find the element in any view.
  EXPECT_EQ(SelectedListItem(list)->text(0), QStringLiteral("G1"));
  // Clears the log after the single click, so that the line checked next comes from the double
  // click.
  log.take();
  doubleClick(icons->viewport(), at);
  EXPECT_EQ(log.take(), QStringList{QStringLiteral("101 FGrpCond [%1] [G1]").arg(g1)});
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(icons, &enter);
  EXPECT_EQ(log.take(), QStringList{QStringLiteral("101 FGrpCond [%1] [G1]").arg(g1)});
  // Delete takes the element out of the document, not only off the view.
  Workspace().focusControl = list;
  answerConfirm(prompts_, "BYes");
  // The key goes to the icon view while the focus pointer names the tree widget. The confirmation
  // is queued before it, as the question comes up while the key is handled.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(icons, &del);
  settle();
  // The list is filled again from the document, so the element is gone from there as well.
  EXPECT_EQ(names(showKind(gruppi)), QStringList{QStringLiteral("G2")});
}

TEST_F(ElementsTest, IconsDraggedInsideTheirListMoveAndOtherDropsMoveNothing) {
  pick("MNew");
  const int somme = slotOf(rec::kKindSomme);
  for (const char* n : {"A", "B", "C"}) addElement(somme, QString::fromLatin1(n), 1);
  QTreeWidget* list = showKind(somme);
  FListView* w = CurrentListWindow();
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->resize(600, 400);
  button("TBLrgIcon")->trigger();
  QApplication::processEvents();
  QListView* icons = w->iconView();
  // The corner of an item as the icon view lays it out now. It is asked anew each time, because a
  // move changes it.
  const auto place = [&](int row) { return icons->visualRect(list->model()->index(row, 0)).topLeft(); };
  const QPoint a = place(0), b = place(1), c = place(2);
  // A drop that is not this list's own drag (a file, another list) changes nothing.
  QMimeData other;
  // It has the type of the program's own drags but not their content, so the type alone must not
  // be enough to move anything.
  other.setData(QString::fromLatin1(kDragMime), QByteArray("x"));
  QDropEvent drop(QPointF(300, 250), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(icons->viewport(), &drop);
  EXPECT_EQ(place(0), a);
  list->clearSelection();
  list->topLevelItem(1)->setSelected(true);
  // Only the selected icon moves, by exactly the given offset. The other two keep their places, so
  // the view has not laid itself out again.
  w->MoveSelectedIcons(QPoint(40, 120));
  EXPECT_EQ(place(1), b + QPoint(40, 120));
  EXPECT_EQ(place(0), a);
  EXPECT_EQ(place(2), c);
}

#include "mainwindow_test.moc"
