// The range grammar as a table of texts, the check before a save with its
// messages, the value triples, the stored items and the editors' list.
#include "fixture.h"

#include "quintor/conditions/rangelistwidget.h"
#include "quintor/conditions/ranges.h"
#include "quintor/document.h"
#include "shell/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

namespace {

using namespace quintor::conditions;
using ctest::ConditionsTest;

struct GrammarCase {
  const char* text;
  bool valid;
  int items;  // when valid
};

TEST(RangeGrammar, TextsAcceptedAndRefused) {
  const GrammarCase cases[] = {
      {"3", true, 1},
      {"3-5", true, 1},
      {"3-5,7", true, 2},
      {" 3 - 5 , 7 ", true, 2},
      {"0-2, 4, 6-8", true, 3},
      {"7 - 7", true, 1},
      {"2-2", true, 1},
      {"3 -5", true, 1},
      {"3- 5", true, 1},
      {"2147483647", true, 1},
      {"1,2,3,4,5,6,7,8,9,10", true, 10},
      {"", false, 0},
      {"   ", false, 0},
      {"5-3", false, 0},
      {"3,,4", false, 0},
      {"3-", false, 0},
      {"-3", false, 0},
      {"3 5", false, 0},
      {"3;5", false, 0},
      {"a", false, 0},
      {"3-5-4", false, 0},
      {"3-5-7", false, 0},
      {"2147483648", false, 0},
      {"99999999999", false, 0},
      {"3,", false, 0},
      {"3\t", false, 0},
  };
  for (const GrammarCase& c : cases) {
    int position = -1, count = 0;
    EXPECT_EQ(ParseRanges(QString::fromLatin1(c.text), position, count), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(count, c.items) << c.text;
    }
  }
}

TEST(RangeGrammar, StopPositionShowsWhereTheTextWentWrong) {
  const std::pair<const char*, int> cases[] = {{"5-3", 3}, {"3,,4", 2}, {"3 5", 2}, {"12a", 2}, {"  7-x", 2}};
  for (auto [text, stop] : cases) {
    int position = -1, count = 0;
    EXPECT_FALSE(ParseRanges(QString::fromLatin1(text), position, count));
    EXPECT_EQ(position, stop) << text;
  }
  // The count runs on across texts.
  int position = 0, count = 2;
  EXPECT_TRUE(ParseRanges(QStringLiteral("1,2"), position, count));
  EXPECT_EQ(count, 4);
}

// The cursor other readers of range texts take items with: blanks around
// the numbers, 32-bit bounds, the order of a pair left to the reader.
TEST(RangeGrammar, CursorTakesOneItemAtATime) {
  struct Case {
    const char* text;
    std::vector<std::pair<int64_t, int64_t>> items;  // read before the end or a failure
    bool toTheEnd;
  };
  const Case cases[] = {
      {" 3 - 5 ,7", {{3, 5}, {7, 7}}, true},
      {"5-3", {{5, 3}}, true},
      {"2147483647", {{2147483647, 2147483647}}, true},
      {"2147483648", {}, false},
      {"1,12-", {{1, 1}}, false},
      {"-4", {}, false},
      {"", {}, false},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromLatin1(c.text);
    RangeCursor cursor{text};
    std::vector<std::pair<int64_t, int64_t>> got;
    bool end = false;
    for (int64_t from = 0, to = 0; cursor.item(from, to);) {
      got.emplace_back(from, to);
      if (cursor.atEnd()) {
        end = true;
        break;
      }
      if (!cursor.at(',')) break;
      ++cursor.pos;
    }
    EXPECT_EQ(got, c.items) << c.text;
    EXPECT_EQ(end, c.toTheEnd) << c.text;
  }
}

class RangeCheckTest : public ConditionsTest {};

TEST_F(RangeCheckTest, MessagesBeforeASave) {
  const QString m1 = shell::MessageText(1), m19 = shell::MessageText(19), m40 = shell::MessageText(40);
  EXPECT_FALSE(CheckRanges({}));
  EXPECT_EQ(takeMessages(), QStringList{m1});

  EXPECT_FALSE(CheckRanges({{"*", "3-5"}, {"A", "5-3"}}));
  EXPECT_EQ(takeMessages(), QStringList{m19});

  EXPECT_TRUE(CheckRanges({{"*", "3-5,7"}, {"B", "9"}}));
  EXPECT_TRUE(takeMessages().isEmpty());

  // Ten items warn once; the save goes on and only nine give values.
  EXPECT_TRUE(CheckRanges({{"*", "1,2,3,4,5,6,7,8,9,10"}, {"*", "11"}}));
  EXPECT_EQ(takeMessages(), QStringList{m40});
  EXPECT_EQ(ParseRangeList({{"*", "1,2,3,4,5,6,7,8,9,10"}}).size(), 9u);

  // A bad text after the ninth item is still refused, so nothing is stored
  // that the engine could not load.
  EXPECT_FALSE(CheckRanges({{"*", "1,2,3,4,5,6,7,8,9,10"}, {"*", "3-"}}));
  EXPECT_EQ(takeMessages(), (QStringList{m40, m19}));
}

TEST(RangeValues, TriplesBoundsAndOverlap) {
  const std::vector<RangeItem> ranges{{"*", "3-5,7"}, {"B", " 10 - 12 "}, {"", "x"}, {"C", "0"}};
  const std::vector<RangeTriple> want{{1, 3, 5}, {1, 7, 7}, {'B', 10, 12}, {'C', 0, 0}};
  const std::vector<RangeTriple> got = ParseRangeList(ranges);
  EXPECT_EQ(got, want);
  EXPECT_FALSE(RangesOverlap(got));
  EXPECT_TRUE(RangesOverlap({{1, 3, 5}, {1, 5, 9}}));
  EXPECT_TRUE(RangesOverlap({{1, 4, 4}, {1, 1, 9}}));
  EXPECT_FALSE(RangesOverlap({{1, 1, 2}, {1, 3, 4}}));

  int64_t low = 0, high = 0;
  MinMaxOfRanges({{"*", "5,7"}}, low, high);
  EXPECT_EQ(low, 5);
  EXPECT_EQ(high, 7);
  MinMaxOfRanges({{"*", "3-5,7"}, {"*", "1-2"}}, low, high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 7);
  MinMaxOfRanges({}, low, high);
  EXPECT_EQ(low, -1);
  EXPECT_EQ(high, 0);
}

class RangeItemTest : public ConditionsTest {};

TEST_F(RangeItemTest, WrittenAndReadBack) {
  const QString element = addElement(rec::kKindSomme, 1, QStringLiteral("Somma"), QByteArray(44, '\0'));
  const QString full = QStringLiteral("1234567890,1234567890,123456789");  // 31 characters
  const std::vector<RangeItem> ranges{{"*", "3-5,7"}, {"B", full}, {"", "9"}};
  ASSERT_TRUE(WriteRanges(doc(), element, ranges));
  const QByteArray bytes = item(element + QStringLiteral("\\range"));
  ASSERT_EQ(bytes.size(), 96);
  EXPECT_EQ(uint8_t(bytes[0]), 1);
  EXPECT_EQ(bytes.mid(1, 5), QByteArray("3-5,7"));
  EXPECT_EQ(uint8_t(bytes[32]), 'B');
  EXPECT_EQ(bytes.mid(33, 31), full.toLatin1());  // no terminator
  EXPECT_EQ(uint8_t(bytes[64]), 0);

  std::vector<RangeItem> back;
  ASSERT_TRUE(ReadRanges(doc(), element, 3, back));
  EXPECT_EQ(back, ranges);
  // A count beyond the item reads what it holds.
  ASSERT_TRUE(ReadRanges(doc(), element, 500, back));
  EXPECT_EQ(back.size(), 3u);

  // Nothing to write keeps the older item; readers go by the count.
  ASSERT_TRUE(WriteRanges(doc(), element, {}));
  EXPECT_EQ(item(element + QStringLiteral("\\range")).size(), 96);
  EXPECT_TRUE(takeMessages().isEmpty());

  const QString missing = addElement(rec::kKindSomme, 2, QStringLiteral("Altra"), QByteArray(44, '\0'));
  EXPECT_FALSE(ReadRanges(doc(), missing, 1, back));
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(5)});
}

