// The score grid: keys and clicks on the boxes, the second level in both
// modes and the "pcons" rows they give, and records that do not hold
// together.
#include "fixture.h"

#include "qcrecords/kind_records.h"
#include "qcrecords/store.h"
#include "quintor/conditions/grid.h"
#include "quintor/conditions/itemio.h"
#include "shell/text.h"
#include "quintor/document.h"
#include "quintor/conditions/scoregridwidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace {

using namespace quintor::conditions;
using ctest::ConditionsTest;
using Key = ScoreGrid::Key;

const QStringList kOrdinary = [] {
  QStringList l{QStringLiteral("* - Punteggi")};
  for (char c = 'A'; c <= 'Z'; ++c) l << QStringLiteral("%1 - Tipo %1").arg(QLatin1Char(c));
  return l;
}();

QByteArray bytesOf(const std::vector<quintcore::records::PConsRec>& rows) {
  const std::vector<uint8_t> b = quintcore::records::EncodeArray(rows.data(), rows.size());
  return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

QByteArray row(uint8_t score, std::initializer_list<uint8_t> codes) {
  QByteArray r(10, '\0');
  r[0] = char(score);
  int i = 2;
  for (uint8_t c : codes) r[i++] = char(c);
  return r;
}

TEST(ScoreGridKeys, FirstLevelWithoutSecond) {
  ScoreGrid g(8, 1, false);
  g.setRecoveryLines(kOrdinary);
  // A letter picks its CrecT line and the box takes that line's character.
  ScoreGrid::Focus f = g.keyPressScore(2, QLatin1Char('b'));
  EXPECT_EQ(g.cell(2), QStringLiteral("B"));
  EXPECT_EQ(g.recovery(), 2);
  EXPECT_EQ(f.index, 3);
  // With the link letters the same key gives the lower case letter.
  ScoreGrid link(8, 1, false);
  link.setRecoveryLines({QStringLiteral("* - Punteggi"), QStringLiteral("a - Tipo a"), QStringLiteral("b - Tipo b")});
  link.keyPressScore(0, QLatin1Char('B'));
  EXPECT_EQ(link.cell(0), QStringLiteral("b"));
  // A letter beyond the lines is ignored; other characters are dropped.
  f = link.keyPressScore(1, QLatin1Char('z'));
  EXPECT_EQ(link.cell(1), QString());
  EXPECT_EQ(f.where, ScoreGrid::Focus::Stay);
  link.keyPressScore(1, QLatin1Char('7'));
  EXPECT_EQ(link.cell(1), QString());

  // Space twice with "*": set, then empty, staying on the box.
  g.setRecovery(0);
  f = g.keyPressScore(5, QLatin1Char(' '));
  EXPECT_EQ(g.cell(5), QStringLiteral("*"));
  EXPECT_EQ(f.index, 5);
  g.keyPressScore(5, QLatin1Char(' '));
  EXPECT_EQ(g.cell(5), QString());
  // Enter toggles and moves on, wrapping at the end.
  f = g.keyPressScore(7, QLatin1Char('\r'));
  EXPECT_EQ(g.cell(7), QStringLiteral("*"));
  EXPECT_EQ(f.index, 0);
  // Delete empties and moves; the arrows wrap both ways.
  f = g.keyDownScore(7, Key::Delete);
  EXPECT_EQ(g.cell(7), QString());
  EXPECT_EQ(f.index, 0);
  EXPECT_EQ(g.keyDownScore(0, Key::Left).index, 7);
  EXPECT_EQ(g.keyDownScore(0, Key::Up).index, 7);
  EXPECT_EQ(g.keyDownScore(7, Key::Right).index, 0);
  EXPECT_EQ(g.keyDownScore(7, Key::Down).index, 0);
  // A click fills an empty box and empties a filled one.
  g.setRecovery(3);
  g.clickScore(4);
  EXPECT_EQ(g.cell(4), QStringLiteral("C"));
  g.clickScore(4);
  EXPECT_EQ(g.cell(4), QString());

  g.keyPressScore(1, QLatin1Char('*'));
  g.keyPressScore(6, QLatin1Char('a'));
  EXPECT_EQ(g.codes(), (std::vector<uint8_t>{0, 1, 'B', 0, 0, 0, 'A', 0}));
  int low = 0, high = 0;
  g.bounds(low, high);
  EXPECT_EQ(low, 2);
  EXPECT_EQ(high, 7);
}

// The widget, driven through its named boxes as a user would.
class GridWidgetTest : public ConditionsTest {
 protected:
  void SetUp() override {
    ConditionsTest::SetUp();
    widget = std::make_unique<ScoreGridWidget>(grid, true);
    widget->setRecoveryLines(kOrdinary);
    widget->show();
    widget->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget.get()));
  }
  QLineEdit* box(const char* name, int i) {
    return widget->findChild<QLineEdit*>(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
  }
  void type(const char* name, int i, const char* keys) {
    QLineEdit* b = box(name, i);
    ASSERT_NE(b, nullptr);
    b->setFocus();
    // Each key goes where the focus has moved, as typing does.
    for (const char* k = keys; *k != 0; ++k) QTest::keyClick(QApplication::focusWidget(), *k);
  }

  ScoreGrid grid{9, 0, true};
  std::unique_ptr<ScoreGridWidget> widget;
};

