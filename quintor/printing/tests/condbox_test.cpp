/*
 * Checks the measuring and drawing of condition boxes and kind labels by comparing recorded
 * drawing operations with positions worked out by hand. The fixture puts one condition into a fake
 * list, makes it current and hands its info to the functions under test, which read the rows
 * through the same list. Most expected numbers rest on the recorder's fixed metrics, 0.2 a
 * character and 0.5 a line. The recorder collects operations until cleared, so tests clear it
 * before counting a second drawing.
 */
#include "fake_condlist.h"
#include "printing/condbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using quintor::printing::CondBoxInfoRec;
using quintor::printing::CondBoxRowRec;

using print::RecordingTarget;
using quintor::printing::BoxMode;
using quintor::printing::BoxSize;
using quintor::printing::BoxText;
using quintor::printing::Padded;
using Kind = RecordingTarget::Kind;

class CondBoxes : public testing::Test {
 protected:
  // The box of the single condition c, made current.
  CondBoxInfoRec Load(const qtest::FakeCondition& c, int page = 0) {
    // Releases the list of an earlier Load, since a test may load several conditions in turn.
    lists.deleteCondList(list);
    lists.conditions = {c};
    lists.getCondList(1, list, 3);
    // The second number picks the page of a condition that is split over several boxes.
    CondIndexRec index{0, page};
    EXPECT_NE(lists.getCondAt(list, index), 0u);
    CondBoxInfoRec info{};
    lists.getCondBoxInfo(list, info);
    return info;
  }
  BoxSize Measure(const CondBoxInfoRec& info) { return quintor::printing::MeasureCondBox(target, lists, list, info); }

  // Width from the rows themselves: 0.2 a character, one blank each side.
  static double BruteWidth(const qtest::FakeCondition& c, int page = 0) {
    // Computed apart from MeasureCondBox, so that the two can disagree. Empty rows add nothing,
    // and a caption wider than all columns together decides the width.
    double width = 0;
    for (const CondBoxRowRec& row : c.rows[size_t(page)]) {
      if (row.empty) continue;
      // "Punti" has 5 characters and two blanks, which gives 1.4 if no cell is longer.
      size_t chars = BoxText(row.title).size() + 2;
      for (int i = 0; i < row.cellCount; ++i) chars = std::max<size_t>(chars, BoxText(row.cells[i]).size() + 2);
      width += 0.2 * double(chars);
    }
    return std::max(width, 0.2 * double(BoxText(c.pages[size_t(page)].caption).size() + 2));
  }

  // Coordinates are sums of fractions such as 0.2, so they are compared with a tolerance instead
  // of exactly.
  bool HasLine(double x1, double y1, double x2, double y2) const {
    for (const auto& op : target.ops(Kind::Line))
      if (std::fabs(op.x - x1) < 1e-9 && std::fabs(op.y - y1) < 1e-9 && std::fabs(op.x2 - x2) < 1e-9 &&
          std::fabs(op.y2 - y2) < 1e-9)
        return true;
    return false;
  }
  bool HasText(const QString& text, double x, double y) const {
    for (const auto& op : target.ops(Kind::Text))
      if (op.text == text && std::fabs(op.x - x) < 1e-9 && std::fabs(op.y - y) < 1e-9) return true;
    return false;
  }

  qtest::FakeCondLists lists;
  CondListRec list{};
  RecordingTarget target;
};

