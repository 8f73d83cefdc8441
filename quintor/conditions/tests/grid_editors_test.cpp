// The fixed-grid kinds' editors, driven through their named controls: the
// records they save, damaged records, the kind's own controls, and the
// engine calculating each kind's condition against a brute force of its
// rule.
#include "fixture.h"

#include "quintor/conditions/dispatch.h"
#include "quintor/conditions/fgrid.h"
#include "quintor/conditions/frange.h"
#include "quintor/conditions/kinds.h"
#include "quintor/conditions/scoregridwidget.h"
#include "quintor/bindings.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/entries.h"
#include "quintor/flistview.h"
#include "quintor/kinds.h"
#include "shell/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <numeric>

namespace {

using namespace quintor;
using namespace quintor::conditions;
using ctest::Column;
using ctest::ConditionsTest;
namespace rec = quintcore::records;

// Drives an element editor the way a user would, reaching its controls by object name. The
// using-declarations make protected fixture members public, because the lambdas in the case tables
// and CheckWithEngine are not members of the fixture and could not call them otherwise.
class KindEditorTest : public ConditionsTest {
 public:
  using ConditionsTest::addPrognosis;
  using ConditionsTest::calculate;
  using ConditionsTest::takeMessages;
  bool withMainWindow() const override { return true; }
  // An ASSERT that fails in the base SetUp returns from that function only, so the failure is
  // tested here before the list window is opened. Messages shown while opening are thrown away,
  // and each test then compares only the messages of its own steps.
  void SetUp() override {
    ConditionsTest::SetUp();
    if (HasFatalFailure()) return;
    list = OpenListWindow();
    ASSERT_NE(list, nullptr);
    takeMessages();
  }
  // The list window must show the kind's slot before the new element is asked for. The ASSERT
  // leaves only this helper, so a caller goes on running after a failure.
  void openNew(int kindCode) {
    SetListWindowKind(list, shell::FindKindSlot(1, kindCode));
    NewElementOfKind(kindCode);
    ASSERT_NE(editor(), nullptr);
  }
  // The editor is looked up afresh at each use, so after a close and another open the helpers
  // address the window now current. They dereference the result, so an editor must be open when
  // they are called.
  ElementEditor* editor() { return CurrentElementEditor(); }
  template <class W = QWidget>
  W* control(const QString& name) {
    // With the default W the search matches a widget of any class by its name alone. A wrong name
    // or class is reported with the name, and null is returned.
    auto* w = editor()->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  QLineEdit* box(int i) { return control<QLineEdit>(QStringLiteral("LrecP_%1").arg(i)); }
  // QApplication::focusWidget() answers only for the active window, so every helper that types
  // goes through here first.
  void activate() {
    editor()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor()));
  }
  // Keys into the score boxes, each where the focus has gone.
  void type(int first, const char* keys) {
    // Each key goes to the widget that has the focus at that moment, not to the first box. The
    // editor's own moves of the focus are tested this way: "b*" from box 3 reaches whatever box
    // the editor goes to after the "b".
    activate();
    box(first)->setFocus();
    for (const char* k = keys; *k != 0; ++k) QTest::keyClick(QApplication::focusWidget(), *k);
  }
  void click(const QString& name) { QTest::mouseClick(control(name), Qt::LeftButton); }
  // A list line chosen with the keyboard, from the line shown.
  void choose(const QString& combo, int line) {
    // The current line is read again after each key, so a list with no line chosen (-1) is stepped
    // down from there. The line asked for must exist, since the loops end only on reaching it.
    auto* c = control<QComboBox>(combo);
    activate();
    c->setFocus();
    while (c->currentIndex() < line) QTest::keyClick(c, Qt::Key_Down);
    while (c->currentIndex() > line) QTest::keyClick(c, Qt::Key_Up);
  }
  // Unlike type(), all the characters go to the one named control, wherever the focus moves.
  // Nothing is cleared first, so characters the control refuses simply do not show up in its text.
  void keys(const QString& name, const QString& text) {
    activate();
    auto* w = control(name);
    w->setFocus();
    QTest::keyClicks(w, text);
  }
  QByteArray data(const QString& element) { return item(element + QStringLiteral("\\data")); }
  void save() { click(QStringLiteral("OkButton")); }
  void close() { click(QStringLiteral("AnnullButton")); }

  FListView* list = nullptr;
};

// ---- New elements ----

struct NewCase {
  // Used for the trace, so that a failure in the loop names its case.
  const char* name;
  int kindCode;
  // The controls worked on the open, still empty editor, up to but not including the save.
  std::function<void(KindEditorTest&)> drive;
  // The exact bytes of the "data" item expected after the save.
  QByteArray want;
};

template <class R>
QByteArray bytes(std::function<void(R&)> set) {
  // Starts from the record's default values, so a case states only what differs from them, and
  // every field left out is checked against its default as well.
  R r;
  set(r);
  return ctest::Bytes(r);
}

const std::vector<NewCase>& newCases() {
  // Cadenza's bytes are written out in hex, not built from its record type, so this case also pins
  // the layout: two leading bytes, ten score bytes with 41 ('A', typed as "a") at index 3, then
  // eight ones. The table is built once, at the first call.
  static const std::vector<NewCase> cases = {
      {"Cadenza", rec::kKindCadenza, [](KindEditorTest& t) { t.type(3, "a"); },
       QByteArray::fromHex("0100" "000000410000000000 00" "0101010101010101").replace(' ', "")},
      {"Interruzioni", rec::kKindInterruzioni,
       [](KindEditorTest& t) {
         // The second option button gives type 1. Two stars fill boxes 0 and 1 because the focus
         // moves on by itself, and the click on Check1_7 unticks a box that starts ticked, which
         // clears azione[7].
         t.click(QStringLiteral("Option1_1"));
         t.type(0, "**");
         t.click(QStringLiteral("Check1_7"));
       },
       bytes<rec::InterruzioniRec>([](auto& r) {
         r.type = 1;
         r.scores[0] = r.scores[1] = 1;
         r.azione[7] = 0;
       })},
      {"Resti", rec::kKindResti,
       [](KindEditorTest& t) {
         t.choose(QStringLiteral("CmodT"), 2);
         t.type(3, "b*");  // box 3 then wraps to box 0
       },
       bytes<rec::RestiRec>([](auto& r) {
         r.modIndex = 2;
         r.scores[3] = 'B';
         r.scores[0] = 1;
       })},
      {"Sequele", rec::kKindSequele,
       [](KindEditorTest& t) {
         t.choose(QStringLiteral("Cpasso"), 3);
         // The pattern box keeps P, d, D and * in the case typed and drops x, 1 and q, so
         // "Px1dD*q" is stored as "PdD*".
         t.keys(QStringLiteral("Seq"), QStringLiteral("Px1dD*q"));
         t.type(8, "*");
       },
       bytes<rec::SequeleRec>([](auto& r) {
         r.stepIndex = 3;
         r.scores[8] = 1;
         std::memcpy(r.pattern, "PdD*", 4);
       })},
      {"Simmetrie", rec::kKindSimmetrie,
       [](KindEditorTest& t) {
         t.click(QStringLiteral("Option1_1"));
         t.type(4, "*");
       },
       bytes<rec::SimmetrieRec>([](auto& r) {
         r.type = 1;
         r.scores[4] = 1;
       })},
      {"PresenzaDistanze", rec::kKindPresenzaDistanze,
       [](KindEditorTest& t) {
         // 22 is the last line used here, and the damaged-record cases below take 23 as already
         // out of range.
         t.choose(QStringLiteral("CmodT"), 22);
         t.type(7, "a");
       },
       bytes<rec::PresenzaDistanzeRec>([](auto& r) {
         r.distIndex = 22;
         r.scores[7] = 'A';
       })},
  };
  return cases;
}

