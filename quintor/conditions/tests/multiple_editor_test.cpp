// The Grup. Cond. Multipli editor, driven through its named controls: the
// column file typed or chosen, the record it saves, refused files, and the
// engine calculating a condition made through it against a brute force of
// its rule (every column of the file a group).
#include "fixture.h"

#include "quintor/conditions/dispatch.h"
#include "quintor/conditions/fmultiple.h"
#include "quintor/conditions/fgenergc.h"
#include "quintor/conditions/generator.h"
#include "quintor/elements.h"
#include "quintor/flistview.h"
#include "quintor/kinds.h"
#include "quintor/globals.h"
#include "shell/messages.h"
#include "shell/placement.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

using namespace quintor;
using namespace quintor::conditions;
using ctest::Column;
namespace rec = quintcore::records;

// The four bytes go in the machine's own order, and no bound is checked: the array must already
// hold at least at + 4 bytes.
void put32(QByteArray& b, int at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Tests write column files into dir_, open a new element, drive its controls by name and read the
// messages back. takeMessages also empties the queue, so each call reports only what came since
// the last one.
class MultipleEditorTest : public ctest::EditorWindowTest {
 protected:
  // A fatal failure in the base SetUp ends only that function, hence the check before its objects
  // are used. dirColonne points at the test's folder so that a bare file name is looked for there.
  void SetUp() override {
    EditorWindowTest::SetUp();
    if (HasFatalFailure()) return;
    AppSettings().dirColonne = dir_.path();
    takeMessages();
  }
  // The cast gives null when the current editor is of another class, so this is for use after
  // openNew of the matching kind.
  FCCMultiple* editor() { return qobject_cast<FCCMultiple*>(CurrentElementEditor()); }

  // A column file whose columns are the groups given.
  QString columnFile(const QString& name, const std::vector<Column>& columns, const QByteArray& description,
                     uint32_t magic = 0xF010F9AA) {
    // The header is 128 bytes: five 32-bit values at offsets 0 to 16, the description from 20, and
    // zeros for the rest.
    QByteArray b(128, '\0');
    put32(b, 0, magic);
    put32(b, 4, 1);
    put32(b, 8, uint32_t(columns.size()));
    put32(b, 12, uint32_t(columns.size()));
    // The length comes from the first column alone, so the columns of a file should all have the
    // same size. For kGroups it is 4, which the editor shows in TSviluppo and saves as
    // development.
    put32(b, 16, uint32_t(columns.empty() ? 0 : columns[0].size()));
    // At most 32 bytes are taken, offsets 20 to 51. A shorter text is followed by the zeros
    // already there.
    std::memcpy(b.data() + 20, description.constData(), size_t(std::min<qsizetype>(description.size(), 32)));
    for (const Column& c : columns) {
      // Number n sets bit n - 1, so numbers must lie between 1 and 32. The group {1, 2, 3, 4}
      // becomes 0x0F and {5, 6, 7, 8} becomes 0xF0.
      uint32_t mask = 0;
      for (int n : c) mask |= 1u << (n - 1);
      // A record takes five bytes, the mask and one zero byte, so the file for the three groups is
      // 128 + 15 = 143 bytes.
      QByteArray r(5, '\0');
      put32(r, 0, mask);
      b += r;
    }
    QFile f(file(name));
    // A function that returns a value can't use ASSERT, so a failed open is only recorded. The
    // file is closed, and its bytes written out, when f leaves scope on return.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
    return file(name);
  }
  void activate() {
    // QApplication::focusWidget() is null while no window is active, so the keys that follow need
    // this wait.
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  }
  // Keys into score box first, each where the focus has gone.
  void scores(int first, const char* keys) {
    activate();
    control(QStringLiteral("LrecP_%1").arg(first))->setFocus();
    // The focused widget is asked for again at each key because the editor moves the focus on.
    // scores(1, "**") therefore sets scores 1 and 2.
    for (const char* k = keys; *k != 0; ++k) QTest::keyClick(QApplication::focusWidget(), *k);
  }
  // The column file's box: focus, new text, Enter.
  void enterFile(const QString& text) {
    activate();
    auto* box = control<QLineEdit>(QStringLiteral("TColonnare"));
    box->setFocus();
    box->selectAll();
    // Deleting first empties the box even when the new text is empty and no key would replace the
    // selection.
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
  }
  // Some of the fields are labels and others edit boxes. The label is tried first, and findChild
  // returns null when the name belongs to something else.
  QString text(const QString& name) {
    if (auto* l = window()->findChild<QLabel*>(name)) return l->text();
    return control<QLineEdit>(name)->text();
  }
  // The order is path, number of columns, description, column length, so that one comparison
  // covers all that choosing a file changes.
  QStringList info() {
    return {text(QStringLiteral("TColonnare")), text(QStringLiteral("TColNum")), text(QStringLiteral("TColDescr")),
            text(QStringLiteral("TSviluppo"))};
  }
};

// The groups overlap on 2, and 12 is in none of them, so the calculation test covers both a shared
// number and a free one.
const std::vector<Column> kGroups = {{1, 2, 3, 4}, {5, 6, 7, 8}, {2, 9, 10, 11}};

TEST_F(MultipleEditorTest, ABareNameCompletesAndTheElementSaves) {
  const QString good = columnFile(QStringLiteral("gruppi.qcf"), kGroups, "Tre gruppi");
  openNew(rec::kKindGrupCondMultipli);
  EXPECT_FALSE(control(QStringLiteral("EditButton"))->isEnabled());
  EXPECT_FALSE(control(QStringLiteral("ChkStatist"))->isVisible());
  EXPECT_EQ(editor()->columns(), 0);
  // Scores are entered before the first save so that its refusal can be put down to the absent
  // column file.
  scores(1, "**");
  // No column file yet.
  save();
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(31)});
  enterFile(QStringLiteral("gruppi.qcf"));
  EXPECT_TRUE(takeMessages().isEmpty());
  EXPECT_EQ(info(), (QStringList{good, QStringLiteral("3"), QStringLiteral("Tre gruppi"), QStringLiteral("4")}));
  save();
  EXPECT_TRUE(takeMessages().isEmpty());
  // The path is taken after the save, when the element has its place in the document.
  const QString path = editor()->itemPath();
  // The whole record is compared byte by byte, so a field changed by the editor beyond those set
  // here would fail the test too.
  rec::GrupCondMultRec want;
  want.scores[1] = want.scores[2] = 1;
  want.columns = 3;
  want.development = 4;
  std::memcpy(want.columnFile, good.toLocal8Bit().constData(), size_t(good.toLocal8Bit().size()));
  std::memcpy(want.note, "Tre gruppi", 10);
  EXPECT_EQ(item(path + QStringLiteral("\\data")), ctest::Bytes(want));
  EXPECT_FALSE(exists(path + QStringLiteral("\\pcons")));
  EXPECT_EQ(editor()->columns(), 3);

  // The same path in other letters is not read again, even once the file
  // is gone; the count saved stays the one read when it was chosen.
  ASSERT_TRUE(QFile::rename(good, file(QStringLiteral("via.qcf"))));
  // Upper case is left on the file name only: the folder part is put back as it was, so the text
  // ends in GRUPPI.QCF. Reading it again would fail, since the file has just been renamed.
  enterFile(good.toUpper().replace(dir_.path().toUpper(), dir_.path()));
  EXPECT_TRUE(takeMessages().isEmpty());
  EXPECT_EQ(text(QStringLiteral("TColNum")), QStringLiteral("3"));
  close();
}