TEST_F(CondBoxes, EveryKindMeasuredAndDrawn) {
  for (const qtest::FakeCondition& c : qtest::OneOfEachKind()) {
    const CondBoxInfoRec info = Load(c);
    SCOPED_TRACE(BoxText(info.kindName).toStdString());
    const BoxSize size = Measure(info);
    EXPECT_NEAR(size.width, BruteWidth(c), 1e-9);
    // 13 lines: the caption, the column titles and 11 cells.
    EXPECT_NEAR(size.height, 0.5 * 13, 1e-9);
    target.clear();
    quintor::printing::DrawCondBox(target, lists, list, info, 1, 2, size, {});
    // The caption, then each shown row's title and its 11 cells.
    const auto texts = target.texts();
    ASSERT_EQ(texts.size(), 1u + 2u * 12u);
    EXPECT_EQ(texts[0], Padded(BoxText(info.caption)));
    EXPECT_EQ(texts[1], QStringLiteral(" Punti "));
    // The cell with index 8 lies below the top at 2, the caption and the title line: 2 + 0.5 + 0.5
    // + 4 = 7.
    EXPECT_TRUE(HasText(QStringLiteral(" 8 "), 1, 2 + 0.5 + 0.5 + 8 * 0.5));
    // Caption frame, two rules per column, the body frame, one separator.
    EXPECT_EQ(target.ops(Kind::Line).size(), 4u + 4u + 4u + 1u);
  }
  // A box of two pages: each page's caption carries its page.
  const qtest::FakeCondition link = qtest::MakeCondition(QStringLiteral("Link"), 9, QStringLiteral("Catena"),
                                                         {{QStringLiteral("Membri"), {QStringLiteral("a")}}}, 1, 2);
  // The page suffix counts towards the width: 14 characters with the blanks give 2.8.
  for (int page : {0, 1}) {
    const CondBoxInfoRec info = Load(link, page);
    const BoxSize size = Measure(info);
    EXPECT_NEAR(size.width, 0.2 * 14, 1e-9);  // " Catena (1/2) "
    target.clear();
    quintor::printing::DrawCondBox(target, lists, list, info, 0, 0, size, {});
    EXPECT_EQ(target.texts()[0], QStringLiteral(" Catena (%1/2) ").arg(page + 1));
  }
}

TEST_F(CondBoxes, ColumnsRulesAndTheLastColumnReachingTheRightSide) {
  const qtest::FakeCondition c = qtest::MakeCondition(
      QStringLiteral("Somme"), 4, QStringLiteral("Somme4"),
      {{QStringLiteral("Punti"), {QStringLiteral("0"), QStringLiteral("1")}, 0x10},
       {QStringLiteral("Stat"), {QStringLiteral("12")}, 0x2}});
  const CondBoxInfoRec info = Load(c);
  const BoxSize size = Measure(info);
  ASSERT_NEAR(size.width, 2.6, 1e-9);  // " Punti " 1.4 + " Stat " 1.2
  quintor::printing::DrawCondBox(target, lists, list, info, 1, 2, size, {});
  // The caption is centred over the box: 8 characters take 1.6 of 2.6, so it starts 0.5 in from
  // the left, at 1.5.
  EXPECT_TRUE(HasText(QStringLiteral(" Somme4 "), 1 + (2.6 - 1.6) / 2, 2));
  // The second column starts where the first ends, 1 + 1.4, and its title lies one line below the
  // caption.
  EXPECT_TRUE(HasText(QStringLiteral(" Stat "), 2.4, 2.5));
  EXPECT_TRUE(HasText(QStringLiteral(" 12 "), 2.4, 3.0));
  // The vertical rules start below the caption and end at the bottom of the box, 2 + 13 * 0.5 =
  // 8.5.
  for (double x : {1.0, 2.4, 3.6}) EXPECT_TRUE(HasLine(x, 2.5, x, 8.5)) << x;
  // Bit i: a rule above cell i.
  EXPECT_TRUE(HasLine(1, 2.5 + 0.5 + 4 * 0.5, 2.4, 5.0));
  // 0x2 sets bit 1, so the rule lies above the second cell, one title and one cell below 2.5.
  EXPECT_TRUE(HasLine(2.4, 2.5 + 0.5 + 0.5, 3.6, 3.5));

  // A caption wider than the columns stretches the last one.
  const qtest::FakeCondition wide = qtest::MakeCondition(
      QStringLiteral("Somme"), 5, QStringLiteral("Un nome molto lungo"),
      {{QStringLiteral("Punti"), {QStringLiteral("0")}}, {QStringLiteral("Stat"), {QStringLiteral("1")}, 0x1}});
  const CondBoxInfoRec wi = Load(wide);
  const BoxSize ws = Measure(wi);
  // The caption's 19 characters and two blanks give 4.2, while the columns need just 2.6. The last
  // column takes up the rest and grows from 1.2 to 2.8.
  ASSERT_NEAR(ws.width, 0.2 * 21, 1e-9);
  target.clear();
  quintor::printing::DrawCondBox(target, lists, list, wi, 0, 0, ws, {});
  EXPECT_TRUE(HasLine(0 + ws.width, 0.5, ws.width, ws.height));
  // 0x1 puts the rule above the first cell, directly below the title line.
  EXPECT_TRUE(HasLine(1.4, 1.0, ws.width, 1.0));  // the rule spans the stretched column

  // A cell wider than its title gives the column its width.
  const qtest::FakeCondition cell = qtest::MakeCondition(
      QStringLiteral("Somme"), 6, QStringLiteral("S"), {{QStringLiteral("Az"), {QStringLiteral("1-2-3-4-5")}}});
  // The 9 characters of the cell and two blanks outweigh the title "Az" and the caption "S".
  EXPECT_NEAR(Measure(Load(cell)).width, 0.2 * 11, 1e-9);
}

