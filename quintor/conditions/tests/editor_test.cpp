// One kind (Consecutivi) through every road of the editor protocol: new,
// save, navigation with unsaved changes, close, F5, the tool menu and the
// dispatch; and the engine calculating a system with the condition the
// editor saved, against a brute force.
#include "fixture.h"

#include "quintor/bindings.h"
#include "quintor/conditions/dispatch.h"
#include "quintor/conditions/fconsec.h"
#include "quintor/conditions/ftoolrec.h"
#include "quintor/conditions/scoregridwidget.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/entries.h"
#include "quintor/flistview.h"
#include "quintor/fmainmdi.h"
#include "quintor/sistema.h"
#include "shell/dialogs.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/placement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <thread>

namespace {

using namespace quintor;
using namespace quintor::conditions;
using ctest::ConditionsTest;

constexpr int kConsecSlot = 14;

class EditorTest : public ConditionsTest {
 protected:
  bool withMainWindow() const override { return true; }
  void SetUp() override {
    ConditionsTest::SetUp();
    if (HasFatalFailure()) return;
    list = OpenListWindow();
    ASSERT_NE(list, nullptr);
    SetListWindowKind(list, kConsecSlot);
    takeMessages();
  }

  FConsec* editor() { return qobject_cast<FConsec*>(CurrentElementEditor()); }
  QLineEdit* box(int i) { return editor()->findChild<QLineEdit*>(QStringLiteral("LrecP_%1").arg(i)); }
  // Keys into the score boxes, each where the focus has gone.
  void type(int first, const char* keys) {
    activate();
    box(first)->setFocus();
    for (const char* k = keys; *k != 0; ++k) QTest::keyClick(QApplication::focusWidget(), *k);
  }
  // Window activation is the platform's; tests make the editor active.
  void activate() {
    editor()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor()));
  }
  void click(const char* name) {
    auto* b = editor()->findChild<QPushButton*>(QLatin1String(name));
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  QByteArray data(const QString& element) { return item(element + QStringLiteral("\\data")); }
  QString newElement(const char* keys) {
    NewElementOfKind(rec::kKindConsecutivi);
    EXPECT_NE(editor(), nullptr);
    type(0, keys);
    click("OkButton");
    return editor()->itemPath();
  }
  QTreeWidget* view() { return list->ListView1; }
  void setConfirm(bool on) { AppSettings().confirmFlag = on ? -1 : 0; }

  FListView* list = nullptr;
  // The immediate calculations and viewers the editor asked the other rooms for.
  int calcs() const { return int(seams_->lines.count(QStringLiteral("immediate"))); }
  int viewers() const { return int(seams_->lines.count(QStringLiteral("viewer"))); }
};

QByteArray consecBytes(std::initializer_list<std::pair<int, uint8_t>> values, int16_t state = 1) {
  quintcore::records::ConsecutiviRec r;
  r.state = state;
  for (auto [v, code] : values) r.scores[v - 1] = code;
  return ctest::Bytes(r);
}

// The room registers an editor for every class of the kind table but the
// odds and the two prognosis kinds, which the calculation room serves, and
// each of them opens a window.
TEST_F(ConditionsTest, EveryConditionEditorClassIsRegistered) {
  ResetSeams();
  InstallConditionEditors();
  QStringList editors = MissingSeams().filter(QRegularExpression(QStringLiteral("^editor ")));
  editors.sort();
  EXPECT_EQ(editors, (QStringList{QStringLiteral("editor FPronFile"), QStringLiteral("editor FPronost"),
                                  QStringLiteral("editor FQuote")}));
  for (const shell::ElementKindRec& k : shell::ElementKinds()) {
    const QString editor = QString::fromLatin1(k.editor);
    if (editor.isEmpty() || editors.contains(QStringLiteral("editor ") + editor)) continue;
    if (editor == QLatin1String("FLink") || editor == QLatin1String("FTra")) continue;  // made at every open
    ElementEditor* window = EditorWindow(editor);
    EXPECT_NE(window, nullptr) << editor.toStdString();
    delete window;
  }
}