TEST_F(MultipleEditorTest, FilesThatAreNotColumnFilesAreRefused) {
  columnFile(QStringLiteral("gruppi.qcf"), kGroups, "Tre gruppi");
  // This file has the same columns as the good one, which leaves the magic as the reason for the
  // refusal.
  columnFile(QStringLiteral("riduttore.qcf"), kGroups, "Altro", 0xF010ACCA);
  openNew(rec::kKindGrupCondMultipli);
  scores(0, "*");
  enterFile(QStringLiteral("gruppi.qcf"));
  ASSERT_EQ(text(QStringLiteral("TColNum")), QStringLiteral("3"));
  // Another magic: message 31, all four fields emptied.
  enterFile(QStringLiteral("riduttore.qcf"));
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(31)});
  EXPECT_EQ(info(), (QStringList{QString(), QString(), QString(), QString()}));
  // A missing file: its file error, then message 31.
  enterFile(QStringLiteral("nessuno.qcf"));
  // Only the number of messages and the last one are checked; the text of the file error is left
  // open.
  const QStringList shown = takeMessages();
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown.last(), shell::MessageText(31));
  EXPECT_TRUE(text(QStringLiteral("TColonnare")).isEmpty());
  // A file gone by the time of the save keeps the editor open, unsaved.
  const QString good = columnFile(QStringLiteral("gruppi.qcf"), kGroups, "Tre gruppi");
  enterFile(QStringLiteral("gruppi.qcf"));
  // The file has to go after Enter has accepted it, so that the save itself is what finds it
  // missing.
  ASSERT_TRUE(QFile::remove(good));
  save();
  EXPECT_EQ(takeMessages().last(), shell::MessageText(31));
  EXPECT_NE(editor()->isNewCond, 0);
  EXPECT_TRUE(editor()->isVisible());
  close();
  takeMessages();
}