TEST_F(CondBoxes, EmptyRowsPrognosisAndTheDrawFlag) {
  // Every row empty: the framed caption line over an empty framed body.
  const qtest::FakeCondition bare = qtest::MakeCondition(QStringLiteral("Tra"), 7, QStringLiteral("Vuota"), {});
  const CondBoxInfoRec bi = Load(bare);
  const BoxSize bs = Measure(bi);
  // Without rows the caption alone decides: 5 characters and two blanks.
  EXPECT_NEAR(bs.width, 0.2 * 7, 1e-9);
  quintor::printing::DrawCondBox(target, lists, list, bi, 0, 0, bs, {});
  EXPECT_EQ(target.texts().size(), 1u);
  // Two frames of four lines each, with no column rules and no separators.
  EXPECT_EQ(target.ops(Kind::Line).size(), 8u);

  // The prognosis: 15 or 30 cells a column, 17 or 32 lines high.
  for (uint16_t cells : {15, 30}) {
    qtest::FakeCondition pron = qtest::MakeCondition(QStringLiteral("Pronostici"), 1, QStringLiteral("Pron"),
                                                     {{QStringLiteral("N."), {QStringLiteral("1")}}});
    pron.pages[0].cellsPerRow = cells;
    // Caption and title lines come on top of the cells: 15 cells give 8.5 and 30 give 16.
    EXPECT_NEAR(Measure(Load(pron)).height, 0.5 * (cells + 2), 1e-9);
  }

  // Drawing off: nothing reaches the target, the size is the same.
  const qtest::FakeCondition c = qtest::OneOfEachKind()[3];
  const CondBoxInfoRec info = Load(c);
  const BoxSize size = Measure(info);
  target.clear();
  // The first flag turns drawing off, the second chooses screen colours. The two label functions
  // take the drawing switch as their last argument.
  quintor::printing::DrawCondBox(target, lists, list, info, 0, 0, size, {false, true});
  quintor::printing::DrawKindLabel(target, QStringLiteral("Somme"), 0, 0, 9, 1, 1, false);
  quintor::printing::DrawStripLabel(target, QStringLiteral("Somme"), 50, 0, 0, 1000, 200, false);
  EXPECT_TRUE(target.ops().empty());
  EXPECT_NEAR(Measure(info).width, size.width, 1e-12);
}

TEST_F(CondBoxes, ScreenColoursByState) {
  // Black stands for enabled, grey for disabled and blue for statistical. The last case shows that
  // statistical wins over disabled.
  const struct {
    int state;
    uint16_t enabled, statistic;
    QColor colour;
  } cases[] = {{1, 1, 0, Qt::black}, {0, 0, 0, QColor(128, 128, 128)}, {2, 1, 1, QColor(0, 0, 255)},
               {2, 0, 1, QColor(0, 0, 255)}};
  for (const auto& k : cases) {
    qtest::FakeCondition c = qtest::OneOfEachKind()[0];
    c.pages[0].enabled = k.enabled;
    c.pages[0].statistic = k.statistic;
    const CondBoxInfoRec info = Load(c);
    target.clear();
    quintor::printing::DrawCondBox(target, lists, list, info, 0, 0, Measure(info), {true, true});
    // Lines and texts alike have to carry the colour of the state, so each recorded operation is
    // checked.
    for (const auto& op : target.ops()) EXPECT_EQ(op.color, k.colour) << k.enabled << k.statistic;
    // Paper has no colours: the target's own colour stays.
    target.setForeColor(Qt::darkGreen);
    target.clear();
    quintor::printing::DrawCondBox(target, lists, list, info, 0, 0, Measure(info), {true, false});
    EXPECT_EQ(target.ops()[0].color, QColor(Qt::darkGreen));
    target.setForeColor(Qt::black);
  }
}

