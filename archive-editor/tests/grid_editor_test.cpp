// The document window's grid, its record clipboard, the search, the
// contest data and the check, driven through named controls on the
// offscreen platform; every edit is read back from the work file.
#include "archive/archive_file.h"
#include "archive/frmeditcol.h"
#include "archive/frmmdi.h"
#include "archive/records.h"
#include "fixture.h"
#include "ui/clipboard.h"
#include "ui/prompt.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace archive::test {
namespace {

using ui::ScriptedPrompts;

// Two full columns for each game, eight numbers or thirteen signs. They differ, so a record that
// lands in the wrong place shows up in a byte comparison.
const std::vector<int> kColA = {1, 4, 9, 12, 17, 22, 25, 30};
const std::vector<int> kColB = {2, 3, 5, 7, 11, 13, 19, 23};
const char* kSignsA = "1X21X21X21X21";
const char* kSignsB = "2222211111XXX";

class GridTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    main_->show();
  }
  int Rows() const { return GetParam()->rows; }
  int Size() const { return int(GetParam()->workRecordSize); }
  // An odd variant takes the B column. Completes passes its index, so neighbouring records hold
  // different cells as well as different contests.
  Draw Complete(int16_t contest, int16_t year = 1998, int variant = 0) const {
    return {contest, year, variant % 2 ? kColB : kColA, variant % 2 ? kSignsB : kSignsA};
  }
  // Three cells filled in either game, which makes a record that is neither empty nor complete. A
  // '.' becomes a zero byte in the work file.
  Draw Partial(int16_t contest) const { return {contest, 1999, {1, 2, 3}, "1X2.........."}; }
  // The series is given as 0 because Draw defaults to 'A', which would leave a nonzero byte in a
  // Totocalcio record that should be blank throughout.
  Draw Empty() const { return {0, 0, {}, "", 0}; }
  QByteArray Work(const std::vector<Draw>& d) const { return Totogol() ? TotogolWork(d) : TotocalcioWork(d); }
  std::vector<Draw> Completes(int n, int16_t from = 1) const {
    std::vector<Draw> d;
    for (int i = 0; i < n; ++i) d.push_back(Complete(int16_t(from + i), 1998, i));
    return d;
  }

  // A new document whose work file holds the records.
  FrmEditCol* Open(const std::vector<Draw>& records, int32_t valid = -1) {
    // The file is filled behind the window's back, so the page has to be loaded again afterwards.
    // Without a count in valid, every record is taken as complete; a test with partial records
    // passes the true count or lets the check find it.
    FrmEditCol* w = main_->NewDocument();
    EXPECT_NE(w, nullptr);
    WriteFile(Doc().workPath, Work(records));
    Doc().validCount = valid >= 0 ? valid : int32_t(records.size());
    w->LoadGridPage();
    w->ShowDocumentStatus();
    return w;
  }
  // Looked up on each call, so it follows the active window: after a second Open or a change of
  // sub-window it means another document.
  EditDocRec& Doc() { return main_->docs()[main_->ActiveDocument()]; }
  FrmEditCol* Active() const { return qobject_cast<FrmEditCol*>(main_->area()->currentSubWindow()); }
  QByteArray WorkBytes() { return ReadFile(Doc().workPath); }
  QByteArray Record(int i) { return WorkBytes().mid(qsizetype(i) * Size(), Size()); }
  QString Cell(int r, int c) const { return Active()->grid()->item(r, c)->text(); }
  QLineEdit* Editor() const { return Active()->cellEditor(); }
  void ClickCell(int r, int c) {
    QTableWidget* g = Active()->grid();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(r, c)).center());
  }
  void Type(const QString& keys) {
    for (QChar k : keys) QTest::keyClick(Editor(), k.toLatin1());
  }
  void Key(Qt::Key k) { QTest::keyClick(Editor(), k); }
  void ClickHeading(int i, Qt::KeyboardModifiers m = {}) {
    QTest::mouseClick(Active()->heading(i), Qt::LeftButton, m, QPoint(5, 5));
  }
  std::pair<int, int> Current() const { return {Active()->grid()->currentRow(), Active()->grid()->currentColumn()}; }
  // The four menu entries and three toolbar buttons must be all on or all off. A mixture fails the
  // test here, whatever the caller expects of the result.
  bool EditEnabled() const {
    bool all = true, none = true;
    for (const char* n : {"mnuECut", "mnuECopy", "mnuEPaste", "mnuEDelete"}) {
      all = all && Active()->action(n)->isEnabled();
      none = none && !Active()->action(n)->isEnabled();
    }
    for (const char* n : {"tbCut", "tbCopy", "tbPaste"}) {
      all = all && main_->action(n)->isEnabled();
      none = none && !main_->action(n)->isEnabled();
    }
    EXPECT_TRUE(all || none) << "menu and toolbar disagree";
    return all;
  }
  // The plain click sets the anchor and the Shift-click extends from it. Arguments are columns of
  // the visible page, not record numbers; the record is Doc().firstRecord plus the column.
  void SelectColumns(int from, int to) {
    ClickHeading(from);
    if (to != from) ClickHeading(to, Qt::ShiftModifier);
  }
  QTemporaryDir dir_;
};

