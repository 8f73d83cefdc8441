// The main window as a user drives it: its menus and toolbar, the list
// windows of the current system and their layouts, the sibling programs.
#include "fixture.h"

#include "quintor/bindings.h"
#include "quintor/commands.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/flistview.h"
#include "quintor/fmainmdi.h"
#include "quintor/pronostico.h"
#include "quintor/sistema.h"
#include "quintor/startup.h"
#include "quintor/tools.h"
#include "shell/clipbuffer.h"
#include "shell/kinds.h"
#include "shell/messages.h"
#include "shell/settings.h"
#include "ui/clipboard.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QLabel>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <cstring>
#include <limits>
#include <memory>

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


// ---- Elements: copy, paste, cut, delete, rename, state, drag and drop ----

class ElementsTest : public MainWindowTest {
 protected:
  void TearDown() override {
    SetRemovableTest(nullptr);
    MainWindowTest::TearDown();
  }
  static int slotOf(int code) { return shell::FindKindSlot(1, code); }

  // A stored element of the current system: "info", "data" (the state word
  // and the rest) and the named side items.
  QString addElement(int slot, const QString& name, int16_t state, const QByteArray& rest = QByteArray(),
                     const QStringList& items = {}) {
    const uint32_t doc = sis().sisHandle;
    const QString path = NewElementPath(doc, slot);
    EXPECT_FALSE(path.isEmpty());
    EXPECT_NE(Docstore().CreateFolder(doc, ItemPath(path).c_str(), nullptr), 0);
    EXPECT_TRUE(WriteInfoItem(doc, path, MakeInfoItem(slot, name)));
    QByteArray data(reinterpret_cast<const char*>(&state), 2);
    data += rest;
    EXPECT_TRUE(WriteItemBytes(doc, path + QStringLiteral("\\data"), data.constData(), uint32_t(data.size())));
    for (const QString& item : items) {
      const QByteArray bytes = item.toLatin1() + "-bytes";
      EXPECT_TRUE(WriteItemBytes(doc, path + QLatin1Char('\\') + item, bytes.constData(), uint32_t(bytes.size())));
    }
    return path;
  }
  // The current list window shows the slot; its list has the focus.
  QTreeWidget* showKind(int slot) {
    SetListWindowKind(CurrentListWindow(), slot);
    QTreeWidget* list = CurrentListWindow()->ListView1;
    G().focusControl = list;
    return list;
  }
  static void selectOnly(QTreeWidget* list, const QStringList& names) {
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (names.contains(list->topLevelItem(i)->text(0))) {
        list->topLevelItem(i)->setSelected(true);
        list->setCurrentItem(list->topLevelItem(i), 0, QItemSelectionModel::Select);
      }
  }
  static QStringList names(QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(0);
    out.sort();
    return out;
  }
  QStringList elementsOf(uint32_t doc, int slot) const {
    QStringList out;
    for (const QString& e : FolderEntries(doc, shell::KindName(slot), true)) out << e;
    out.sort();
    return out;
  }
  static void answerConfirm(ui::ScriptedPrompts& p, const char* button) {
    p.answerDialog([button](QDialog& d) { d.findChild<QPushButton*>(QLatin1String(button))->click(); });
  }
  static void putBlock(const QByteArray& block) {
    ASSERT_TRUE(ui::SetPrivateClipboardData(QString::fromLatin1(shell::kClipFormatName), block));
  }
};

// A little-endian block as a copy writes it.
struct Block {
  QByteArray bytes;
  Block& i32(int32_t v) {
    for (int b = 0; b < 4; ++b) bytes.append(char(uint32_t(v) >> (8 * b)));
    return *this;
  }
  Block& raw(const QByteArray& b) {
    bytes += b;
    return *this;
  }
  Block& item(const QByteArray& name, const QByteArray& data) { return i32(int32_t(name.size())).raw(name).i32(int32_t(data.size())).raw(data); }
  static QByteArray info(int slot, const char* name) {
    InfoItemRec r = MakeInfoItem(slot, QString::fromLatin1(name));
    return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
  }
};