TEST_F(EditorTest, NewElementIsSavedAndTheResultsGoOutOfDate) {
  ASSERT_TRUE(WriteSistemaFlags(doc(), QString(), 0, 1, 0));
  ASSERT_TRUE(WriteModifiedFlag(doc(), 0));
  NewElementOfKind(rec::kKindConsecutivi);
  FConsec* e = editor();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(e->isNewCond, -1);
  EXPECT_FALSE(main_->isEnabled());  // the caller waits
  EXPECT_EQ(e->TCondName->text(), QStringLiteral("Consec0"));
  EXPECT_TRUE(e->ChkEnabled->isChecked());
  EXPECT_FALSE(e->ChkStatist->isEnabled());

  type(0, "**b");  // values 1, 2 with "*", 3 with B
  EXPECT_EQ(box(2)->text(), QStringLiteral("B"));
  click("OkButton");
  EXPECT_TRUE(takeMessages().isEmpty());
  const QString path = e->itemPath();
  EXPECT_EQ(path, QStringLiteral("Consecutivi\\1.116"));
  EXPECT_EQ(e->isNewCond, 0);
  EXPECT_EQ(data(path), consecBytes({{1, 1}, {2, 1}, {3, 'B'}}));
  InfoItemRec info;
  ASSERT_TRUE(ReadInfoItem(doc(), path, info));
  EXPECT_EQ(InfoName(info), QStringLiteral("Consec0"));
  EXPECT_EQ(info.kindSlot, kConsecSlot);
  EXPECT_EQ(ReadSistemaFlags(doc(), QString()).outOfDate, -1);
  EXPECT_EQ(ReadModifiedFlag(doc()), -1);
  ASSERT_EQ(view()->topLevelItemCount(), 1);
  EXPECT_EQ(ItemKey(view()->topLevelItem(0)), path);

  // "Salva" with no change: only "info" is written, yet the results go out
  // of date and the system is marked modified.
  QByteArray other = consecBytes({{8, 1}});
  ASSERT_TRUE(WriteItemBytes(doc(), path + QStringLiteral("\\data"), other.constData(), 18));
  ASSERT_TRUE(WriteSistemaFlags(doc(), QString(), 0, 0, 0));
  ASSERT_TRUE(WriteModifiedFlag(doc(), 0));
  e->TCondName->setText(QStringLiteral("  Tre di fila  "));
  click("OkButton");
  EXPECT_EQ(data(path), other);
  ASSERT_TRUE(ReadInfoItem(doc(), path, info));
  EXPECT_EQ(InfoName(info), QStringLiteral("Tre di fila"));
  EXPECT_EQ(ReadSistemaFlags(doc(), QString()).outOfDate, -1);
  EXPECT_EQ(ReadModifiedFlag(doc()), -1);
  EXPECT_EQ(view()->topLevelItem(0)->text(0), QStringLiteral("Tre di fila"));

  // "Nuova" starts the next one, named by the list's count.
  click("NewButton");
  EXPECT_EQ(editor()->isNewCond, -1);
  EXPECT_EQ(editor()->TCondName->text(), QStringLiteral("Consec1"));

  // An empty grid cannot be saved; an empty name neither.
  click("OkButton");
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(1)});
  type(4, "*");
  editor()->TCondName->setText(QStringLiteral("   "));
  click("OkButton");
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(7)});
  EXPECT_EQ(editor()->isNewCond, -1);
  EXPECT_EQ(view()->topLevelItemCount(), 1);
}