// ---- Grid ----

TEST_P(GridTest, TypingKeepsOnlyWhatTheGameTakes) {
  Open({});
  ClickCell(0, 0);
  ASSERT_TRUE(Editor()->isVisible());
  EXPECT_EQ(Doc().selMode, 3);
  struct Case {
    const char* keys;
    const char* shown;
  };
  // Each key is judged against the text it would produce. In Totogol "31" stops at 3 because 31 is
  // above 30, and "123" stops at 12. In Totocalcio a 3 gives X, small letters become capitals, and
  // a second sign in the same cell is dropped.
  const std::vector<Case> cases = Totogol() ? std::vector<Case>{{"31", "3"}, {"0", "0"}, {"a7", "7"}, {"30", "30"}, {"123", "12"}}
                                            : std::vector<Case>{{"3", "X"}, {"x", "X"}, {"12", "1"}, {"n", "N"}, {"a2", "2"}};
  for (size_t i = 0; i < cases.size(); ++i) {
    ClickCell(int(i), 0);
    Type(QString::fromLatin1(cases[i].keys));
    EXPECT_EQ(Editor()->text(), QString::fromLatin1(cases[i].shown)) << cases[i].keys;
  }
  // A paste goes past the key filter but not past the validator.
  Editor()->selectAll();
  // The refused insert leaves the text of the last case in place even though all of it was
  // selected: "12" or "2".
  Editor()->insert(Totogol() ? QStringLiteral("99") : QStringLiteral("1X"));
  EXPECT_EQ(Editor()->text(), QString::fromLatin1(cases.back().shown));
  Key(Qt::Key_Return);
  // The last case was typed in row 4, so Return lands in row 5 of the same column.
  EXPECT_EQ(Current(), std::make_pair(int(cases.size()), 0));
  // Flags of the document record hold -1 for set and 0 for clear.
  EXPECT_EQ(Doc().modified, -1);
  Active()->CommitPage();
  // One record, its cells as typed; "0" is an empty number.
  ASSERT_EQ(WorkBytes().size(), Size());
  const QByteArray rec = Record(0);
  if (Totogol()) {
    // The numbers follow the contest and year, two bytes each, so they start at offset 4: 3, 0, 7,
    // 30 and 12, then three cells left blank.
    EXPECT_EQ(QByteArray(rec.constData() + 4, 8), QByteArray("\x03\x00\x07\x1e\x0c\x00\x00\x00", 8));
    EXPECT_EQ(Cell(1, 0), QStringLiteral("0"));
  } else {
    // In a Totocalcio record the signs fill bytes 7 to 19, one per row.
    EXPECT_EQ(rec.mid(7, 13), QByteArray("XX1N2\0\0\0\0\0\0\0\0", 13));
  }
  // Until the page is read back the grid shows the typed "0". The file cannot tell it from a blank
  // cell, so after loading the Totogol cell is empty.
  Active()->LoadGridPage();
  EXPECT_EQ(Cell(1, 0), Totogol() ? QString() : QStringLiteral("X"));
}

TEST_P(GridTest, MovesWrapAndScrollAtTheEdges) {
  // Thirty records leave room to scroll both ways, since a page shows ten columns.
  Open(Completes(30));
  const int last = Rows() - 1;
  ClickCell(0, 0);
  Key(Qt::Key_Up);  // first page: stays
  EXPECT_EQ(Current(), std::make_pair(0, 0));
  Key(Qt::Key_Left);
  EXPECT_EQ(Current(), std::make_pair(0, 0));
  EXPECT_EQ(Doc().firstRecord, 0);
  ClickCell(last, 3);
  Key(Qt::Key_Down);  // wraps into the next column
  EXPECT_EQ(Current(), std::make_pair(0, 4));
  Key(Qt::Key_Up);
  EXPECT_EQ(Current(), std::make_pair(last, 3));
  ClickCell(last, 9);
  Key(Qt::Key_Down);  // from the last column: one record on
  EXPECT_EQ(Current(), std::make_pair(0, 9));
  EXPECT_EQ(Doc().firstRecord, 1);
  Key(Qt::Key_Right);  // the whole text is selected: moves
  EXPECT_EQ(Current(), std::make_pair(0, 9));
  EXPECT_EQ(Doc().firstRecord, 2);
  ClickCell(0, 0);
  Key(Qt::Key_Up);  // back one record, to the last row
  EXPECT_EQ(Current(), std::make_pair(last, 0));
  EXPECT_EQ(Doc().firstRecord, 1);
  // The caret inside the text keeps Left and Right for the text.
  ClickCell(0, 2);
  if (Totogol()) {
    // The page starts at record 1, so column 2 shows record 3, an odd one, whose first number is
    // 2. End puts the caret at 1 and Left takes it to 0, still in the same cell.
    Key(Qt::Key_End);
    Key(Qt::Key_Left);
    EXPECT_EQ(Current(), std::make_pair(0, 2));
    EXPECT_EQ(Editor()->cursorPosition(), Editor()->text().size() - 1);
  }
  EXPECT_EQ(Doc().modified, 0);  // moving changes nothing
  // None of the scrolling above may write the page back in a changed form.
  EXPECT_EQ(ReadFile(Doc().workPath), Work(Completes(30)));
}