TEST_F(CondBoxes, PaperKindLabelOneWordALine) {
  // Unlike the label's own Arial in name, size and style, so a font left unrestored would show in
  // the comparisons below.
  const print::FontDesc before{QStringLiteral("Courier New"), 12, true, true};
  target.setFont(before);
  const int slot = 21;  // "Punto di Attrazione"
  const QImage icon = quintor::printing::KindIcon(slot);
  // The icon is 0.8 wide and its height follows from the proportions of the image.
  const double ih = 0.8 * icon.height() / icon.width();
  // The factor 1.5 scales the text: characters become 0.3 wide, so the 10 of "Attrazione" need
  // 3.0.
  const BoxSize s = quintor::printing::MeasureKindLabel(target, QStringLiteral("Punto di Attrazione"), slot, 1.5);
  // Arial 15: 0.3 a character, 0.75 a line; "Attrazione" is the widest word.
  EXPECT_NEAR(s.width, 3.0, 1e-9);
  EXPECT_NEAR(s.height, ih + 3 * 0.75, 1e-9);
  EXPECT_EQ(target.font(), before);
  // Two blanks give an empty line; a short name is as wide as the icon.
  const BoxSize two = quintor::printing::MeasureKindLabel(target, QStringLiteral("A  B"), slot, 1);
  // At factor 1 the widest word takes 0.2, less than the icon's 0.8. The three lines are "A", the
  // empty one and "B".
  EXPECT_NEAR(two.width, 0.8, 1e-9);
  EXPECT_NEAR(two.height, ih + 3 * 0.5, 1e-9);

  quintor::printing::DrawKindLabel(target, QStringLiteral("Punto di Attrazione"), 1, 2, slot, s.width, 1.5, true);
  const auto images = target.ops(Kind::Image);
  ASSERT_EQ(images.size(), 1u);
  // The icon is centred in the label width: 1 + 1.1 = 2.1.
  EXPECT_NEAR(images[0].x, 1 + (3.0 - 0.8) / 2, 1e-9);
  EXPECT_NEAR(images[0].x2, 0.8, 1e-9);
  EXPECT_NEAR(images[0].y2, ih, 1e-9);
  const auto words = target.ops(Kind::Text);
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[2].text, QStringLiteral("Attrazione"));
  EXPECT_NEAR(words[0].x, 1 + (3.0 - 1.5) / 2, 1e-9);  // "Punto" centred
  // The second word lies one line of 0.75 below the first, which starts directly under the icon.
  EXPECT_NEAR(words[1].y, 2 + ih + 0.75, 1e-9);
  EXPECT_EQ(words[1].font, (print::FontDesc{QStringLiteral("Arial"), 15, false, false}));
  EXPECT_EQ(target.font(), before);
}

TEST_F(CondBoxes, ScreenStripLabelInInvertedColours) {
  // A target of its own with metrics in the size of twips, 100 a character and 200 a line, as the
  // strip uses them.
  RecordingTarget strip;
  strip.charWidth = 100;
  strip.lineHeight = 200;
  strip.setBackColor(QColor(255, 255, 192));
  quintor::printing::DrawStripLabel(strip, QStringLiteral("Somme"), 50, 400, 0, 1000, 200, true);
  const auto fills = strip.ops(Kind::Fill);
  ASSERT_EQ(fills.size(), 2u);
  // The background fill starts 50 left of the label at 400 and is 50 + 1000 wide, so it ends at
  // 1400.
  EXPECT_EQ(fills[0].x, 350);
  EXPECT_EQ(fills[0].x2, 1050);
  EXPECT_EQ(fills[0].color, QColor(255, 255, 192));
  // The black bar behind the text is as wide as its 5 characters, without added blanks.
  EXPECT_EQ(fills[1].x2, 500);
  EXPECT_EQ(fills[1].color, QColor(Qt::black));
  // Inverted: the text takes the target's background colour, and the drawing colour is black again
  // afterwards.
  EXPECT_EQ(strip.ops(Kind::Text)[0].color, QColor(255, 255, 192));
  EXPECT_EQ(strip.foreColor(), QColor(Qt::black));
}

}  // namespace