TEST_F(ElementsTest, ACopiedElementTravelsWithoutItsStatisticsAndPastesUnderANewNumber) {
  pick("MNew");
  const int slot = slotOf(101);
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
  EXPECT_EQ(shell::ClipReadElementStart(r, kind), shell::ClipRead::End);
  EXPECT_EQ(r.remaining(), 0);

  engine_.reset();
  SetMemFileModified(sis().sisHandle, 0);
  pick("MPaste");
  const QStringList stored = elementsOf(sis().sisHandle, slot);
  ASSERT_EQ(stored.size(), 2);
  const QString pasted = shell::KindName(slot) + QLatin1Char('\\') + stored.at(0) == path ? stored.at(1) : stored.at(0);
  const QString pastedPath = shell::KindName(slot) + QLatin1Char('\\') + pasted;
  QByteArray a, b;
  ASSERT_TRUE(ReadWholeItem(sis().sisHandle, path + QStringLiteral("\\data"), a, 100));
  ASSERT_TRUE(ReadWholeItem(sis().sisHandle, pastedPath + QStringLiteral("\\data"), b, 100));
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
  const int slot = slotOf(101);
  const int link = slotOf(113);
  const QByteArray info = Block::info(slot, "Incollato");
  const QByteArray good = Block().i32(slot).item("info", info).item("data", QByteArray(2, '\1')).i32(-1).bytes;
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
      {"info of another kind", Block().i32(slot).item("info", Block::info(slotOf(103), "x")).i32(-1).i32(-2).bytes, 0},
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
    PasteCommand();
    EXPECT_EQ(elementsOf(sis().sisHandle, slot).size(), size_t(c.pasted)) << c.what;
    EXPECT_TRUE(elementsOf(sis().sisHandle, link).isEmpty()) << c.what;
    for (const QString& e : elementsOf(sis().sisHandle, slot)) {
      InfoItemRec read;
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
  const QString keep = addElement(slotOf(113), QStringLiteral("Collegata"), 1);
  addElement(slotOf(101), QStringLiteral("Gruppo"), 1);
  addElement(slotOf(103), QStringLiteral("Distanza"), 0);
  QTreeWidget* list = showKind(-1);
  ASSERT_EQ(list->topLevelItemCount(), 3);
  list->selectAll();
  pick("MCut");
  EXPECT_EQ(messages(), QStringList{shell::MessageText(38) + QStringLiteral(" (Collegata)")});
  EXPECT_EQ(names(list), QStringList{QStringLiteral("Collegata")});
  EXPECT_EQ(FolderExists(sis().sisHandle, keep), -1);
  EXPECT_TRUE(CopyList().empty());
  // The two that went can be pasted back.
  button("TBPaste")->trigger();
  EXPECT_EQ(names(list), (QStringList{QStringLiteral("Collegata"), QStringLiteral("Distanza"), QStringLiteral("Gruppo")}));
  // The root copies nothing and puts nothing on the clipboard.
  ui::SetPrivateClipboardData(QStringLiteral("other"), "x");
  main_->TreeView->setCurrentItem(main_->TreeView->topLevelItem(0));
  G().focusControl = main_->TreeView;
  EXPECT_FALSE(CopyCommand());
  EXPECT_FALSE(shell::ClipboardHasElements());
}

TEST_F(ElementsTest, DeletingAsksForEachSelectedElementFromTheLast) {
  pick("MNew");
  const int slot = slotOf(101);
  for (const char* n : {"A", "B", "C", "D"}) addElement(slot, QString::fromLatin1(n), 1);
  QTreeWidget* list = showKind(slot);
  selectOnly(list, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
  // "No" for C, "Si, tutti" for B: B and A go, A without a question.
  answerConfirm(prompts_, "BNo");
  answerConfirm(prompts_, "BYesForAll");
  pick("MCancel");
  EXPECT_EQ(prompts_.pending(), 0u);
  ASSERT_EQ(prompts_.records().size(), 2u);
  EXPECT_EQ(prompts_.records()[0].title, QStringLiteral("Conferma eliminazione"));
  EXPECT_EQ(names(list), (QStringList{QStringLiteral("C"), QStringLiteral("D")}));
  EXPECT_EQ(elementsOf(sis().sisHandle, slot).size(), 2u);
  // "Annulla" stops before anything goes.
  list->selectAll();
  prompts_.clear();
  answerConfirm(prompts_, "BAnnull");
  DeleteSelectedElements();
  EXPECT_EQ(names(list), (QStringList{QStringLiteral("C"), QStringLiteral("D")}));
}

TEST_F(ElementsTest, RenamingStoresAtMostThirtyCharacters) {
  pick("MNew");
  const int slot = slotOf(101);
  const QString path = addElement(slot, QStringLiteral("Vecchio"), 1);
  QTreeWidget* list = showKind(slot);
  QTreeWidgetItem* item = list->topLevelItem(0);
  const QString forty = QStringLiteral("0123456789012345678901234567890123456789");
  EXPECT_TRUE(RenameFromList(list, item, forty));
  InfoItemRec info;
  ASSERT_TRUE(ReadInfoItem(sis().sisHandle, path, info));
  EXPECT_EQ(InfoName(info), forty.left(30));
  EXPECT_EQ(info.name[30], 0);
  EXPECT_EQ(item->text(0), forty.left(30));
  // A name of blanks is refused and the old one stays.
  EXPECT_FALSE(RenameFromList(list, item, QStringLiteral("   ")));
  ASSERT_TRUE(ReadInfoItem(sis().sisHandle, path, info));
  EXPECT_EQ(InfoName(info), forty.left(30));
}

TEST_F(ElementsTest, AStateChangeRewritesOnlyTheStateWord) {
  pick("MNew");
  const int slot = slotOf(101);
  const QByteArray rest("\xAA\xBB\xCC", 3);
  const QString path = addElement(slot, QStringLiteral("Gruppo"), 0, rest);
  QTreeWidget* list = showKind(slot);
  selectOnly(list, {QStringLiteral("Gruppo")});
  EXPECT_TRUE(ItemGhosted(list->topLevelItem(0)));
  engine_.reset();
  pick("MStatistico");
  QByteArray data;
  ASSERT_TRUE(ReadWholeItem(sis().sisHandle, path + QStringLiteral("\\data"), data, 100));
  EXPECT_EQ(data, QByteArray("\x02\x00", 2) + rest);
  EXPECT_EQ(ItemState(list->topLevelItem(0)), 2);
  EXPECT_FALSE(ItemGhosted(list->topLevelItem(0)));
  EXPECT_EQ(list->topLevelItem(0)->data(0, Qt::UserRole + 2).toInt(), 13) << "the statistical icon";
  EXPECT_EQ(engine_.callsOf("invalidateCalc").size(), 1u);
  // The same state again writes nothing and leaves the results alone.
  EXPECT_EQ(SetElementState(sis().sisHandle, list, path, QStringLiteral("Gruppo"), slot, 2), 0);
  SetSelectedState(list, 2);
  EXPECT_EQ(engine_.callsOf("invalidateCalc").size(), 1u);
  // A prognosis changes only by becoming the enabled one.
  const int pron = slotOf(120);
  const QString p = addElement(pron, QStringLiteral("Pron"), 0);
  EXPECT_EQ(SetElementState(sis().sisHandle, nullptr, p, QStringLiteral("Pron"), pron, 2), 0);
  EXPECT_EQ(SetElementState(sis().sisHandle, nullptr, p, QStringLiteral("Pron"), pron, 1), -1);
  EXPECT_EQ(sis().pronPath, p);
  EXPECT_EQ(ReadPronAbilitato(sis().sisHandle), p);
}

TEST_F(ElementsTest, TheStateEntriesFollowTheSelectedKind) {
  pick("MNew");
  struct Case {
    int code;
    bool enable, disable, statistico;
  } cases[] = {{101, true, true, true}, {123, true, true, false}, {120, true, false, false}, {117, false, true, true}};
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
    CurrentListWindow()->prepareBackMenu(true);
    emit back->aboutToShow();
    EXPECT_EQ(back->findChild<QAction*>(QStringLiteral("MBackStatistico"))->isEnabled(), c.statistico) << c.code;
    EXPECT_EQ(back->findChild<QAction*>(QStringLiteral("MBackEnable"))->isEnabled(), c.enable) << c.code;
    EXPECT_FALSE(back->findChild<QAction*>(QStringLiteral("MBackClose"))->isVisible());
  }
  // Nothing selected: no kind, no state entry.
  CurrentListWindow()->ListView1->clearSelection();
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
  const int gruppi = slotOf(101), link = slotOf(113), pron = slotOf(120);
  addElement(gruppi, QStringLiteral("G1"), 1);
  addElement(gruppi, QStringLiteral("G2"), 0);
  addElement(link, QStringLiteral("L"), 1);
  addElement(pron, QStringLiteral("P"), 0);
  QTreeWidget* list = showKind(gruppi);
  selectOnly(list, {QStringLiteral("G1")});
  std::unique_ptr<QMimeData> fromList(MakeListDragData(list));
  const auto folderOf = [](QTreeWidgetItem* sistema, int slot) -> QTreeWidgetItem* {
    for (int i = 0; i < sistema->childCount(); ++i)
      if (NodeSlot(sistema->child(i)) == slot) return sistema->child(i);
    return nullptr;
  };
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
  for (const Rule& r : rules) EXPECT_EQ(main_->DropAllowed(fromList.get(), r.node), r.allowed) << r.what;

  const uint32_t target = FindMemFile(otherPath);
  ASSERT_NE(target, 0u);
  SetMemFileModified(target, 0);
  EXPECT_TRUE(main_->DropOnTree(fromList.get(), other));
  EXPECT_EQ(elementsOf(target, gruppi).size(), 1u);
  EXPECT_NE(GetMemFileModified(target), 0);
  EXPECT_FALSE(main_->scrollBusy());
  EXPECT_FALSE(main_->TimerScroll->isActive());

  // A system node brings its conditions, never links, tra or prognoses.
  std::unique_ptr<QMimeData> fromSystem(MakeTreeDragData(current));
  EXPECT_FALSE(main_->DropAllowed(fromSystem.get(), folderOf(other, gruppi)));
  EXPECT_TRUE(main_->DropOnTree(fromSystem.get(), other));
  EXPECT_EQ(elementsOf(target, gruppi).size(), 3u);
  EXPECT_TRUE(elementsOf(target, link).isEmpty());
  EXPECT_TRUE(elementsOf(target, pron).isEmpty());
  // A kind folder brings its elements; a prognosis becomes the enabled one
  // of a system that has none.
  std::unique_ptr<QMimeData> fromFolder(MakeTreeDragData(folderOf(current, pron)));
  EXPECT_TRUE(main_->DropOnTree(fromFolder.get(), folderOf(other, pron)));
  ASSERT_EQ(elementsOf(target, pron).size(), 1u);
  EXPECT_EQ(ReadPronAbilitato(target), shell::KindName(pron) + QLatin1Char('\\') + elementsOf(target, pron).at(0));
  EXPECT_TRUE(ReadPronAbilitato(sis().sisHandle).isEmpty()) << "the source is left as it was";

  // A drag that began before the other system became current carries
  // nothing that can be copied.
  emit main_->TreeView->itemClicked(other, 0);
  settle();
  ASSERT_EQ(sis().sisNode, other);
  EXPECT_FALSE(main_->DropAllowed(fromList.get(), current));
}

TEST_F(ElementsTest, ARemovableDeviceOffersMemoryModeBeforeAnOpen) {
  // A document saved in disk mode.
  ASSERT_TRUE(shell::WriteMemoryMode(0));
  G().memoryMode = 0;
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
  struct Case {
    const char* button;
    bool opened;
    int16_t storedMode;
  } cases[] = {{"BAnnull", false, 0}, {"BNo", true, 0}, {"BYes", false, -1}};
  for (const Case& c : cases) {
    prompts_.clear();
    ASSERT_TRUE(shell::WriteMemoryMode(0));
    QString shown;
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
    int16_t stored = 1;
    ASSERT_TRUE(shell::ReadMemoryMode(stored));
    EXPECT_EQ(stored, c.storedMode) << c.button;
    if (c.storedMode != 0) {
      ASSERT_EQ(messages().size(), 1);
      EXPECT_TRUE(messages().front().startsWith(QStringLiteral("L'applicazione è ora configurata in modalità")));
    }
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
  main_->AddMinimiseCompanion(&shown);
  main_->AddMinimiseCompanion(&hidden);
  main_->setWindowState(Qt::WindowMinimized);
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
  G().memoryMode = 0;
  pick("MNew");
  QTreeWidgetItem* other = sis().sisNode;
  const QString otherPath = sis().sisPath;
  pick("MNew");
  const int gruppi = slotOf(101);
  addElement(gruppi, QStringLiteral("G1"), 1);
  QTreeWidget* list = showKind(gruppi);
  list->selectAll();
  std::unique_ptr<QMimeData> data(MakeListDragData(list));
  EXPECT_TRUE(main_->DropOnTree(data.get(), other));
  ASSERT_TRUE(qtest::DocumentFree(otherPath)) << "the target is closed again";
  QByteArray modified;
  ASSERT_TRUE(qtest::ReadFileItem(otherPath, QStringLiteral("modified"), modified));
  EXPECT_EQ(modified, QByteArray(1, '\xFF'));
  const uint32_t doc = Docstore().OpenXFile(FsPath(otherPath).c_str(), 0, 0);
  ASSERT_NE(doc, 0u);
  EXPECT_EQ(elementsOf(doc, gruppi).size(), 1u);
  Docstore().CloseXFile(doc);
}

// The buttons and entries whose windows live in other parts of the
// program reach them through one hook each.
TEST_F(ElementsTest, PrintCalculationAndSettingsEntriesReachTheirWindows) {
  QStringList reached;
  ShellHooks& h = G().hooks;
  h.doPrint = [&](int mode) { reached << QStringLiteral("print %1").arg(mode); };
  h.calcImmediato = [&] { reached << QStringLiteral("calc"); };
  h.showConfig = [&] { reached << QStringLiteral("config"); };
  pick("MNew");
  for (const char* key : {"TBPrint", "TBPreview", "TBCalc"}) {
    ASSERT_TRUE(button(key)->isEnabled()) << key;
    button(key)->trigger();
  }
  pick("MConfig");
  EXPECT_EQ(reached, (QStringList{QStringLiteral("print 0"), QStringLiteral("print 1"), QStringLiteral("calc"),
                                  QStringLiteral("config")}));
  EXPECT_FALSE(menuItem("MEtere")->isEnabled());
  // The about box is the program's own.
  pick("Minfo");
  ASSERT_FALSE(prompts_.records().empty());
  EXPECT_EQ(prompts_.records().back().name, QStringLiteral("FAppInfo"));
  h.doPrint = nullptr;
  h.calcImmediato = nullptr;
  h.showConfig = nullptr;
}

TEST_F(ElementsTest, TheWindowMenuOpensAndClosesListWindowsButNeverTheLast) {
  pick("MNew");
  ASSERT_EQ(ListWindowCount(), 1);
  emit menuHolding("MWinClose")->aboutToShow();
  EXPECT_FALSE(menuItem("MWinClose")->isEnabled());
  pick("MWinOpen");
  ASSERT_EQ(ListWindowCount(), 2);
  FListView* second = CurrentListWindow();
  pick("MWinClose");
  ASSERT_EQ(ListWindowCount(), 1);
  EXPECT_NE(GetListWindow(0), second);
}

TEST_F(ElementsTest, TheTreeTakesADropOnlyWhereTheRulesAllowIt) {
  pick("MNew");
  QTreeWidgetItem* other = sis().sisNode;
  const QString otherPath = sis().sisPath;
  pick("MNew");
  QTreeWidgetItem* current = sis().sisNode;
  const int gruppi = slotOf(101);
  addElement(gruppi, QStringLiteral("G1"), 1);
  QTreeWidget* list = showKind(gruppi);
  list->selectAll();
  std::unique_ptr<QMimeData> data(MakeListDragData(list));
  main_->TreeView->collapseAll();
  main_->TreeView->expandItem(main_->TreeView->topLevelItem(0));
  QWidget* viewport = main_->TreeView->viewport();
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
  ASSERT_TRUE(moveOver(other));
  QDropEvent drop(main_->TreeView->visualItemRect(other).center(), Qt::CopyAction, data.get(), Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  EXPECT_EQ(elementsOf(FindMemFile(otherPath), gruppi).size(), 1u);
  EXPECT_FALSE(main_->scrollBusy());
  EXPECT_FALSE(main_->TimerScroll->isActive());
  // A drag held at the top edge starts the scroll; leaving stops it.
  ASSERT_NE(main_->TreeView->itemAt(20, 2), nullptr);
  QDragEnterEvent edge(QPoint(20, 2), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &edge);
  EXPECT_TRUE(main_->TimerScroll->isActive());
  QDragLeaveEvent leave;
  QApplication::sendEvent(viewport, &leave);
  EXPECT_FALSE(main_->TimerScroll->isActive());
  EXPECT_FALSE(main_->scrollBusy());
}

}  // namespace