TEST_F(KindEditorTest, NewElementsSaveTheRecordTheEngineReads) {
  for (const NewCase& c : newCases()) {
    SCOPED_TRACE(c.name);
    // The steps run in one shell for all kinds, so each round must leave the window closed and the
    // message list empty for the next.
    openNew(c.kindCode);
    // Nothing chosen yet: message 1, nothing saved.
    save();
    // Comparing the whole list also proves that a single message was shown. The element still
    // counts as new (-1) after the refused save.
    EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(1)});
    EXPECT_EQ(editor()->isNewCond, -1);
    c.drive(*this);
    save();
    EXPECT_TRUE(takeMessages().isEmpty());
    // Becomes 0 once the element is stored. It is an ASSERT because the path read on the next line
    // has a meaning only for a saved element.
    ASSERT_EQ(editor()->isNewCond, 0);
    EXPECT_EQ(data(editor()->itemPath()).toHex(), c.want.toHex());
    EXPECT_EQ(editor()->objectName(), GridEditorClass(c.kindCode));
    close();
    // The main window must accept input again after the close, or the next kind could not be
    // opened.
    ASSERT_TRUE(main_->isEnabled());
  }
}

// ---- Damaged records ----

TEST_F(KindEditorTest, OutOfRangeIndexesSelectNothingAndAreKept) {
  // One stored record whose parameter index lies outside what its control offers, with the place
  // of the first score byte.
  struct Case {
    int kindCode;
    QByteArray data;
    QString control;  // the parameter's control
    int offset;       // the score byte the test sets
  };
  // Both sides of the range are tried: 7, 40, 9 and 23 lie above it, while -3 and 0x8000, which is
  // -32768 as a signed 16-bit value, lie below. Score 1 is set in each record, so a score is
  // already there before the test types its own.
  const std::vector<Case> cases = {
      {rec::kKindInterruzioni, bytes<rec::InterruzioniRec>([](auto& r) { r.type = 7; r.scores[1] = 1; }), "Option1_0", 4},
      {rec::kKindSimmetrie, bytes<rec::SimmetrieRec>([](auto& r) { r.type = -3; r.scores[1] = 1; }), "Option1_0", 4},
      {rec::kKindResti, bytes<rec::RestiRec>([](auto& r) { r.modIndex = 40; r.scores[1] = 1; }), "CmodT", 4},
      {rec::kKindSequele,
       bytes<rec::SequeleRec>([](auto& r) { r.stepIndex = 9; r.scores[1] = 1; r.pattern[0] = 'P'; }), "Cpasso", 4},
      {rec::kKindPresenzaDistanze, bytes<rec::PresenzaDistanzeRec>([](auto& r) { r.distIndex = 23; r.scores[1] = 1; }),
       "CmodT", 4},
      {rec::kKindPresenzaDistanze,
       bytes<rec::PresenzaDistanzeRec>([](auto& r) { r.distIndex = int16_t(0x8000); r.scores[1] = 1; }), "CmodT", 4},
  };
  // Counts on for every case, because two of them have the same kind and would otherwise share one
  // element folder.
  int number = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kindCode);
    SetListWindowKind(list, shell::FindKindSlot(1, c.kindCode));
    const QString path = addElement(c.kindCode, ++number, QStringLiteral("Rotto"), c.data);
    ShowElementEditor(path, QStringLiteral("Rotto"), c.kindCode, list->ListView1, main_.get());
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(takeMessages().isEmpty());
    // Whether a radio button of that name exists tells the two sorts of kinds apart: the type is a
    // pair of option buttons, the other parameters are lists.
    if (auto* o = editor()->findChild<QRadioButton*>(c.control)) {
      EXPECT_FALSE(o->isChecked());
      EXPECT_FALSE(control<QRadioButton>(QStringLiteral("Option1_1"))->isChecked());
    } else {
      // A QComboBox reports -1 when no line is chosen, so the bad index was not pulled to the
      // nearest valid line.
      EXPECT_EQ(control<QComboBox>(c.control)->currentIndex(), -1);
    }
    // A score changed: the stored index goes back as it was.
    type(0, "*");
    // The save must change byte 4, score 0, and nothing else. If the editor rebuilt the index from
    // its controls, where nothing is selected, the comparison of all bytes would show it.
    save();
    QByteArray want = c.data;
    want[c.offset] = 1;
    EXPECT_EQ(data(path).toHex(), want.toHex());
    close();
  }
}

TEST_F(KindEditorTest, ShortAndUnreadableRecordsOpen) {
  // Two bytes only: the rest keeps the defaults; no "data": message 5 and
  // the defaults.
  for (int kind : {rec::kKindCadenza, rec::kKindInterruzioni, rec::kKindResti, rec::kKindSequele, rec::kKindSimmetrie,
                   rec::kKindPresenzaDistanze}) {
    SCOPED_TRACE(kind);
    SetListWindowKind(list, shell::FindKindSlot(1, kind));
    // The number is 200 plus the kind for the short record and 300 plus the kind for the bare
    // folder, so the two elements of a kind never meet in one folder.
    const QString path = addElement(kind, 200 + kind, QStringLiteral("Corto"), QByteArray("\x02\x00", 2));
    ShowElementEditor(path, QStringLiteral("Corto"), kind, list->ListView1, main_.get());
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(editor()->ChkStatist->isChecked());
    EXPECT_TRUE(takeMessages().isEmpty());
    close();
    // The folder is made directly in the store, since addElement would also write a "data" item,
    // and its absence is what is tested here.
    const QString bare = shell::KindName(shell::FindKindSlot(1, kind)) + QStringLiteral("\\%1.%2").arg(300 + kind).arg(kind);
    ASSERT_NE(Docstore().CreateFolder(doc(), ItemPath(bare).c_str(), nullptr), 0);
    ShowElementEditor(bare, QStringLiteral("Vuoto"), kind, list->ListView1, main_.get());
    EXPECT_EQ(takeMessages().size(), 1);
    EXPECT_TRUE(editor()->ChkEnabled->isChecked());
    close();
  }
}

// ---- The kinds' own controls ----

TEST_F(KindEditorTest, RestiModulusLimitsTheBoxesAndOutlivesANewElement) {
  // Follows the link between the modulus and the boxes: a box can be used only if its number is a
  // possible remainder, that is, below the modulus.
  openNew(rec::kKindResti);
  EXPECT_FALSE(box(2)->isEnabled());  // modulus 2 at first
  choose(QStringLiteral("CmodT"), 7);
  type(0, "*********");  // wraps over all nine
  // Going down to modulus 3 must both disable boxes 3 to 8 and empty them, or scores no remainder
  // can reach would be saved.
  choose(QStringLiteral("CmodT"), 1);  // modulus 3
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(box(i)->isEnabled(), i < 3) << i;
    EXPECT_EQ(box(i)->text().isEmpty(), i >= 3) << i;
  }
  // Box 2 already holds a star, so this also shows that a key replaces the code in the box. The
  // next enabled box after 2 is 0, as 3 to 8 are disabled.
  type(2, "a");  // from box 2 to box 0
  EXPECT_EQ(QApplication::focusWidget(), box(0));
  save();
  const QString first = editor()->itemPath();
  EXPECT_EQ(data(first), bytes<rec::RestiRec>([](auto& r) {
              r.modIndex = 1;
              r.scores[0] = r.scores[1] = 1;
              r.scores[2] = 'A';
            }));
  // "Nuova" keeps the modulus, and its boxes.
  click(QStringLiteral("NewButton"));
  // A new element starts with empty scores but under the modulus last used, so box 3 stays
  // disabled while box 0 is cleared.
  EXPECT_EQ(control<QComboBox>(QStringLiteral("CmodT"))->currentIndex(), 1);
  EXPECT_FALSE(box(3)->isEnabled());
  EXPECT_TRUE(box(0)->text().isEmpty());
  close();
}