TEST_P(GridTest, ScrollBarPagesOverTheWorkFile) {
  // Fewer than nine records and nothing changed: the page stays.
  FrmEditCol* small = Open(Completes(5));
  small->scrollBar()->setValue(0);
  EXPECT_EQ(Doc().firstRecord, 0);
  small->close();

  // 5000 records: each page reads its ten records only.
  std::vector<Draw> many;
  // Contests run from 1 to 99 within a year, and the year steps on after each 99, so every heading
  // is different and within the accepted ranges. Record 4999 is contest 50 of 1951.
  for (int i = 0; i < 5000; ++i) many.push_back(Complete(int16_t(i % 99 + 1), int16_t(1901 + i / 99), i));
  FrmEditCol* w = Open(many);
  QScrollBar* bar = w->scrollBar();
  bar->setValue(bar->maximum());  // the thumb dragged to the end
  // The last page starts nine records before the end, 5000 - 9 = 4991. Columns 0 to 8 show the
  // last nine records and column 9 stays free.
  EXPECT_EQ(Doc().firstRecord, 4991);
  EXPECT_EQ(bar->value(), 32767);
  EXPECT_EQ(w->heading(8)->text(), QStringLiteral(" %1\n%2  ").arg(1901 + 4999 / 99).arg(4999 % 99 + 1));
  EXPECT_EQ(w->heading(9)->text(), QStringLiteral("\n"));  // room for a new record
  EXPECT_TRUE(Cell(0, 9).isEmpty());
  // One unit of the bar is far finer than one record would be on a scale of 65535 for 5001
  // positions, yet a step this small must still move by a whole record.
  bar->setValue(bar->value() - 1);  // a small step back
  EXPECT_EQ(Doc().firstRecord, 4990);
  bar->setValue(0);  // dragged to the middle: round(5001 * 32768 / 65535)
  EXPECT_EQ(Doc().firstRecord, 2501);
  EXPECT_EQ(Doc().scrollValue, bar->value());
  // Ten units back count as ten records, 2501 - 10 = 2491, not as a share of the bar's range.
  bar->setValue(bar->value() - 10);
  EXPECT_EQ(Doc().firstRecord, 2491);
  bar->setValue(bar->minimum());
  EXPECT_EQ(Doc().firstRecord, 0);
  EXPECT_EQ(bar->value(), -32768);
}

// The count follows the complete columns of the page; the last page's
// blank column never becomes a record by itself.
TEST_P(GridTest, EditsKeepTheCountAndTheFile) {
  std::vector<Draw> d = Completes(12);
  FrmEditCol* w = Open(d);
  w->scrollBar()->setValue(w->scrollBar()->maximum());
  // Twelve records put the last page at 12 - 9 = 3, so column 0 is record 3 and column 9 is the
  // free one.
  ASSERT_EQ(Doc().firstRecord, 3);
  ClickCell(2, 0);
  const QString before = Editor()->text();
  // The first key replaces the selected text and the cell ends up with its old content. Neither
  // the count nor the modified flag may react to a key press that changes nothing in the end.
  Type(before.left(1));  // re-typed as it was: the selection goes, the key comes back
  if (before.size() == 2) Type(before.mid(1));
  Key(Qt::Key_Down);
  EXPECT_EQ(Doc().validCount, 12);
  EXPECT_EQ(Doc().modified, 0);
  ClickCell(2, 0);
  // Clearing one cell makes record 3 incomplete, which takes the count from 12 to 11 and the panel
  // with it.
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Down);
  EXPECT_EQ(Doc().validCount, 11);
  EXPECT_EQ(Active()->findChild<QLabel*>(QStringLiteral("Panel1"))->text(), QStringLiteral("Colonne:  11   "));
  EXPECT_EQ(Doc().modified, -1);
  w->CommitPage();
  EXPECT_EQ(WorkBytes().size(), 12 * Size());  // no empty thirteenth record
  // Row 2 of column 0 is the third cell of record 3; in the file it becomes a zero byte in both
  // games.
  if (Totogol()) d[3].numbers[2] = 0;
  else d[3].signs[2] = '.';
  EXPECT_EQ(WorkBytes(), Work(d));

  // A number typed into the blank column makes a new record.
  ClickCell(0, 9);
  // A 2 is valid as a number and as a sign, so one key serves both games. Column 9 stands for
  // record 3 + 9 = 12, the thirteenth.
  Type(QStringLiteral("2"));
  Key(Qt::Key_Return);
  w->CommitPage();
  ASSERT_EQ(WorkBytes().size(), 13 * Size());
  // A column that was only typed into has no contest data, so contest, year and series are all
  // zero.
  d.push_back({0, 0, {2}, "2", 0});
  EXPECT_EQ(WorkBytes(), Work(d));
}