TEST_F(EditorTest, StateBoxesGoToTheRecordAndBack) {
  const QString a = addElement(rec::kKindConsecutivi, 50, QStringLiteral("Stat"), consecBytes({{2, 1}}, 2));
  const QString b = addElement(rec::kKindConsecutivi, 51, QStringLiteral("Strano"), consecBytes({{2, 1}}, 3));
  ShowElementEditor(a, QStringLiteral("Stat"), rec::kKindConsecutivi, view(), main_.get());
  EXPECT_FALSE(editor()->ChkEnabled->isChecked());
  EXPECT_TRUE(editor()->ChkStatist->isChecked());
  EXPECT_TRUE(editor()->ChkStatist->isEnabled());
  QTest::mouseClick(editor()->ChkEnabled, Qt::LeftButton);
  EXPECT_FALSE(editor()->ChkStatist->isChecked());
  EXPECT_FALSE(editor()->ChkStatist->isEnabled());
  click("OkButton");
  EXPECT_EQ(data(a), consecBytes({{2, 1}}, 1));

  // A damaged state shows neither box ticked and is kept until edited.
  ShowElementEditor(b, QStringLiteral("Strano"), rec::kKindConsecutivi, view(), main_.get());
  EXPECT_FALSE(editor()->ChkEnabled->isChecked());
  EXPECT_FALSE(editor()->ChkStatist->isChecked());
  QTest::mouseClick(editor()->ChkStatist, Qt::LeftButton);
  click("OkButton");
  EXPECT_EQ(data(b), consecBytes({{2, 1}}, 2));
}

TEST_F(EditorTest, NavigatingWithUnsavedChanges) {
  const QString first = newElement("*");
  const QString second = newElement("**");
  const QString third = newElement("***");
  ASSERT_EQ(view()->topLevelItemCount(), 3);
  view()->setCurrentItem(view()->topLevelItem(0));
  ShowElementEditor(first, QStringLiteral("Consec0"), rec::kKindConsecutivi, view(), main_.get());

  // Confirm on: a changed element asks message 8; No moves without saving.
  setConfirm(true);
  type(5, "*");
  prompts_.answer(ui::Answer::No);
  EditorServices().navigate(QStringLiteral("nextButton"));
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(8)});
  EXPECT_EQ(editor()->itemPath(), second);
  EXPECT_EQ(data(first), consecBytes({{1, 1}}));

  // Yes saves, then moves.
  type(7, "a");
  prompts_.answer(ui::Answer::Yes);
  EditorServices().navigate(QStringLiteral("nextButton"));
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(8)});
  EXPECT_EQ(data(second), consecBytes({{1, 1}, {2, 1}, {8, 'A'}}));
  EXPECT_EQ(editor()->itemPath(), third);

  // Yes on an invalid element keeps the editor where it is, without 49.
  for (int i = 0; i < 3; ++i) {
    box(i)->setFocus();
    QTest::keyClick(box(i), Qt::Key_Delete);
  }
  prompts_.answer(ui::Answer::Yes);
  EditorServices().navigate(QStringLiteral("firstButton"));
  EXPECT_EQ(takeMessages(), (QStringList{shell::MessageText(8), shell::MessageText(1)}));
  EXPECT_EQ(editor()->itemPath(), third);

  // Confirm off: the invalid element asks message 49; No stays, Yes leaves
  // without saving.
  setConfirm(false);
  prompts_.answer(ui::Answer::Ok);  // message 1
  prompts_.answer(ui::Answer::No);
  EditorServices().navigate(QStringLiteral("prevButton"));
  EXPECT_EQ(takeMessages(), (QStringList{shell::MessageText(1), shell::MessageText(49)}));
  EXPECT_EQ(editor()->itemPath(), third);
  prompts_.answer(ui::Answer::Ok);
  prompts_.answer(ui::Answer::Yes);
  EditorServices().navigate(QStringLiteral("prevButton"));
  EXPECT_EQ(takeMessages(), (QStringList{shell::MessageText(1), shell::MessageText(49)}));
  EXPECT_EQ(editor()->itemPath(), second);
  EXPECT_EQ(data(third), consecBytes({{1, 1}, {2, 1}, {3, 1}}));

  // A valid change is saved without a question; next on the last item and
  // last on the last item do nothing.
  type(6, "*");
  EditorServices().navigate(QStringLiteral("lastButton"));
  EXPECT_TRUE(takeMessages().isEmpty());
  EXPECT_EQ(data(second), consecBytes({{1, 1}, {2, 1}, {7, 1}, {8, 'A'}}));
  type(6, "b");
  EditorServices().navigate(QStringLiteral("nextButton"));
  EditorServices().navigate(QStringLiteral("lastButton"));
  EXPECT_EQ(editor()->itemPath(), third);
  EXPECT_EQ(box(6)->text(), QStringLiteral("B"));  // nothing asked, nothing saved
  EXPECT_EQ(data(third), consecBytes({{1, 1}, {2, 1}, {3, 1}}));

  // On a new element "prev" comes back to the item selected, "first" goes
  // to item 1 even when it is selected.
  setConfirm(true);
  prompts_.answer(ui::Answer::No);
  click("NewButton");
  EXPECT_EQ(editor()->isNewCond, -1);
  EditorServices().navigate(QStringLiteral("prevButton"));
  EXPECT_EQ(editor()->itemPath(), third);
  view()->setCurrentItem(view()->topLevelItem(0));
  click("NewButton");
  EditorServices().navigate(QStringLiteral("firstButton"));
  EXPECT_EQ(editor()->itemPath(), first);
}