TEST_F(MultipleEditorTest, BrowseTakesTheChosenFile) {
  const QString good = columnFile(QStringLiteral("scelto.qcf"), kGroups, "Scelto");
  columnFile(QStringLiteral("riduttore.qcf"), kGroups, "Altro", 0xF010ACCA);
  openNew(rec::kKindGrupCondMultipli);
  // The answer is set before the click because the prompt is asked for while the click is being
  // handled. An empty path stands for a cancelled dialog.
  prompts_.answerPath(QString());
  click(QStringLiteral("BrowseButton"));
  EXPECT_EQ(info(), (QStringList{QString(), QString(), QString(), QString()}));
  prompts_.answerPath(good);
  click(QStringLiteral("BrowseButton"));
  EXPECT_EQ(info(), (QStringList{good, QStringLiteral("3"), QStringLiteral("Scelto"), QStringLiteral("4")}));
  // An invalid choice leaves the fields as they were.
  prompts_.answerPath(file(QStringLiteral("riduttore.qcf")));
  click(QStringLiteral("BrowseButton"));
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(31)});
  // A refused choice differs here from a refused typed name, which empties all four fields.
  EXPECT_EQ(text(QStringLiteral("TColonnare")), good);
  close();
  takeMessages();
}

TEST_F(MultipleEditorTest, TheEngineCalculatesTheSavedCondition) {
  const std::vector<int> pool = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  addPrognosis(pool);
  columnFile(QStringLiteral("gruppi.qcf"), kGroups, "Tre gruppi");
  openNew(rec::kKindGrupCondMultipli);
  // Three keys from box 1 allow scores 1, 2 and 3, the same bounds the brute force uses below.
  scores(1, "***");
  enterFile(QStringLiteral("gruppi.qcf"));
  save();
  ASSERT_TRUE(takeMessages().isEmpty());
  close();
  std::vector<Column> got;
  calculate(got);
  // An assertion that fails inside calculate ends only that helper, so the test has to stop here
  // itself.
  ASSERT_FALSE(HasFatalFailure());
  // Eight numbers out of twelve give 495 columns. The final comparison is of whole vectors, so the
  // engine must also deliver its columns in this order.
  const std::vector<Column> all = ctest::Combinations(std::vector<uint8_t>(pool.begin(), pool.end()), 8);
  std::vector<Column> wanted;
  for (const Column& c : all) {
    bool keep = true;
    for (const Column& g : kGroups) {
      // n is how many numbers the column shares with the group. Column 1 to 8 holds all four of
      // the first group and is dropped; {1, 2, 3, 5, 6, 7, 9, 12} shares 3, 3 and 2 and is kept.
      const auto n = std::count_if(c.begin(), c.end(), [&](uint8_t v) { return std::count(g.begin(), g.end(), v) > 0; });
      keep = keep && n >= 1 && n <= 3;
    }
    if (keep) wanted.push_back(c);
  }
  // These two bounds make sure the condition both keeps and drops columns; otherwise an engine
  // that ignored it, or returned nothing, could still match.
  ASSERT_GT(wanted.size(), 20u);
  ASSERT_LT(wanted.size(), all.size());
  EXPECT_EQ(got, wanted);
}