TEST_F(KindEditorTest, SequeleNeedsAPattern) {
  openNew(rec::kKindSequele);
  // A score alone is not enough for this kind. None of the letters in "xyz" is accepted, so the
  // pattern stays empty and the save is refused.
  type(2, "*");
  keys(QStringLiteral("Seq"), QStringLiteral("xyz"));
  EXPECT_TRUE(control<QLineEdit>(QStringLiteral("Seq"))->text().isEmpty());
  save();
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(1)});
  // Nine valid letters are typed and the last is refused, since the pattern holds eight.
  keys(QStringLiteral("Seq"), QStringLiteral("ppppddddP"));
  EXPECT_EQ(control<QLineEdit>(QStringLiteral("Seq"))->text(), QStringLiteral("ppppdddd"));
  save();
  EXPECT_TRUE(takeMessages().isEmpty());
  // The scores start at byte 4 and take nine bytes, one for each of boxes 0 to 8, so the pattern
  // begins at byte 13.
  EXPECT_EQ(QByteArray(data(editor()->itemPath()).constData() + 13, 8), QByteArray("ppppdddd"));
  close();
}

TEST_F(KindEditorTest, RedScoresFollowTheDevelopment) {
  // Red marks a score that cannot occur with the prognosis's development.
  const auto red = [&](int i) { return box(i)->palette().color(QPalette::Text) == QColor(255, 0, 0); };
  struct Case {
    int kindCode;
    int development;
    std::vector<int> redBoxes;
  };
  // The counts of neighbours stop one below the development: six numbers have five neighbouring
  // pairs, so Interruzioni and PresenzaDistanze show 6 and 7 in red. For Sequele the red begins
  // above the development, at 7. In Cadenza and Resti the score is a remainder of the sum, which
  // the development does not limit.
  const std::vector<Case> cases = {
      {rec::kKindSimmetrie, 7, {}},
      {rec::kKindSimmetrie, 5, {3, 4}},
      {rec::kKindSimmetrie, 1, {1, 2, 3, 4}},
      {rec::kKindInterruzioni, 6, {6, 7}},
      {rec::kKindPresenzaDistanze, 6, {6, 7}},
      {rec::kKindSequele, 6, {7, 8}},
      {rec::kKindCadenza, 6, {}},
      {rec::kKindResti, 6, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kindCode << " " << c.development);
    // One prognosis is created and its grid then rewritten for each case. The grid has a byte for
    // each of the 30 numbers, 3 for those in play, and the development in byte 30.
    if (sis().pronPath.isEmpty()) addPrognosis({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    uint8_t grid[31] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    grid[30] = uint8_t(c.development);
    // Written before the editor opens, because the colours are set from the prognosis as it stands
    // when the window is filled.
    ASSERT_TRUE(WriteItemBytes(doc(), sis().pronPath + QStringLiteral("\\pronostico"), grid, sizeof grid));
    openNew(c.kindCode);
    // The kinds have different numbers of boxes, so the count comes from the kind's own entry and
    // no box is left out of the comparison.
    const int cells = FindGridKind(c.kindCode)->cells;
    for (int i = 0; i < cells; ++i)
      EXPECT_EQ(red(i), std::find(c.redBoxes.begin(), c.redBoxes.end(), i) != c.redBoxes.end()) << i;
    // Only some kinds have these labels. Every development in the table is below 8, so the eighth
    // position is red wherever it is shown.
    if (auto* label = editor()->findChild<QWidget*>(QStringLiteral("check1label_7"))) {
      EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    }
    close();
  }
}

// ---- The engine calculates what the editors saved ----

int Sum(const Column& c) { return std::accumulate(c.begin(), c.end(), 0); }

// Tests each number with the one after it, so a column of eight gives a count from 0 to 7. The
// column must be in rising order for the rules below, which take b as the larger number.
int CountAdjacent(const Column& c, const std::function<bool(int, int)>& counts) {
  int n = 0;
  for (size_t i = 1; i < c.size(); ++i) n += counts(c[i - 1], c[i]) ? 1 : 0;
  return n;
}

// One condition stated twice: drive enters it through the editor, and rule says in plain
// arithmetic which columns it should keep.
struct EngineCase {
  const char* name;
  int kindCode;
  std::vector<int> pool;
  std::function<void(KindEditorTest&)> drive;
  std::function<bool(const Column&)> rule;
};

// An element made through the editor, the engine's columns against the
// columns of the pool that the rule keeps.
void CheckWithEngine(KindEditorTest& t, const EngineCase& c) {
  // The prognosis comes first, since the editor takes its limits from it on opening. The editor is
  // closed before the calculation, so what the engine gets is what was stored.
  t.addPrognosis(c.pool);
  t.openNew(c.kindCode);
  c.drive(t);
  t.save();
  ASSERT_TRUE(t.takeMessages().isEmpty());
  t.close();
  std::vector<Column> got;
  t.calculate(got);
  // A fatal failure inside calculate() returns only from there, and without this test the
  // comparison would go on with incomplete columns.
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  std::vector<uint8_t> pool(c.pool.begin(), c.pool.end());
  // Eight is the development addPrognosis uses by default. A pool of 13 numbers gives 1287 columns
  // and one of 12 gives 495, few enough to try each.
  const std::vector<Column> all = ctest::Combinations(pool, 8);
  std::vector<Column> wanted;
  for (const Column& col : all)
    if (c.rule(col)) wanted.push_back(col);
  // A rule that keeps almost nothing or everything would agree with an engine that ignores the
  // condition, so both ends are excluded.
  ASSERT_GT(wanted.size(), 20u);
  ASSERT_LT(wanted.size(), all.size());
  // The order is compared too: Combinations yields the columns in the engine's order, and
  // filtering keeps it.
  EXPECT_EQ(got, wanted);
}

// Joins the editor helpers with a case parameter, so each engine case runs as a test of its own
// with a fresh shell and system.
class KindEngineTest : public KindEditorTest, public testing::WithParamInterface<EngineCase> {};

TEST_P(KindEngineTest, TheEngineCalculatesTheSavedCondition) { CheckWithEngine(*this, GetParam()); }

// Leaves out 5, 9 and 14, so neighbours in the pool are one or two apart and the columns differ in
// breaks, distances and parity changes.
const std::vector<int> kPool = {1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 13, 15, 16};

// The case names become the ends of the test names, so they must be unique and made only of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KindEngineTest,
    testing::Values(
        EngineCase{"Cadenza", rec::kKindCadenza, kPool, [](KindEditorTest& t) { t.type(3, "***"); },
                   [](const Column& c) { return Sum(c) % 10 >= 3 && Sum(c) % 10 <= 5; }},
        EngineCase{"InterruzioniNaturali", rec::kKindInterruzioni, kPool, [](KindEditorTest& t) { t.type(3, "**"); },
                   [](const Column& c) {
                     // Counts the places where the next number does not follow directly. In 1 2 3
                     // 6 7 10 11 15 the breaks are 3-6, 7-10 and 11-15, so the count is 3 and the
                     // column is kept.
                     const int n = CountAdjacent(c, [](int a, int b) { return b != a + 1; });
                     return n == 3 || n == 4;
                   }},
        EngineCase{"InterruzioniPariDispari", rec::kKindInterruzioni, kPool,
                   [](KindEditorTest& t) {
                     t.click(QStringLiteral("Option1_1"));
                     t.type(2, "***");
                   },
                   [](const Column& c) {
                     // An odd difference means that the two neighbours differ in parity, so this
                     // counts the changes between even and odd.
                     const int n = CountAdjacent(c, [](int a, int b) { return (b - a) % 2 != 0; });
                     return n >= 2 && n <= 4;
                   }},
        EngineCase{"Resti", rec::kKindResti, kPool,
                   [](KindEditorTest& t) {
                     t.choose(QStringLiteral("CmodT"), 2);
                     t.type(1, "**");
                   },
                   [](const Column& c) { return Sum(c) % 4 == 1 || Sum(c) % 4 == 2; }},
        EngineCase{"Sequele", rec::kKindSequele, kPool,
                   [](KindEditorTest& t) {
                     t.choose(QStringLiteral("Cpasso"), 1);
                     t.keys(QStringLiteral("Seq"), QStringLiteral("Pd"));
                     t.type(1, "**");
                   },
                   [](const Column& c) {
                     // "P" stands for an even number and "d" for an odd one directly after it in
                     // the column, so 4 6 7 counts once, for 6-7.
                     const int n = CountAdjacent(c, [](int a, int b) { return a % 2 == 0 && b % 2 == 1; });
                     return n == 1 || n == 2;
                   }},
        EngineCase{"Simmetrie", rec::kKindSimmetrie, {1, 2, 3, 5, 8, 13, 18, 23, 26, 28, 29, 30},
                   [](KindEditorTest& t) { t.type(3, "**"); },
                   [](const Column& c) {
                     // Two numbers are symmetric when they add up to 31, as 1 and 30 or 13 and 18.
                     // Looking only from the number below 16 counts each pair once. Boxes 3 and 4
                     // are filled, and eight numbers hold at most four pairs, so "at least 3" is
                     // the same condition.
                     int pairs = 0;
                     for (uint8_t n : c) pairs += n < 16 && std::count(c.begin(), c.end(), 31 - n) ? 1 : 0;
                     return pairs >= 3;
                   }},
        EngineCase{"Paralleli", rec::kKindSimmetrie, {1, 2, 3, 5, 8, 13, 16, 17, 18, 20, 23, 28},
                   [](KindEditorTest& t) {
                     t.click(QStringLiteral("Option1_1"));
                     t.type(2, "*");
                   },
                   [](const Column& c) {
                     // Here a pair is a number and the one 15 above it, as 1 and 16 or 13 and 28.
                     // The pool consists of six such pairs, so that two of them in a column are
                     // common.
                     int pairs = 0;
                     for (uint8_t n : c) pairs += n <= 15 && std::count(c.begin(), c.end(), n + 15) ? 1 : 0;
                     return pairs == 2;
                   }},
        EngineCase{"PresenzaDistanze", rec::kKindPresenzaDistanze, kPool,
                   [](KindEditorTest& t) {
                     t.choose(QStringLiteral("CmodT"), 2);
                     t.type(1, "**");
                   },
                   [](const Column& c) {
                     const int n = CountAdjacent(c, [](int a, int b) { return b - a == 3; });
                     return n == 1 || n == 2;
                   }}),
    [](const testing::TestParamInfo<EngineCase>& info) { return std::string(info.param.name); });


// ---- Distanze and Somme ----

class RangeEditorTest : public KindEditorTest {
 public:
  void range(const QString& text) {
    keys(QStringLiteral("TScoreText"), text);
  }
  // The frame is found as a plain QWidget, so its title is read through the property system,
  // without tying the test to the frame's class.
  QString caption() { return control<QWidget>(QStringLiteral("FramePunt"))->property("title").toString(); }
  void untick(std::initializer_list<int> levels) {
    // A click toggles, so the boxes named must be ticked beforehand. The same call on an unticked
    // box would tick it.
    for (int i : levels) click(QStringLiteral("Check1_%1").arg(i));
  }
};

// Builds the expected contents of the "range" item, which is stored beside "data" and not inside
// it.
rec::RangeRec RangeOf(uint8_t code, const char* text) {
  rec::RangeRec r;
  r.code = code;
  rec::SetFieldText(r.text, text);
  return r;
}

TEST_F(RangeEditorTest, DistanzeChecksItsAzioneThenItsRanges) {
  openNew(rec::kKindDistanze);
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (min-max) e recuperi"));
  EXPECT_TRUE(control<QRadioButton>(QStringLiteral("Option1_0"))->isChecked());
  // The third option measures the distance between two positions, so exactly two must be ticked.
  // The steps below pass through eight, two and one, and the check of the positions answers before
  // the check for a missing range.
  click(QStringLiteral("Option1_2"));
  save();  // "Posizioni" with eight positions
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(47)});
  untick({1, 2, 3, 4, 5, 6});
  save();  // two positions, no range
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(1)});
  // Only position 1 stays ticked. The range is now valid, so message 47 can come only from the
  // number of positions.
  untick({7});
  range(QStringLiteral("3-20"));
  save();  // one position
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(47)});
  click(QStringLiteral("Check1_7"));
  save();
  EXPECT_TRUE(takeMessages().isEmpty());
  const QString path = editor()->itemPath();
  // Positions 1 and 8 keep their ticks, so entries 1 to 6 are cleared. The record holds only the
  // number of ranges, and their text is in the item compared next.
  EXPECT_EQ(data(path), bytes<rec::DistanzeRec>([](auto& r) {
              r.type = 2;
              r.rangeCount = 1;
              for (int i = 1; i < 7; ++i) r.azione[i] = 0;
            }));
  EXPECT_EQ(item(path + QStringLiteral("\\range")), ctest::Bytes(RangeOf(1, "3-20")));
  // An invalid text stops "Salva" with message 19.
  range(QStringLiteral(",5-3"));
  // The part "5-3" runs backwards, and one bad part refuses the whole text. The range stored
  // earlier must remain as it was.
  save();
  // Leaving the text box commits it too: each try says so.
  const QStringList said = takeMessages();
  EXPECT_FALSE(said.isEmpty());
  // How often the message appears depends on how the focus leaves the box, so the count is left
  // open and only the text is checked.
  for (const QString& m : said) EXPECT_EQ(m, shell::MessageText(19));
  EXPECT_EQ(item(path + QStringLiteral("\\range")), ctest::Bytes(RangeOf(1, "3-20")));
  close();
}