TEST_P(GridTest, HeadingsSelectWholeColumns) {
  Open(Completes(20));
  // Clicking a heading is what enables the edit commands; a freshly opened document has no column
  // selection to act on.
  EXPECT_FALSE(EditEnabled());
  ClickHeading(2);
  ClickHeading(5, Qt::ShiftModifier);
  EXPECT_EQ(Doc().selMode, 2);
  // The page starts at record 0, so columns and records have the same numbers here.
  EXPECT_EQ(Doc().selFirstRecord, 2);
  EXPECT_EQ(Doc().selLastRecord, 5);
  EXPECT_TRUE(EditEnabled());
  const QList<QTableWidgetSelectionRange> shown = Active()->grid()->selectedRanges();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].leftColumn(), 2);
  EXPECT_EQ(shown[0].rightColumn(), 5);
  EXPECT_EQ(shown[0].rowCount(), Rows());
  // Shift-click backwards from the anchor.
  ClickHeading(0, Qt::ShiftModifier);
  // The anchor is still column 2 from the first click. The range becomes 0 to 2; it does not grow
  // to 0 to 5.
  EXPECT_EQ(Doc().selFirstRecord, 0);
  EXPECT_EQ(Doc().selLastRecord, 2);
  ClickCell(1, 1);
  // Mode 3 is the cell editor and mode 2 a selection of whole columns. Going into a cell ends the
  // column selection and turns the edit commands off again.
  EXPECT_EQ(Doc().selMode, 3);
  EXPECT_FALSE(EditEnabled());
}

// ---- Record clipboard ----

TEST_P(GridTest, CopyPasteDeleteWithinADocument) {
  std::vector<Draw> d = Completes(10);
  d[1] = Partial(2);
  // One of the ten records is partial, so the count of complete ones is given as 9.
  FrmEditCol* w = Open(d, 9);
  // Three columns and the empty one after the last record: three travel.
  w->scrollBar()->setValue(w->scrollBar()->maximum());
  ASSERT_EQ(Doc().firstRecord, 1);
  // With the page at record 1, columns 6 to 9 are records 7 to 10. Record 10 does not exist, so
  // the block must hold 7, 8 and 9.
  SelectColumns(6, 9);
  main_->action("tbCopy")->trigger();
  std::optional<QByteArray> block = ui::PrivateClipboardData(Product());
  ASSERT_TRUE(block);
  // The block is a 32-bit little-endian count followed by that many records of the work file's
  // size.
  ASSERT_EQ(block->size(), 4 + 3 * Size());
  EXPECT_EQ(GetLE32(*block, 0), 3u);
  if (Totogol()) {
    EXPECT_EQ(block->mid(4), Work({d[7], d[8], d[9]}));
  } else {
    const QByteArray rec = Work({d[7]});
    // The Totocalcio layout in the block differs from the file's: a zero byte is put in after the
    // first byte, the next 19 bytes move up by one, and byte 20 of the record is left out. The
    // size stays 21.
    EXPECT_EQ(block->mid(4, 21), rec.left(1) + QByteArray(1, '\0') + rec.mid(1, 19));
  }
  EXPECT_EQ(Doc().modified, 0);

  // Pasted with the last record selected: it is overwritten, two appended.
  SelectColumns(8, 8);
  w->action("mnuEPaste")->trigger();
  std::vector<Draw> want = d;
  want[9] = d[7];
  want.push_back(d[8]);
  want.push_back(d[9]);
  EXPECT_EQ(WorkBytes(), Work(want));
  EXPECT_EQ(Doc().validCount, 11);
  EXPECT_EQ(Doc().modified, -1);

  // Deleting in the middle blanks; deleting up to the end shortens.
  SelectColumns(0, 2);  // records 1..3 on this page
  EXPECT_EQ(Doc().firstRecord, 1);
  w->action("mnuEDelete")->trigger();
  // Blanked records keep their place, so those after them do not move. Two of the three were
  // complete: 11 - 2 = 9.
  for (int i : {1, 2, 3}) want[size_t(i)] = Empty();
  EXPECT_EQ(WorkBytes(), Work(want));
  EXPECT_EQ(Doc().validCount, 9);  // record 1 was incomplete
  w->scrollBar()->setValue(w->scrollBar()->maximum());
  ASSERT_EQ(Doc().firstRecord, 3);
  SelectColumns(7, 9);  // records 10, 11 and the blank column
  w->action("mnuECut")->trigger();
  // The blank column adds nothing to the block or to the deletion. Records 10 and 11 go, ten
  // remain, and the last page then starts at 10 - 9 = 1.
  want.resize(10);
  EXPECT_EQ(WorkBytes(), Work(want));
  EXPECT_EQ(Doc().firstRecord, 1);  // the page follows the shorter file
  EXPECT_EQ(GetLE32(*ui::PrivateClipboardData(Product()), 0), 2u);
  EXPECT_TRUE(Messages().empty());
}

