/*
 * Checks where windows are put, first as arithmetic and then on real widgets. The arithmetic tests
 * hand PlacePosition a form and a screen in twips and compare the rectangle it returns. The later
 * ones let PlaceForm move Qt windows, for which the pixel scale is set beforehand. The first
 * argument selects the kind of placement, and the last two are an optional left and top.
 */
#include "shell/placement.h"
#include "onscreen.h"
#include "ui/scaling.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using shell::PlaceContext;
using shell::PlacePosition;
using shell::TwipsRect;

// A 1024 x 768 pixel screen at 15 twips per pixel, caption 300 twips.
PlaceContext screen() {
  PlaceContext c;
  c.screenWidth = 15360;
  c.screenHeight = 11520;
  c.captionHeight = 300;
  return c;
}

// Centred on this screen it goes to left (15360 - 6000) / 2 = 4680 and top (11520 - 4000) / 2 =
// 3760, so 100 and 200 in a result mean that a coordinate was left alone.
const TwipsRect kForm{100, 200, 6000, 4000};

TEST(Placement, CentredAndCentredAcrossAtAThird) {
  const TwipsRect centred = PlacePosition(1, kForm, screen(), std::nullopt, std::nullopt);
  EXPECT_DOUBLE_EQ(centred.left, (15360 - 6000) / 2.0);
  EXPECT_DOUBLE_EQ(centred.top, (11520 - 4000) / 2.0);
  EXPECT_DOUBLE_EQ(centred.width, 6000);
  const TwipsRect third = PlacePosition(5, kForm, screen(), std::nullopt, std::nullopt);
  EXPECT_DOUBLE_EQ(third.top, (11520 - 4000) / 3.0);
  EXPECT_DOUBLE_EQ(third.left, centred.left);
  // 9 is a mode that moves nothing: the form stays where it was even though a left and a top are
  // given.
  const TwipsRect other = PlacePosition(9, kForm, screen(), 1.0, 1.0);
  EXPECT_DOUBLE_EQ(other.left, kForm.left);
  EXPECT_DOUBLE_EQ(other.top, kForm.top);
}

// Mode 2 tries its sources in a fixed order. The same context is used throughout and loses one
// source after another, so each call shows the next one taking over.
TEST(Placement, EditorsGoWhereTheOpenEditorIsElseBesideThePrognosisElseWhereTheLastClosed) {
  PlaceContext c = screen();
  c.currentEditor = TwipsRect{700, 800, 5000, 3000};
  c.pronEditor = TwipsRect{1000, 1000, 4000, 3000};
  c.editorTop = 1200;
  c.editorLeft = 900;
  // All the sources are set here, and the open editor wins: the form takes its corner.
  TwipsRect r = PlacePosition(2, kForm, c, std::nullopt, std::nullopt);
  EXPECT_DOUBLE_EQ(r.left, 700);
  EXPECT_DOUBLE_EQ(r.top, 800);

  c.currentEditor.reset();
  r = PlacePosition(2, kForm, c, std::nullopt, std::nullopt);
  EXPECT_DOUBLE_EQ(r.left, 1000 + 4000);  // to its right
  // One caption height below the top of the prognosis window.
  EXPECT_DOUBLE_EQ(r.top, 1000 + 300);

  // A prognosis window at the screen's right edge: centred across instead.
  c.pronEditor = TwipsRect{15360 - 4000, 1000, 4000, 3000};
  // Beside it the left would be 11360 + 4000 = 15360, which is the screen's width. Only the left
  // is replaced; the top still follows the prognosis window.
  r = PlacePosition(2, kForm, c, std::nullopt, std::nullopt);
  EXPECT_DOUBLE_EQ(r.left, (15360 - 6000) / 2.0);
  EXPECT_DOUBLE_EQ(r.top, 1300);
  // One at the bottom: centred down.
  c.pronEditor = TwipsRect{1000, 11520 - 100, 4000, 3000};
  // One caption lower would be 11420 + 300 = 11720, beyond the screen height of 11520.
  r = PlacePosition(2, kForm, c, std::nullopt, std::nullopt);
  EXPECT_DOUBLE_EQ(r.top, (11520 - 4000) / 2.0);

  c.pronEditor.reset();
  r = PlacePosition(2, kForm, c, std::nullopt, std::nullopt);
  EXPECT_DOUBLE_EQ(r.top, 1200);
  EXPECT_DOUBLE_EQ(r.left, 900);

  // -1 means that no last position is known, which leaves centring as the final choice.
  c.editorTop = -1;
  c.editorLeft = -1;
  r = PlacePosition(2, kForm, c, std::nullopt, std::nullopt);
  EXPECT_DOUBLE_EQ(r.top, (11520 - 4000) / 2.0);
  EXPECT_DOUBLE_EQ(r.left, (15360 - 6000) / 2.0);
}