// The window's reachable scores come from the prognosis it was filled with.
TEST_F(RangeEditorTest, DistanzeScoresFollowTheEnabledPrognosis) {
  addPrognosis({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  openNew(rec::kKindDistanze);
  auto* w = qobject_cast<FRangeEditor*>(editor());
  ASSERT_NE(w, nullptr);
  rec::DistanzeRec r;
  // Eight of the numbers 1 to 10 always include two in a row, so the smallest distance can only be
  // 1. The largest is 3, when both numbers left out lie side by side within the column.
  EXPECT_EQ(w->DistanzeMinScore(r), 1);
  EXPECT_EQ(w->DistanzeMaxScore(r), 1);
  r.type = 1;
  EXPECT_EQ(w->DistanzeMaxScore(r), 3);
  r.type = 2;
  EXPECT_EQ(w->DistanzeMinScore(r), 3);
  close();
}

TEST_F(RangeEditorTest, SommeShowsTheBoundsOfItsSums) {
  addPrognosis({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  openNew(rec::kKindSomme);
  // The lowest column, 1 to 8, adds up to 36 and the highest, 3 to 10, to 52.
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (36-52) e recuperi"));
  EXPECT_FALSE(control(QStringLiteral("FrameQuote"))->isEnabled());
  untick({1, 2, 3, 4, 5, 6, 7});
  // With only the first position ticked, the sum is the smallest number of the column, from 1 to
  // 3. Ticking the eighth as well adds 8 to 10, which gives 1 + 8 = 9 and 3 + 10 = 13.
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (1-3) e recuperi"));
  click(QStringLiteral("Check1_7"));
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (9-13) e recuperi"));
  // By odds: letters never reach a box, a third digit neither; missing
  // odds count 0.
  click(QStringLiteral("Option1_1"));
  EXPECT_TRUE(control(QStringLiteral("FrameQuote"))->isEnabled());
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (0-0) e recuperi"));
  // Of the five keys only 1 and 2 arrive: the letters are refused, and so is the 3 as a third
  // digit. The box's index is the number minus one, so these are the odds of number 1.
  keys(QStringLiteral("Text2_0"), QStringLiteral("a1x23"));
  EXPECT_EQ(control<QLineEdit>(QStringLiteral("Text2_0"))->text(), QStringLiteral("12"));
  keys(QStringLiteral("Text2_9"), QStringLiteral("7"));
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (0-12) e recuperi"));
  // Ranges but no Azione: message 1.
  untick({0, 7});
  range(QStringLiteral("5-30"));
  save();
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(1)});
  click(QStringLiteral("Check1_0"));
  save();
  EXPECT_TRUE(takeMessages().isEmpty());
  // The odds go to values[0] and values[9], for numbers 1 and 10. Only the first position was
  // ticked again, so the other seven entries are zero.
  EXPECT_EQ(data(editor()->itemPath()), bytes<rec::SommeRec>([](auto& r) {
              r.type = 1;
              r.rangeCount = 1;
              for (int i = 1; i < 8; ++i) r.azione[i] = 0;
              r.values[0] = 12;
              r.values[9] = 7;
            }));
  close();
}

TEST_F(RangeEditorTest, FewerInPlayMatchesThanTheDevelopmentGiveNoBounds) {
  // Seven numbers cannot fill a column of eight. With no column possible, the caption shows zeros
  // for both bounds.
  addPrognosis({1, 2, 3, 4, 5, 6, 7});
  openNew(rec::kKindSomme);
  EXPECT_EQ(caption(), QStringLiteral("Punteggi (0-0) e recuperi"));
  close();
}

TEST_F(RangeEditorTest, ADamagedTypeSelectsNothingAndIsKept) {
  for (int kind : {rec::kKindDistanze, rec::kKindSomme}) {
    SCOPED_TRACE(kind);
    SetListWindowKind(list, shell::FindKindSlot(1, kind));
    const QByteArray stored = kind == rec::kKindDistanze
                                  ? bytes<rec::DistanzeRec>([](auto& r) { r.type = 9; })
                                  : bytes<rec::SommeRec>([](auto& r) { r.type = -1; });
    const QString path = addElement(kind, 400 + kind, QStringLiteral("Rotto"), stored);
    ShowElementEditor(path, QStringLiteral("Rotto"), kind, list->ListView1, main_.get());
    ASSERT_NE(editor(), nullptr);
    // Only the first two option buttons are looked at, the ones tested for both kinds.
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(control<QRadioButton>(QStringLiteral("Option1_%1").arg(i))->isChecked());
    range(QStringLiteral("10-20"));
    save();
    EXPECT_TRUE(takeMessages().isEmpty());
    QByteArray want = stored;
    // A valid range can be saved although no type is selected. Byte 4 goes from 0 to 1, while the
    // stored type, 9 or -1, must come back unchanged.
    want[4] = 1;  // the range count
    EXPECT_EQ(data(path).toHex(), want.toHex());
    close();
  }
}

// The case lambdas receive a KindEditorTest and cast it to RangeEditorTest. That holds because the
// cases below run only under this fixture.
class RangeEngineTest : public RangeEditorTest, public testing::WithParamInterface<EngineCase> {};

TEST_P(RangeEngineTest, TheEngineCalculatesTheSavedCondition) { CheckWithEngine(*this, GetParam()); }

int Gap(const Column& c, bool largest) {
  // The starting values lie outside the possible distances, 0 below and 99 above for numbers up to
  // 30, so the first pair always replaces them.
  int g = largest ? 0 : 99;
  for (size_t i = 1; i < c.size(); ++i) g = largest ? std::max(g, c[i] - c[i - 1]) : std::min(g, c[i] - c[i - 1]);
  return g;
}

// The odds typed for the numbers: n % 7 * 3.
int Odds(int n) { return n % 7 * 3; }

// Minima has a wider pool, up to 20, because few columns of kPool keep all neighbours two apart.
// Its rule has no upper limit although "2-3" is typed: seven distances of 3 need a span of 21,
// which the pool does not have.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RangeEngineTest,
    testing::Values(
        EngineCase{"Minima", rec::kKindDistanze, {1, 3, 4, 6, 8, 9, 11, 13, 15, 16, 18, 20},
                   [](KindEditorTest& t) { static_cast<RangeEditorTest&>(t).range(QStringLiteral("2-3")); },
                   [](const Column& c) { return Gap(c, false) >= 2; }},
        EngineCase{"Massima", rec::kKindDistanze, kPool,
                   [](KindEditorTest& t) {
                     t.click(QStringLiteral("Option1_1"));
                     // The list leaves out 4, so this also shows that the parts are taken
                     // separately and not as one span from 2 to 5.
                     static_cast<RangeEditorTest&>(t).range(QStringLiteral("2-3,5"));
                   },
                   [](const Column& c) { return Gap(c, true) == 2 || Gap(c, true) == 3 || Gap(c, true) == 5; }},
        EngineCase{"Posizioni", rec::kKindDistanze, kPool,
                   [](KindEditorTest& t) {
                     auto& r = static_cast<RangeEditorTest&>(t);
                     r.click(QStringLiteral("Option1_2"));
                     // Leaves the boxes 2 and 5 ticked, the third and sixth positions, which the
                     // rule reads as c[2] and c[5].
                     r.untick({0, 1, 3, 4, 6, 7});
                     r.range(QStringLiteral("4-6"));
                   },
                   [](const Column& c) { return c[5] - c[2] >= 4 && c[5] - c[2] <= 6; }},
        EngineCase{"Numeri", rec::kKindSomme, kPool,
                   [](KindEditorTest& t) {
                     auto& r = static_cast<RangeEditorTest&>(t);
                     // Without the eighth position the sum covers the first seven numbers, so the
                     // rule subtracts c[7]. The space after the comma in the range is typed on
                     // purpose and must be accepted.
                     r.untick({7});
                     r.range(QStringLiteral("30-40, 45"));
                   },
                   [](const Column& c) {
                     const int s = Sum(c) - c[7];
                     return (s >= 30 && s <= 40) || s == 45;
                   }},
        EngineCase{"Quotazioni", rec::kKindSomme, kPool,
                   [](KindEditorTest& t) {
                     auto& r = static_cast<RangeEditorTest&>(t);
                     r.click(QStringLiteral("Option1_1"));
                     // Numbers whose odds are 0 are left blank, since missing odds count as 0; in
                     // this pool that is only 7. The largest value, 18 for 6 and 13, fits the two
                     // digits of a box.
                     for (int n : kPool)
                       if (Odds(n) != 0) r.keys(QStringLiteral("Text2_%1").arg(n - 1), QString::number(Odds(n)));
                     r.range(QStringLiteral("60-75"));
                   },
                   [](const Column& c) {
                     int s = 0;
                     for (uint8_t n : c) s += Odds(n);
                     return s >= 60 && s <= 75;
                   }}),
    [](const testing::TestParamInfo<EngineCase>& info) { return std::string(info.param.name); });


// ---- Pari, Gruppi Condizionati, Punto di Attrazione ----

class SecondLevelTest : public KindEditorTest {
 public:
  QLineEdit* second(int p) { return control<QLineEdit>(QStringLiteral("LrecC_%1").arg(p)); }
  // Works like type(), but starts in the second-level boxes, and again the editor decides where
  // the next key goes.
  void typeSecond(int p, const char* keys) {
    activate();
    second(p)->setFocus();
    for (const char* k = keys; *k != 0; ++k) QTest::keyClick(QApplication::focusWidget(), *k);
  }
  // Reads the rows of second-level codes from their own item and decodes them, so the tests can
  // compare whole rows instead of bytes.
  std::vector<rec::PConsRec> pcons(const QString& path) {
    const QByteArray b = item(path + QStringLiteral("\\pcons"));
    return rec::DecodeArray<rec::PConsRec>(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()));
  }
};