TEST_P(GridTest, CutAndPasteBetweenDocuments) {
  std::vector<Draw> a = Completes(6);
  std::vector<Draw> b = Completes(4, 40);
  FrmEditCol* first = Open(a);
  FrmEditCol* second = Open(b);
  // Open leaves the newest document active, so the first one has to be brought forward before its
  // column can be cut.
  main_->area()->setActiveSubWindow(first);
  SelectColumns(5, 5);  // the last record
  main_->action("tbCut")->trigger();
  // Taking out the last record shortens the file to five instead of leaving a blank at the end.
  EXPECT_EQ(ReadFile(main_->docs()[first->slot()].workPath), Work({a.begin(), a.begin() + 5}));
  main_->area()->setActiveSubWindow(second);
  SelectColumns(1, 1);
  main_->action("tbPaste")->trigger();
  b[1] = a[5];
  EXPECT_EQ(WorkBytes(), Work(b));
  // Past the end: the gap is filled with empty records.
  SelectColumns(7, 9);
  main_->action("tbPaste")->trigger();
  b.push_back(Empty());
  b.push_back(Empty());
  b.push_back(Empty());
  b.push_back(a[5]);
  EXPECT_EQ(WorkBytes(), Work(b));
  if (!Totogol()) {
    // Byte 20 stays with the record pasted over.
    QByteArray bytes = WorkBytes();
    // The block has no place for byte 20, so a mark written there shows whether the paste leaves
    // it alone.
    bytes[7 * 21 + 20] = char(0x55);
    WriteFile(Doc().workPath, bytes);
    SelectColumns(7, 7);
    main_->action("tbPaste")->trigger();
    EXPECT_EQ(uint8_t(Record(7)[20]), 0x55);
    EXPECT_EQ(Record(7).left(20), Work({a[5]}).left(20));
  }
}

TEST_P(GridTest, ForeignOrDamagedBlocksAreRefused) {
  std::vector<Draw> d = Completes(3);
  FrmEditCol* w = Open(d);
  SelectColumns(0, 0);
  struct Case {
    const char* what;
    QString format;
    QByteArray block;
    QString message;
  };
  QByteArray bad = QByteArray(4, '\0') + Work({d[0]});
  PutLE32(bad, 0, 1);
  // Offset 8 is the first number, after the count, contest and year. For Totocalcio, offset 10 of
  // the record falls among the signs in the file's layout and in the block's, which sits one byte
  // further on.
  if (Totogol()) bad[4 + 4] = char(31);  // number 31
  else bad[4 + 10] = 'Q';                // no sign
  QByteArray overlong = QByteArray(4, '\0') + QByteArray(Size(), '\0');
  // The count claims 1000 records while the bytes hold a single blank one.
  PutLE32(overlong, 0, 1000);
  const QString other = QString::fromLatin1(Totogol() ? kTernarch.product : kQuintarch.product);
  const QString empty = Totogol() ? QStringLiteral("La Clipboard non contiene dati") : QStringLiteral("La clipboard non contiene dati !");
  const std::vector<Case> cases = {
      {"the other game's block", other, QByteArray(4, '\0'), empty},
      {"a damaged record", Product(), bad, QStringLiteral("Errore: Impossibile completare l'operazione di copia")},
  };
  for (const Case& c : cases) {
    prompts_.clear();
    // Clearing removes the block of the previous case, so that each refusal comes from the block
    // set here.
    QApplication::clipboard()->clear();
    ASSERT_TRUE(ui::SetPrivateClipboardData(c.format, c.block));
    w->action("mnuEPaste")->trigger();
    // A block under the other game's format counts as no data at all, while a damaged one of the
    // right format is reported as a failed copy. In both cases the file must stay as it was.
    EXPECT_EQ(LastText(), c.message) << c.what;
    EXPECT_EQ(WorkBytes(), Work(d)) << c.what;
  }
  // A count beyond the block's bytes: only the records it holds.
  prompts_.clear();
  ASSERT_TRUE(ui::SetPrivateClipboardData(Product(), overlong));
  SelectColumns(1, 1);
  w->action("mnuEPaste")->trigger();
  EXPECT_TRUE(Messages().empty());
  // The one blank record that is there replaces record 1, and the count drops from 3 to 2.
  EXPECT_EQ(WorkBytes(), Work({d[0], Empty(), d[2]}));
  EXPECT_EQ(Doc().validCount, 2);
}

// ---- Find, contest data, check ----