TEST_F(GridWidgetTest, OneRowForAllScoresGivesEachScoreItsPositions) {
  auto* particolare = widget->findChild<QCheckBox*>(QStringLiteral("ChkConsType"));
  ASSERT_NE(particolare, nullptr);
  EXPECT_FALSE(particolare->isChecked());  // one row, the default
  type("LrecP", 3, "*");
  type("LrecP", 5, "b");
  EXPECT_EQ(box("LrecP", 5)->text(), QStringLiteral("B"));
  // Down from score 3 reaches position 3 of the row.
  box("LrecP", 3)->setFocus();
  QTest::keyClick(box("LrecP", 3), Qt::Key_Down);
  EXPECT_TRUE(box("LrecC", 2)->hasFocus());
  type("LrecC", 0, "cc");
  QTest::mouseClick(box("LrecC", 7), Qt::LeftButton);  // takes CrecT's line: "C"
  EXPECT_EQ(box("LrecC", 7)->text(), QStringLiteral("C"));
  // The Azione row: Enter toggles a box and moves on.
  auto* azione = widget->findChild<QCheckBox*>(QStringLiteral("Check1_7"));
  azione->setFocus();
  QTest::keyClick(azione, Qt::Key_Return);
  EXPECT_FALSE(grid.azione(7));

  int16_t count = 0;
  std::vector<quintcore::records::PConsRec> rows;
  grid.buildPCons(count, rows);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(grid.consType(), 1);
  // Score 3 keeps its three positions, score 5 its five.
  EXPECT_EQ(bytesOf(rows), row(3, {'C', 'C', 0}) + row(5, {'C', 'C', 0, 0, 0}));
}

TEST_F(GridWidgetTest, PerScoreRowsAndRemovingAScore) {
  auto* particolare = widget->findChild<QCheckBox*>(QStringLiteral("ChkConsType"));
  auto* combo = widget->findChild<QComboBox*>(QStringLiteral("ComboCons"));
  type("LrecP", 5, "a");
  QTest::mouseClick(particolare, Qt::LeftButton);
  EXPECT_TRUE(particolare->isChecked());
  EXPECT_EQ(particolare->property("Tag").toString(), QStringLiteral("0"));
  EXPECT_EQ(combo->count(), 1);
  // A second-level click does nothing until a score is chosen.
  QTest::mouseClick(box("LrecC", 0), Qt::LeftButton);
  EXPECT_EQ(box("LrecC", 0)->text(), QString());

  type("LrecP", 2, "*");  // inserted before 5
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), QStringLiteral("2"));
  // The focus moved on to the empty box 3, which chooses no score.
  EXPECT_EQ(combo->currentIndex(), -1);
  emit combo->activated(0);
  EXPECT_EQ(grid.comboScore(), 2);
  EXPECT_TRUE(box("LrecC", 1)->isEnabled());
  EXPECT_FALSE(box("LrecC", 2)->isEnabled());
  type("LrecC", 0, "c*");  // "*" is held as 42 in the matrix
  EXPECT_EQ(grid.matrix()[2][0], 'C');
  EXPECT_EQ(grid.matrix()[2][1], 42);
  // Focus on a filled score box chooses its row.
  box("LrecP", 5)->setFocus();
  EXPECT_EQ(combo->currentText(), QStringLiteral("5"));
  type("LrecC", 4, "d");
  EXPECT_EQ(grid.matrix()[5][4], 'D');

  int16_t count = 0;
  std::vector<quintcore::records::PConsRec> rows;
  grid.buildPCons(count, rows);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(bytesOf(rows), row(2, {'C', 42}) + row(5, {0, 0, 0, 0, 'D'}));

  // Emptying score 5 removes its row and its entry.
  box("LrecP", 5)->setFocus();
  QTest::keyClick(box("LrecP", 5), Qt::Key_Delete);
  EXPECT_EQ(combo->count(), 1);
  EXPECT_EQ(combo->currentIndex(), -1);
  for (uint8_t c : grid.matrix()[5]) EXPECT_EQ(c, 0);
  grid.buildPCons(count, rows);
  EXPECT_EQ(bytesOf(rows), row(2, {'C', 42}));

  // Without codes there is no row and the count stays -1.
  ScoreGrid bare(9, 0, true);
  bare.keyPressScore(4, QLatin1Char('*'));
  bare.buildPCons(count, rows);
  EXPECT_EQ(count, -1);
  EXPECT_TRUE(rows.empty());
}