// ---- Gruppi Condizionati from a column file ----

class GeneratorTest : public MultipleEditorTest {
 protected:
  // The Gruppi Condizionati elements by name, their "data".
  std::map<QString, QByteArray> made() {
    // Keys are the names stored in the elements, not their folder entries. Two elements of one
    // name would fall together, which the tests' size checks would show.
    std::map<QString, QByteArray> out;
    const QString folder = shell::KindName(shell::FindKindSlot(1, rec::kKindGruppiCondizionati));
    for (const QString& e : FolderEntries(doc(), folder, true)) {
      const QString path = folder + QStringLiteral("\\") + e;
      InfoItemRec info;
      EXPECT_TRUE(ReadInfoItem(doc(), path, info));
      out[InfoName(info)] = item(path + QStringLiteral("\\data"));
    }
    return out;
  }
  static std::vector<Column> columns(int count) {
    std::vector<Column> out;
    for (int i = 0; i < count; ++i) {
      Column c;
      // Steps of 3 modulo 30 give eight different numbers from 1 to 30. Index 0 gives 1, 4, 7 up
      // to 22; index 24 wraps round to 1, 4, 7, 10, 13, 16, 25, 28. From index 30 on the columns
      // repeat, so longer files are told apart by element name.
      for (int k = 0; k < 8; ++k) c.push_back(uint8_t((i + k * 3) % 30 + 1));
      std::sort(c.begin(), c.end());
      out.push_back(c);
    }
    return out;
  }
  // The group is left for the generator: an element it makes should equal this record plus the
  // numbers of its own column.
  static rec::GruppiCondRec shared() {
    rec::GruppiCondRec r;
    r.scores[2] = r.scores[3] = 1;
    r.azione[7] = 0;
    return r;
  }
};

TEST_F(GeneratorTest, OneElementPerColumnWithItsGroup) {
  const std::vector<Column> cols = columns(25);
  const QString path = columnFile(QStringLiteral("prova.qcf"), cols, "Prova");
  {  // a short last record is not a column
    // The inner block closes the file before the generator opens it. Three bytes are fewer than
    // the five of a record, so the result must stay at 25.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("\x01\x02\x03", 3);
  }
  EXPECT_EQ(GeneratorBaseName(path), QStringLiteral("prova"));
  // The folder and extension go and six characters remain, so the longer name is cut within its
  // first part.
  EXPECT_EQ(GeneratorBaseName(QStringLiteral("C:\\dati\\Sestine.v2.qcf")), QStringLiteral("Sestin"));
  std::vector<int> seen;
  // The callback gets the number made so far, after every ten columns, and returns true to go on.
  // With 25 columns it sees 10 and 20, and the last five pass without a call.
  const GenerationResult r = GenerateGroups(doc(), path, QStringLiteral("prova"), shared(), {}, [&](int n) {
    seen.push_back(n);
    return true;
  });
  EXPECT_TRUE(r.opened);
  EXPECT_EQ(r.made, 25);
  EXPECT_EQ(seen, (std::vector<int>{10, 20}));
  const auto got = made();
  ASSERT_EQ(got.size(), 25u);
  for (int i = 0; i < 25; ++i) {
    rec::GruppiCondRec want = shared();
    for (uint8_t n : cols[size_t(i)]) want.group[n - 1] = 1;
    // Elements are numbered from 1 in the order of the file, so column index 0 belongs to prova_1.
    const auto it = got.find(QStringLiteral("prova_%1").arg(i + 1));
    ASSERT_NE(it, got.end()) << i;
    EXPECT_EQ(it->second, ctest::Bytes(want)) << i;
  }
  EXPECT_TRUE(takeMessages().isEmpty());
}

TEST_F(GeneratorTest, AStopKeepsOnlyWholeElements) {
  const QString path = columnFile(QStringLiteral("lungo.qcf"), columns(35), "Lungo");
  // The callback lets the run pass at 10 and refuses at 20. The twentieth element is already
  // complete by then and is kept.
  const GenerationResult r =
      GenerateGroups(doc(), path, QStringLiteral("lungo"), shared(), {}, [](int n) { return n < 20; });
  EXPECT_EQ(r.made, 20);
  const auto got = made();
  EXPECT_EQ(got.size(), 20u);
  // An element cut off halfway would show up here as data of the wrong size.
  for (const auto& [name, data] : got) EXPECT_EQ(data.size(), qsizetype(rec::GruppiCondRec::kSize)) << name.toStdString();
  EXPECT_EQ(got.count(QStringLiteral("lungo_20")), 1u);
}

