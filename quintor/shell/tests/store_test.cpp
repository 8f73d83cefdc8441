// The element store on a system document written to disk: each operation
// read back with Docstore from the file itself; the state boxes; the
// listing of kinds; copies between two open systems.
#include "fixture.h"

#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/commands.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/flistview.h"
#include "quintor/fmainmdi.h"
#include "quintor/pronostico.h"
#include "quintor/sistema.h"
#include "quintor/statistics.h"
#include "quintor/store.h"
#include "quintor/clipbuffer.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/settings.h"
#include "ui/clipboard.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMimeData>
#include <QTreeWidget>

#include <cstring>
#include <functional>
#include <memory>

namespace rec = quintcore::records;

namespace {

using namespace quintor;
using qtest::ShellTest;

// The tests name kinds by their code, while the store's functions take the slot, so each code is
// turned into its slot first.
int slotOf(int code) { return shell::FindKindSlot(1, code); }
// For instance, the slot of the conditioned groups with "99.101" gives "Gruppi
// Condizionati\99.101".
QString under(int slot, const QString& entry) { return shell::KindName(slot) + QLatin1Char('\\') + entry; }

// An element of the system open on handle: "info", "data" (the state word,
// then rest) and the named side items.
QString writeElement(uint32_t doc, int slot, const QString& name, int16_t state, const QByteArray& rest = {},
                     const QStringList& items = {}) {
  // The steps have a fixed order: the path comes with a fresh number from the document's counter,
  // and the folder must exist before items are written into it. The checks are EXPECT and not
  // ASSERT because ASSERT cannot be used in a function that returns a value.
  const QString path = NewElementPath(doc, slot);
  EXPECT_FALSE(path.isEmpty());
  EXPECT_NE(Docstore().CreateFolder(doc, ItemPath(path).c_str(), nullptr), 0);
  EXPECT_TRUE(WriteInfoItem(doc, path, MakeInfoItem(slot, name)));
  QByteArray data(reinterpret_cast<const char*>(&state), 2);
  data += rest;
  EXPECT_TRUE(WriteItemBytes(doc, path + QStringLiteral("\\data"), data.constData(), uint32_t(data.size())));
  for (const QString& item : items) {
    // Each side item gets content of its own, such as "range-bytes", so that none of them is
    // empty.
    const QByteArray bytes = item.toLatin1() + "-bytes";
    EXPECT_TRUE(WriteItemBytes(doc, path + QLatin1Char('\\') + item, bytes.constData(), uint32_t(bytes.size())));
  }
  return path;
}

QStringList entriesOf(uint32_t doc, int slot) {
  QStringList out;
  for (const QString& e : FolderEntries(doc, shell::KindName(slot), true)) out << e;
  // Sorted, so that callers do not depend on the order in which the store lists its entries.
  out.sort();
  return out;
}

class StoreTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // With the memory mode off, the operations can be checked in the document's own file, which
    // onDisk opens.
    useMemoryMode(false);
    NewSistema(file(QStringLiteral("store.qsy")), tree_.get());
    ASSERT_NE(sis().sisHandle, 0u);
    prompts_.clear();
  }
  // Asked anew at each use, because onDisk closes the system and opens it again; a handle kept
  // from before would be stale.
  uint32_t doc() { return sis().sisHandle; }

  // The document as it stands in its file: the shell's handle is let go,
  // the file opened on its own for the reads, and the system opened again.
  void onDisk(const std::function<void(uint32_t raw)>& reads) {
    // The order matters: the shell's handle is closed before the file is opened for reading, and
    // the reading handle is closed before the system is opened again. An ASSERT that fails inside
    // reads leaves only that function, so the system is still reopened. The tree is not touched.
    CloseStorage(sis().sisHandle);
    const uint32_t raw = Docstore().OpenXFile(FsPath(sis().sisPath).c_str(), 0, 0);
    ASSERT_NE(raw, 0u);
    reads(raw);
    Docstore().CloseXFile(raw);
    sis().sisHandle = OpenStorage(sis().sisPath);
    ASSERT_NE(sis().sisHandle, 0u);
  }
  static QByteArray item(uint32_t raw, const QString& path) {
    QByteArray out;
    // The marker keeps a missing item apart from an empty one in the failure text. Items are read
    // up to a limit of 65536 bytes.
    return ReadWholeItem(raw, path, out, 1 << 16) ? out : QByteArray("<missing>");
  }
  static SistemaFlagsRec flags(uint32_t raw) { return ReadSistemaFlags(raw, QString()); }
};