TEST_P(GridTest, FindScrollsToTheContest) {
  std::vector<Draw> d;
  // Three years of ten contests: records 0 to 9 are 1996, 10 to 19 are 1997 and 20 to 29 are 1998.
  for (int i = 0; i < 30; ++i) d.push_back(Complete(int16_t(i % 10 + 1), int16_t(1996 + i / 10), i));
  Open(d);
  Active()->action("mnuTFind")->trigger();
  auto* find = main_->findChild<QDialog*>(QStringLiteral("frmFind"));
  ASSERT_NE(find, nullptr);
  auto* contest = find->findChild<QLineEdit*>(QStringLiteral("SearchConcorso"));
  auto* year = find->findChild<QLineEdit*>(QStringLiteral("SearchAnno"));
  auto* ok = find->findChild<QPushButton*>(QStringLiteral("SearchOk"));
  EXPECT_FALSE(ok->isEnabled());
  // The Totocalcio box refuses the last 0, since 220 may still stand but 2200 may not. The Totogol
  // box takes it and leaves the range to the OK button.
  QTest::keyClicks(year, QStringLiteral("2200"));
  EXPECT_EQ(year->text(), Totogol() ? QStringLiteral("2200") : QStringLiteral("220"));  // Ternarch: below 2100
  year->clear();
  // The series box is not there in both games, so it is tested only where it is found. Of "xbc"
  // the x is refused, the b becomes a capital, and there is no room for the c.
  if (auto* series = find->findChild<QLineEdit*>(QStringLiteral("SearchSerie"))) {
    QTest::keyClicks(series, QStringLiteral("xbc"));
    EXPECT_EQ(series->text(), QStringLiteral("B"));
    series->clear();
  }
  QTest::keyClicks(year, QStringLiteral("19x98"));
  EXPECT_EQ(year->text(), QStringLiteral("1998"));
  ok->click();
  EXPECT_EQ(Doc().firstRecord, 20);  // the first of 1998; the last page
  EXPECT_FALSE(find->isVisible());
  year->clear();
  QTest::keyClicks(contest, QStringLiteral("4"));
  ok->click();
  EXPECT_EQ(Doc().firstRecord, 3);  // position 4: the page shows 4 to 13
  // setText goes past the key filter, so the message has to come from the check behind OK.
  year->setText(QStringLiteral("1900"));
  ok->click();
  EXPECT_EQ(LastText(), QStringLiteral("L'anno deve essere compreso tra 1901 e 2099 !"));
  EXPECT_EQ(Messages().back().message.icon, ui::Icon::Exclamation);
  EXPECT_EQ(Messages().back().message.title, QStringLiteral("Errore"));
  year->setText(QStringLiteral("1997"));
  contest->setText(QStringLiteral("0"));
  ok->click();
  EXPECT_EQ(LastText(), Totogol() ? QStringLiteral("Il concorso deve essere compreso tra 1 e 99 !")
                                  : QStringLiteral("Il numero di concorso essere compreso tra 1 e 99 !"));
  prompts_.clear();
  // Contest 11 is within 1 to 99, but 1997 has only ten contests here. One game answers with a
  // message and the other with a beep, and the page does not move.
  contest->setText(QStringLiteral("11"));
  ok->click();
  if (Totogol())
    EXPECT_EQ(LastText(), QStringLiteral("Il gruppo richiesto non esiste !"));
  else
    EXPECT_EQ(prompts_.beeps(), 1);
  EXPECT_EQ(Doc().firstRecord, 3);
}

TEST_P(GridTest, ContestDataGoesToTheHeadingAndTheFile) {
  Open(Completes(2));
  // The answer is queued before the double click, because it runs while the dialog that the click
  // opens is up.
  prompts_.answerDialog([](QDialog& d) {
    auto* contest = d.findChild<QLineEdit*>(QStringLiteral("CInfoConcorso"));
    auto* year = d.findChild<QLineEdit*>(QStringLiteral("CInfoAnno"));
    EXPECT_EQ(contest->text(), QStringLiteral("2"));
    contest->clear();
    year->clear();
    QTest::keyClicks(contest, QStringLiteral("1a2"));
    // The box lets 2100 be typed, so it is OK that has to turn it down.
    QTest::keyClicks(year, QStringLiteral("2100"));
    if (QLineEdit* series = d.findChild<QLineEdit*>(QStringLiteral("CInfoSerie"))) {
      series->clear();
      QTest::keyClicks(series, QStringLiteral("bc"));
      EXPECT_EQ(series->text(), QStringLiteral("B"));
    }
    d.findChild<QPushButton*>(QStringLiteral("ColInfoOk"))->click();  // 2100: a beep, it stays
    EXPECT_TRUE(d.isVisible() || d.result() == 0);
    year->setText(QStringLiteral("1998"));
    d.findChild<QPushButton*>(QStringLiteral("ColInfoOk"))->click();
  });
  QTest::mouseDClick(Active()->heading(1), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(prompts_.beeps(), 1);
  EXPECT_EQ(Active()->heading(1)->text(), QStringLiteral(" 1998\n12  "));
  EXPECT_EQ(Doc().modified, -1);
  Active()->CommitPage();
  std::vector<Draw> want = Completes(2);
  want[1].contest = 12;
  // Only the Totocalcio record stores a series; TotogolWork leaves it out, so one expectation
  // serves both games.
  want[1].series = 'B';
  QByteArray bytes = Work(want);
  EXPECT_EQ(WorkBytes(), bytes);

  // Cancelled, or closed without a button: nothing changes.
  Doc().modified = 0;
  prompts_.answerDialog([](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("ColInfoCancel"))->click(); });
  Active()->action("mnuColInfo")->trigger();
  prompts_.answerDialog([](QDialog& d) { d.done(QDialog::Rejected); });
  Active()->action("mnuColInfo")->trigger();
  EXPECT_EQ(Doc().modified, 0);
  EXPECT_EQ(Doc().pageDirty, 0);
  EXPECT_EQ(Active()->heading(0)->text(), QStringLiteral(" 1998\n1  "));
}