TEST_F(EditorTest, ClosingGivesTheCallerBack) {
  const QString path = newElement("*");
  FConsec* e = editor();
  EXPECT_FALSE(main_->isEnabled());
  // Confirm on, changed and invalid: Yes keeps the window open.
  setConfirm(true);
  box(0)->setFocus();
  QTest::keyClick(box(0), Qt::Key_Delete);
  prompts_.answer(ui::Answer::Yes);
  click("AnnullButton");
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(takeMessages(), (QStringList{shell::MessageText(8), shell::MessageText(1)}));
  // No closes without saving, and the caller comes back.
  prompts_.answer(ui::Answer::No);
  click("AnnullButton");
  EXPECT_FALSE(e->isVisible());
  EXPECT_TRUE(main_->isEnabled());
  EXPECT_EQ(CurrentElementEditor(), nullptr);
  EXPECT_EQ(data(path), consecBytes({{1, 1}}));
  EXPECT_GE(shell::editorPlacement().editorLeft, 0);
}

TEST_F(EditorTest, F5SavesAndCalculatesOnlyWhatCanBeSaved) {
  NewElementOfKind(rec::kKindConsecutivi);
  // A score and no Azione level: changed, and refused by the check.
  type(2, "*");
  for (int i = 0; i < 8; ++i) editor()->findChild<QCheckBox*>(QStringLiteral("Check1_%1").arg(i))->click();
  setConfirm(false);
  activate();
  QTest::keyClick(editor(), Qt::Key_F5);
  EXPECT_EQ(calcs(), 0);
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(1)});
  EXPECT_EQ(editor()->isNewCond, -1);

  editor()->findChild<QCheckBox*>(QStringLiteral("Check1_0"))->click();
  box(2)->setFocus();
  QTest::keyClick(box(2), Qt::Key_F5);  // the window sees F5 before its boxes
  EXPECT_EQ(calcs(), 1);
  EXPECT_EQ(editor()->isNewCond, 0);
  QByteArray want = consecBytes({{3, 1}});
  want.replace(11, 7, QByteArray(7, '\0'));
  EXPECT_EQ(data(editor()->itemPath()), want);
  // "Calcolo" of the tool menu does the same.
  type(3, "*");
  editor()->MCalc->trigger();
  EXPECT_EQ(calcs(), 2);
  want[5] = 1;
  EXPECT_EQ(data(editor()->itemPath()), want);
}