TEST_F(GeneratorTest, EmptyAndMissingFilesMakeNothing) {
  const QString empty = columnFile(QStringLiteral("vuoto.qcf"), {}, "Vuoto");
  // opened tells whether the file could be read and made how many elements came of it. A file
  // without columns is no error and gives no message, while a missing one clears opened and shows
  // one.
  GenerationResult r = GenerateGroups(doc(), empty, QStringLiteral("vuoto"), shared(), {}, nullptr);
  EXPECT_TRUE(r.opened);
  EXPECT_EQ(r.made, 0);
  EXPECT_TRUE(takeMessages().isEmpty());
  r = GenerateGroups(doc(), file(QStringLiteral("nessuno.qcf")), QStringLiteral("x"), shared(), {}, nullptr);
  EXPECT_FALSE(r.opened);
  EXPECT_EQ(takeMessages().size(), 1);
  EXPECT_TRUE(made().empty());
}

// The window over the generation, from the list window.
class GeneratorWindowTest : public GeneratorTest {
 protected:
  void SetUp() override {
    GeneratorTest::SetUp();
    if (HasFatalFailure()) return;
    gen_ = std::make_unique<FGenerGC>(main_.get());
    gen_->Fill(list, main_.get());
  }
  void TearDown() override {
    // The generator window goes first, while the main window it was built on is still there.
    gen_.reset();
    GeneratorTest::TearDown();
  }
  QWidget* window() { return gen_.get(); }
  void press(const QString& name) { QTest::mouseClick(gen_->findChild<QWidget*>(name), Qt::LeftButton); }
  // This takes the place of the inherited helper because the generator's window, not an element
  // editor, has to be active for its keys.
  void scores(int first, const char* keys) {
    gen_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(gen_.get()));
    gen_->findChild<QWidget*>(QStringLiteral("LrecP_%1").arg(first))->setFocus();
    for (const char* k = keys; *k != 0; ++k) QTest::keyClick(QApplication::focusWidget(), *k);
  }
  std::unique_ptr<FGenerGC> gen_;
};

TEST_F(GeneratorWindowTest, ChosenFileNamesTheElementsAndGenerates) {
  const QString first = columnFile(QStringLiteral("prova.qcf"), columns(25), "Prova");
  const QString second = columnFile(QStringLiteral("altro.qcf"), columns(3), "Altro");
  EXPECT_FALSE(main_->isEnabled());
  // No scores yet.
  press(QStringLiteral("OkButton"));
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(1)});
  // Two keys from box 2 set scores 2 and 3. Nothing else is changed, so the record expected below
  // starts from the defaults and not from shared().
  scores(2, "**");
  prompts_.answerPath(first);
  press(QStringLiteral("BrowseButton"));
  EXPECT_EQ(gen_->TCondName->text(), QStringLiteral("prova"));
  EXPECT_EQ(gen_->TColNum->text(), QStringLiteral("25"));
  // The name filled once no longer follows the file.
  prompts_.answerPath(second);
  press(QStringLiteral("BrowseButton"));
  EXPECT_EQ(gen_->TCondName->text(), QStringLiteral("prova"));
  // The count does follow the newly chosen file, unlike the name.
  EXPECT_EQ(gen_->TColNum->text(), QStringLiteral("3"));
  prompts_.answerPath(first);
  press(QStringLiteral("BrowseButton"));
  press(QStringLiteral("OkButton"));
  EXPECT_TRUE(takeMessages().isEmpty());
  EXPECT_FALSE(gen_->isVisible());
  EXPECT_TRUE(main_->isEnabled());
  const auto got = made();
  ASSERT_EQ(got.size(), 25u);
  rec::GruppiCondRec want;
  want.scores[2] = want.scores[3] = 1;
  const std::vector<Column> cols = columns(25);
  // Index 24 is the last column, so the element named with 25 must hold its numbers.
  for (uint8_t n : cols[24]) want.group[n - 1] = 1;
  EXPECT_EQ(got.at(QStringLiteral("prova_25")), ctest::Bytes(want));
}

