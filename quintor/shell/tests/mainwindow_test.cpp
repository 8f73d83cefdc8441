// The main window as a user drives it: its menus and toolbar, the list
// windows of the current system and their layouts, the sibling programs.
#include "fixture.h"

#include "quintor/bindings.h"
#include "quintor/commands.h"
#include "quintor/document.h"
#include "quintor/flistview.h"
#include "quintor/fmainmdi.h"
#include "quintor/sistema.h"
#include "quintor/startup.h"
#include "quintor/tools.h"
#include "shell/kinds.h"
#include "shell/settings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <cstring>
#include <limits>

namespace {

using namespace quintor;
using qtest::ShellTest;

class MainWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(shell::WriteMemoryMode(-1));
    main_ = std::make_unique<FMainMDI>();
    ASSERT_TRUE(main_->Load());
    G().dirSistemi = dir_.path() + QLatin1Char('/');
    main_->resize(1000, 700);
    main_->show();
    prompts_.clear();  // what start-up had to say about missing settings
  }
  void TearDown() override {
    CloseAllListWindows();
    settle();
    while (sis().sisHandle != 0 && CloseSistema(sis().sisPath, main_->TreeView)) {
    }
    main_.reset();
    SetToolStarter(nullptr);
    ShellTest::TearDown();
  }

  // Unloaded windows go once the event loop runs.
  static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // The entry of the menu bar as it stands (the main window's own menus or
  // those of the current list window).
  QAction* menuItem(const char* name) const {
    for (QAction* top : main_->menuBar()->actions())
      if (QMenu* m = top->menu())
        if (QAction* a = m->findChild<QAction*>(QString::fromLatin1(name))) return a;
    return nullptr;
  }
  QMenu* menuHolding(const char* name) const {
    QAction* a = menuItem(name);
    return a != nullptr ? qobject_cast<QMenu*>(a->parent()) : nullptr;
  }
  QAction* button(const char* key) const { return main_->Toolbar->findChild<QAction*>(QString::fromLatin1(key)); }
  // Drops the menu down (its states are computed then) and picks the entry.
  void pick(const char* name) {
    QAction* a = menuItem(name);
    ASSERT_NE(a, nullptr) << name;
    if (QMenu* m = menuHolding(name)) emit m->aboutToShow();
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
    settle();
  }
  static int pronSlot() { return shell::FindKindSlot(1, 120); }

  std::unique_ptr<FMainMDI> main_;
};

TEST_F(MainWindowTest, ANewSystemIsSavedClosedAndOpenedAgainThroughTheWindow) {
  // Nothing open: the window's own short menus, the toolbar off.
  ASSERT_NE(menuItem("MNew"), nullptr);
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
  prompts_.answerPath(path);
  button("TBSave")->trigger();
  ASSERT_EQ(prompts_.pending(), 0u);
  EXPECT_EQ(FileHasMagic(path, kMagicSistema), -1);
  EXPECT_EQ(sis().sisPath, CanonicalPath(path));

  pick("MClose");
  EXPECT_EQ(sis().sisHandle, 0u);
  EXPECT_EQ(ListWindowCount(), 0);
  EXPECT_EQ(menuItem("MClose"), nullptr);
  EXPECT_FALSE(button("TBSave")->isEnabled());
  EXPECT_EQ(main_->windowTitle(), QStringLiteral("Quintor"));

  prompts_.answerPath(path);
  pick("MOpen");
  ASSERT_NE(sis().sisHandle, 0u);
  EXPECT_EQ(sis().sisPath, CanonicalPath(path));
  EXPECT_EQ(main_->windowTitle(), QStringLiteral("Quintor (mio.qsy)"));
  EXPECT_EQ(ListWindowCount(), 1);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindowTest, MenuStatesAreSetWhenAMenuDropsDown) {
  QAction* etere = menuItem("MEtere");
  ASSERT_NE(etere, nullptr);
  EXPECT_FALSE(etere->isEnabled());
  EXPECT_FALSE(menuItem("MIntImm")->isVisible());
  EXPECT_FALSE(button("TBStat")->isVisible());
  // Programs outside the suite go off at the first drop-down.
  EXPECT_TRUE(menuItem("MRidImm")->isEnabled());
  emit menuHolding("MRidImm")->aboutToShow();
  for (const char* off : {"MRidImm", "MRidAut", "MIntAut", "MEditColonn", "MOperFile", "MColVince"})
    EXPECT_FALSE(menuItem(off)->isEnabled()) << off;
  for (const char* on : {"MSpoglio", "MEditStor", "MConfig"}) EXPECT_TRUE(menuItem(on)->isEnabled()) << on;

  // The list window's File menu follows the current system.
  pick("MNew");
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
  const QString expected = QString::fromStdString(ui::ProgramFolder()) + QStringLiteral("/Quintally");
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages().front().contains(expected)) << messages().front().toStdString();

  prompts_.clear();
  QStringList started;
  SetToolStarter([&](const QString& program, const QStringList& args) {
    started << program;
    EXPECT_TRUE(args.isEmpty());
    return true;
  });
  pick("MEditStor");
  EXPECT_EQ(started, QStringList{QString::fromStdString(ui::ProgramFolder()) + QStringLiteral("/Quintarch")});
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(MainWindowTest, AListWindowShowsTheElementsOfItsKind) {
  pick("MNew");
  const int slot = pronSlot();
  const QString folder = shell::KindName(slot);
  for (const char* name : {"Prima", "Seconda"})
    ASSERT_NE(Docstore().CreateFolder(sis().sisHandle,
                                      ItemPath(folder + QLatin1Char('\\') + QLatin1String(name)).c_str(), nullptr),
              0);
  const int i = main_->LVName->findData(slot);
  ASSERT_GE(i, 0);
  main_->LVName->setCurrentIndex(i);
  emit main_->LVName->activated(i);
  QTreeWidget* list = CurrentListWindow()->ListView1;
  ASSERT_EQ(list->topLevelItemCount(), 2);
  QStringList names;
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    names << list->topLevelItem(r)->text(0);
    EXPECT_EQ(list->topLevelItem(r)->text(1), folder);
    EXPECT_EQ(list->topLevelItem(r)->data(1, Qt::UserRole).toInt(), slot);
  }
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
  EXPECT_FALSE(frame->close());
  EXPECT_EQ(ListWindowCount(), 1);
  FListView* second = OpenListWindow();
  ASSERT_EQ(ListWindowCount(), 2);
  EXPECT_EQ(CurrentListWindow(), second);
  EXPECT_EQ(second->tag(), QStringLiteral("0"));
  EXPECT_TRUE(frame->close()) << "with two, either may go";
  settle();
  ASSERT_EQ(ListWindowCount(), 1);
  EXPECT_EQ(GetListWindow(0), second);
}