// Builds an expected row from the positions that hold a code, the others staying at their default.
// A star is stored here as the character '*', whereas in the scores it is stored as 1.
rec::PConsRec Row(uint8_t score, std::initializer_list<std::pair<int, uint8_t>> codes) {
  rec::PConsRec r;
  r.score = score;
  for (auto [p, c] : codes) r.codes[p] = c;
  return r;
}

bool SameRows(const std::vector<rec::PConsRec>& a, const std::vector<rec::PConsRec>& b) {
  // The same zeros are passed throughout for the first four arguments, so that the rows alone
  // decide the answer.
  return PConsEqual(0, 0, 0, 0, a, b);
}

TEST_F(SecondLevelTest, PariSpreadsOneRowOverItsScores) {
  openNew(rec::kKindPari);
  click(QStringLiteral("Option1_1"));
  type(2, "*a");
  // With a single row entered, the save writes a copy for each score chosen and cuts it to the
  // positions that score can have. Score 2 has positions 0 and 1, so its copy loses the star at
  // position 2, which the copy for score 3 keeps.
  typeSecond(0, "b");
  typeSecond(2, "*");  // beyond score 2, within score 3
  save();
  EXPECT_TRUE(takeMessages().isEmpty());
  const QString path = editor()->itemPath();
  EXPECT_EQ(data(path), bytes<rec::PariRec>([](auto& r) {
              r.type = 1;
              r.pconsCount = 2;
              r.scores[2] = 1;
              r.scores[3] = 'A';
            }));
  EXPECT_TRUE(SameRows(pcons(path), {Row(2, {{0, 'B'}}), Row(3, {{0, 'B'}, {2, '*'}})}));
  close();
}