// The editors' list: one line per range and the empty last line.
TEST(RangeListModel, CommitsAndMoves) {
  RangeList list;
  list.load({{"*", "1-3"}, {"A", "5"}});
  ASSERT_EQ(list.lines().size(), 3u);
  EXPECT_EQ(list.lines().back().text, QString());

  // A valid text on the last line appends an empty line with CrecT's code.
  list.select(2);
  EXPECT_EQ(list.commitDown(QStringLiteral("7-9"), QStringLiteral("B"), QStringLiteral("C - Tipo C")),
            RangeList::Commit::Done);
  EXPECT_EQ(list.lines().size(), 4u);
  EXPECT_EQ(list.lines()[2], (RangeItem{"B", "7-9"}));
  EXPECT_EQ(list.lines()[3].code, QStringLiteral("C"));
  EXPECT_EQ(list.current(), 3);

  // Emptying a middle line and pressing Down removes it.
  list.select(1);
  EXPECT_EQ(list.commitDown(QString(), QStringLiteral("A"), QStringLiteral("*")), RangeList::Commit::Done);
  EXPECT_EQ(list.ranges(), (std::vector<RangeItem>{{"*", "1-3"}, {"B", "7-9"}}));
  EXPECT_EQ(list.current(), 1);

  // An empty last line stays.
  list.select(2);
  EXPECT_EQ(list.commitUp(QString(), QStringLiteral("*"), QStringLiteral("*")), RangeList::Commit::Done);
  EXPECT_EQ(list.lines().size(), 3u);
  EXPECT_EQ(list.current(), 1);

  // An invalid text keeps the line and says where it went wrong.
  EXPECT_EQ(list.commit(QStringLiteral("7-"), QStringLiteral("B"), QStringLiteral("*")), RangeList::Commit::Invalid);
  EXPECT_EQ(list.stopPosition(), 2);
  EXPECT_EQ(list.lines()[1].text, QStringLiteral("7-9"));

  // Down never goes past line 8.
  RangeList many;
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(many.commitDown(QString::number(i), QStringLiteral("*"), QStringLiteral("*")), RangeList::Commit::Done);
  EXPECT_EQ(many.current(), 8);
  EXPECT_EQ(many.ranges().size(), 9u);
}