TEST(Placement, GivenPositionsChangeOnlyWhatIsGiven) {
  TwipsRect r = PlacePosition(3, kForm, screen(), std::nullopt, 2500.0);
  EXPECT_DOUBLE_EQ(r.top, 2500);
  EXPECT_DOUBLE_EQ(r.left, kForm.left);
  r = PlacePosition(3, kForm, screen(), 3000.0, std::nullopt);
  EXPECT_DOUBLE_EQ(r.left, 3000);
  EXPECT_DOUBLE_EQ(r.top, kForm.top);
}

// In mode 4 the given left is where the form's right edge goes, and the given top is lowered by
// one caption height. Each axis is then checked by itself and centred if the result is not
// acceptable.
TEST(Placement, AnchoredFormsPutTheirRightEdgeAtThePointAndStayOnScreen) {
  TwipsRect r = PlacePosition(4, kForm, screen(), 9000.0, 2000.0);
  EXPECT_DOUBLE_EQ(r.left, 9000 - 6000);
  EXPECT_DOUBLE_EQ(r.top, 2000 - 300);
  // At the screen's top right the top would be above the screen.
  r = PlacePosition(4, kForm, screen(), 15360.0, 0.0);
  // The left of 9360 fits and is kept, while the top would be 0 - 300 = -300 and is centred.
  EXPECT_DOUBLE_EQ(r.left, 15360 - 6000);
  EXPECT_DOUBLE_EQ(r.top, (11520 - 4000) / 2.0);
  // Less than half the form may hang off the left edge.
  r = PlacePosition(4, kForm, screen(), 3500.0, 2000.0);
  // 2500 of the 6000 twips hang off, less than the half of 3000. With the point at 2000 it would
  // be 4000, so that form is centred.
  EXPECT_DOUBLE_EQ(r.left, -2500);
  r = PlacePosition(4, kForm, screen(), 2000.0, 2000.0);
  EXPECT_DOUBLE_EQ(r.left, (15360 - 6000) / 2.0);
}

TEST(Placement, PlaceFormMovesARealWindow) {
  // At 96 dpi a pixel is 15 twips, so 1500 and 3000 twips below become pixels 100 and 200.
  ui::InitScreenScaleFromDpi(96, 96);
  QWidget w;
  w.resize(400, 200);
  shell::PlaceForm(3, &w, 1500.0, 3000.0);
  EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(100, 200));
  shell::PlaceForm(1, &w);
  const QRect screen = w.screen()->geometry();
  EXPECT_EQ(w.frameGeometry().left(), (screen.width() - w.frameGeometry().width()) / 2);
}

// Windows placed before they are first shown, as the program's dialogs
// are, on whatever screen the run has, with the program's main window shown.
class PlacedOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::InitScreenScaleFromDpi(96, 96);
    main_.resize(300, 200);
    main_.show();
  }
  static QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }
  // A dialog whose layout asks for the given share of the screen.
  static void fill(QDialog& d, int percent) {
    // The dialog is the parent of layout and content and deletes them with itself. The minimum
    // size is set on the content and reaches the dialog only through the layout.
    auto* layout = new QVBoxLayout(&d);
    auto* content = new QWidget(&d);
    content->setMinimumSize(area().width() * percent / 100, area().height() * percent / 100);
    layout->addWidget(content);
  }
  QWidget main_;
};

// The dialog is never given a size, so PlaceForm has to reckon with the one the layout will
// impose. Centring any other size would leave the window off centre once it is shown.
TEST_F(PlacedOnScreen, AWindowIsCentredForTheSizeItsLayoutGivesIt) {
  for (const int percent : {20, 85}) {
    QDialog d;
    d.setObjectName(QStringLiteral("share %1").arg(percent));
    fill(d, percent);
    shell::PlaceForm(1, &d);
    d.show();
    EXPECT_GE(d.width(), area().width() * percent / 100);
    EXPECT_TRUE(qtest::CentredInside(d));
  }
}

TEST_F(PlacedOnScreen, EveryPlacementKeepsTheWindowInsideTheScreen) {
  for (const bool shown : {false, true})
    for (const int mode : {1, 2, 3, 4, 5}) {
      QDialog d;
      d.setObjectName(QStringLiteral("mode %1%2").arg(mode).arg(shown ? " shown" : ""));
      fill(d, 10);
      // Larger than the screen: made to fit, as its layout lets it.
      d.resize(area().width() + 300, area().height() + 200);
      if (shown) d.show();
      // Three screen widths, passed both as left and as top, so a position taken over unchecked
      // would be outside the screen.
      const double far = ui::PixelsToTwipsX(area().width() * 3);
      shell::PlaceForm(mode, &d, far, far);
      d.show();
      EXPECT_TRUE(qtest::Inside(d));
      if (mode == 1) {
        EXPECT_TRUE(qtest::CentredInside(d));
      }
    }
}

}  // namespace