TEST_F(SecondLevelTest, GruppiNeedsAGroupAndSavesIt) {
  addPrognosis({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  openNew(rec::kKindGruppiCondizionati);
  // Scores without a group of numbers are refused, and the save further down shows that the group
  // was all that was missing.
  type(1, "**");
  save();
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(1)});
  // Ticks 1, 5 and 30. The two Enter keys below untick 30 and then 1, so that only 5, at index 4,
  // is left in the record.
  for (int n : {0, 4, 29}) click(QStringLiteral("GrpCheck_%1").arg(n));
  // Enter toggles and moves on, 30 back to 1.
  activate();
  control(QStringLiteral("GrpCheck_29"))->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), control(QStringLiteral("GrpCheck_0")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), control(QStringLiteral("GrpCheck_1")));
  save();
  EXPECT_TRUE(takeMessages().isEmpty());
  const QString path = editor()->itemPath();
  EXPECT_EQ(data(path), bytes<rec::GruppiCondRec>([](auto& r) {
              r.group[4] = 1;
              r.scores[1] = r.scores[2] = 1;
            }));
  // No second-level code was entered, so the item for the rows must not be created at all.
  EXPECT_FALSE(exists(path + QStringLiteral("\\pcons")));
  // In play blue, integral red.
  EXPECT_EQ(control(QStringLiteral("GrpCheck_0"))->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  close();
}

TEST_F(SecondLevelTest, PuntoDiAttrazioneRowsHoldAllEightPositions) {
  addPrognosis({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 6);
  openNew(rec::kKindPuntoAttrazione);
  EXPECT_TRUE(control<QRadioButton>(QStringLiteral("OptInizio_0"))->isChecked());
  EXPECT_TRUE(control<QRadioButton>(QStringLiteral("Option2_0"))->isChecked());
  EXPECT_EQ(editor()->findChild<QCheckBox*>(QStringLiteral("Check1_0")), nullptr);
  // With a development of 6, the seventh and eighth starting positions do not occur and are shown
  // in red.
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(control(QStringLiteral("OptInizio_%1").arg(i))->palette().color(QPalette::WindowText) ==
                  QColor(255, 0, 0),
              i >= 6)
        << i;
  click(QStringLiteral("OptInizio_2"));
  // The second direction button is stored as 0, not as 1, so the expected record sets the
  // direction explicitly.
  click(QStringLiteral("Option2_1"));
  type(1, "*");
  typeSecond(7, "a");
  save();
  EXPECT_TRUE(takeMessages().isEmpty());
  const QString path = editor()->itemPath();
  EXPECT_EQ(data(path), bytes<rec::PuntoAttrazioneRec>([](auto& r) {
              r.direction = 0;
              r.startPos = 2;
              r.pconsCount = 1;
              r.scores[1] = 1;
            }));
  // Position 7 is kept for score 1. Here the second level is not limited by the score, unlike in
  // Pari, where score 1 would have a single position.
  EXPECT_TRUE(SameRows(pcons(path), {Row(1, {{7, 'A'}})}));
  // Per score: every score's row has all eight boxes.
  click(QStringLiteral("ChkConsType"));
  auto* combo = control<QComboBox>(QStringLiteral("ComboCons"));
  // The list offers only the scores chosen above, which here is score 1.
  ASSERT_EQ(combo->count(), 1);
  combo->setCurrentIndex(0);
  // QComboBox emits activated only for a choice made by the user, so setting the index in code
  // must be followed by the signal for the editor to change rows.
  emit combo->activated(0);
  for (int p = 0; p < 8; ++p) EXPECT_TRUE(second(p)->isEnabled()) << p;
  close();
}

TEST_F(SecondLevelTest, PerScoreRowsEnableThePositionsOfTheScore) {
  openNew(rec::kKindPari);
  type(3, "*****");  // scores 3..7
  type(8, "*");
  // A tick here means a row for each score, and a new element starts without it.
  click(QStringLiteral("ChkConsType"));
  auto* combo = control<QComboBox>(QStringLiteral("ComboCons"));
  ASSERT_EQ(combo->count(), 6);
  // The line is found by the score it carries as data, since its index depends on which scores are
  // chosen: 3 to 8 give six lines.
  combo->setCurrentIndex(combo->findData(8));
  emit combo->activated(combo->currentIndex());
  EXPECT_TRUE(second(7)->isEnabled());
  typeSecond(6, "b");
  combo->setCurrentIndex(combo->findData(3));
  emit combo->activated(combo->currentIndex());
  // Score 3 allows three positions, 0 to 2. Switching from score 8 must disable the other five.
  for (int p = 0; p < 8; ++p) EXPECT_EQ(second(p)->isEnabled(), p < 3) << p;
  typeSecond(1, "*");
  save();
  EXPECT_TRUE(takeMessages().isEmpty());
  const QString path = editor()->itemPath();
  EXPECT_EQ(data(path)[23], '\0');  // per score
  // Six scores are chosen but only two have codes, so only those two rows are stored, in order of
  // score.
  EXPECT_TRUE(SameRows(pcons(path), {Row(3, {{1, '*'}}), Row(8, {{6, 'B'}})}));
  close();
}

TEST_F(SecondLevelTest, ShortAndDamagedRecordsOpen) {
  // A record cut one byte short, the state its editor should show, and the place of its first
  // score.
  struct Case {
    int kindCode;
    QByteArray stored;
    bool ticked;
    std::vector<QString> unselected;
    int offset;  // a score byte the test sets
  };
  // Besides the missing last byte, Pari and Punto di Attrazione carry values out of range (type 4,
  // direction 5, start 9), so no option button may be selected for them.
  const QByteArray pari = bytes<rec::PariRec>([](auto& r) { r.type = 4; r.scores[0] = 1; });
  const QByteArray gruppi = bytes<rec::GruppiCondRec>([](auto& r) { r.group[3] = 1; r.scores[0] = 1; });
  const QByteArray punto =
      bytes<rec::PuntoAttrazioneRec>([](auto& r) { r.direction = 5; r.startPos = 9; r.scores[0] = 1; });
  // Cutting the record removes the flag for one row or a row per score. The first two kinds then
  // open with the box ticked, Punto di Attrazione with it unticked.
  const std::vector<Case> cases = {
      {rec::kKindPari, pari.left(23), true, {"Option1_0", "Option1_1"}, 6},
      {rec::kKindGruppiCondizionati, gruppi.left(51), true, {}, 34},
      {rec::kKindPuntoAttrazione, punto.left(17), false,
       {"OptInizio_0", "OptInizio_7", "Option2_0", "Option2_1"}, 8},
  };
  int number = 500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kindCode);
    SetListWindowKind(list, shell::FindKindSlot(1, c.kindCode));
    const QString path = addElement(c.kindCode, ++number, QStringLiteral("Rotto"), c.stored);
    ShowElementEditor(path, QStringLiteral("Rotto"), c.kindCode, list->ListView1, main_.get());
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_EQ(control<QCheckBox>(QStringLiteral("ChkConsType"))->isChecked(), c.ticked);
    for (const QString& name : c.unselected) EXPECT_FALSE(control<QRadioButton>(name)->isChecked()) << name.toStdString();
    type(1, "*");
    save();
    EXPECT_TRUE(takeMessages().isEmpty());
    const QByteArray saved = data(path);
    // The save writes the full length again, one byte more than was stored. That byte is the flag:
    // 0 for a ticked box, 1 for an unticked one.
    ASSERT_EQ(saved.size(), c.stored.size() + 1);
    QByteArray want = c.stored;
    // The test types into box 1, one byte after the first score. All other stored bytes, the
    // values out of range included, must be the same as before.
    want[c.offset + 1] = 1;
    EXPECT_EQ(saved.left(c.stored.size()).toHex(), want.toHex());
    EXPECT_EQ(saved.back(), c.ticked ? '\0' : '\1');
    close();
  }
}