// The list control of a range editor, driven by keys and clicks; what it
// leaves is stored and read back.
class RangeWidgetTest : public ConditionsTest {
 protected:
  void SetUp() override {
    ConditionsTest::SetUp();
    widget = std::make_unique<RangeListWidget>(true);
    QStringList lines{QStringLiteral("* - Punteggi")};
    for (char c = 'A'; c <= 'Z'; ++c) lines << QStringLiteral("%1 - Tipo %1").arg(QLatin1Char(c));
    widget->setRecoveryLines(lines);
    widget->show();
    widget->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget.get()));
  }
  void typeLine(const char* text) {
    widget->TScoreText->setFocus();
    widget->TScoreText->selectAll();
    QTest::keyClick(widget->TScoreText, Qt::Key_Backspace);
    QTest::keyClicks(widget->TScoreText, QString::fromLatin1(text));
  }
  std::unique_ptr<RangeListWidget> widget;
};

TEST_F(RangeWidgetTest, EditingTheListByKeys) {
  widget->load({{"*", "1-3"}});
  EXPECT_EQ(widget->TScoreText->text(), QStringLiteral("1-3"));
  ASSERT_EQ(widget->ListScore->count(), 2);
  EXPECT_EQ(widget->ListScore->item(1)->data(Qt::UserRole).toInt(), 42);
  EXPECT_EQ(widget->ListScore->item(0)->data(Qt::UserRole).toInt(), 1);

  // Down to the empty line; a valid text there appends a new empty line
  // whose code is CrecT's choice.
  QTest::keyClick(widget->TScoreText, Qt::Key_Down);
  EXPECT_EQ(widget->model().current(), 1);
  widget->CrecT->setCurrentIndex(3);
  typeLine("5a-7;");  // the filter lets only digits, "-" and "," through
  EXPECT_EQ(widget->TScoreText->text(), QStringLiteral("5-7"));
  QTest::keyClick(widget->TScoreText, Qt::Key_Down);
  ASSERT_EQ(widget->ListScore->count(), 3);
  EXPECT_EQ(widget->TscoreType->text(), QStringLiteral("C"));

  // The code box takes a letter and commits the line with it.
  typeLine("9,12");
  QTest::keyClick(widget->TScoreText, Qt::Key_Home);
  QTest::keyClick(widget->TScoreText, Qt::Key_Left);
  EXPECT_TRUE(widget->TscoreType->hasFocus());
  QTest::keyClick(widget->TscoreType, Qt::Key_B);
  EXPECT_EQ(widget->TscoreType->text(), QStringLiteral("B"));
  EXPECT_EQ(widget->ranges(), (std::vector<RangeItem>{{"*", "1-3"}, {"*", "5-7"}, {"B", "9,12"}}));

  // An invalid text stops with message 19 and its wrong part selected.
  widget->SpinUp->click();
  EXPECT_EQ(widget->model().current(), 1);
  typeLine("7-5");
  QTest::keyClick(widget->TScoreText, Qt::Key_Up);
  EXPECT_EQ(takeMessages(), QStringList{shell::MessageText(19)});
  EXPECT_EQ(widget->model().current(), 1);
  EXPECT_EQ(widget->TScoreText->selectedText(), QStringLiteral("7-5"));
  EXPECT_FALSE(widget->commitText());
  takeMessages();

  // Emptying a middle line removes it.
  typeLine("");
  widget->SpinDown->click();
  EXPECT_EQ(widget->ranges(), (std::vector<RangeItem>{{"*", "1-3"}, {"B", "9,12"}}));
  EXPECT_EQ(widget->TScoreText->text(), QStringLiteral("9,12"));

  // What the list leaves is stored and read back the same.
  const QString element = addElement(rec::kKindSomme, 1, QStringLiteral("Somma"), QByteArray(44, '\0'));
  ASSERT_TRUE(WriteRanges(doc(), element, widget->ranges()));
  std::vector<RangeItem> back;
  ASSERT_TRUE(ReadRanges(doc(), element, 2, back));
  EXPECT_EQ(back, widget->ranges());
  EXPECT_EQ(item(element + QStringLiteral("\\range")).at(32), 'B');
}

}  // namespace