TEST_F(GeneratorWindowTest, AnnullaStopsAfterTheCurrentColumnAndCloses) {
  const QString path = columnFile(QStringLiteral("lungo.qcf"), columns(40), "Lungo");
  scores(0, "*");
  prompts_.answerPath(path);
  press(QStringLiteral("BrowseButton"));
  // Pressed at the first look at events, after ten columns.
  QTimer::singleShot(0, gen_.get(), [this] {
    EXPECT_TRUE(gen_->running());
    // OkButton changes its role during a run, so the same button pressed below stops the
    // generation instead of starting another.
    EXPECT_EQ(gen_->OkButton->text(), QStringLiteral("Annulla"));
    EXPECT_EQ(gen_->Lcolonne->text(), QStringLiteral("10"));
    press(QStringLiteral("OkButton"));
  });
  // The generation runs inside this click and returns only when it has ended. The timer must
  // therefore be queued beforehand; it fires when the run handles events after ten columns.
  press(QStringLiteral("OkButton"));
  EXPECT_FALSE(gen_->isVisible());
  EXPECT_EQ(made().size(), 10u);
}

TEST_F(GeneratorWindowTest, EsciDuringARunClosesOnceTheRunStops) {
  const QString path = columnFile(QStringLiteral("lungo.qcf"), columns(40), "Lungo");
  scores(0, "*");
  prompts_.answerPath(path);
  press(QStringLiteral("BrowseButton"));
  // This uses the other button: the window may not close under the running loop, so the request
  // stops the run first and the ten finished elements stay.
  QTimer::singleShot(0, gen_.get(), [this] { press(QStringLiteral("AnnullButton")); });
  press(QStringLiteral("OkButton"));
  EXPECT_FALSE(gen_->isVisible());
  EXPECT_EQ(made().size(), 10u);
}