// A second implementation of the rule, to compare with the engine. It walks over the parities of
// the column, returns the position (from 1) where the walk ends and puts the number of steps into
// moves. The column may hold at most eight numbers, the size of par.
int Attraction(const Column& col, int startPos, bool inverse, int& moves) {
  const int n = int(col.size());
  const int centre = startPos + 1;
  int par[9] = {};
  // Turns the column so that the starting position comes first, wrapping at the end. With startPos
  // 6 and eight numbers, entries 1, 2 and 3 are positions 7, 8 and 1.
  for (int i = 0; i < n; ++i) {
    int q = (centre + i) % n;
    if (q == 0) q = n;
    par[i + 1] = col[size_t(q - 1)] & 1;
  }
  // a is where the walk stands, b the far end still open and d the direction. The inverse walk
  // starts at the last entry and goes down.
  int a = inverse ? n : 1, b = inverse ? 1 : n, d = inverse ? -1 : 1;
  moves = 0;
  while (d > 0 ? a < b : a > b) {
    int found = 0;
    // Searches from the far end back towards a, so the most distant entry of equal parity is
    // found.
    for (int j = b; j != a; j -= d)
      if (par[j] == par[a]) {
        found = j;
        break;
      }
    if (found == 0) {
      // With no equal parity left in the stretch, the walk goes on to the next entry in the same
      // direction.
      a += d;
    } else {
      // b must be set before a, as it is taken from the old a. The walk jumps to the entry found
      // and turns round, and the open stretch shrinks by at least one. With eight equal parities
      // it goes 1, 8, 2, 7, 3, 6, 4, 5 and ends at 5 after seven moves.
      b = a + d;
      a = found;
      d = -d;
    }
    ++moves;
  }
  // Undoes the turning: with startPos 2, entry 1 becomes (1 + 3 - 2) % 8 + 1 = 3, the third
  // position of the column.
  return (a + centre - 2) % n + 1;
}

int CountIn(const Column& c, const std::function<bool(int)>& in) {
  return int(std::count_if(c.begin(), c.end(), [&](uint8_t n) { return in(n); }));
}

class SecondLevelEngineTest : public SecondLevelTest, public testing::WithParamInterface<EngineCase> {};

TEST_P(SecondLevelEngineTest, TheEngineCalculatesTheSavedCondition) { CheckWithEngine(*this, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Kinds, SecondLevelEngineTest,
    testing::Values(
        EngineCase{"Pari", rec::kKindPari, kPool, [](KindEditorTest& t) { t.type(3, "**"); },
                   [](const Column& c) {
                     const int n = CountIn(c, [](int v) { return v % 2 == 0; });
                     return n == 3 || n == 4;
                   }},
        EngineCase{"Dispari", rec::kKindPari, kPool,
                   [](KindEditorTest& t) {
                     t.click(QStringLiteral("Option1_1"));
                     t.type(5, "*");
                   },
                   [](const Column& c) { return CountIn(c, [](int v) { return v % 2 == 1; }) == 5; }},
        EngineCase{"Gruppi", rec::kKindGruppiCondizionati, kPool,
                   [](KindEditorTest& t) {
                     for (int n : {1, 4, 7, 11, 15}) t.click(QStringLiteral("GrpCheck_%1").arg(n - 1));
                     t.type(2, "**");
                   },
                   [](const Column& c) {
                     const int n = CountIn(c, [](int v) { return v == 1 || v == 4 || v == 7 || v == 11 || v == 15; });
                     return n == 2 || n == 3;
                   }},
        EngineCase{"PuntoDiAttrazione", rec::kKindPuntoAttrazione, kPool,
                   [](KindEditorTest& t) {
                     auto& s = static_cast<SecondLevelTest&>(t);
                     s.click(QStringLiteral("OptInizio_2"));
                     // All eight end positions are allowed, so only the number of moves can remove
                     // a column.
                     s.type(1, "********");
                     s.typeSecond(0, "***");  // one row: moves 1 to 3 only
                   },
                   [](const Column& c) {
                     int moves = 0;
                     Attraction(c, 2, false, moves);
                     return moves >= 1 && moves <= 3;
                   }},
        EngineCase{"PuntoInverso", rec::kKindPuntoAttrazione, kPool,
                   [](KindEditorTest& t) {
                     t.click(QStringLiteral("OptInizio_6"));
                     t.click(QStringLiteral("Option2_1"));
                     // No second-level codes are entered here, so the end position decides alone
                     // and the rule ignores the moves.
                     t.type(1, "****");
                   },
                   [](const Column& c) {
                     int moves = 0;
                     const int s = Attraction(c, 6, true, moves);
                     return s >= 1 && s <= 4;
                   }}),
    [](const testing::TestParamInfo<EngineCase>& info) { return std::string(info.param.name); });


// ---- Posizioni ----

class PosizioniTest : public KindEditorTest {
 public:
  // In the control names the positions count from 1 but the numbers from 0, so number 30 at
  // position 8 is LrecP8_29.
  QLineEdit* at(int position, int number) {
    return control<QLineEdit>(QStringLiteral("LrecP%1_%2").arg(position).arg(number - 1));
  }
  // The keys run along the numbers of one position: "**" from number 1 fills 1 and 2 at that
  // position.
  void typeAt(int position, int number, const char* keys) {
    activate();
    at(position, number)->setFocus();
    for (const char* k = keys; *k != 0; ++k) QTest::keyClick(QApplication::focusWidget(), *k);
  }
  void setDevelopment(const std::vector<int>& inPlay, int development, int integral = 0) {
    // The prognosis added here only provides the enabled path, and its grid is replaced at once.
    // In the new grid 3 marks a number in play, 4 the integral one and 0 the rest; an integral
    // argument of 0 means there is none.
    if (sis().pronPath.isEmpty()) addPrognosis({1});
    uint8_t grid[31] = {};
    for (int n : inPlay) grid[n - 1] = 3;
    if (integral != 0) grid[integral - 1] = 4;
    grid[30] = uint8_t(development);
    ASSERT_TRUE(WriteItemBytes(doc(), sis().pronPath + QStringLiteral("\\pronostico"), grid, sizeof grid));
  }
};

TEST_F(PosizioniTest, NewElementNeedsScoresAndPositions) {
  openNew(rec::kKindPosizioni);
  EXPECT_EQ(editor()->objectName(), QStringLiteral("FPosiz"));
  // Takes each half of the condition alone, first a score without positions and then positions
  // without a score, and both saves must be refused.
  type(1, "*");
  save();
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(1)});
  typeAt(1, 1, "*b");  // number 1, then number 2 at position 1
  typeAt(8, 30, "a");
  box(1)->setFocus();
  QTest::keyClick(box(1), Qt::Key_Delete);
  save();
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(1)});
  type(2, "*");
  save();
  EXPECT_TRUE(takeMessages().isEmpty());
  // The rows of groups are positions and its columns are numbers, both from 0, so number 30 at
  // position 8 is groups[7][29].
  EXPECT_EQ(data(editor()->itemPath()), bytes<rec::PosizioniRec>([](auto& r) {
              r.groups[0][0] = 1;
              r.groups[0][1] = 'B';
              r.groups[7][29] = 'A';
              r.scores[2] = 1;
            }));
  close();
}