TEST_F(GridWidgetTest, ShowingAStoredRecordKeepsItsMatrix) {
  const uint8_t codes[9] = {0, 0, 1, 0, 'B', 0, 0, 0, 0};
  quintcore::records::PConsRec two;
  two.score = 2;
  two.codes[0] = 'A';
  quintcore::records::PConsRec bogus;  // a score byte from the file beyond 8
  bogus.score = 200;
  bogus.codes[0] = 'Z';
  grid.show(codes, 9, 0, {two, bogus});
  widget->refresh();
  auto* combo = widget->findChild<QComboBox*>(QStringLiteral("ComboCons"));
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentIndex(), -1);  // nothing chosen
  EXPECT_EQ(grid.matrix()[2][0], 'A');
  int16_t count = 0;
  std::vector<quintcore::records::PConsRec> rows;
  grid.buildPCons(count, rows);
  EXPECT_EQ(bytesOf(rows), row(2, {'A'}));
}

class GridStoreTest : public ConditionsTest {};

TEST_F(GridStoreTest, DamagedSecondLevelIsBoundedAndSkipped) {
  quintcore::records::PariRec pari;
  pari.scores[3] = 1;
  pari.pconsCount = 32767;  // far beyond the item
  const QString element = addElement(rec::kKindPari, 1, QStringLiteral("Pari"), ctest::Bytes(pari));
  QByteArray pcons = row(3, {'A', 'B', 'C'}) + row(9, {'Z'}) + row(255, {'Y'}) + QByteArray("\x01\x02\x03", 3);
  quintor::WriteItemBytes(doc(), element + QStringLiteral("\\pcons"), pcons.constData(), uint32_t(pcons.size()));

  std::array<uint8_t, 10> scores;
  scores.fill(0xEE);  // left over from an earlier condition
  int16_t count = 0;
  PConsMatrix matrix;
  RetrieveScoresByKind(doc(), element, rec::kKindPari, scores, count, matrix);
  EXPECT_EQ(scores, (std::array<uint8_t, 10>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(count, 32767);
  EXPECT_EQ(matrix[3][0], 'A');
  EXPECT_EQ(matrix[3][2], 'C');
  for (int s = 0; s < 9; ++s) {
    if (s == 3) continue;
    for (uint8_t c : matrix[size_t(s)]) EXPECT_EQ(c, 0) << s;
  }

  // A short record keeps the defaults of what it does not hold.
  const QString shortOne = addElement(rec::kKindConsecutivi, 2, QStringLiteral("Corto"), QByteArray("\x01\x00\x05", 3));
  RetrieveScoresByKind(doc(), shortOne, rec::kKindConsecutivi, scores, count, matrix);
  EXPECT_EQ(scores[1], 5);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(takeMessages().isEmpty());
}

TEST_F(GridStoreTest, ScoreBoundsOfAnyCondition) {
  quintcore::records::ConsecutiviRec consec;
  consec.scores[1] = 1;  // value 2
  consec.scores[2] = 'A';
  consec.scores[6] = 1;  // value 7
  const QString withScores = addElement(rec::kKindConsecutivi, 1, QStringLiteral("C"), ctest::Bytes(consec));
  const QString none = addElement(rec::kKindConsecutivi, 2, QStringLiteral("N"), QByteArray(18, '\0'));
  int64_t low = 0, high = 0;
  ScoreBounds(doc(), withScores, rec::kKindConsecutivi, low, high);
  EXPECT_EQ(low, 2);
  EXPECT_EQ(high, 7);
  ScoreBounds(doc(), none, rec::kKindConsecutivi, low, high);
  EXPECT_EQ(low, 255);
  EXPECT_EQ(high, 0);
  ScoreBounds(doc(), none, rec::kKindGrupCondMultipli, low, high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 1);

  quintcore::records::SommeRec somme;
  somme.rangeCount = 2;
  const QString sums = addElement(rec::kKindSomme, 3, QStringLiteral("S"), ctest::Bytes(somme));
  QByteArray ranges(64, '\0');
  ranges[0] = 1;
  ranges.replace(1, 5, "40-60");
  ranges[32] = 'B';
  ranges.replace(33, 6, "90,100");
  quintor::WriteItemBytes(doc(), sums + QStringLiteral("\\range"), ranges.constData(), 64);
  ScoreBounds(doc(), sums, rec::kKindSomme, low, high);
  EXPECT_EQ(low, 40);
  EXPECT_EQ(high, 100);
}

}  // namespace

namespace {

namespace rec = quintcore::records;

// Every kind with scores, stored once, read by the editors' reader and by
// the engine's: the same codes and the same second-level count.
TEST_F(GridStoreTest, EditorsAndEngineReadTheSameScores) {
  int kinds = 0;
  int number = 1;
  for (const rec::ElementKindRow& row : rec::kElementKinds) {
    if (row.scores == rec::KindScores::kNone) continue;
    ++kinds;
    QByteArray data;
    int ranges = 0;
    int pcons = 0;
    ASSERT_TRUE(rec::WithKindRecord(row.code, [&](auto r) {
      if constexpr (requires { r.scores; })
        for (size_t i = 0; i < std::size(r.scores); i += 2) r.scores[i] = uint8_t(i == 0 ? 1 : 'A' + i);
      if constexpr (requires { r.pconsCount; }) r.pconsCount = int16_t(pcons = 2);
      if constexpr (requires { r.rangeCount; }) r.rangeCount = int16_t(ranges = 3);
      data = ctest::Bytes(r);
    })) << row.code;
    const QString element = addElement(row.code, number++, QString::fromLatin1(row.name), data);
    if (ranges > 0) {
      std::vector<rec::RangeRec> stored(static_cast<size_t>(ranges));
      stored[0].code = 'B';
      stored[1].code = 1;
      stored[2].code = 0xC8;
      ASSERT_TRUE(WriteArrayItem(doc(), element, rec::kItemRange, stored));
    }
    if (pcons > 0) {
      ASSERT_TRUE(WriteArrayItem(doc(), element, rec::kItemPCons, std::vector<rec::PConsRec>(static_cast<size_t>(pcons))));
    }

    std::array<uint8_t, 10> editor;
    int16_t editorCount = -9;
    PConsMatrix matrix;
    RetrieveScoresByKind(doc(), element, row.code, editor, editorCount, matrix);
    std::array<uint8_t, 10> engine;
    int16_t engineCount = -9;
    EXPECT_TRUE(rec::RetrieveScores(doc(), shell::ToAnsi(element), row.code, engine, engineCount)) << row.name;
    EXPECT_EQ(editor, engine) << row.name;
    EXPECT_EQ(editorCount, engineCount) << row.name;
    EXPECT_EQ(editorCount, pcons) << row.name;
    EXPECT_TRUE(std::any_of(editor.begin(), editor.end(), [](uint8_t c) { return c > 1; })) << row.name;
  }
  EXPECT_EQ(kinds, 16);
  EXPECT_TRUE(takeMessages().isEmpty());
}

}  // namespace