// From the list window's "Importa da file colonnare": three columns become
// three conditions in the Gruppi Condizionati list, which the engine then
// calculates as three groups each holding two or three numbers.
TEST_F(GeneratorTest, TheListWindowEntryGeneratesConditionsTheEngineCalculates) {
  const std::vector<int> pool = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  addPrognosis(pool);
  // The numbers from 20 up are outside the pool and can't occur in a calculated column. In effect
  // the groups are {1, 2, 3, 4}, {5, 6, 7, 8, 9} and {1, 2, 10, 11, 12}.
  const std::vector<Column> groups = {
      {1, 2, 3, 4, 20, 21, 22, 23}, {5, 6, 7, 8, 9, 25, 26, 27}, {1, 2, 10, 11, 12, 28, 29, 30}};
  // The file lies in a subfolder so that the last check on the start folder can tell it from
  // dirColonne.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("altri")));
  const QString path = columnFile(QStringLiteral("altri/terne.qcf"), groups, "Terne");
  // The list begins on another kind, which makes the switch to Gruppi Condizionati by the menu
  // entry visible in its tag.
  SetListWindowKind(list, shell::FindKindSlot(1, shell::kKindPronostici));
  auto* insert = list->findChild<QMenu*>(QStringLiteral("MInsert"));
  ASSERT_NE(insert, nullptr);
  // The menu is not really opened, so its signal is sent by hand to run whatever prepares the
  // entries.
  emit insert->aboutToShow();
  QAction* entry = list->findChild<QAction*>(QStringLiteral("MImportCC"));
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(entry->isEnabled());
  entry->trigger();
  auto* gen = qobject_cast<FGenerGC*>(shell::editorPlacement().currentEditor.data());
  ASSERT_NE(gen, nullptr);
  EXPECT_TRUE(gen->isVisible());
  EXPECT_FALSE(main_->isEnabled());
  EXPECT_EQ(list->tag(), QString::number(shell::FindKindSlot(1, rec::kKindGruppiCondizionati)));
  gen->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(gen));
  gen->findChild<QWidget*>(QStringLiteral("LrecP_2"))->setFocus();
  for (char k : {'*', '*'}) QTest::keyClick(QApplication::focusWidget(), k);
  prompts_.answerPath(path);
  QTest::mouseClick(gen->BrowseButton, Qt::LeftButton);
  EXPECT_EQ(gen->TCondName->text(), QStringLiteral("terne"));
  QTest::mouseClick(gen->OkButton, Qt::LeftButton);
  EXPECT_TRUE(takeMessages().isEmpty());
  EXPECT_FALSE(gen->isVisible());
  EXPECT_TRUE(main_->isEnabled());
  QStringList listed;
  for (int i = 0; i < list->ListView1->topLevelItemCount(); ++i) listed << list->ListView1->topLevelItem(i)->text(0);
  // Sorting keeps the check independent of the order in which the list shows its lines.
  listed.sort();
  EXPECT_EQ(listed, (QStringList{"terne_1", "terne_2", "terne_3"}));
  const auto got = made();
  ASSERT_EQ(got.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    rec::GruppiCondRec want;
    want.scores[2] = want.scores[3] = 1;
    for (uint8_t n : groups[i]) want.group[n - 1] = 1;
    EXPECT_EQ(got.at(QStringLiteral("terne_%1").arg(i + 1)), ctest::Bytes(want)) << i;
  }
  // Opened again, the generator starts in the folder of the last file.
  emit insert->aboutToShow();
  entry->trigger();
  // The same window object is shown again, with its name emptied but the last folder remembered.
  ASSERT_EQ(shell::editorPlacement().currentEditor.data(), gen);
  EXPECT_TRUE(gen->isVisible());
  EXPECT_TRUE(gen->TCondName->text().isEmpty());
  // The prompt is cancelled, as only the folder it was asked to start in matters here.
  prompts_.answerPath(QString());
  QTest::mouseClick(gen->BrowseButton, Qt::LeftButton);
  ASSERT_FALSE(prompts_.records().empty());
  EXPECT_EQ(prompts_.records().back().file.folder, dir_.filePath(QStringLiteral("altri")));
  QTest::mouseClick(gen->AnnullButton, Qt::LeftButton);
  EXPECT_FALSE(gen->isVisible());
  EXPECT_TRUE(main_->isEnabled());
  // Leaving the window without a run adds nothing to the three elements.
  EXPECT_EQ(made().size(), 3u);

  std::vector<Column> calculated;
  calculate(calculated);
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<Column> all = ctest::Combinations(std::vector<uint8_t>(pool.begin(), pool.end()), 8);
  std::vector<Column> wanted;
  for (const Column& c : all) {
    // Every group must share two or three numbers with the column. {1, 3, 4, 5, 6, 7, 10, 11}
    // shares 3, 3 and 3 and stays; column 1 to 8 holds four of the first group and goes.
    const bool keep = std::all_of(groups.begin(), groups.end(), [&](const Column& g) {
      const auto n = std::count_if(c.begin(), c.end(), [&](uint8_t v) { return std::count(g.begin(), g.end(), v) > 0; });
      return n == 2 || n == 3;
    });
    if (keep) wanted.push_back(c);
  }
  ASSERT_GT(wanted.size(), 20u);
  ASSERT_LT(wanted.size(), all.size());
  EXPECT_EQ(calculated, wanted);
}

#ifdef QS_SCREENSHOTS
TEST_F(MultipleEditorTest, Screenshot) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  columnFile(QStringLiteral("gruppi.qcf"), kGroups, "Tre gruppi");
  openNew(rec::kKindGrupCondMultipli);
  scores(1, "**");
  enterFile(QStringLiteral("gruppi.qcf"));
  // Twenty waits of 25 ms let the event loop lay out and paint the window for about half a second
  // before it is grabbed.
  for (int i = 0; i < 20; ++i) QTest::qWait(25);
  EXPECT_TRUE(window()->grab().save(folder + QStringLiteral("/fccmultiple.png")));
  close();
  FGenerGC gen(main_.get());
  gen.Fill(list, main_.get());
  for (int i = 0; i < 20; ++i) QTest::qWait(25);
  EXPECT_TRUE(gen.grab().save(folder + QStringLiteral("/fgenergc.png")));
  gen.close();
}
#endif

}  // namespace