TEST_F(PosizioniTest, NumbersOutOfReachOfTheDevelopmentAreDisabled) {
  setDevelopment({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 6, 12);
  openNew(rec::kKindPosizioni);
  const auto enabledAt = [&](int number) {
    std::vector<int> on;
    for (int p = 1; p <= 8; ++p)
      if (at(p, number)->isEnabled()) on.push_back(p);
    return on;
  };
  // Number 3 has only two numbers below it, so it cannot stand beyond position 3. At the upper
  // end, six numbers must fit up to 30: 26 in first place would need five above it and there are
  // four, so it starts at position 2, and 30 only at position 6.
  EXPECT_EQ(enabledAt(3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(enabledAt(26), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(enabledAt(30), (std::vector<int>{6, 7, 8}));
  EXPECT_EQ(at(1, 30)->palette().color(QPalette::Base), QColor(0xC0C0C0));
  EXPECT_EQ(control(QStringLiteral("putlabel1_11"))->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  // The colour of the integral number applies to its boxes as well as its label. 12 was not listed
  // as in play, so the red comes from the integral mark alone.
  EXPECT_EQ(at(3, 12)->palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_EQ(control(QStringLiteral("putlabel1_0"))->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  // Keys step over the disabled boxes: from 25 on to 1, and back.
  typeAt(1, 25, "*");
  EXPECT_EQ(QApplication::focusWidget(), at(1, 1));
  // 25 is the last number possible at position 1 (25 to 30 are six numbers), so the focus wraps to
  // 1, and going back must skip 26 to 30 in the same way.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  EXPECT_EQ(QApplication::focusWidget(), at(1, 25));
  close();
}

TEST_F(PosizioniTest, OutOfReachCodesGoOnlyWithAnExplicitSave) {
  const QByteArray stored = bytes<rec::PosizioniRec>([](auto& r) {
    r.groups[0][0] = 1;
    r.groups[0][29] = 'C';  // number 30 at position 1: never reachable
    r.scores[1] = 1;
  });
  SetListWindowKind(list, shell::FindKindSlot(1, rec::kKindPosizioni));
  const QString path = addElement(rec::kKindPosizioni, 600, QStringLiteral("Vecchio"), stored);
  ShowElementEditor(path, QStringLiteral("Vecchio"), rec::kKindPosizioni, list->ListView1, main_.get());
  // The code is hidden, not deleted: the box is empty while the stored byte stays until a save
  // with the button.
  EXPECT_TRUE(at(1, 30)->text().isEmpty());
  AppSettings().confirmFlag = 0;
  type(2, "*");
  close();  // saved on leaving, the stored code kept
  QByteArray kept = stored;
  // The scores follow the eight rows of 30 numbers that begin at byte 10, so score 2 is at byte
  // 250 + 2.
  kept[250 + 2] = 1;
  EXPECT_EQ(data(path).toHex(), kept.toHex());
  ShowElementEditor(path, QStringLiteral("Vecchio"), rec::kKindPosizioni, list->ListView1, main_.get());
  save();
  QByteArray dropped = kept;
  // Byte 10 + 29 is number 30 in the first row, the hidden code, and it is the only byte the
  // explicit save may change.
  dropped[10 + 29] = 0;
  EXPECT_EQ(data(path).toHex(), dropped.toHex());
  close();
}

TEST_F(PosizioniTest, SectionCheck) {
  const uint8_t* none = nullptr;
  uint8_t pron[30] = {};
  std::fill(pron, pron + 30, 3);
  // The condition puts number 6 at position 3 and asks for score 3, with the last four positions
  // switched off.
  const QString fits = addElement(rec::kKindPosizioni, 700, QStringLiteral("A"), bytes<rec::PosizioniRec>([](auto& r) {
                                    r.groups[2][5] = 1;
                                    r.scores[3] = 1;
                                    std::fill(r.azione + 4, r.azione + 8, 0);
                                  }));
  // The same element passes for a length of 4 and fails for 2, where its third position is not
  // reached.
  EXPECT_TRUE(SezCondiz(doc(), fits, rec::kKindPosizioni, 4, pron));
  EXPECT_FALSE(SezCondiz(doc(), fits, rec::kKindPosizioni, 2, pron));
  // Marks number 6, the one the condition uses, as integral. The check must then fail at every
  // length from 1 to 8.
  pron[5] = 4;
  for (int slen = 1; slen <= 8; ++slen) EXPECT_FALSE(SezCondiz(doc(), fits, rec::kKindPosizioni, slen, pron));
  // No element was stored under this path, and no prognosis is given. The check must answer true
  // without needing either.
  EXPECT_TRUE(SezCondiz(doc(), QStringLiteral("Posizioni\\9.125"), rec::kKindPosizioni, 1, none));
}

TEST_F(PosizioniTest, TheEngineCalculatesTheSavedCondition) {
  CheckWithEngine(*this, EngineCase{"Posizioni", rec::kKindPosizioni, kPool,
                                    [](KindEditorTest& t) {
                                      auto& p = static_cast<PosizioniTest&>(t);
                                      p.typeAt(1, 1, "**");   // numbers 1, 2 at position 1
                                      p.typeAt(4, 6, "***");  // 6, 7, 8 at position 4
                                      p.typeAt(8, 15, "**");  // 15, 16 at position 8
                                      p.type(2, "**");
                                    },
                                    [](const Column& c) {
                                      // Adds one for each of the three positions holding one of
                                      // its numbers. 16 is the highest number of the pool, so "at
                                      // least 15" covers exactly the two numbers typed at position
                                      // 8.
                                      const int hits = (c[0] <= 2 ? 1 : 0) + (c[3] >= 6 && c[3] <= 8 ? 1 : 0) +
                                                       (c[7] >= 15 ? 1 : 0);
                                      return hits == 2 || hits == 3;
                                    }});
}

}  // namespace

namespace {

#ifdef QS_SCREENSHOTS
// Pictures of two editors, for a look under Xvfb: QS_SCREENSHOT_DIR
// with the xcb platform.
TEST_F(KindEditorTest, Screenshot) {
  // Fails with a plain message when the folder is not given, instead of saving pictures to a path
  // that starts at the root.
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  addPrognosis({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 6);
  openNew(rec::kKindSequele);
  type(0, "**b");
  keys(QStringLiteral("Seq"), QStringLiteral("PD*"));
  // qWait keeps the event loop running, about half a second in all, so that pending layout and
  // painting are done before the picture is taken.
  for (int i = 0; i < 20; ++i) QTest::qWait(25);
  EXPECT_TRUE(editor()->grab().save(folder + QStringLiteral("/fseq.png")));
  close();
  openNew(rec::kKindResti);
  choose(QStringLiteral("CmodT"), 3);
  type(0, "*a");
  for (int i = 0; i < 20; ++i) QTest::qWait(25);
  EXPECT_TRUE(editor()->grab().save(folder + QStringLiteral("/fresti.png")));
  close();
  for (int kind : {rec::kKindSomme, rec::kKindGruppiCondizionati, rec::kKindPosizioni, rec::kKindPuntoAttrazione}) {
    openNew(kind);
    // Somme takes its scores as a text of ranges, so nothing is typed into score boxes for it.
    if (kind != rec::kKindSomme) type(0, "*");
    for (int i = 0; i < 20; ++i) QTest::qWait(25);
    // The editor's object name becomes the name of the picture, so the kinds in the loop do not
    // overwrite one another as long as those names differ.
    EXPECT_TRUE(editor()->grab().save(folder + QStringLiteral("/%1.png").arg(editor()->objectName())));
    close();
  }
}
#endif

}  // namespace