QByteArray infoBytes(int32_t slot, const QByteArray& name) {
  // The info item is 35 bytes: four for the slot, up to 30 for the name, and zeros to the end, so
  // the last byte is zero even for the longest name. "Secondo" takes 4 + 7 = 11 bytes and is
  // followed by 24 zeros.
  QByteArray b(reinterpret_cast<const char*>(&slot), 4);
  b += name;
  b += QByteArray(35 - b.size(), '\0');
  return b;
}

// The state word takes the first two bytes and the rest follows untouched, so the three bytes used
// in the test below give an item of five.
QByteArray dataBytes(int16_t state, const QByteArray& rest) { return QByteArray(reinterpret_cast<const char*>(&state), 2) + rest; }

// The steps form one story and cannot be reordered: each starts from the document the previous one
// left, and the paths p42, p43 and prog are set by one step and used by later ones. After each
// step the messages are compared first, then the file.
TEST_F(StoreTest, EachOperationLeavesTheItemsItShouldInTheFile) {
  const int gruppi = slotOf(rec::kKindGruppiCondizionati), pron = slotOf(rec::kKindPronostici);
  const QByteArray rest("\x05\x06\x07", 3);
  const QString longName = QStringLiteral("Un nome di trentacinque caratteri");  // 33 with the blanks
  const QString name35 = longName + QStringLiteral("xy");
  ASSERT_EQ(name35.size(), 35);
  QString p42, p43, prog;

  struct Step {
    const char* what;
    std::function<void()> run;
    std::function<void(uint32_t raw)> check;
    QStringList messages;
  };
  const Step steps[] = {
      {"a counter at 41 gives number 42; the name is cut to 30 characters",
       [&] {
         // The counter holds the last number given, so 41 makes the next element 42, and 42 is
         // what the file must then hold.
         ASSERT_TRUE(WriteCounter(doc(), 41));
         p42 = writeElement(doc(), gruppi, name35, 1, rest, {QStringLiteral("pcons")});
       },
       [&](uint32_t raw) {
         EXPECT_EQ(p42, QStringLiteral("Gruppi Condizionati\\42.101"));
         EXPECT_EQ(ReadCounter(raw), 42);
         const QByteArray info = item(raw, p42 + QStringLiteral("\\info"));
         EXPECT_EQ(info, infoBytes(gruppi, name35.left(30).toLatin1()));
         EXPECT_EQ(info.at(34), '\0');
         InfoItemRec read;
         ASSERT_TRUE(ReadInfoItem(raw, p42, read));
         EXPECT_EQ(InfoName(read), name35.left(30));
         EXPECT_EQ(item(raw, p42 + QStringLiteral("\\data")), dataBytes(1, rest));
         EXPECT_EQ(ElementNumber(p42), 42);
         EXPECT_EQ(GetExtensionPart(p42), QStringLiteral("101"));
       },
       {}},
      {"deleting an enabled condition invalidates the results",
       [&] {
         // The marks are cleared first, so the -1 values read back afterwards can only come from
         // the delete.
         ASSERT_TRUE(WriteSistemaFlags(doc(), QString(), 0, -1, 0));
         ASSERT_TRUE(WriteModifiedFlag(doc(), 0));
         EXPECT_TRUE(RemoveElement(doc(), sis().sisPath, p42, gruppi));
       },
       [&](uint32_t raw) {
         EXPECT_EQ(FolderExists(raw, p42), 0);
         EXPECT_EQ(flags(raw).outOfDate, -1);
         EXPECT_EQ(ReadModifiedFlag(raw), -1);
       },
       {}},
      {"numbers are never given again",
       [&] { p43 = writeElement(doc(), gruppi, QStringLiteral("  Secondo  "), 1, rest); },
       [&](uint32_t raw) {
         // Number 42 is free again since its element was deleted, but the counter only moves on,
         // so this one gets 43. The blanks around the name are dropped when it is stored.
         EXPECT_EQ(p43, QStringLiteral("Gruppi Condizionati\\43.101"));
         EXPECT_EQ(item(raw, p43 + QStringLiteral("\\info")), infoBytes(gruppi, "Secondo"));
       },
       {}},
      {"making it statistical rewrites the state word only",
       [&] { EXPECT_EQ(SetElementState(doc(), nullptr, p43, QStringLiteral("Secondo"), gruppi, 2), -1); },
       [&](uint32_t raw) { EXPECT_EQ(item(raw, p43 + QStringLiteral("\\data")), dataBytes(2, rest)); },
       {}},
      {"the state it already has writes nothing",
       [&] { EXPECT_EQ(SetElementState(doc(), nullptr, p43, QStringLiteral("Secondo"), gruppi, 2), 0); },
       [&](uint32_t raw) { EXPECT_EQ(item(raw, p43 + QStringLiteral("\\data")), dataBytes(2, rest)); },
       {}},
      {"a name of blanks is refused; another name is stored trimmed",
       [&] {
         // A name is judged without its blanks: thirty of them count as empty and bring message 7,
         // while " x " passes. This call only checks; the trimming of the stored name happens when
         // the info item is made and written.
         EXPECT_FALSE(CheckElementName(QString(30, QLatin1Char(' '))));
         EXPECT_TRUE(CheckElementName(QStringLiteral(" x ")));
         EXPECT_TRUE(WriteInfoItem(doc(), p43, MakeInfoItem(gruppi, QStringLiteral("  Nuovo nome  "))));
       },
       [&](uint32_t raw) { EXPECT_EQ(item(raw, p43 + QStringLiteral("\\info")), infoBytes(gruppi, "Nuovo nome")); },
       {shell::MessageText(7)}},
      {"deleting a statistical condition leaves the results current",
       [&] {
         ASSERT_TRUE(WriteSistemaFlags(doc(), QString(), 0, -1, 0));
         ASSERT_TRUE(WriteModifiedFlag(doc(), 0));
         // The element was made statistical by an earlier step. Its removal still marks the
         // document as modified, but since such a condition does not shape the results, they are
         // not marked as out of date.
         EXPECT_TRUE(RemoveElement(doc(), sis().sisPath, p43, gruppi));
       },
       [&](uint32_t raw) {
         EXPECT_EQ(FolderExists(raw, p43), 0);
         EXPECT_EQ(flags(raw).outOfDate, 0);
         EXPECT_EQ(flags(raw).statistics, -1);
         EXPECT_EQ(ReadModifiedFlag(raw), -1);
       },
       {}},
      {"a prognosis takes no state but becoming the enabled one",
       [&] {
         // A prognosis is enabled by recording its path for the whole system, not by a state of
         // its own. So states 2 and 0 change nothing and return 0, state 1 returns -1 the first
         // time, and asking for it again returns 0.
         prog = writeElement(doc(), pron, QStringLiteral("Pronostico"), 0);
         EXPECT_EQ(SetElementState(doc(), nullptr, prog, QStringLiteral("Pronostico"), pron, 2), 0);
         EXPECT_EQ(SetElementState(doc(), nullptr, prog, QStringLiteral("Pronostico"), pron, 0), 0);
         EXPECT_EQ(SetElementState(doc(), nullptr, prog, QStringLiteral("Pronostico"), pron, 1), -1);
         EXPECT_EQ(SetElementState(doc(), nullptr, prog, QStringLiteral("Pronostico"), pron, 1), 0);
         EXPECT_EQ(sis().pronPath, prog);
       },
       [&](uint32_t raw) {
         EXPECT_EQ(ReadPronAbilitato(raw), prog);
         EXPECT_EQ(item(raw, prog + QStringLiteral("\\data")), dataBytes(0, {})) << "no state word is written";
       },
       {}},
      {"deleting the enabled prognosis clears it and invalidates the results",
       [&] {
         ASSERT_TRUE(WriteSistemaFlags(doc(), QString(), 0, 0, 0));
         EXPECT_TRUE(RemoveElement(doc(), sis().sisPath, prog, pron));
         // The path held in memory is cleared along with the one in the file, so the shell does
         // not go on pointing at a deleted element.
         EXPECT_TRUE(sis().pronPath.isEmpty());
       },
       [&](uint32_t raw) {
         EXPECT_EQ(FolderExists(raw, prog), 0);
         EXPECT_TRUE(ReadPronAbilitato(raw).isEmpty());
         EXPECT_EQ(flags(raw).outOfDate, -1);
       },
       {}},
      {"an element that cannot be deleted is reported and nothing is marked",
       [&] {
         ASSERT_TRUE(WriteModifiedFlag(doc(), 0));
         ASSERT_TRUE(WriteSistemaFlags(doc(), QString(), 0, 0, 0));
         // No element was ever given number 99, so the delete fails. The marks, cleared just
         // before, must stay at 0 because nothing changed.
         EXPECT_FALSE(RemoveElement(doc(), sis().sisPath, under(gruppi, QStringLiteral("99.101")), gruppi));
       },
       [&](uint32_t raw) {
         EXPECT_EQ(ReadModifiedFlag(raw), 0);
         EXPECT_EQ(flags(raw).outOfDate, 0);
         // Three elements were made after 41: two groups and the prognosis, which makes 44.
         // Neither deletes nor the failed attempt move the counter.
         EXPECT_EQ(ReadCounter(raw), 44);
       },
       {shell::MessageText(3)}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Cleared for each step, so that its messages are compared without those of the steps before.
    prompts_.clear();
    s.run();
    EXPECT_EQ(messages(), s.messages);
    onDisk(s.check);
  }
}

// Enabled and statistical exclude each other on screen, and enabled wins: state 3 shows the same
// boxes as state 1 and is given back as 1.
TEST_F(StoreTest, TheStateBoxesFollowTheStateWord) {
  QCheckBox enabled, statist;
  struct Case {
    int16_t state;
    bool enabled, statist, statistEnabled;
    int16_t back;  // what the boxes give back
  } cases[] = {
      {0, false, false, true, 0}, {1, true, false, false, 1}, {2, false, true, true, 2}, {3, true, false, false, 1},
  };
  for (const Case& c : cases) {
    // Ticked beforehand, so that a call which forgot to clear the box would be caught.
    statist.setChecked(true);
    StateToChecks(c.state, &enabled, &statist);
    EXPECT_EQ(enabled.isChecked(), c.enabled) << c.state;
    EXPECT_EQ(statist.isChecked(), c.statist) << c.state;
    EXPECT_EQ(statist.isEnabled(), c.statistEnabled) << c.state;
    EXPECT_EQ(StateFromChecks(&enabled, &statist), c.back) << c.state;
  }
  // "Abilitato" clicked on and off: "Statistico" is locked off, then free
  // again without a value of its own.
  StateToChecks(2, &enabled, &statist);
  // Changing the box from code does not apply the rule by itself here; LinkStateChecks is called
  // after each change, as it would be after a click.
  enabled.setChecked(true);
  LinkStateChecks(&enabled, &statist);
  EXPECT_FALSE(statist.isChecked());
  EXPECT_FALSE(statist.isEnabled());
  enabled.setChecked(false);
  LinkStateChecks(&enabled, &statist);
  EXPECT_TRUE(statist.isEnabled());
  // The element began as statistical, state 2, but ends at 0: switching "Abilitato" on and off
  // does not bring the earlier tick back.
  EXPECT_EQ(StateFromChecks(&enabled, &statist), 0);

  // The number is read from the part after the backslash and stops at the dot. A link has no
  // extension, which must give an empty string and not disturb the number.
  EXPECT_EQ(ElementNumber(QStringLiteral("Link\\7")), 7);
  EXPECT_EQ(GetExtensionPart(QStringLiteral("Link\\7")), QString());
  EXPECT_EQ(ElementNumber(QStringLiteral("Somme\\12.105")), 12);
}

TEST_F(StoreTest, AListOfEveryConditionKindLeavesOutOddsPrognosesAndExcludedKeys) {
  const int gruppi = slotOf(rec::kKindGruppiCondizionati), somme = slotOf(rec::kKindSomme), quote = slotOf(rec::kKindQuote), pron = slotOf(rec::kKindPronostici);
  const QString a = writeElement(doc(), gruppi, QStringLiteral("A"), 1);
  const QString b = writeElement(doc(), somme, QStringLiteral("B"), 2);
  writeElement(doc(), gruppi, QStringLiteral("C"), 0);
  writeElement(doc(), quote, QStringLiteral("Quote"), 1);
  writeElement(doc(), pron, QStringLiteral("P"), 0);
  QTreeWidget list, excluded;
  // The list of keys to leave out is itself an element list. It is filled with A and C, and
  // deleting the item for A takes it out of the widget, so only C remains excluded.
  ListKindElements(&excluded, gruppi);
  ASSERT_EQ(excluded.topLevelItemCount(), 2);
  delete FindListItem(&excluded, a);  // only C is left out

  // A slot of -1 means every kind of condition. Five elements exist: C is excluded, and the odds
  // and the prognosis do not count as conditions, so A and B remain, whatever their state.
  FillElementList(&list, -1, &excluded);
  EXPECT_EQ(list.property("tag").toString(), QStringLiteral("-1"));
  ASSERT_EQ(list.topLevelItemCount(), 2);
  EXPECT_TRUE(ListHasKey(&list, a));
  EXPECT_TRUE(ListHasKey(&list, b));
  QTreeWidgetItem* item = FindListItem(&list, b);
  EXPECT_EQ(item->text(0), QStringLiteral("B"));
  EXPECT_EQ(item->text(1), shell::KindName(somme));
  EXPECT_EQ(ItemSlot(item), somme);
  EXPECT_EQ(ItemState(item), 2);
  EXPECT_FALSE(ItemGhosted(item)) << "a statistical element is not ghosted";

  // Filling again replaces what was there: one item and not three. A kind that the full list
  // leaves out is still listed when asked for by its own slot. The tag follows the slot last
  // shown.
  FillElementList(&list, quote);
  EXPECT_EQ(list.property("tag").toString(), QString::number(quote));
  EXPECT_EQ(list.topLevelItemCount(), 1);
}

TEST_F(StoreTest, AnElementWhoseInfoCannotBeReadIsNotListed) {
  const int gruppi = slotOf(rec::kKindGruppiCondizionati);
  const QString a = writeElement(doc(), gruppi, QStringLiteral("A"), 1);
  const QString noInfo = NewElementPath(doc(), gruppi);
  // Builds an element by hand with a folder and a data item but no info, which writeElement cannot
  // do.
  ASSERT_NE(Docstore().CreateFolder(doc(), ItemPath(noInfo).c_str(), nullptr), 0);
  const QByteArray data(2, '\1');
  ASSERT_TRUE(WriteItemBytes(doc(), noInfo + QStringLiteral("\\data"), data.constData(), uint32_t(data.size())));
  // Both ways of listing are tried, one kind and all conditions. The damaged element is passed
  // over without hiding the good one.
  for (const int slot : {gruppi, -1}) {
    QTreeWidget list;
    FillElementList(&list, slot);
    EXPECT_EQ(list.topLevelItemCount(), 1) << slot;
    EXPECT_TRUE(ListHasKey(&list, a)) << slot;
  }
}

// ---- With the main window: list windows, the clipboard and the tree ----

class StoreWindowTest : public ShellTest {
 protected:
  uint32_t doc() { return sis().sisHandle; }
  void SetUp() override {
    ShellTest::SetUp();
    // The mode is stored before Load, so that it is in the settings by the time the main window
    // starts up.
    ASSERT_TRUE(shell::WriteMemoryMode(-1));
    main_ = std::make_unique<FMainMDI>();
    ASSERT_TRUE(main_->Load());
    AppSettings().dirSistemi = dir_.path() + QLatin1Char('/');
    main_->show();
    // Each new system becomes the current one, so its node is taken right after the command. At
    // the end the second is current, and tests that need the first call makeCurrent.
    NewCommand();
    first_ = sis().sisNode;
    NewCommand();
    second_ = sis().sisNode;
    ASSERT_NE(first_, second_);
    prompts_.clear();
  }
  void TearDown() override {
    CloseAllListWindows();
    // No event loop runs here, so windows marked for later deletion would stay alive. They are
    // deleted now, before the systems they show and the main window go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closes the current system until none is left. The loop also ends when a close is refused, so
    // it cannot run for ever.
    while (sis().sisHandle != 0 && CloseSistema(sis().sisPath, main_->TreeView)) {
    }
    main_.reset();
    ShellTest::TearDown();
  }
  void makeCurrent(QTreeWidgetItem* node) { ASSERT_NE(ActivateSistema(node), 0); }
  QTreeWidget* listOf(int slot) {
    // Switches the current list window to the kind and returns its list. Elements should be
    // written before this call if the test expects to see them listed.
    SetListWindowKind(CurrentListWindow(), slot);
    return CurrentListWindow()->ListView1;
  }

  std::unique_ptr<FMainMDI> main_;
  QTreeWidgetItem* first_ = nullptr;
  QTreeWidgetItem* second_ = nullptr;
};

TEST_F(StoreWindowTest, AnElementThatCannotBeDeletedStaysInItsList) {
  const int gruppi = slotOf(rec::kKindGruppiCondizionati);
  const QString keep = writeElement(doc(), gruppi, QStringLiteral("Resta"), 1);
  QTreeWidget* list = listOf(gruppi);
  ASSERT_EQ(list->topLevelItemCount(), 1);
  // Gone behind the list's back: the delete cannot be done.
  ASSERT_NE(Docstore().DestroyElement(doc(), ItemPath(keep).c_str(), nullptr), 0);
  EXPECT_FALSE(RemoveElement(doc(), sis().sisPath, keep, gruppi));
  EXPECT_EQ(messages(), QStringList{shell::MessageText(3)});
  EXPECT_TRUE(ListHasKey(list, keep));
}

TEST_F(StoreWindowTest, ConditionsTravelBetweenSystemsByClipboardAndDragWithoutTheirStatistics) {
  const int gruppi = slotOf(rec::kKindGruppiCondizionati), somme = slotOf(rec::kKindSomme), link = slotOf(rec::kKindLink), quote = slotOf(rec::kKindQuote),
            pron = slotOf(rec::kKindPronostici);
  // The target already has a "Gruppo" of its own at the number the
  // source's will have.
  makeCurrent(first_);
  const uint32_t target = doc();
  // Same name, same kind and same number as the element to be copied. Only the bytes "own" and
  // "src" after the state word tell the two apart later.
  const QString own = writeElement(target, gruppi, QStringLiteral("Gruppo"), 1, QByteArray("own"));
  makeCurrent(second_);
  // The names of the statistics items come in mixed case, so a comparison that heeds case would
  // let some of them through.
  const QString g = writeElement(doc(), gruppi, QStringLiteral("Gruppo"), 1, QByteArray("src"),
                                 {QStringLiteral("range"), QStringLiteral("StatInfo"), QStringLiteral("STAT"),
                                  QStringLiteral("HStatInfo"), QStringLiteral("hstat")});
  writeElement(doc(), somme, QStringLiteral("Somma"), 2);
  writeElement(doc(), link, QStringLiteral("Collegata"), 1);
  writeElement(doc(), quote, QStringLiteral("Quote"), 1);
  writeElement(doc(), pron, QStringLiteral("P"), 0);
  ASSERT_EQ(ElementNumber(own), ElementNumber(g)) << "both counters gave the same number";

  // The menu's copy of the system node, pasted into the other system.
  main_->TreeView->setCurrentItem(second_);
  // The copy acts on the control that has the focus, here the tree, so the current node, the whole
  // second system, is what gets copied.
  Workspace().focusControl = main_->TreeView;
  ASSERT_TRUE(CopyCommand());
  makeCurrent(first_);
  PasteCommand();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  const QStringList pasted = entriesOf(target, gruppi);
  ASSERT_EQ(pasted.size(), 2) << "a clashing name is kept: the copy gets a number of its own";
  // Two entries exist and one is the target's own, so the other must be the copy, whichever way
  // they sort.
  const QString copy = under(gruppi, pasted.at(0)) == own ? under(gruppi, pasted.at(1)) : under(gruppi, pasted.at(0));
  QByteArray bytes;
  ASSERT_TRUE(ReadWholeItem(target, own + QStringLiteral("\\data"), bytes, 100));
  EXPECT_EQ(bytes.mid(2), QByteArray("own")) << "the target's element is untouched";
  ASSERT_TRUE(ReadWholeItem(target, copy + QStringLiteral("\\data"), bytes, 100));
  EXPECT_EQ(bytes.mid(2), QByteArray("src"));
  InfoItemRec info;
  ASSERT_TRUE(ReadInfoItem(target, copy, info));
  EXPECT_EQ(InfoName(info), QStringLiteral("Gruppo"));
  // The source has seven items: info, data, range and four of statistics. Three arrive.
  EXPECT_EQ(FolderEntries(target, copy, false).size(), 3u) << "info, data and range; no statistics";
  EXPECT_EQ(ItemExists(target, copy + QStringLiteral("\\range")), -1);
  // The sum is a statistical condition and travels like an enabled one. Links, odds and prognoses
  // stay behind, as the next line checks.
  EXPECT_EQ(entriesOf(target, somme).size(), 1);
  for (int slot : {link, quote, pron}) EXPECT_TRUE(entriesOf(target, slot).isEmpty()) << shell::KindName(slot).toStdString();

  // The same by dragging the source's list item onto the target.
  makeCurrent(second_);
  QTreeWidget* list = listOf(gruppi);
  list->clearSelection();
  FindListItem(list, g)->setSelected(true);
  // The drag data belongs to the caller, and DropOnTree gets only a plain pointer, so the
  // unique_ptr frees it.
  std::unique_ptr<QMimeData> drag(MakeListDragData(list));
  ASSERT_TRUE(main_->drag().DropOnTree(drag.get(), first_));
  // The handle is looked up again by the node's key, since the drop goes to a system that is not
  // the current one.
  const QStringList dropped = entriesOf(FindMemFile(NodeKey(first_)), gruppi);
  // The target's own, the pasted one and the dropped one: copying the same element twice gives two
  // elements.
  ASSERT_EQ(dropped.size(), 3);
  for (const QString& e : dropped) {
    const std::vector<QString> items = FolderEntries(FindMemFile(NodeKey(first_)), under(gruppi, e), false);
    for (const QString& i : items) EXPECT_FALSE(i.contains(QLatin1String("stat"), Qt::CaseInsensitive)) << e.toStdString();
  }
}

TEST_F(StoreWindowTest, ACutWhoseCopyDoesNotFitTheBlockRemovesNothing) {
  const int gruppi = slotOf(rec::kKindGruppiCondizionati);
  writeElement(doc(), gruppi, QStringLiteral("Primo"), 1);
  const QString big = writeElement(doc(), gruppi, QStringLiteral("Grande"), 1);
  writeElement(doc(), gruppi, QStringLiteral("Terzo"), 1);
  // This item alone is as large as the whole block, so together with the rest of its element it
  // cannot fit. The element is written between two small ones, so the overflow comes within a
  // larger selection.
  const QByteArray large(shell::kClipCapacity, 'x');
  ASSERT_TRUE(WriteItemBytes(doc(), big + QStringLiteral("\\range"), large.constData(), uint32_t(large.size())));
  QTreeWidget* list = listOf(gruppi);
  Workspace().focusControl = list;
  list->selectAll();
  // Puts something else on the clipboard first, so that elements left by an earlier copy cannot be
  // mistaken for the result of this cut.
  ASSERT_TRUE(ui::SetPrivateClipboardData(QStringLiteral("other"), "x"));
  CutCommand();
  EXPECT_EQ(messages(), QStringList{shell::MessageText(34)});
  EXPECT_EQ(entriesOf(doc(), gruppi).size(), 3);
  EXPECT_EQ(list->topLevelItemCount(), 3);
  EXPECT_FALSE(shell::ClipboardHasElements());
  // Neither the clipboard nor the shell's own copy list may keep a part of the selection. The cut
  // either takes everything or leaves things as they were.
  EXPECT_TRUE(CopyList().empty());
}

// The analysis entries of a list window open the statistics of its
// selected element: the scores at once, the archive's after a run.
TEST_F(StoreWindowTest, TheAnalysisEntriesOpenTheStatisticsOfTheSelectedElement) {
  struct Window final : StatisticsWindow {
    bool init(const QString& path, const QString& name, int16_t mode, int16_t tipo) override {
      opened << QStringLiteral("%1 %2 %3 %4").arg(path, name).arg(mode).arg(tipo);
      return true;
    }
    void enableDatiBMenu(bool) override {}
    void startStat(int16_t) override {}
    void startDistr(const QString&, int16_t, const std::array<int32_t, 30>&) override {}
    QWidget* widget() override { return &shown; }
    QStringList opened;
    QWidget shown;
  } window;
  // The factory hands out a pointer to a local object, so it must be taken back before the test
  // ends, as is done after the two entries were triggered.
  SetStatisticsWindowFactory([&window](bool) { return &window; });
  const int somme = slotOf(rec::kKindSomme);
  const QString p = writeElement(doc(), somme, QStringLiteral("Somma"), 1);
  QTreeWidget* list = listOf(somme);
  list->setCurrentItem(FindListItem(list, p));
  const auto entry = [](const char* name) {
    return CurrentListWindow()->findChild<QAction*>(QString::fromLatin1(name));
  };
  entry("MMStat")->trigger();
  entry("MMStatStor")->trigger();
  SetStatisticsWindowFactory(nullptr);
  // Both entries pass the same element and mode, and differ in the last number: 2 for the scores
  // and 4 for the archive.
  EXPECT_EQ(window.opened, (QStringList{p + QStringLiteral(" Somma 1 2"), p + QStringLiteral(" Somma 1 4")}));
  const std::vector<DoubleCall> runs = engine_.callsOf("setCalc");
  // Two entries were triggered but the engine was set up once, so only one of them needs a
  // calculation.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].kind, 1);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

}  // namespace