TEST_F(EditorTest, TheToolMenu) {
  NewElementOfKind(rec::kKindConsecutivi);
  FConsec* e = editor();
  emit e->Mtool->aboutToShow();
  EXPECT_FALSE(e->Mss->isEnabled());  // a new element
  EXPECT_FALSE(e->Mpron->isEnabled());  // no enabled prognosis
  EXPECT_FALSE(e->Mstat->isEnabled());
  type(0, "*");
  click("OkButton");
  addPrognosis({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  emit e->Mtool->aboutToShow();
  EXPECT_TRUE(e->Mss->isEnabled());
  EXPECT_TRUE(e->Mpron->isEnabled());
  e->ChkEnabled->click();
  emit e->Mtool->aboutToShow();
  EXPECT_FALSE(e->Mss->isEnabled());

  e->Mfr->trigger();
  EXPECT_TRUE(ToolRec(false)->isVisible());
  EXPECT_FALSE(ToolRec(true)->isVisible());
  e->MViewer->trigger();
  EXPECT_EQ(viewers(), 1);
  e->Mfn->trigger();
  EXPECT_NE(main_->findChild<shell::FNavigate*>(), nullptr);

  // F5 in the tool window calculates from the open editor.
  e->ChkEnabled->click();
  QTest::keyClick(ToolRec(false), Qt::Key_F5);
  EXPECT_EQ(calcs(), 1);
  EXPECT_EQ(ReadElementState(doc(), rec::kKindConsecutivi, e->itemPath()), 1);

  // "Statistiche" once the engine kept statistics of the element.
  const QString path = e->itemPath();
  ASSERT_TRUE(WriteSistemaFlags(doc(), QString(), 0, 1, 0));
  const char statInfo[8] = {3, 0, 0, 0, 2, 0, 0, 0};
  ASSERT_TRUE(WriteItemBytes(doc(), path + QStringLiteral("\\StatInfo"), statInfo, 8));
  e->Fill(path, e->itemName(), view(), main_.get());
  EXPECT_TRUE(e->Mstat->isEnabled());
}

// An element whose "data" cannot be read: the group, position and
// recovery-sum editors name it in message 5, the others do not.
TEST_F(EditorTest, AnUnreadableRecordIsReportedWithTheNameWhereTheKindSaysSo) {
  struct Case {
    int kindCode;
    bool named;
  };
  const Case cases[] = {{rec::kKindGruppiCondizionati, true}, {rec::kKindPari, true}, {rec::kKindPuntoAttrazione, true}, {rec::kKindPosizioni, true}, {rec::kKindRecuperi, true},
                        {rec::kKindXLink, true}, {rec::kKindConsecutivi, false}, {rec::kKindSomme, false}};
  int number = 70;
  for (const Case& c : cases) {
    const int slot = shell::FindKindSlot(1, c.kindCode);
    const QString name = QStringLiteral("Senza dati %1").arg(c.kindCode);
    const QString path = shell::KindName(slot) + QStringLiteral("\\%1.%2").arg(number++).arg(c.kindCode);
    ASSERT_NE(Docstore().CreateFolder(doc(), ItemPath(path).c_str(), nullptr), 0);
    ASSERT_TRUE(WriteInfoItem(doc(), path, MakeInfoItem(slot, name)));
    takeMessages();
    ShowElementEditor(path, name, c.kindCode, list->ListView1, main_.get());
    ASSERT_NE(CurrentElementEditor(), nullptr) << c.kindCode;
    EXPECT_EQ(CurrentElementEditor()->itemPath(), path);
    const QString want = c.named ? shell::ComposeMessage(shell::MessageText(5), {name}) : shell::MessageText(5);
    EXPECT_EQ(takeMessages().value(0).toStdString(), want.toStdString()) << c.kindCode;
    Workspace().noAskUnload = -1;
    CurrentElementEditor()->close();
    Workspace().noAskUnload = 0;
  }
}

TEST_F(EditorTest, DispatchReusesOrReplacesTheEditor) {
  const QString a = addElement(rec::kKindConsecutivi, 60, QStringLiteral("A"), consecBytes({{1, 1}}));
  const QString b = addElement(rec::kKindConsecutivi, 61, QStringLiteral("B"), consecBytes({{2, 1}}));
  ShowElementEditor(a, QStringLiteral("A"), rec::kKindConsecutivi, view(), main_.get());
  FConsec* first = editor();
  ShowElementEditor(b, QStringLiteral("B"), rec::kKindConsecutivi, view(), main_.get());
  EXPECT_EQ(editor(), first);  // one window, refilled
  EXPECT_EQ(box(1)->text(), QStringLiteral("*"));
  EXPECT_EQ(box(0)->text(), QString());

  // From a tool window: the same kind refills the open editor.
  OpenElementEditor(a, QStringLiteral("A"), kConsecSlot, nullptr, nullptr);
  EXPECT_EQ(editor(), first);
  EXPECT_EQ(first->itemPath(), a);
  EXPECT_EQ(first->currLview, view());

  // A kind of another room (the odds) goes to that room's editor, and the
  // condition editor stays as it was.
  ShowElementEditor(QString(), QString(), rec::kKindQuote, view(), main_.get());
  ASSERT_EQ(seams_->editors.opened.size(), 1u);
  EXPECT_EQ(seams_->editors.opened[0].editor, QStringLiteral("FQuote"));
  EXPECT_TRUE(takeMessages().isEmpty());
  EXPECT_EQ(editor(), first);
}

TEST_F(EditorTest, ANewNameCountsTheActiveListNotTheOneGiven) {
  addElement(rec::kKindConsecutivi, 70, QStringLiteral("A"), consecBytes({{1, 1}}));
  addElement(rec::kKindConsecutivi, 71, QStringLiteral("B"), consecBytes({{1, 1}}));
  SetListWindowKind(list, kConsecSlot);
  ASSERT_EQ(view()->topLevelItemCount(), 2);
  FListView* other = OpenListWindow();  // empty, and now the active one
  ShowElementEditor(QString(), QString(), rec::kKindConsecutivi, view(), main_.get());
  EXPECT_EQ(editor()->TCondName->text(), QStringLiteral("Consec0"));
  click("AnnullButton");  // nothing changed: nothing asked
  ASSERT_TRUE(main_->isEnabled());
  SetCurrentListWindow(list);
  ShowElementEditor(QString(), QString(), rec::kKindConsecutivi, other->ListView1, main_.get());
  EXPECT_EQ(editor()->TCondName->text(), QStringLiteral("Consec2"));
  // Without any list window the count is 0.
  click("AnnullButton");
  CloseAllListWindows();
  ShowElementEditor(QString(), QString(), rec::kKindConsecutivi, nullptr, main_.get());
  EXPECT_EQ(editor()->TCondName->text(), QStringLiteral("Consec0"));
}

// An editor whose record cannot be written.
class FailingEditor final : public ElementEditor {
 public:
  explicit FailingEditor(QWidget* owner) : ElementEditor(rec::kKindConsecutivi, QStringLiteral("FailingEditor"), owner) {}
  bool failWrite = true;

 protected:
  void resetRecord() override { state_ = 1; }
  bool readRecord(uint32_t, const QString&) override { return true; }
  void showRecord() override {}
  void readControls() override {}
  bool sameRecord() const override { return true; }
  bool checkRecord() override { return true; }
  bool writeRecord(uint32_t file, const QString& path, int16_t state) override {
    if (failWrite) return false;
    state_ = state;
    return WriteItemBytes(file, path + QStringLiteral("\\data"), "\1\0", 2);
  }
  int16_t storedState() const override { return state_; }
  void setStoredState(int16_t state) override { state_ = state; }

 private:
  int16_t state_ = 1;
};

TEST_F(EditorTest, AFailedWriteLeavesNoHalfBuiltElement) {
  FailingEditor e(main_.get());
  e.Fill(QString(), QString(), view(), nullptr);
  const int32_t before = ReadCounter(doc());
  EXPECT_FALSE(e.Update(true));
  EXPECT_EQ(takeMessages(),
            QStringList{shell::ComposeMessage(shell::MessageText(3), {QStringLiteral("(condizione)")})});
  EXPECT_EQ(ReadCounter(doc()), before + 1);  // the number is never used again
  const QString lost = QStringLiteral("Consecutivi\\%1.116").arg(before + 1);
  EXPECT_EQ(FolderExists(doc(), lost), 0);
  EXPECT_EQ(e.isNewCond, -1);
  EXPECT_EQ(view()->topLevelItemCount(), 0);
  // The next save takes the next number.
  e.failWrite = false;
  EXPECT_TRUE(e.Update(true));
  EXPECT_EQ(e.itemPath(), QStringLiteral("Consecutivi\\%1.116").arg(before + 2));
  EXPECT_EQ(view()->topLevelItemCount(), 1);
}

TEST_F(EditorTest, AnEditorGoesWithItsSystem) {
  const QString path = newElement("*");
  type(4, "*");
  setConfirm(false);
  // Another system becomes current behind the disabled main window (as an
  // execute request can do): the change goes into the element's own
  // system, and the editor closes.
  const QString first = sis().sisPath;
  NewSistema(file(QStringLiteral("altro.qsy")), tree_);
  ASSERT_NE(sis().sisPath, first);
  EXPECT_EQ(CurrentElementEditor(), nullptr);
  EXPECT_TRUE(main_->isEnabled());
  ASSERT_TRUE(ActivateSistema(FindNodeByKey(tree_, first)) == 2);
  EXPECT_EQ(data(path), consecBytes({{1, 1}, {5, 1}}));
  EXPECT_TRUE(takeMessages().isEmpty());
}

// ---- The engine calculates what the editor saved ----

using ctest::Column;

int LongestRun(const Column& c) {
  int best = 1, run = 1;
  for (size_t i = 1; i < c.size(); ++i) {
    run = c[i] == c[i - 1] + 1 ? run + 1 : 1;
    best = std::max(best, run);
  }
  return best;
}

TEST_F(EditorTest, TheEngineCalculatesTheSavedCondition) {
  const std::vector<int> developed = {1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 13, 15, 16};
  addPrognosis(developed);
  // Runs of two or three, typed as a user would; a second, statistical one
  // refuses nothing.
  NewElementOfKind(rec::kKindConsecutivi);
  type(1, "*b");
  click("OkButton");
  click("NewButton");
  type(0, "*");
  QTest::mouseClick(editor()->ChkEnabled, Qt::LeftButton);
  QTest::mouseClick(editor()->ChkStatist, Qt::LeftButton);
  click("OkButton");
  ASSERT_EQ(view()->topLevelItemCount(), 2);
  click("AnnullButton");
  std::vector<Column> got;
  calculate(got);
  ASSERT_FALSE(HasFatalFailure());

  std::vector<uint8_t> pool(developed.begin(), developed.end());
  std::vector<Column> all = ctest::Combinations(pool, 8), wanted;
  for (const Column& c : all)
    if (LongestRun(c) == 2 || LongestRun(c) == 3) wanted.push_back(c);
  ASSERT_GT(wanted.size(), 50u);
  ASSERT_LT(wanted.size(), all.size());
  EXPECT_EQ(got, wanted);
}

}  // namespace

namespace {

#ifdef QS_SCREENSHOTS
// Pictures of the editor and the tool window, for a look under Xvfb:
// QS_SCREENSHOT_DIR=<folder> with the xcb platform.
TEST_F(EditorTest, Screenshot) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  addPrognosis({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 6);
  NewElementOfKind(rec::kKindConsecutivi);
  type(0, "**b");
  ShowToolRecWindow(false);
  ToolRec(false)->CrecT->setCurrentIndex(2);
  emit ToolRec(false)->CrecT->activated(2);
  for (int i = 0; i < 20; ++i) QTest::qWait(25);
  EXPECT_TRUE(editor()->grab().save(folder + QStringLiteral("/fconsec.png")));
  EXPECT_TRUE(ToolRec(false)->grab().save(folder + QStringLiteral("/ftoolrec.png")));
}
#endif

}  // namespace