// A page that cannot be written keeps its edits and says why: the grid, the
// document's flags and the work file stay as they were, and nothing is
// saved from a work file without the edits.
TEST_P(GridTest, APageThatCannotBeWrittenKeepsItsEdits) {
  FrmEditCol* w = Open(Completes(3));
  const QByteArray before = WorkBytes();
  const QString target = dir_.filePath(QStringLiteral("kept") + QString::fromLatin1(GetParam()->archiveExtension));
  {
    // The limit is the present size of the file. The three existing records could still be
    // written, but a fourth goes past the end and fails.
    FileSizeLimit limit(uint64_t(before.size()));
    // Column 3 is the blank one after three records, so typing there needs the file to grow.
    ClickCell(0, 3);
    Type(QStringLiteral("2"));
    Key(Qt::Key_Return);
    prompts_.answerPath(target);
    Active()->action("mnuFSave")->trigger();
  }
  ASSERT_FALSE(Messages().empty());
  EXPECT_TRUE(LastText().startsWith(QStringLiteral("Errore di scrittura su file ") + Doc().workPath + QLatin1Char(':')))
      << LastText().toStdString();
  EXPECT_EQ(Doc().pageDirty, -1);
  EXPECT_EQ(Doc().modified, -1);
  EXPECT_EQ(Cell(0, 3), QStringLiteral("2"));
  EXPECT_EQ(WorkBytes(), before);
  EXPECT_FALSE(QFileInfo::exists(target));
  // The path queued for the save dialog is still unused, so saving stopped at the failed page and
  // did not go on to ask for a target.
  EXPECT_EQ(prompts_.pending(), 1u);  // no save dialog was shown

  // Once there is room, the same page goes into the file.
  EXPECT_TRUE(w->CommitPage());
  EXPECT_EQ(Doc().pageDirty, 0);
  EXPECT_EQ(WorkBytes().size(), 4 * Size());
  EXPECT_EQ(Cell(0, 3), QStringLiteral("2"));
}

// A paste that the disk cannot take says so, and the count of complete
// columns stays that of the file.
TEST_P(GridTest, APasteThatCannotBeWrittenIsReported) {
  FrmEditCol* w = Open(Completes(3));
  SelectColumns(0, 1);
  main_->action("tbCopy")->trigger();
  const QByteArray before = WorkBytes();
  // Column 3 lies just past the last record, so both copied records would have to be appended
  // beyond the limit.
  SelectColumns(3, 3);
  {
    FileSizeLimit limit(uint64_t(before.size()));
    w->action("mnuEPaste")->trigger();
  }
  ASSERT_FALSE(Messages().empty());
  EXPECT_TRUE(LastText().startsWith(QStringLiteral("Errore di scrittura su file ") + Doc().workPath + QLatin1Char(':')))
      << LastText().toStdString();
  EXPECT_EQ(WorkBytes(), before);
  EXPECT_EQ(Doc().validCount, 3);
}

// The contest box starts selected: what is typed replaces the 0.
TEST_P(GridTest, TypingIntoTheContestBoxReplacesItsValue) {
  Open(Completes(2));
  // Column 2 is the blank one after two records. Going into its cell makes it the column whose
  // contest data the menu entry opens, hence the 0 in the box.
  ClickCell(0, 2);
  prompts_.answerDialog([](QDialog& d) {
    auto* contest = d.findChild<QLineEdit*>(QStringLiteral("CInfoConcorso"));
    EXPECT_EQ(contest->text(), QStringLiteral("0"));
    // There is no clear() before the keys, unlike for the year below: the 0 must go because it is
    // selected.
    QTest::keyClicks(contest, QStringLiteral("48"));
    auto* year = d.findChild<QLineEdit*>(QStringLiteral("CInfoAnno"));
    year->clear();
    QTest::keyClicks(year, QStringLiteral("1998"));
    if (QLineEdit* series = d.findChild<QLineEdit*>(QStringLiteral("CInfoSerie"))) QTest::keyClicks(series, QStringLiteral("A"));
    d.findChild<QPushButton*>(QStringLiteral("ColInfoOk"))->click();
  });
  Active()->action("mnuColInfo")->trigger();
  EXPECT_EQ(Doc().headings[2].contest, 48);
  EXPECT_EQ(Doc().headings[2].year, 1998);
}