TEST_F(MainWindowTest, TheLayoutIsStoredWithTheSystemAndRestored) {
  pick("MNew");
  FListView* first = GetListWindow(0);
  button("TBDetails")->trigger();
  EXPECT_EQ(first->view(), 3);
  FListView* second = OpenListWindow(1, 300, 450, 3000, 1500);
  SetListWindowKind(second, -1);
  const QString path = file(QStringLiteral("due.qsy"));
  prompts_.answerPath(path);
  pick("MSaveAs");
  QByteArray bytes;
  ASSERT_TRUE(qtest::ReadFileItem(path, QString::fromLatin1(kLayoutItem), bytes));
  ASSERT_EQ(bytes.size(), 2 + 2 * 40);
  pick("MClose");
  ASSERT_EQ(ListWindowCount(), 0);

  OpenCommand(path);
  settle();
  ASSERT_EQ(ListWindowCount(), 2);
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
  SetListWindowKind(GetListWindow(1), -1);
  ASSERT_EQ(ListWindowCount(), 2);
  QTreeWidgetItem* firstNode = sis().sisNode;
  pick("MNew");
  ASSERT_EQ(ListWindowCount(), 1) << "the new system has its own default window";
  QTreeWidgetItem* secondNode = sis().sisNode;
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

  int16_t refused = -1;
  RunDdeCommand(QStringLiteral("\"OPEN\" \"%1\"").arg(saved), refused);
  settle();
  EXPECT_EQ(refused, 0);
  RunDdeCommand(QStringLiteral("\"NEW\""), refused);
  settle();
  EXPECT_EQ(refused, 0);
  QTreeWidgetItem* root = main_->TreeView->topLevelItem(0);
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
  for (int i = 0; i < node->childCount(); ++i)
    if (NodeSlot(node->child(i)) != slot) other = node->child(i);
  ASSERT_NE(other, nullptr);
  emit main_->TreeView->itemClicked(other, 0);
  EXPECT_EQ(CurrentListWindow()->tag(), QString::number(NodeSlot(other)));
  EXPECT_EQ(CurrentListWindow()->windowTitle(), other->text(0));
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
  struct Case {
    int16_t count;
    int records;
    size_t expected;
  } cases[] = {{1, 1, 1}, {2, 1, 0}, {-1, 1, 0}, {0, 0, 0}, {1000, 1, 0}};
  for (const Case& c : cases) {
    QByteArray bytes(2 + c.records * 40, '\0');
    std::memcpy(bytes.data(), &c.count, 2);
    for (int i = 0; i < c.records; ++i) std::memcpy(bytes.data() + 2 + i * 40, &r, 40);
    ASSERT_TRUE(WriteItemBytes(doc, QString::fromLatin1(kLayoutItem), bytes.constData(), uint32_t(bytes.size())));
    EXPECT_EQ(LoadListLayout(doc).size(), c.expected) << c.count;
  }
  // Positions that cannot be placed are brought back on screen.
  r.left = -1e9;
  r.top = std::numeric_limits<double>::quiet_NaN();
  QByteArray bytes(42, '\0');
  const int16_t one = 1;
  std::memcpy(bytes.data(), &one, 2);
  std::memcpy(bytes.data() + 2, &r, 40);
  ASSERT_TRUE(WriteItemBytes(doc, QString::fromLatin1(kLayoutItem), bytes.constData(), 42));
  const auto layout = LoadListLayout(doc);
  ASSERT_EQ(layout.size(), 1u);
  EXPECT_EQ(layout[0].left, 0.0);
  EXPECT_EQ(layout[0].top, 0.0);
}

// Not a check: screenshot.sh runs this under Xvfb to look at the window.
TEST_F(MainWindowTest, Screenshot) {
  const QString target = qEnvironmentVariable("QUINTOR_SCREENSHOT");
  if (target.isEmpty()) GTEST_SKIP() << "QUINTOR_SCREENSHOT names the picture to write";
  pick("MNew");
  pick("MNew");
  ASSERT_NE(Docstore().CreateFolder(sis().sisHandle,
                                    ItemPath(shell::KindName(pronSlot()) + QStringLiteral("\\Prova")).c_str(), nullptr),
            0);
  SetListWindowKind(CurrentListWindow(), pronSlot());
  SetListWindowKind(OpenListWindow(3, 1500, 1200, 6000, 3000), -1);
  main_->TreeView->expandAll();
  QApplication::processEvents();
  ASSERT_TRUE(main_->grab().save(target));
}

}  // namespace