TEST_P(GridTest, CheckCountsTheColumns) {
  std::vector<Draw> d = Completes(10);
  // Fifteen records in all: ten complete, two partial and three empty, one of them in the middle
  // and two at the end.
  d.insert(d.begin() + 3, Partial(50));
  d.insert(d.begin() + 5, Empty());
  d.push_back(Partial(51));
  d.push_back(Empty());
  d.push_back(Empty());
  Open(d);
  std::vector<QString> totals;
  prompts_.answerDialog([&](QDialog& r) {
    for (const char* n : {"CheckedCols", "GoodCols", "BadCols"}) totals.push_back(r.findChild<QLabel*>(QLatin1String(n))->text());
    r.findChild<QPushButton*>(QStringLiteral("CheckReportOk"))->click();
  });
  Active()->action("mnuTCheckFile")->trigger();
  // Empty records are not counted as checked, so 15 - 3 = 12, of which 10 are good and 2 bad.
  EXPECT_EQ(totals, (std::vector<QString>{QStringLiteral(" 12"), QStringLiteral(" 10"), QStringLiteral(" 2")}));
  // Open had set the count to 15, one for each record; the check replaces it with what it found.
  EXPECT_EQ(Doc().validCount, 10);
  // Bad columns keep the flag at 0. The empty document at the end of the test has none and gets
  // -1.
  EXPECT_EQ(Doc().checkPassed, 0);
  EXPECT_EQ(Active()->findChild<QLabel*>(QStringLiteral("Panel1"))->text(), QStringLiteral("Colonne:  10   "));

  // Cancelled while it runs: no report, nothing changed.
  std::vector<Draw> many = Completes(3000);
  WriteFile(Doc().workPath, Work(many));
  // A value that no finished check of this file would give, so a count that changed in spite of
  // the cancel is noticed.
  Doc().validCount = 7;
  // Queued before the check starts, as it has to run from the event loop while the check is under
  // way.
  QTimer::singleShot(0, [&] {
    auto* progress = main_->findChild<QDialog*>(QStringLiteral("frmCheckFile"));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->findChild<QLabel*>(QStringLiteral("StatusLabel"))->text(), QStringLiteral("Verifica in corso...."));
    EXPECT_TRUE(main_->busy());
    main_->SaveCommand();  // refused while the check runs
    progress->findChild<QPushButton*>(QStringLiteral("CheckFileCancel"))->click();
  });
  prompts_.clear();
  Active()->action("mnuTCheckFile")->trigger();
  EXPECT_EQ(Doc().validCount, 7);
  EXPECT_EQ(Doc().checkPassed, 0);
  // Neither a report nor a question from the refused save may have reached the prompts.
  EXPECT_TRUE(prompts_.records().empty());
  EXPECT_EQ(main_->findChild<QDialog*>(QStringLiteral("frmCheckFile")), nullptr);

  // An empty document: no progress window, all totals 0.
  Open({});
  // Open makes the new document the active one, so Doc() below no longer means the one that was
  // cancelled.
  totals.clear();
  prompts_.answerDialog([&](QDialog& r) {
    EXPECT_EQ(main_->findChild<QDialog*>(QStringLiteral("frmCheckFile")), nullptr);
    for (const char* n : {"CheckedCols", "GoodCols", "BadCols"}) totals.push_back(r.findChild<QLabel*>(QLatin1String(n))->text());
    r.accept();
  });
  Active()->action("mnuTCheckFile")->trigger();
  EXPECT_EQ(totals, (std::vector<QString>{QStringLiteral(" 0"), QStringLiteral(" 0"), QStringLiteral(" 0")}));
  EXPECT_EQ(Doc().checkPassed, -1);
}

// Each test runs once per game, and the product name becomes part of the test's name.
// EditorTest::SetUp reads the same parameter to set the game.
INSTANTIATE_TEST_SUITE_P(BothGames, GridTest, ::testing::Values(&kQuintarch, &kTernarch),
                         [](const auto& info) { return std::string(info.param->product); });

}  // namespace
}  // namespace archive::test

namespace archive::test {
namespace {

#ifdef QS_SCREENSHOTS
// Under Xvfb (scripts/screenshots.sh): pictures of the small windows.
TEST(EditorScreenshot, Dialogs) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  for (const GameTraits* each : {&kQuintarch, &kTernarch}) {
    const GameTraits& game = *each;
    const QString out = folder + QLatin1Char('/') + QString::fromLatin1(game.product).toLower();
    // Order matters: the window is declared last and so goes first, while its game and the
    // scripted prompts are still in place.
    GameScope scope(game);
    ScriptedPrompts prompts;
    ui::ScopedPrompts scoped(prompts);
    FrmMdi main;
    ASSERT_TRUE(main.Load());
    main.show();
    FrmEditCol* w = main.NewDocument();
    ASSERT_NE(w, nullptr);
    std::vector<Draw> d;
    for (int i = 0; i < 400; ++i) d.push_back({int16_t(i % 30 + 1), 1998, kColA, kSignsA});
    WriteFile(main.docs()[w->slot()].workPath, game.game == Game::Totogol ? TotogolWork(d) : TotocalcioWork(d));
    auto grab = [&](QWidget& widget, const char* name) {
      // Several rounds of events let layout and painting settle before the picture is taken.
      for (int i = 0; i < 10; ++i) QApplication::processEvents();
      EXPECT_TRUE(widget.grab().save(out + QLatin1Char('-') + QLatin1String(name) + QStringLiteral(".png")));
    };
    w->action("mnuTFind")->trigger();
    auto* find = main.findChild<QDialog*>(QStringLiteral("frmFind"));
    find->findChild<QLineEdit*>(QStringLiteral("SearchAnno"))->setText(QStringLiteral("1998"));
    grab(*find, "find");
    find->hide();
    prompts.answerDialog([&](QDialog& dialog) { grab(dialog, "colinfo"); });
    w->action("mnuColInfo")->trigger();
    // The first run of the check is cancelled once its progress window has been pictured. The
    // second runs on to the report, which the queued answer then pictures.
    QTimer::singleShot(0, [&] {
      if (auto* progress = main.findChild<QDialog*>(QStringLiteral("frmCheckFile"))) {
        grab(*progress, "checkfile");
        progress->findChild<QPushButton*>(QStringLiteral("CheckFileCancel"))->click();
      }
    });
    w->action("mnuTCheckFile")->trigger();
    prompts.answerDialog([&](QDialog& dialog) { grab(dialog, "checkreport"); });
    w->action("mnuTCheckFile")->trigger();
    // With the flag cleared, the window can go at the end of the loop without a question about
    // saving.
    main.docs()[w->slot()].modified = 0;
  }
}
#endif

}  // namespace
}  // namespace archive::test
